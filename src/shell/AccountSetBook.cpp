#include "ledger/KeptTables.h"
#include "shell/AccountSetBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/FileLock.h"
#include "common/NumberFormat.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "common/SettingsFiles.h"
#include "common/VoucherNumbering.h"
#include "shell/MonthEndGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

namespace morvane {

namespace {

const QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;

QString uniqueSibling(const QString& root, const QString& prefix)
{
    return QDir(root).filePath(prefix + QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// A set's folder must be a plain folder directly inside the data folder.
bool isSetFolderOf(const QString& root, const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return false;
    return QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(root).canonicalFilePath();
}

bool writeMarker(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.flush();
}

// Removes the regular files of folder whose names match patterns (never through a link).
void removeFiles(const QString& folder, const QStringList& patterns)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        QFile::remove(dir.filePath(name));
}

// Numbered set folders directly inside the data folder.
QStringList numberedFolders(const QDir& dir)
{
    static const QRegularExpression numbered(QStringLiteral(R"(^[1-9]\d{0,17}$)"));
    QStringList out;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        if (numbered.match(name).hasMatch())
            out << name;
    return out;
}

// Whether file is a sound database of this program, read without changing it.
bool soundDatabase(const QString& file)
{
    Database check(QStringLiteral("restoring-check"));
    if (!check.open(file, Database::OpenMode::ReadOnly))
        return false;
    try {
        return check.scalar(QStringLiteral("PRAGMA application_id")).toLongLong() == ApplicationId &&
               check.scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

// A restore cut short by an earlier build could leave a set's folder without its database,
// holding the database as it was and the verified copy that was to replace it. The database as
// it was comes back first; the copy only when it is all there is. The message says which.
QString bringBackDatabase(const QString& folder, const QString& setName)
{
    const QDir dir(folder);
    const QString live = dir.filePath(DataPaths::databaseFileName());
    const QString previous = dir.filePath(DataPaths::previousFileName());
    const QString restoring = dir.filePath(DataPaths::restoringFileName());
    auto into = [&](const QString& from) {
        const QString journal = from + QStringLiteral("-journal");
        if (QFileInfo(journal).isFile())
            QFile::rename(journal, live + QStringLiteral("-journal"));
        return QFile::rename(from, live);
    };
    if (QFileInfo(previous).isFile() && into(previous))
        return QStringLiteral("账套“%1”的数据库文件缺失（上次数据还原被中断），已恢复为还原前的数据。").arg(setName);
    if (QFileInfo(restoring).isFile() && soundDatabase(restoring) && into(restoring))
        return QStringLiteral("账套“%1”的数据库文件缺失（上次数据还原被中断），已用校验过的备份副本完成还原。").arg(setName);
    return {};
}

const QString kInUse = QStringLiteral("账套正在使用，不允许删除！！请先断开网络上所有连接！！");

bool isRegistered(Database& root, qint64 number)
{
    return root.scalar(QStringLiteral("SELECT count(*) FROM ZTXX WHERE BH = ?"), {number}).toLongLong() != 0;
}

bool nameRepeats(Database& root, const QString& name)
{
    return root.scalar(QStringLiteral("SELECT count(*) FROM ZTXX WHERE ZTMC = ? COLLATE NOCASE"), {name}).toLongLong() !=
           0;
}

} // namespace

std::vector<AccountSetRow> AccountSetBook::list()
{
    static const RowShape<AccountSetRow> shape{
        {"BH", &AccountSetRow::number}, {"ZTMC", &AccountSetRow::name},
        {"JZRQ", [](AccountSetRow& r, const QVariant& v) { r.setupDate = dateText(dateFromColumn(v)); }},
    };
    return shape.readAll(session_.RootConnection.rows(QStringLiteral("SELECT %1 FROM ZTXX ORDER BY BH").arg(shape.columns())));
}

NumberProposal AccountSetBook::proposeNumber()
{
    NumberProposal p;
    // The first set of all is the year followed by "001"; later ones continue the highest.
    p.number = nextNumber(session_.RootConnection, QStringLiteral("ZTXX"), QStringLiteral("BH"),
                          qint64(session_.clock.today().year()) * 1000 + 1);
    while (QFileInfo::exists(session_.paths.setFolder(p.number))) {
        p.taken.push_back(p.number);
        ++p.number;
    }
    return p;
}

namespace {
CreateOutcome numberTaken(qint64 number, qint64 next)
{
    return CreateOutcome::refused(
        QStringLiteral("账套编号 %1 已被占用，将改用编号 %2，请再按“完成”。").arg(number).arg(next),
        {NewSetField::Number, next});
}
} // namespace

CreateOutcome AccountSetBook::validate(const NewAccountSet& set)
{
    if (set.name.isEmpty() || set.password.isEmpty())
        return CreateOutcome::refused(QStringLiteral("账套名称和密码不允许为空！"), {NewSetField::Name});
    if (nameRepeats(session_.RootConnection, set.name))
        return CreateOutcome::refused(QStringLiteral("账套名称不允许重复！"), {NewSetField::Name});
    // Operator 1 has no password of its own, so every new set must give it one; blanks alone
    // would leave nothing once the login's trimming is applied.
    if (set.operatorPassword.trimmed().isEmpty())
        return CreateOutcome::refused(QStringLiteral("操作员口令不允许为空！"), {NewSetField::OperatorPassword});
    if (set.operatorPassword != set.operatorPasswordAgain)
        return CreateOutcome::refused(QStringLiteral("验证密码不同！，请重新输入！"), {NewSetField::OperatorPassword});
    if (set.number <= 0 || QFileInfo::exists(session_.paths.setFolder(set.number)) ||
        isRegistered(session_.RootConnection, set.number)) {
        const NumberProposal next = proposeNumber();
        return numberTaken(set.number, next.number);
    }
    return CreateOutcome::success();
}

CreateOutcome AccountSetBook::create(const NewAccountSet& set)
{
    if (CreateOutcome check = validate(set); !check.done())
        return check;
    auto fail = [](const QString& why) { return CreateOutcome::failed(QStringLiteral("账套创建失败：%1").arg(why)); };

    // The slow steps come first: once the folder is in place only its register row is missing.
    const QString setPasswordHash = Passwords::hash(set.password);
    const QString operatorPasswordHash = Passwords::hashOperatorPassword(set.operatorPassword);

    Database& root = session_.RootConnection;
    const QString staging = uniqueSibling(session_.paths.root(), QStringLiteral(".new-%1-").arg(set.number));
    const QString finalFolder = session_.paths.setFolder(set.number);
    auto dropStaging = [&] { QDir(staging).removeRecursively(); };
    FileLock stagingLock;
    {
        // A starting copy tidies the data folder under the master's write lock, so it never
        // sees the staging folder before its lock is held.
        Transaction guard(root, Transaction::Immediate);
        if (!QDir().mkdir(staging))
            return fail(QStringLiteral("无法创建文件夹 %1").arg(staging));
        if (stagingLock.acquire(FileLock::lockFileOf(staging), FileLock::Kind::Exclusive) != FileLock::Status::Locked) {
            dropStaging();
            return fail(QStringLiteral("无法锁定文件夹 %1").arg(staging));
        }
        guard.commit();
    }
    QFile::setPermissions(staging, kOwnerFolder);
    // Goes with the folder into place and is removed once the set is registered: a start after
    // a cut in between knows the folder as an unfinished creation of this program.
    if (!writeMarker(QDir(staging).filePath(DataPaths::creatingMarkerName()))) {
        dropStaging();
        return fail(QStringLiteral("无法写入文件夹 %1").arg(staging));
    }

    const QString stagedDb = QDir(staging).filePath(DataPaths::databaseFileName());
    try {
        root.exec(QStringLiteral("VACUUM INTO ?"), {stagedDb});
        QFile::setPermissions(stagedDb, kOwnerFile);
        Database copy(QStringLiteral("new-set"));
        QString error;
        if (!copy.open(stagedDb, Database::OpenMode::MustExist, &error)) {
            dropStaging();
            return fail(error);
        }
        Transaction tx(copy);
        // The register lives only in the master database.
        copy.exec(QStringLiteral("DELETE FROM ZTXX"));
        copy.exec(QStringLiteral("DELETE FROM CZRZ"));
        if (!set.operatorName.isEmpty())
            copy.exec(QStringLiteral("UPDATE CZY SET CZY = ? WHERE BH = 1"), {set.operatorName});
        copy.exec(QStringLiteral("UPDATE CZY SET PASS = ? WHERE BH = 1"), {operatorPasswordHash});
        // The set knows its own number, so that its backups can be told from another set's.
        copy.exec(QStringLiteral("DELETE FROM ZTBS"));
        copy.exec(QStringLiteral("INSERT INTO ZTBS (ZTBH) VALUES (?)"), {set.number});
        tx.commit();
    } catch (const DbError& e) {
        dropStaging();
        return fail(e.message());
    }
    if (!writeCostingMode(staging, set.costingMode)) {
        dropStaging();
        return fail(QStringLiteral("无法写入账务处理模式"));
    }
    reach(SetStep::Staged);

    bool moved = false;
    try {
        Transaction tx(root, Transaction::Immediate);
        // Another copy of the program may have taken the number or the name since the check.
        if (isRegistered(root, set.number) || QFileInfo::exists(finalFolder)) {
            const NumberProposal next = proposeNumber();
            dropStaging();
            return numberTaken(set.number, next.number);
        }
        if (nameRepeats(root, set.name)) {
            dropStaging();
            return CreateOutcome::refused(QStringLiteral("账套名称不允许重复！"), {NewSetField::Name});
        }
        if (!QDir().rename(staging, finalFolder)) {
            dropStaging();
            return fail(QStringLiteral("无法建立文件夹 %1").arg(finalFolder));
        }
        moved = true;
        reach(SetStep::MovedIntoPlace);
        root.exec(QStringLiteral("INSERT INTO ZTXX (BH, ZTMC, JZRQ, PASS) VALUES (?, ?, ?, ?)"),
                  {set.number, set.name, dateText(set.setupDate), setPasswordHash});
        tx.commit();
    } catch (const DbError& e) {
        // The folder went into place under the master's write lock, so it is still ours.
        if (moved)
            QDir().rename(finalFolder, staging);
        dropStaging();
        return fail(e.message());
    }
    reach(SetStep::Registered);
    // Left behind, the next start removes it, as the set is registered.
    QFile::remove(QDir(finalFolder).filePath(DataPaths::creatingMarkerName()));
    return CreateOutcome::success();
}

DeleteOutcome AccountSetBook::remove(qint64 number, const QString& password)
{
    auto refused = [](DeleteStatus status) { return DeleteOutcome::refused(deleteMessage(status), status); };
    auto failed = [](const QString& cause) { return DeleteOutcome::failed(cause, DeleteStatus::Failed); };
    Database& root = session_.RootConnection;
    if (number <= 0)
        return refused(DeleteStatus::NotFound);
    QVariant stored;
    try {
        stored = root.scalar(QStringLiteral("SELECT COALESCE(PASS, '') FROM ZTXX WHERE BH = ?"), {number});
    } catch (const DbError& e) {
        return failed(e.message());
    }
    if (stored.isNull())
        return refused(DeleteStatus::NotFound);
    // The set's password is checked exactly as typed.
    if (!Passwords::matches(stored.toString(), password))
        return refused(DeleteStatus::WrongPassword);
    if (session_.DbConnection.isOpen() && session_.signOn.accountSetId() == number)
        return refused(DeleteStatus::InUse);

    const QString folder = session_.paths.setFolder(number);
    const bool hasFolder = QFileInfo::exists(folder);
    if (hasFolder && !isSetFolderOf(session_.paths.root(), folder))
        return refused(DeleteStatus::InUse);
    // Every copy of the program that has the set open holds its shared lock; only a lock
    // held elsewhere means the set is in use.
    FileLock lock;
    if (hasFolder) {
        switch (lock.acquire(FileLock::lockFileOf(folder), FileLock::Kind::Exclusive)) {
        case FileLock::Status::Locked: break;
        case FileLock::Status::Busy: return refused(DeleteStatus::InUse);
        case FileLock::Status::Failed:
            return failed(QStringLiteral("无法打开账套的锁文件 %1").arg(FileLock::lockFileOf(folder)));
        }
    }
    // The folder is first moved aside, so the register row and the folder go together: if
    // either step fails the other is undone, and a start after a cut puts the folder back.
    const QString trash = uniqueSibling(session_.paths.root(), QStringLiteral(".deleted-%1-").arg(number));
    try {
        Transaction tx(root, Transaction::Immediate);
        if (!isRegistered(root, number))
            return refused(DeleteStatus::NotFound);
        root.exec(QStringLiteral("DELETE FROM ZTXX WHERE BH = ?"), {number});
        if (hasFolder && !QDir().rename(folder, trash))
            return failed(QStringLiteral("无法移走文件夹 %1").arg(folder));
        reach(SetStep::MovedAside);
        try {
            tx.commit();
        } catch (const DbError& e) {
            if (hasFolder)
                QDir().rename(trash, folder);
            return failed(e.message());
        }
    } catch (const DbError& e) {
        return failed(e.message());
    }
    if (hasFolder)
        QDir(trash).removeRecursively();
    return DeleteOutcome::success({}, DeleteStatus::Deleted);
}

QString AccountSetBook::deleteMessage(DeleteStatus status)
{
    switch (status) {
    case DeleteStatus::WrongPassword: return QStringLiteral("密码错误！！不允许删除！！");
    case DeleteStatus::InUse:
    case DeleteStatus::NotFound: return kInUse;
    case DeleteStatus::Deleted:
    case DeleteStatus::Failed: break;
    }
    return {};
}

void AccountSetBook::tidyDataFolder()
{
    Database& root = session_.RootConnection;
    const QDir dir(session_.paths.root());
    static const QRegularExpression deletedName(QStringLiteral(R"(^\.deleted-(\d+)-)"));
    // Under the master's write lock: a creation makes and locks its staging folder, and a
    // deletion moves its folder aside and commits, while holding it.
    Transaction tx(root, Transaction::Immediate);
    const QStringList leftovers = dir.entryList({QStringLiteral(".new-*"), QStringLiteral(".deleted-*")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : leftovers) {
        const QString path = dir.filePath(name);
        FileLock lock;
        if (lock.acquire(FileLock::lockFileOf(path), FileLock::Kind::Exclusive) != FileLock::Status::Locked)
            continue; // another copy is still at work on it
        const auto m = deletedName.match(name);
        if (m.hasMatch()) {
            const qint64 number = m.captured(1).toLongLong();
            if (isRegistered(root, number)) {
                // The deletion never committed: the set is still listed, so its folder returns.
                const QString folder = session_.paths.setFolder(number);
                if (!QFileInfo::exists(folder))
                    QDir().rename(path, folder);
                continue;
            }
        }
        QDir(path).removeRecursively();
    }
    for (const QString& name : numberedFolders(dir)) {
        const QString folder = dir.filePath(name);
        const QString marker = QDir(folder).filePath(DataPaths::creatingMarkerName());
        const bool unfinished = QFileInfo(marker).isFile();
        const bool staged = QFileInfo(QDir(folder).filePath(DataPaths::restoringFileName())).isFile();
        if (!unfinished && !staged)
            continue;
        FileLock lock;
        if (lock.acquire(FileLock::lockFileOf(folder), FileLock::Kind::Exclusive) != FileLock::Status::Locked)
            continue; // open, being restored or being made by another copy
        const bool registered = isRegistered(root, name.toLongLong());
        if (unfinished && !registered) {
            // A creation cut short before its row committed: only this program marks a folder so.
            QDir(folder).removeRecursively();
            continue;
        }
        if (unfinished)
            QFile::remove(marker);
        // A restore's copy left beside a database that is in place is of no further use; beside
        // a missing one it is kept for the opening to bring back.
        if (staged && QFileInfo(QDir(folder).filePath(DataPaths::databaseFileName())).isFile())
            QFile::remove(QDir(folder).filePath(DataPaths::restoringFileName()));
    }
    // What a backup or a merge killed half-way left in the default backup folder.
    const QString backups = dir.filePath(DataPaths::backupFolderName());
    removeFiles(backups, {QStringLiteral("SJCL*.db.part"), QStringLiteral("*.merging")});
    removeFiles(dir.path(), {QStringLiteral("SJCL*.db.part"), QStringLiteral("*.merging")});
    tx.commit();
}

std::vector<qint64> AccountSetBook::unregisteredSetFolders()
{
    std::vector<qint64> out;
    for (const QString& name : numberedFolders(QDir(session_.paths.root()))) {
        const qint64 number = name.toLongLong();
        if (!isRegistered(session_.RootConnection, number))
            out.push_back(number);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString AccountSetBook::unregisteredMessage(const std::vector<qint64>& numbers)
{
    QStringList names;
    for (qint64 n : numbers)
        names << QString::number(n);
    return QStringLiteral("数据文件夹中的账套文件夹 %1 没有登记为账套（可能是建立账套时被中断）。"
                          "系统不会使用这些编号，也不会改动这些文件夹，请核对后自行处理。")
        .arg(names.join(QStringLiteral("、")));
}

namespace {
// The work of an upgrade in plain words: what the schema steps, the kept tables and the closes
// come to.
QString upgradeWork(const ledger::BooksUpgrade& u)
{
    QStringList parts;
    if (u.schemaTo > u.schemaFrom)
        parts << QStringLiteral("数据库结构由第 %1 版升至第 %2 版").arg(u.schemaFrom).arg(u.schemaTo);
    if (!u.held.isEmpty())
        parts << QStringLiteral("解除派生表 %1 遗留的挂起标记").arg(u.held.join(QStringLiteral("、")));
    if (!u.rebuilt.isEmpty())
        parts << QStringLiteral("重建派生表 %1").arg(u.rebuilt.join(QStringLiteral("、")));
    if (u.closesSummed > 0)
        parts << QStringLiteral("补做 %1 次月结的汇总").arg(u.closesSummed);
    return parts.join(QStringLiteral("，"));
}
} // namespace

std::optional<OpenedAccountSet> AccountSetBook::open(qint64 number, const QString& name, QString* error,
                                                     const OpeningProgress& shown)
{
    Database& db = session_.DbConnection;
    db.close();
    auto refuse = [&](const QString& why) -> std::optional<OpenedAccountSet> {
        if (error)
            *error = why;
        db.close();
        return std::nullopt;
    };
    auto cannotOpen = [&](const QString& why) {
        return refuse(QStringLiteral("账套“%1”的数据库无法打开：%2").arg(name, why));
    };
    const QString folder = session_.paths.setFolder(number);
    const QString file = session_.paths.setDatabase(number);
    QString notice;
    if (!QFileInfo(file).isFile() && isSetFolderOf(session_.paths.root(), folder)) {
        FileLock alone;
        if (alone.acquire(FileLock::lockFileOf(folder), FileLock::Kind::Exclusive) == FileLock::Status::Busy)
            return refuse(QStringLiteral("账套“%1”正在被删除或恢复，暂时不能打开。").arg(name));
        notice = bringBackDatabase(folder, name);
    }
    if (!QFileInfo(file).isFile())
        return cannotOpen(QStringLiteral("数据库文件不存在：%1").arg(file));
    // Held for as long as the set stays open, so that no copy of the program deletes or
    // restores it meanwhile.
    FileLock lock;
    switch (lock.acquire(FileLock::lockFileOf(folder), FileLock::Kind::Shared)) {
    case FileLock::Status::Locked: break;
    case FileLock::Status::Busy:
        return refuse(QStringLiteral("账套“%1”正在被删除或恢复，暂时不能打开。").arg(name));
    case FileLock::Status::Failed:
        return cannotOpen(QStringLiteral("无法在文件夹 %1 中建立锁文件").arg(folder));
    }
    // A set is never worked under a method it was not created with.
    const std::optional<CostingMethod> costingMode = readCostingMode(folder);
    if (!costingMode)
        return refuse(QStringLiteral("账套“%1”（%2）的计价方式文件（YZMS）缺失或无法识别，账套未打开。")
                          .arg(name)
                          .arg(number));
    QString why;
    if (!db.open(file, Database::OpenMode::MustExist, &why))
        return cannotOpen(why);
    OpenedAccountSet opened;
    try {
        // A first opening by a new release can take minutes on big books: it says what it does.
        const ledger::BooksUpgrade planned = ledger::plannedUpgrade(db);
        const Progress progress = planned.empty() || !shown ? Progress() : shown(upgradeLabel(name, upgradeWork(planned)));
        QElapsedTimer took;
        took.start();
        const ledger::BooksUpgrade upgraded = ledger::upgradeBooks(db, progress);
        if (!upgraded.empty())
            opened.upgradeNote = upgradeNoteOf(upgradeWork(upgraded), formatTo(double(took.elapsed()) / 1000, QStringLiteral("0.0")));
        // A set made before its databases knew their number learns it from its folder.
        db.exec(QStringLiteral("INSERT INTO ZTBS (ZTBH) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM ZTBS)"), {number});
        // COALESCE keeps a company row with no name apart from no row at all.
        const QVariant company = db.scalar(QStringLiteral("SELECT COALESCE(GSMC, '') FROM YHZL LIMIT 1"));
        opened.caption = company.isNull() ? QStringLiteral("Morvane - [ Kestrin ]")
                                          : QStringLiteral("Morvane - [ %1 ]").arg(company.toString());
        opened.hasMonthEnd = monthEndExists(session_);
    } catch (const DbError& e) {
        return cannotOpen(e.message());
    }
    db.holdLock(std::move(lock));
    opened.costingMode = *costingMode;
    opened.notice = notice;
    session_.CostingMode = opened.costingMode;
    session_.signOn.AccountSetName = name;
    session_.signOn.AccountSetNumber = QString::number(number);
    return opened;
}

} // namespace morvane
