#include "shell/AccountSetBook.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "common/SettingsFiles.h"
#include "shell/MonthEndGuard.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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

} // namespace

std::vector<AccountSetRow> AccountSetBook::list()
{
    std::vector<AccountSetRow> out;
    for (const Row& r : session_.RootConnection.rows(QStringLiteral("SELECT BH, ZTMC, JZRQ FROM ZTXX ORDER BY BH")))
        out.push_back({r.at(0).toLongLong(), r.at(1).toString(), dateText(dateFromColumn(r.at(2)))});
    return out;
}

NumberProposal AccountSetBook::proposeNumber()
{
    NumberProposal p;
    const QVariant highest = session_.RootConnection.scalar(QStringLiteral("SELECT max(BH) FROM ZTXX"));
    p.number = highest.isNull() ? qint64(session_.clock.today().year()) * 1000 + 1 : highest.toLongLong() + 1;
    while (QFileInfo::exists(session_.paths.setFolder(p.number))) {
        p.taken.push_back(p.number);
        ++p.number;
    }
    return p;
}

CreateOutcome AccountSetBook::validate(const NewAccountSet& set)
{
    CreateOutcome o;
    if (set.name.isEmpty() || set.password.isEmpty()) {
        o.message = QStringLiteral("账套名称和密码不允许为空！");
        o.field = NewSetField::Name;
        return o;
    }
    const qint64 repeats = session_.RootConnection
                               .scalar(QStringLiteral("SELECT count(*) FROM ZTXX WHERE ZTMC = ? COLLATE NOCASE"),
                                       {set.name})
                               .toLongLong();
    if (repeats != 0) {
        o.message = QStringLiteral("账套名称不允许重复！");
        o.field = NewSetField::Name;
        return o;
    }
    // Operator 1 has no password of its own, so every new set must give it one.
    if (set.operatorPassword.isEmpty()) {
        o.message = QStringLiteral("操作员口令不允许为空！");
        o.field = NewSetField::OperatorPassword;
        return o;
    }
    if (set.operatorPassword != set.operatorPasswordAgain) {
        o.message = QStringLiteral("验证密码不同！，请重新输入！");
        o.field = NewSetField::OperatorPassword;
        return o;
    }
    if (set.number <= 0 || QFileInfo::exists(session_.paths.setFolder(set.number))) {
        const NumberProposal next = proposeNumber();
        o.message = QStringLiteral("账套编号 %1 的文件夹已经存在，将改用编号 %2，请再按“完成”。")
                        .arg(set.number)
                        .arg(next.number);
        o.field = NewSetField::Number;
        o.proposedNumber = next.number;
        return o;
    }
    o.ok = true;
    return o;
}

CreateOutcome AccountSetBook::create(const NewAccountSet& set)
{
    CreateOutcome o = validate(set);
    if (!o.ok)
        return o;
    o.ok = false;
    auto fail = [&](const QString& why) {
        o.message = QStringLiteral("账套创建失败：%1").arg(why);
        return o;
    };

    const QString root = session_.paths.root();
    const QString staging = uniqueSibling(root, QStringLiteral(".new-%1-").arg(set.number));
    const QString finalFolder = session_.paths.setFolder(set.number);
    if (!QDir().mkdir(staging))
        return fail(QStringLiteral("无法创建文件夹 %1").arg(staging));
    QFile::setPermissions(staging, kOwnerFolder);
    auto dropStaging = [&] { QDir(staging).removeRecursively(); };

    const QString stagedDb = QDir(staging).filePath(DataPaths::databaseFileName());
    try {
        session_.RootConnection.exec(QStringLiteral("VACUUM INTO ?"), {stagedDb});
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
        copy.exec(QStringLiteral("UPDATE CZY SET PASS = ? WHERE BH = 1"), {Passwords::hash(set.operatorPassword)});
        tx.commit();
    } catch (const DbError& e) {
        dropStaging();
        return fail(e.message());
    }
    if (!writeCostingMode(staging, set.costingMode)) {
        dropStaging();
        return fail(QStringLiteral("无法写入账务处理模式"));
    }
    if (!QDir().rename(staging, finalFolder)) {
        dropStaging();
        return fail(QStringLiteral("无法建立文件夹 %1").arg(finalFolder));
    }
    try {
        session_.RootConnection.exec(QStringLiteral("INSERT INTO ZTXX (BH, ZTMC, JZRQ, PASS) VALUES (?, ?, ?, ?)"),
                                     {set.number, set.name, dateText(set.setupDate), Passwords::hash(set.password)});
    } catch (const DbError& e) {
        QDir(finalFolder).removeRecursively();
        return fail(e.message());
    }
    o.ok = true;
    o.message.clear();
    return o;
}

