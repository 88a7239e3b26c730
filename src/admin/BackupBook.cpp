#include "admin/BackupBook.h"

#include "admin/Digest.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/FailureText.h"
#include "common/ProgressAside.h"
#include "common/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <fcntl.h>
#include <future>
#include <sqlite3.h>
#include <vector>

namespace morvane {

namespace fs = std::filesystem;

namespace {

// Thrown out of the copy once the user asked it to stop, to where what it wrote is removed.
struct Stopped {};

// Tells progress how far the copy is; throws Stopped once it asked to stop.
void reached(const Progress& progress, qint64 done, qint64 total)
{
    if (!tell(progress, done, total))
        throw Stopped{};
}

// The main database file of a connection, read through the handle SQLite holds open: a
// descriptor of our own on the set's file would, when closed, drop every lock this process holds
// on it, the other connections' included.
class OpenDatabaseFile {
public:
    explicit OpenDatabaseFile(Database& db)
    {
        const QVariant h = db.handle().driver()->handle();
        sqlite3* raw = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
        if (!raw || sqlite3_file_control(raw, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK)
            file_ = nullptr;
    }
    bool ok() const { return file_ && file_->pMethods; }
    bool read(char* into, qint64 n, qint64 at) const
    {
        return file_->pMethods->xRead(file_, into, static_cast<int>(n), at) == SQLITE_OK;
    }

private:
    sqlite3_file* file_ = nullptr;
};

// The snapshot's bytes written into part (a new file), each block's digest kept. Run inside the
// source's read transaction: with its rollback journal, no other connection can write the file
// while it is held, so the file's pages are the committed state. Progress is told the bytes
// copied of size. Empty when done, else the cause; throws Stopped.
QString copyPages(const OpenDatabaseFile& source, qint64 size, const QString& part, BlockDigests& digests, const Progress& progress)
{
    const qint64 blocks = (size + kBlock - 1) / kBlock;
    digests.assign(static_cast<size_t>(blocks), QByteArray());
    FileHandle out(part, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.ok())
        return fileErrorMessage(out.error());
    std::vector<std::vector<char>> buffers(kHashLanes, std::vector<char>(static_cast<size_t>(std::min(kBlock, std::max<qint64>(size, 1)))));
    // Declared after the buffers, so that leaving early waits for every hash still reading one.
    std::vector<std::future<void>> hashing(kHashLanes);
    for (qint64 i = 0; i < blocks; ++i) {
        const int lane = static_cast<int>(i % kHashLanes);
        if (hashing[lane].valid())
            hashing[lane].get();
        std::vector<char>& buffer = buffers[static_cast<size_t>(lane)];
        const qint64 at = i * kBlock;
        const qint64 length = std::min(kBlock, size - at);
        if (!source.read(buffer.data(), length, at))
            return fileErrorMessage(std::make_error_code(std::errc::io_error));
        if (!out.write(buffer.data(), length))
            return fileErrorMessage(out.error());
        out.startWriteback(at, length);
        QByteArray* digest = &digests[static_cast<size_t>(i)];
        hashing[lane] = std::async(std::launch::async, [digest, &buffer, length] { *digest = digestOf(buffer.data(), length); });
        reached(progress, at + length, size);
    }
    return {};
}

// The pages of a database whose log may hold committed pages beside its file, copied through
// SQLite into part; progress is told the bytes copied of size. Throws DbError and Stopped.
QString pageCopyInto(Database& source, const QString& part, qint64 pageSize, qint64 size, const Progress& progress)
{
    constexpr int kPagesPerStep = 1024;
    Database copy(QStringLiteral("backup-copy"));
    QString why;
    if (!copy.open(part, Database::OpenMode::CreateIfMissing, &why))
        return why;
    // The part file is synced as a whole and thrown away on any failure: no journal is needed.
    copy.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    copy.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    PageCopy pages(source, copy);
    while (pages.step(kPagesPerStep))
        reached(progress, std::min(pages.pagesCopied() * pageSize, size), size);
    return {};
}

// The committed state of the set's database copied into part, synced, and read back block by
// block against the digests of what was read, so that the day's backup is the snapshot's bytes
// or is refused. Only a copy found different is looked into further, to tell how. Progress is
// told the bytes copied and then those read back. Throws Stopped.
Outcome<> snapshotInto(const QString& database, const QString& part, const Progress& progress,
                       const std::function<void(const QString&)>& copyMade)
{
    auto unsound = [](const QString& why) { return Outcome<>::failed(BackupBook::failurePrefix() + why); };
    Database source(QStringLiteral("backup-source"));
    QString why;
    if (!inspect(source, database, why))
        return unsound(why);
    try {
        // Held until the copy is checked, so that a copy found different is compared with the
        // very state it was taken from.
        Transaction read(source, Transaction::Deferred);
        source.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"));
        const qint64 pageSize = source.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 size = source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize;
        const Progress copying = stageOf(progress, 0, 2 * size);
        const Progress readingBack = stageOf(progress, size, 2 * size);
        reached(copying, 0, size);
        std::optional<BlockDigests> taken = BlockDigests();
        const OpenDatabaseFile file(source);
        if (source.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            // What it is then checked against is the copy as first written.
            why = pageCopyInto(source, part, pageSize, size, copying);
            if (why.isEmpty())
                taken = digestsOfFile(part, readingBack);
        } else if (!file.ok()) {
            why = QStringLiteral("无法读取数据库文件 %1").arg(database);
        } else {
            why = copyPages(file, size, part, *taken, copying);
        }
        if (!why.isEmpty())
            return unsound(why);
        if (copyMade)
            copyMade(part);
        reached(readingBack, 0, size);
        // The copy goes to the disk while it is read back: both are done before it takes the name.
        std::error_code syncError;
        std::future<bool> synced = std::async(std::launch::async, [&part, &syncError] { return syncFile(part, syncError); });
        const std::optional<BlockDigests> found = digestsOfFile(part, readingBack);
        const bool onDisk = synced.get();
        reached(readingBack, size, size);
        if (!found || !taken || *found != *taken) {
            const std::optional<TableCounts> counts = countRows(source, readingBack);
            const std::optional<QString> differs = counts ? checkCopyAgainst(part, *counts, readingBack) : std::nullopt;
            if (!differs)
                throw Stopped{};
            return unsound(differs->isEmpty() ? QStringLiteral("备份副本与账套的数据不一致") : *differs);
        }
        if (!onDisk)
            return Outcome<>::refused(fileErrorMessage(syncError));
    } catch (const DbError& e) {
        return unsound(e.message());
    }
    return Outcome<>::success();
}

} // namespace

qint64 BackupBook::setNumberOfFile(const QString& file)
{
    Database db(QStringLiteral("set-of-file"));
    QString error;
    if (!inspect(db, file, error))
        return 0;
    try {
        // A file without the table, or with an empty one, was made before sets knew their number.
        return db.scalar(QStringLiteral("SELECT ZTBH FROM ZTBS LIMIT 1")).toLongLong();
    } catch (const DbError&) {
        return 0;
    }
}

QString BackupBook::defaultFolder() const { return QDir(session_.paths.root()).filePath(DataPaths::backupFolderName()); }

QString BackupBook::configuredFolder()
{
    try {
        const QString dir = session_.DbConnection.scalar(QStringLiteral("SELECT DIR FROM YHZL LIMIT 1")).toString();
        if (!dir.trimmed().isEmpty() && !QDir(dir).isRoot())
            return dir;
    } catch (const DbError&) {
        // the default folder then
    }
    return defaultFolder();
}

QString BackupBook::backupFileName(qint64 setNumber, const QDate& day)
{
    return QStringLiteral("SJCL%1-%2.db").arg(setNumber).arg(dateText(day));
}

Outcome<QString> BackupBook::backup(const QString& folderText, const Progress& progress)
{
    const QString folder = folderText.trimmed().isEmpty() ? defaultFolder() : QDir::cleanPath(folderText);
    if (QDir(folder).isRoot())
        return Outcome<QString>::refused(QStringLiteral("请选择有效的备份目录"));
    std::error_code ec;
    if (folder == QDir::cleanPath(defaultFolder()))
        fs::create_directories(fsPath(folder), ec);
    else if (!QFileInfo(folder).isDir())
        return Outcome<QString>::refused(failurePrefix() + (QFileInfo::exists(folder) ? failureText(FailureCause::NotAFolder)
                                                            : QStringLiteral("备份目录 %1 不存在").arg(folder)));
    if (ec)
        return Outcome<QString>::refused(fileErrorMessage(ec));
    const qint64 size = QFileInfo(session_.DbConnection.file()).size();
    if (!enoughSpace(folder, size, ec))
        return Outcome<QString>::refused(fileErrorMessage(ec));

    // Named for the set as the user opened it; its number inside the file goes with the copy.
    qint64 setNumber = session_.signOn.accountSetId();
    if (setNumber <= 0) {
        try {
            setNumber = session_.DbConnection.scalar(QStringLiteral("SELECT ZTBH FROM ZTBS LIMIT 1")).toLongLong();
        } catch (const DbError&) {
            setNumber = 0;
        }
    }
    const QString target = QDir(folder).filePath(backupFileName(setNumber, session_.clock.today()));
    const QString part = target + QStringLiteral(".part");
    // What an earlier backup of this set killed half-way left behind.
    const QDir out(folder);
    for (const QString& stale : out.entryList({QStringLiteral("SJCL%1-*.db.part").arg(setNumber)}, QDir::Files | QDir::NoSymLinks))
        fs::remove(fsPath(out.filePath(stale)), ec);
    fs::remove(fsPath(part), ec);
    const QString database = session_.DbConnection.file();
    auto discard = [&part](Outcome<QString> out) {
        std::error_code ignored;
        fs::remove(fsPath(part), ignored);
        return out;
    };
    // The copy and its checks run beside the window that waits for them.
    const Outcome<> made = runAside(progress, 0, [&](const Progress& aside) -> Outcome<> {
        try {
            return snapshotInto(database, part, aside, copyMade);
        } catch (const Stopped&) {
            return Outcome<>::refused(cancelledMessage());
        }
    });
    if (!made.done())
        return discard(made.hasFailed() ? Outcome<QString>::failed(made.message) : Outcome<QString>::refused(made.message));
    fs::rename(fsPath(part), fsPath(target), ec);
    if (ec)
        return discard(Outcome<QString>::refused(fileErrorMessage(ec)));
    return Outcome<QString>::success(backupDoneMessage(), target);
}

QString BackupBook::checkDatabaseFile(const QString& file, Check depth) { return *checkFile(file, depth); }

QString BackupBook::checkCopy(const QString& copy, const TableCounts& set) { return *checkCopyAgainst(copy, set); }

} // namespace morvane