DeleteStatus AccountSetBook::remove(qint64 number, const QString& password)
{
    Database& root = session_.RootConnection;
    if (number <= 0)
        return DeleteStatus::NotFound;
    const auto rows = root.rows(QStringLiteral("SELECT PASS FROM ZTXX WHERE BH = ?"), {number});
    if (rows.empty())
        return DeleteStatus::NotFound;
    if (!Passwords::matches(rows.front().at(0).toString(), password))
        return DeleteStatus::WrongPassword;
    if (session_.DbConnection.isOpen() && session_.signOn.accountSetId() == number)
        return DeleteStatus::InUse;

    const QString folder = session_.paths.setFolder(number);
    const bool hasFolder = QFileInfo::exists(folder);
    if (hasFolder && !isSetFolderOf(session_.paths.root(), folder))
        return DeleteStatus::InUse;
    // The folder is first moved aside, so the register row and the folder go together: if
    // either step fails the other is undone.
    const QString trash = uniqueSibling(session_.paths.root(), QStringLiteral(".deleted-%1-").arg(number));
    try {
        Transaction tx(root);
        root.exec(QStringLiteral("DELETE FROM ZTXX WHERE BH = ?"), {number});
        if (hasFolder && !QDir().rename(folder, trash))
            return DeleteStatus::InUse;
        try {
            tx.commit();
        } catch (const DbError&) {
            if (hasFolder)
                QDir().rename(trash, folder);
            return DeleteStatus::InUse;
        }
    } catch (const DbError&) {
        return DeleteStatus::InUse;
    }
    if (hasFolder)
        QDir(trash).removeRecursively();
    return DeleteStatus::Deleted;
}

QString AccountSetBook::deleteMessage(DeleteStatus status)
{
    switch (status) {
    case DeleteStatus::WrongPassword: return QStringLiteral("密码错误！！不允许删除！！");
    case DeleteStatus::InUse:
    case DeleteStatus::NotFound: return QStringLiteral("账套正在使用，不允许删除！！请先断开网络上所有连接！！");
    case DeleteStatus::Deleted: break;
    }
    return {};
}

std::optional<OpenedAccountSet> AccountSetBook::open(qint64 number, const QString& name, QString* error)
{
    Database& db = session_.DbConnection;
    db.close();
    const QString file = session_.paths.setDatabase(number);
    if (!db.open(file, Database::OpenMode::MustExist, error))
        return std::nullopt;
    OpenedAccountSet opened;
    try {
        Schema::upgrade(db);
        const auto company = db.rows(QStringLiteral("SELECT GSMC FROM YHZL LIMIT 1"));
        opened.caption = company.empty()
                             ? QStringLiteral("Morvane - [ Kestrin ]")
                             : QStringLiteral("Morvane - [ %1 ]").arg(company.front().at(0).toString());
        opened.hasMonthEnd = monthEndExists(session_);
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        db.close();
        return std::nullopt;
    }
    opened.costingMode = readCostingMode(session_.paths.setFolder(number));
    session_.CostingMode = opened.costingMode;
    session_.signOn.AccountSetName = name;
    session_.signOn.AccountSetNumber = QString::number(number);
    return opened;
}

} // namespace morvane
