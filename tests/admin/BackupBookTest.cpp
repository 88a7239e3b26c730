/*
 * Exercises BackupBook on the AccountSetTest session and its open set. It covers backing a set's
 * database up to a verified copy, quick and full integrity checks, and restoring in three calls:
 * authorizeRestore, stageRestore, then swapIn, which needs the session's connection closed first.
 * It also covers splitting a file into numbered pieces with a "PS" manifest, merging them back,
 * and progress reporting with stops. Hooks on BackupBook (copyMade, swapFault, failpoint and a
 * WriteFault passed to split) inject tampering, write errors and kills at chosen steps. After
 * each, the tests check that the set's folder, the day's earlier backup or an earlier split is
 * left byte for byte as it was.
 */
#include "admin/BackupBook.h"
#include "admin/OperatorBook.h"
#include "common/FileLock.h"
#include "common/Schema.h"
#include "ledger/KeptTables.h"
#include "shell/AccountSetBook.h"
#include "support/FileBytes.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace morvane;
using namespace morvane::test;

namespace {

// Writes exactly size bytes of a fixed pattern: byte i is (7*i + i/251) & 0xff. For example, i =
// 252 gives (1764 + 1) & 0xff = 229. The i/251 term keeps consecutive 256-byte blocks from being
// identical. The result is not a SQLite file, and the size must fit in an int.
void writeBytes(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Left uninitialized because the loop below sets every byte.
    QByteArray data(static_cast<int>(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[static_cast<int>(i)] = static_cast<char>((i * 7 + i / 251) & 0xff);
    f.write(data);
}

// Stands for the program being killed at a step: no clean-up of the book runs after it.
struct Killed {};

} // namespace

// Fixture helpers over the inherited session and set; db() is the session's live connection, the
// one swapIn needs closed.
class BackupBookTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    // Returns the named folder under the data directory, creating it if it is missing; an existing
    // folder is reused as it stands.
    QString folder(const QString& name)
    {
        const QString path = QDir(dataDir()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // Path of the open set's database file, looked up from the set's number.
    QString setDb() const { return session->paths.setDatabase(set.number); }
};

TEST_F(BackupBookTest, BackupIsAVerifiedCommittedSnapshot)
{
    BackupBook book(*session);
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '已提交')"));

    // Another connection holds an uncommitted write while the backup runs.
    {
        // A second, separately named Qt connection to the same file, so it can hold its own
        // transaction and be removed by name afterwards.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        other.setDatabaseName(setDb());
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // BEGIN keeps the G2 insert below uncommitted for as long as the backup runs.
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G2', '未提交')")));

        // An empty folder argument makes the backup go to defaultFolder(); on success, detail
        // holds the path of the written file.
        const auto out = book.backup(QString());
        ASSERT_TRUE(out.done()) << out.message.toStdString();
        EXPECT_EQ(out.message, QStringLiteral("数据备份完毕！"));
        EXPECT_EQ(out.detail, QDir(book.defaultFolder()).filePath(QStringLiteral("SJCL%1-2026-12-14.db").arg(set.number)));
        EXPECT_FALSE(QFileInfo::exists(out.detail + QStringLiteral(".part")));
        // checkDatabaseFile returns an empty string when the file passes, otherwise the words of
        // what failed.
        EXPECT_EQ(BackupBook::checkDatabaseFile(out.detail), QString());

        Database copy(QStringLiteral("backup-read"));
        ASSERT_TRUE(copy.open(out.detail, Database::OpenMode::MustExist));
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE BH = 'G1'")).toLongLong(), 1);
        // G2 is absent, so only committed rows reached the copy even with the other writer's
        // transaction open.
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE BH = 'G2'")).toLongLong(), 0);
        copy.close();
        // The transaction is rolled back and the query dropped before close, so removeDatabase
        // below finds the connection no longer in use.
        q.exec(QStringLiteral("ROLLBACK"));
        q = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));

    // A folder that is missing is told, and the default's day file stays.
    const auto missing = book.backup(QDir(dataDir()).filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(missing.done());
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("数据备份失败："))) << missing.message.toStdString();
    EXPECT_TRUE(book.backup(QDir::rootPath()).wasRefused());
}

TEST_F(BackupBookTest, ACopyThatDiffersFromTheSetIsRefusedAndTheDaysBackupStays)
{
    // Inserts G0 to G19; with G99 added after the first backup, the set ends with 21 rows in GYS.
    for (int i = 0; i < 20; ++i)
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, '供应商')"), {QStringLiteral("G%1").arg(i)});
    BackupBook book(*session);
    const auto first = book.backup(QString());
    ASSERT_TRUE(first.done()) << first.message.toStdString();
    // The first backup's bytes, compared after each refused backup to show the day's file was
    // never replaced.
    const QByteArray kept = readAll(first.detail);
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G99', '后来的供应商')"));

    // Builds a tamper hook that opens the written copy through its own Database connection and
    // runs one statement on it.
    auto change = [](const QString& sql) {
        return [sql](const QString& copy) {
            Database c(QStringLiteral("tamper"));
            ASSERT_TRUE(c.open(copy, Database::OpenMode::MustExist));
            c.exec(sql);
        };
    };
    struct Case {
        const char* what;
        std::function<void(const QString&)> tamper;
        QString told; // a part of the message
    };
    // Each case pairs a change to the copy with a fragment of the refusal; the row-count case
    // expects 1 row left against the set's 21.
    const Case cases[] = {
        {"a table's rows missing", change(QStringLiteral("DELETE FROM GYS WHERE BH <> 'G1'")), QStringLiteral("GYS 有 1 行，账套中有 21 行")},
        {"a table missing", change(QStringLiteral("DROP TABLE GYS")), QStringLiteral("缺少表 GYS")},
        {"a table more", change(QStringLiteral("CREATE TABLE EXTRA (A)")), QStringLiteral("多出表 EXTRA")},
        {"a damaged page",
         [](const QString& copy) {
             // Overwrites the 4096 bytes starting at offset 4096 with 0x5a, damaging the file past
             // its first 4096 bytes.
             QFile f(copy);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(4096);
             f.write(QByteArray(4096, '\x5a'));
         },
         QStringLiteral("数据库完整性检查未通过")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // copyMade is called with the path of the copy after it is written and before it is
        // verified, so each tamper lands on what verification reads.
        book.copyMade = c.tamper;
        const auto out = book.backup(QString());
        EXPECT_FALSE(out.done());
        EXPECT_TRUE(out.message.startsWith(BackupBook::failurePrefix())) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(c.told)) << out.message.toStdString();
        // The refused copy never took the day file's place, and the working ".part" file was
        // removed.
        EXPECT_EQ(readAll(first.detail), kept);
        EXPECT_FALSE(QFileInfo::exists(first.detail + QStringLiteral(".part")));
    }

    // Untouched, the copy holds the set's rows and takes the day's place.
    book.copyMade = nullptr;
    ASSERT_TRUE(book.backup(QString()).done());
    Database copy(QStringLiteral("backup-read"));
    ASSERT_TRUE(copy.open(first.detail, Database::OpenMode::MustExist));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toLongLong(), 21);
}

// An index entry changed on disk: every page still reads as sound, so only the full check,
// which finds each row in each index, sees it.
TEST_F(BackupBookTest, TheFullCheckFindsWhatTheQuickCheckCannot)
{
    BackupBook book(*session);
    db().exec(QStringLiteral("CREATE TABLE CHECKED (A TEXT)"));
    db().exec(QStringLiteral("CREATE INDEX CHECKED_A ON CHECKED (A)"));
    db().exec(QStringLiteral("INSERT INTO CHECKED (A) VALUES ('QXZW-0001')"));
    const auto passed = book.fullCheck();
    EXPECT_TRUE(passed.done());
    EXPECT_EQ(passed.message, BackupBook::fullCheckPassedMessage());

    // The byte offset of page n in the file is (n - 1) * page_size; for example, root page 3 with
    // 4096-byte pages spans 8192 to 12287.
    const qint64 page = db().scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 root = db().scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'CHECKED_A'")).toLongLong();
    // Closed so the raw file is edited with no connection open on it, then reopened below.
    db().close();
    QByteArray bytes = readAll(setDb());
    // The search starts at the index's root page, so a match there is the index's copy of the
    // value rather than the table row's.
    const qint64 at = bytes.indexOf("QXZW-0001", (root - 1) * page);
    ASSERT_TRUE(at >= (root - 1) * page && at < root * page);
    // Offset 8 is the last character of the nine-character value, so the index entry now reads
    // "QXZW-0002" while the table row keeps "0001".
    bytes[at + 8] = '2';
    writeAll(setDb(), bytes);
    ASSERT_TRUE(db().open(setDb(), Database::OpenMode::MustExist));

    // The quick check still passes because the pages stay well formed; only the full check
    // compares the index entries with the table rows.
    EXPECT_EQ(BackupBook::checkDatabaseFile(setDb(), BackupBook::Check::Quick), QString());
    EXPECT_NE(BackupBook::checkDatabaseFile(setDb(), BackupBook::Check::Full), QString());
    const auto found = book.fullCheck();
    EXPECT_TRUE(found.wasRefused());
    EXPECT_TRUE(found.message.contains(QStringLiteral("CHECKED_A"))) << found.message.toStdString();
}

// A kept table out of step with the lines (a count too high, a row missing) is named among the
// full check's findings; rebuilding it from the lines puts it right.
TEST_F(BackupBookTest, TheFullCheckNamesAStaleKeptTableAndARebuildMendsIt)
{
    BackupBook book(*session);
    LedgerRows rows(db());
    // Two posted receipts on one invoice fill the ledger lines and the kept tables derived from
    // them.
    rows.receipt({.material = "M1", .qty = 1, .amount = 2, .price = 2, .posted = true, .invoice = "FP-1"});
    rows.receipt({.material = "M2", .qty = 1, .amount = 3, .price = 3, .posted = true, .invoice = "FP-1"});
    ASSERT_EQ(book.fullCheck().message, BackupBook::fullCheckPassedMessage());

    // Raises the count kept in RKDBT without touching the lines, so it no longer matches them.
    db().exec(QStringLiteral("UPDATE RKDBT SET N = N + 1"));
    // Drops M2's row from RKDDJ while its ledger line stays.
    db().exec(QStringLiteral("DELETE FROM RKDDJ WHERE CLBH = 'M2'"));
    const auto found = book.fullCheck();
    EXPECT_TRUE(found.wasRefused());
    EXPECT_TRUE(found.message.contains(BackupBook::keptTableStaleMessage(QStringLiteral("RKDBT")))) << found.message.toStdString();
    EXPECT_TRUE(found.message.contains(BackupBook::keptTableStaleMessage(QStringLiteral("RKDDJ")))) << found.message.toStdString();
    // RKDHM was not altered, so it must not appear among the findings.
    EXPECT_FALSE(found.message.contains(QStringLiteral("RKDHM"))) << found.message.toStdString();

    // Rebuilds the kept tables from the lines, after which the full check passes again.
    ledger::rebuildKeptTables(db());
    EXPECT_EQ(book.fullCheck().message, BackupBook::fullCheckPassedMessage());
}

TEST_F(BackupBookTest, FileErrorsMapToTheirMessages)
{
    struct Case { int code; QString message; };
    // ENODEV and ENXIO share this one message.
    const QString unavailable = QStringLiteral("指定的磁盘驱动器不可用!\n\n可能不存在此驱动器或驱动器内无磁盘!");
    const Case cases[] = {
        {ENOENT, QStringLiteral("文件不能被写入!请更换存放位置!")}, {EACCES, QStringLiteral("磁盘被写保护 或 文件被保护!")},
        {EROFS, QStringLiteral("磁盘被写保护 或 文件被保护!")},    {ENOSPC, QStringLiteral("磁盘满，空间不够!")},
        {EIO, QStringLiteral("磁盘I/0错误，操作被终止!")},          {ENODEV, unavailable},
        {ENXIO, unavailable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackupBook::fileErrorMessage({c.code, std::generic_category()}), c.message) << c.code;
    // A code with no message of its own, EBUSY here, falls back to the general backup-failure
    // text.
    EXPECT_TRUE(BackupBook::fileErrorMessage({EBUSY, std::generic_category()}).startsWith(QStringLiteral("数据备份失败：")));
}

TEST_F(BackupBookTest, RestoreSwapsInAVerifiedCopyOnlyWhenTheSetIsAlone)
{
    BackupBook book(*session);
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '备份前')"));
    // This backup holds only G1; G2 is added after it, so the two states can be told apart after
    // the swap.
    const QString backup = book.backup(QString()).detail;
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G2', '备份后')"));

    // Right and password are asked first.
    OperatorInput two;
    two.numberText = QStringLiteral("2");
    two.name = QStringLiteral("乙");
    // Adds operator 2, which holds no restore right.
    ASSERT_TRUE(OperatorBook(*session).add(two).done());
    // The right is tested before the password: operator 2 is refused for the right even with an
    // empty password.
    EXPECT_EQ(book.authorizeRestore(2, QString()).message, BackupBook::noRightMessage());
    EXPECT_EQ(book.authorizeRestore(1, QStringLiteral("x")).message, BackupBook::wrongPasswordMessage());
    EXPECT_TRUE(book.authorizeRestore(1, set.adminPassword).done());

    // A corrupt backup is refused and the set is untouched.
    const QString corrupt = QDir(dataDir()).filePath(QStringLiteral("corrupt.db"));
    QFile::copy(backup, corrupt);
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    const QByteArray live = readAll(setDb());
    // stageRestore verifies the offered file before anything is written; the set's bytes stay as
    // they were.
    EXPECT_TRUE(book.stageRestore(set.number, corrupt).wasRefused());
    EXPECT_EQ(readAll(setDb()), live);

    ASSERT_TRUE(book.stageRestore(set.number, backup).done());
    // While this copy still has the set open, its shared lock stands in the way.
    const auto busy = book.swapIn(set.number);
    EXPECT_EQ(busy.message, BackupBook::inUseMessage());

    db().close();
    // A failing swap puts the old database back.
    book.swapFault = [] { return std::error_code(EIO, std::generic_category()); };
    const auto failed = book.swapIn(set.number);
    EXPECT_EQ(failed.message, QStringLiteral("磁盘I/0错误，操作被终止!"));
    EXPECT_EQ(readAll(setDb()), live);

    book.swapFault = nullptr;
    // On success the old database is kept as "sjcl.db.previous", the set's file holds the backup's
    // bytes, and the staged "sjcl.db.restoring" is gone.
    ASSERT_TRUE(book.swapIn(set.number).done());
    const QString folder = session->paths.setFolder(set.number);
    EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("sjcl.db.previous"))), live);
    EXPECT_EQ(readAll(setDb()), readAll(backup));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("sjcl.db.restoring"))));
    ASSERT_TRUE(db().open(setDb(), Database::OpenMode::MustExist));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toLongLong(), 1);
}

// A file the opening would refuse never takes the set's place: the set could not be opened after.
TEST_F(BackupBookTest, ARestoreRefusesAFileTheOpeningWouldRefuseAndLeavesTheSetAsItWas)
{
    BackupBook book(*session);
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '在用')"));
    const QString backup = book.backup(QString()).detail;
    ASSERT_FALSE(backup.isEmpty());
    auto copyOfBackup = [&](const QString& name, const QString& pragma) {
        const QString file = QDir(dataDir()).filePath(name);
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(backup, file));
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-edit"));
        raw.setDatabaseName(file);
        EXPECT_TRUE(raw.open());
        EXPECT_TRUE(QSqlQuery(raw).exec(pragma));
        raw.close();
        // The handle is released before removeDatabase so the named connection is not still in
        // use.
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw-edit"));
        return file;
    };
    // One past the newest schema version this program knows.
    const int newer = Schema::latestVersion() + 1;
    const QString notOurs = QStringLiteral("不是本系统的数据库");
    struct Case {
        const char* what;
        QString file;
        QString why; // the opening's words for it
    };
    const Case cases[] = {
        {"a backup of a newer program", copyOfBackup(QStringLiteral("newer.db"), QStringLiteral("PRAGMA user_version = %1").arg(newer)),
         QStringLiteral("由较新版本的程序建立（结构版本 %1，本程序只认识到 %2）").arg(newer).arg(Schema::latestVersion())},
        {"a database of another program", copyOfBackup(QStringLiteral("marked.db"), QStringLiteral("PRAGMA application_id = 305419896")),
         notOurs},
        {"no database at all",
         [&] {
             const QString file = QDir(dataDir()).filePath(QStringLiteral("notes.db"));
             // 50000 bytes of writeBytes' pattern, which is no SQLite database at all.
             writeBytes(file, 50000);
             return file;
         }(),
         notOurs},
        {"an empty file",
         [&] {
             const QString file = QDir(dataDir()).filePath(QStringLiteral("empty.db"));
             writeAll(file, QByteArray());
             return file;
         }(),
         QStringLiteral("是空文件，不是本系统的数据库")},
    };
    const QString folder = session->paths.setFolder(set.number);
    // Listing taken with hidden files included, so a staged or leftover file of any kind would
    // show as a difference.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QByteArray live = readAll(setDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray offered = readAll(c.file);
        const auto out = book.stageRestore(set.number, c.file);
        EXPECT_TRUE(out.wasRefused());
        // The full refusal names the offered file and the reason, and states that the set was not
        // changed.
        EXPECT_EQ(out.message, QStringLiteral("备份文件 %1 %2，不能用于还原，当前账套未作任何改动。").arg(c.file, c.why));
        EXPECT_EQ(out.message, BackupBook::notASetMessage(c.file, c.why));
        // Nothing staged, the set and the file offered as they were, the set still at work.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(readAll(setDb()), live);
        EXPECT_EQ(readAll(c.file), offered);
        // The session's open connection still reads the set's own data after every refusal.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT MC FROM GYS WHERE BH = 'G1'")).toString(), QStringLiteral("在用"));
    }
    // The backup itself is taken.
    EXPECT_TRUE(book.stageRestore(set.number, backup).done());
}

TEST_F(BackupBookTest, PieceCountsAndNames)
{
    const qint64 piece = 1342177;
    struct Case { qint64 size; qint64 count; };
    // The count is the size divided by the piece size, rounded up, with at least one piece: size 0
    // gives 1, piece + 1 gives 2, and 2 * piece + 10 gives 3.
    const Case counts[] = {{0, 1}, {1000000, 1}, {piece, 1}, {piece + 1, 2}, {2 * piece + 10, 3}};
    for (const Case& c : counts)
        EXPECT_EQ(BackupBook::pieceCount(c.size, piece), c.count) << c.size;
    // The name carries the piece count and a three-digit index, so piece 1 of 3 is
    // "sjcl-3$db.001".
    EXPECT_EQ(BackupBook::pieceName(3, 1), QStringLiteral("sjcl-3$db.001"));

    const QString source = QDir(dataDir()).filePath(QStringLiteral("data.bin"));
    // 2 * 1342177 + 10 = 2684364 bytes, which split into two full pieces and a third of 10 bytes.
    writeBytes(source, 2 * piece + 10);
    const QString out = folder(QStringLiteral("pieces"));
    const auto split = BackupBook::split(source, out, piece);
    ASSERT_TRUE(split.done()) << split.message.toStdString();
    EXPECT_EQ(split.detail.pieces, (QStringList{"sjcl-3$db.001", "sjcl-3$db.002", "sjcl-3$db.003"}));
    EXPECT_EQ(QFileInfo(QDir(out).filePath(QStringLiteral("sjcl-3$db.003"))).size(), 10);
    // Besides the pieces, split writes a manifest named "PS" into the folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("PS"))));

    // The piece size is the total divided by 12 and rounded up: (2684364 + 11) / 12 = 223697, and
    // 12 * 223697 = 2684364, so there are exactly 12 full pieces.
    const auto twelve = BackupBook::split(source, folder(QStringLiteral("twelve")), (2 * piece + 10 + 11) / 12);
    ASSERT_TRUE(twelve.done());
    ASSERT_EQ(twelve.detail.count, 12);
    EXPECT_EQ(twelve.detail.pieces.first(), QStringLiteral("sjcl-12$db.001"));
    // Index 9 is the tenth piece, so the three-digit index rolls over to "010".
    EXPECT_EQ(twelve.detail.pieces.at(9), QStringLiteral("sjcl-12$db.010"));
    EXPECT_EQ(twelve.detail.pieces.last(), QStringLiteral("sjcl-12$db.012"));
}

TEST_F(BackupBookTest, SplitAndMergeRoundTripAndRefuseAChangedPiece)
{
    BackupBook book(*session);
    for (int i = 0; i < 200; ++i)
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QStringLiteral("G%1").arg(i), QString(40, u'名')});
    const QString backup = book.backup(QString()).detail;
    const QString pieces = folder(QStringLiteral("pieces"));
    const qint64 size = QFileInfo(backup).size();
    // A piece size of size / 12 + 1 is just over a twelfth, which yields 12 pieces with the last
    // one shorter.
    const auto split = BackupBook::split(backup, pieces, size / 12 + 1);
    ASSERT_TRUE(split.done());
    ASSERT_EQ(split.detail.count, 12);

    const QString restore = folder(QStringLiteral("restore"));
    // mergedTarget gives the merged file the name the backup itself had, placed in the restore
    // folder.
    EXPECT_EQ(BackupBook::mergedTarget(pieces, restore), QDir(restore).filePath(QStringLiteral("SJCL%1-2026-12-14.db").arg(set.number)));
    const auto merged = BackupBook::merge(pieces, restore);
    ASSERT_TRUE(merged.done()) << merged.message.toStdString();
    // The merge reproduces the backup byte for byte.
    EXPECT_EQ(readAll(merged.detail), readAll(backup));

    // A changed piece, and a missing one, are named; nothing is written.
    QFile::remove(merged.detail);
    const QString third = QDir(pieces).filePath(QStringLiteral("sjcl-12$db.003"));
    QByteArray bytes = readAll(third);
    // Flips the low bit of byte 5 in piece 3, leaving the piece's size unchanged.
    bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
    {
        QFile f(third);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto changed = BackupBook::merge(pieces, restore);
    EXPECT_TRUE(changed.wasRefused());
    EXPECT_TRUE(changed.message.contains(QStringLiteral("sjcl-12$db.003"))) << changed.message.toStdString();
    QFile::remove(QDir(pieces).filePath(QStringLiteral("sjcl-12$db.007")));
    EXPECT_TRUE(BackupBook::merge(pieces, restore).message.contains(QStringLiteral("sjcl-12$db.007")));
    // Neither refusal left a merged or partial file in the restore folder.
    EXPECT_TRUE(QDir(restore).entryList(QDir::Files).isEmpty());

    // Whole and unchanged pieces of a file that is no database of this program give nothing.
    const QString other = QDir(dataDir()).filePath(QStringLiteral("notes.db"));
    writeBytes(other, 100000);
    const QString otherPieces = folder(QStringLiteral("other-pieces"));
    // 100000 bytes in 30000-byte pieces gives four pieces with a correct manifest, so only the
    // check of the merged result can refuse them.
    ASSERT_TRUE(BackupBook::split(other, otherPieces, 30000).done());
    const auto foreign = BackupBook::merge(otherPieces, restore);
    EXPECT_TRUE(foreign.wasRefused());
    EXPECT_TRUE(foreign.message.startsWith(QStringLiteral("合并所得的数据库校验未通过"))) << foreign.message.toStdString();
    EXPECT_TRUE(QDir(restore).entryList(QDir::Files).isEmpty());
}

// A split into a folder that holds an earlier one, stopped at several points or failing to write,
// leaves the earlier split as it was: its files alone in the folder, merging to the bytes it was
// split from. Both have five pieces, so every name of the one is a name of the other.
TEST_F(BackupBookTest, ASplitStoppedOrFailingLeavesAnEarlierSplitWhole)
{
    BackupBook book(*session);
    // The earlier and later backups go to separate folders; the later one has 200 more rows, so
    // its bytes and digest differ.
    const QString earlier = book.backup(folder(QStringLiteral("earlier"))).detail;
    for (int i = 0; i < 200; ++i)
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QStringLiteral("G%1").arg(i), QString(40, u'名')});
    const QString later = book.backup(folder(QStringLiteral("later"))).detail;
    auto digest = [](const QString& file) {
        return QString::fromLatin1(QCryptographicHash::hash(readAll(file), QCryptographicHash::Sha256).toHex());
    };
    // A piece size of a fifth plus one byte gives five pieces for either file.
    auto fifth = [](const QString& file) { return QFileInfo(file).size() / 5 + 1; };
    ASSERT_NE(digest(earlier), digest(later));

    const QString pieces = folder(QStringLiteral("pieces"));
    const QString restore = folder(QStringLiteral("restore"));
    ASSERT_EQ(BackupBook::split(earlier, pieces, fifth(earlier)).detail.count, 5);
    const QStringList earlierFiles = QDir(pieces).entryList(QDir::Files | QDir::Hidden);
    // Merges the current pieces, returns the merged file's digest, and deletes the merged file so
    // the restore folder is empty again for the next merge.
    auto mergedDigest = [&] {
        const auto merged = BackupBook::merge(pieces, restore);
        EXPECT_TRUE(merged.done()) << merged.message.toStdString();
        const QString d = digest(merged.detail);
        QFile::remove(merged.detail);
        return d;
    };

    struct Case {
        const char* what;
        QString at;            // the file the split is about to write
        std::error_code fault; // none: the user stops the split there
    };
    const std::error_code diskError = std::make_error_code(std::errc::io_error);
    const Case cases[] = {
        {"stopped before the first piece", QStringLiteral("sjcl-5$db.001"), {}},
        {"stopped before the third piece", QStringLiteral("sjcl-5$db.003"), {}},
        {"stopped before the last piece", QStringLiteral("sjcl-5$db.005"), {}},
        {"stopped before the manifest", QStringLiteral("PS"), {}},
        {"the first piece cannot be written", QStringLiteral("sjcl-5$db.001"), diskError},
        {"the fourth piece cannot be written", QStringLiteral("sjcl-5$db.004"), diskError},
        {"the manifest cannot be written", QStringLiteral("PS"), std::make_error_code(std::errc::no_space_on_device)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Atomics because the hook below waits for a flag that only the progress callback sets.
        // The wait can end only if split calls progress on another thread while a write is held.
        std::atomic<bool> reached = false, stopAsked = false;
        const Progress progress = [&](qint64, qint64) {
            // Stays false until the hook has reached its file; from then on every progress call
            // asks the stop.
            stopAsked = stopAsked || reached;
            return !stopAsked;
        };
        // Holds the split at the file until the stop is asked, or fails its write.
        const BackupBook::WriteFault fault = [&](const QString& name) -> std::error_code {
            // Writes of other files go ahead with no error.
            if (name != c.at)
                return {};
            // Fault cases return their error at once, without waiting for a stop.
            if (c.fault)
                return c.fault;
            reached = true;
            while (!stopAsked)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return {};
        };
        const auto out = BackupBook::split(later, pieces, fifth(later), progress, fault);
        EXPECT_TRUE(out.wasRefused());
        // A write error is reported with its mapped file-error message, and a stop with the
        // cancelled message.
        EXPECT_EQ(out.message, c.fault ? BackupBook::fileErrorMessage(c.fault) : BackupBook::cancelledMessage());
        // The folder's names and the merged bytes are still the earlier split's, so the stopped or
        // failed split left nothing of its own.
        EXPECT_EQ(QDir(pieces).entryList(QDir::Files | QDir::Hidden), earlierFiles);
        EXPECT_EQ(mergedDigest(), digest(earlier));
    }

    // A failure while the pieces take their names puts back those already renamed: here the name
    // the earlier third piece is kept under while it is replaced is taken by a folder.
    const QString blocked = QDir(pieces).filePath(QStringLiteral("sjcl-5$db.003.splitting-old"));
    ASSERT_TRUE(QDir().mkpath(QDir(blocked).filePath(QStringLiteral("in-the-way"))));
    EXPECT_TRUE(BackupBook::split(later, pieces, fifth(later)).wasRefused());
    EXPECT_EQ(QDir(pieces).entryList(QDir::Files | QDir::Hidden), earlierFiles);
    EXPECT_EQ(mergedDigest(), digest(earlier));
    ASSERT_TRUE(QDir(blocked).removeRecursively());

    // Run to its end, the split takes the earlier one's place whole.
    ASSERT_TRUE(BackupBook::split(later, pieces, fifth(later)).done());
    EXPECT_EQ(QDir(pieces).entryList(QDir::Files | QDir::Hidden), earlierFiles);
    EXPECT_EQ(mergedDigest(), digest(later));
}

TEST_F(BackupBookTest, BackupsBelongToTheirSetAndARestoreRefusesAnotherSetsFile)
{
    // Copied before useSet switches the fixture to a second set.
    const TestSet first = set;
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('A1', '甲账套的供应商')"));
    const auto a = BackupBook(*session).backup(QString());
    ASSERT_TRUE(a.done()) << a.message.toStdString();

    useSet(CostingMovingAverage);
    const TestSet second = set;
    ASSERT_NE(first.number, second.number);
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('B1', '乙账套的供应商')"));
    const auto b = BackupBook(*session).backup(QString());
    ASSERT_TRUE(b.done()) << b.message.toStdString();

    // Two sets backed up on one day are two files, each naming its set.
    EXPECT_NE(a.detail, b.detail);
    EXPECT_EQ(QFileInfo(a.detail).fileName(), QStringLiteral("SJCL%1-2026-12-14.db").arg(first.number));
    EXPECT_EQ(QFileInfo(b.detail).fileName(), QStringLiteral("SJCL%1-2026-12-14.db").arg(second.number));
    // setNumberOfFile reads the set's number from inside the backup file.
    EXPECT_EQ(BackupBook::setNumberOfFile(a.detail), first.number);
    EXPECT_EQ(BackupBook::setNumberOfFile(b.detail), second.number);

    // The same set's second backup of the day replaces its first, and only that.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('B2', '乙账套的第二个供应商')"));
    // The same set and day give the same path, so the file is overwritten rather than added.
    ASSERT_EQ(BackupBook(*session).backup(QString()).detail, b.detail);
    {
        Database copy(QStringLiteral("backup-read"));
        ASSERT_TRUE(copy.open(b.detail, Database::OpenMode::MustExist));
        // B1 and B2 are both there, so the second backup replaced the first.
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE BH LIKE 'B%'")).toLongLong(), 2);
    }
    {
        Database copy(QStringLiteral("backup-read"));
        ASSERT_TRUE(copy.open(a.detail, Database::OpenMode::MustExist));
        // The other set's file on the same day was left as it was.
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE BH = 'A1'")).toLongLong(), 1);
    }

    // The first set, open again, refuses the second set's file before anything is written.
    db().close();
    QString error;
    ASSERT_TRUE(AccountSetBook(*session).open(first.number, first.name, &error)) << error.toStdString();
    BackupBook book(*session);
    const QString folder = session->paths.setFolder(first.number);
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QByteArray live = readAll(session->paths.setDatabase(first.number));
    const auto refused = book.stageRestore(first.number, b.detail);
    EXPECT_TRUE(refused.wasRefused());
    // The refusal names the set the file belongs to and the set it was offered to.
    EXPECT_EQ(refused.message, QStringLiteral("该备份是账套%1的数据，不能还原到账套%2！").arg(second.number).arg(first.number));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(readAll(session->paths.setDatabase(first.number)), live);

    // A backup made before databases knew their set says nothing of it, and is taken as before.
    const QString older = QDir(dataDir()).filePath(QStringLiteral("SJCL2026-12-01.db"));
    ASSERT_TRUE(QFile::copy(a.detail, older));
    {
        Database copy(QStringLiteral("backup-old"));
        ASSERT_TRUE(copy.open(older, Database::OpenMode::MustExist));
        // Without ZTBS and with user_version set to 19, setNumberOfFile returns 0, and
        // stageRestore accepts the file for this set.
        copy.exec(QStringLiteral("DROP TABLE ZTBS"));
        copy.exec(QStringLiteral("PRAGMA user_version = 19"));
    }
    EXPECT_EQ(BackupBook::setNumberOfFile(older), 0);
    EXPECT_TRUE(book.stageRestore(first.number, older).done());
    // The set's own backup is also accepted when staged after the older file.
    EXPECT_TRUE(book.stageRestore(first.number, a.detail).done());
}

TEST_F(BackupBookTest, ARestoreKilledAtAnyStepLeavesASetThatOpens)
{
    const QString folder = session->paths.setFolder(set.number);
    const QString previous = QDir(folder).filePath(QStringLiteral("sjcl.db.previous"));
    const QString restoring = QDir(folder).filePath(QStringLiteral("sjcl.db.restoring"));
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '备份前')"));
    const QString backup = BackupBook(*session).backup(QString()).detail;
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G2', '备份后')"));
    // Counts the suppliers through the session's connection; 2 means the old database is open, 1
    // means the backup is.
    auto suppliers = [&] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toLongLong(); };

    struct Case {
        const char* what;
        BackupBook::RestoreStep killedAt;
        qint64 suppliers; // after the next opening
    };
    const Case cases[] = {
        {"killed with the old database kept aside", BackupBook::RestoreStep::PreviousKept, 2},
        {"killed with the copy in place", BackupBook::RestoreStep::SwappedIn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // Each earlier case ends with the connection closed, so the set is opened again here
        // before staging.
        if (!db().isOpen()) {
            ASSERT_TRUE(AccountSetBook(*session).open(set.number, set.name, &error)) << error.toStdString();
        }
        BackupBook book(*session);
        ASSERT_TRUE(book.stageRestore(set.number, backup).done());
        // Closed so that swapIn is not refused as in use.
        db().close();
        // An earlier restore's journal, which must never go with the database kept now.
        writeAll(previous + QStringLiteral("-journal"), "stale");
        // Throws at the chosen step, so the exception leaves swapIn before any of its later steps
        // or clean-up run.
        book.failpoint = [&](BackupBook::RestoreStep step) {
            if (step == c.killedAt)
                throw Killed{};
        };
        EXPECT_THROW(book.swapIn(set.number), Killed);
        // At every step the folder holds a whole database under its own name.
        EXPECT_EQ(BackupBook::checkDatabaseFile(setDb()), QString());
        EXPECT_TRUE(QFileInfo(previous).isFile());
        EXPECT_FALSE(QFileInfo::exists(previous + QStringLiteral("-journal")));
        // Reopening must bring the folder to a whole set on its own; an empty notice means no
        // recovery was reported.
        const auto opened = AccountSetBook(*session).open(set.number, set.name, &error);
        ASSERT_TRUE(opened) << error.toStdString();
        EXPECT_TRUE(opened->notice.isEmpty());
        EXPECT_EQ(suppliers(), c.suppliers);
        // The next start clears the copy left beside a database that is in place.
        db().close();
        secondCopy();
        EXPECT_FALSE(QFileInfo::exists(restoring));
    }
}

TEST_F(BackupBookTest, ASetLeftWithoutItsDatabaseByARestoreCutShortIsBroughtBack)
{
    // What an earlier build's restore, killed between moving the database aside and moving the
    // copy in, left: the folder without "sjcl.db".
    const QString folder = session->paths.setFolder(set.number);
    const QString previous = QDir(folder).filePath(QStringLiteral("sjcl.db.previous"));
    const QString restoring = QDir(folder).filePath(QStringLiteral("sjcl.db.restoring"));
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '备份前')"));
    const QString backup = BackupBook(*session).backup(QString()).detail;
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G2', '备份后')"));
    db().close();
    // The bytes of the database holding G1 and G2, used to rebuild "sjcl.db.previous" in the cases
    // below.
    const QByteArray live = readAll(setDb());

    struct Case {
        const char* what;
        bool keepPrevious;
        bool stageCopy;
        bool damageCopy;
        qint64 suppliers; // after the opening; 0: the set does not open
        QString notice;
    };
    const Case cases[] = {
        {"the old database and the copy: the old one returns", true, true, false, 2, QStringLiteral("已恢复为还原前的数据")},
        {"only the verified copy: the restore is finished", false, true, false, 1, QStringLiteral("已用校验过的备份副本完成还原")},
        {"only a damaged copy: nothing is brought back", false, true, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts without the set's database file and without either side file.
        QFile::remove(setDb());
        QFile::remove(previous);
        QFile::remove(restoring);
        if (c.keepPrevious)
            writeAll(previous, live);
        if (c.stageCopy) {
            QByteArray copy = readAll(backup);
            if (c.damageCopy)
                copy.replace(4096, 4096, QByteArray(4096, '\x5a'));
            writeAll(restoring, copy);
        }
        QString error;
        const auto opened = AccountSetBook(*session).open(set.number, set.name, &error);
        // A suppliers count of 0 marks the case where the opening must fail because the set's file
        // does not exist.
        if (c.suppliers == 0) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(error.contains(QStringLiteral("数据库文件不存在"))) << error.toStdString();
            EXPECT_TRUE(QFileInfo(restoring).isFile()); // left for the user, never deleted
            // Writes the old database back under the set's name before the next case.
            writeAll(setDb(), live);
            continue;
        }
        ASSERT_TRUE(opened) << error.toStdString();
        // The opening's notice tells which of the two files it brought back.
        EXPECT_TRUE(opened->notice.contains(c.notice)) << opened->notice.toStdString();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toLongLong(), c.suppliers);
        db().close();
    }
}

TEST_F(BackupBookTest, TheNextBackupOrMergeRemovesWhatAKilledOneLeft)
{
    BackupBook book(*session);
    const QString backups = book.defaultFolder();
    QDir().mkpath(backups);
    // A leftover ".part" of this set from another day, and one of another set, both in the default
    // folder.
    const QString part = QDir(backups).filePath(QStringLiteral("SJCL%1-2026-12-13.db.part").arg(set.number));
    const QString otherSetsPart = QDir(backups).filePath(QStringLiteral("SJCL99-2026-12-14.db.part"));
    writeAll(part, "half");
    writeAll(otherSetsPart, "half");
    const auto out = book.backup(QString());
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(part));
    // Another set's may still be being written by another copy of the program.
    EXPECT_TRUE(QFileInfo::exists(otherSetsPart));

    const QString pieces = folder(QStringLiteral("pieces"));
    const QString restore = folder(QStringLiteral("restore"));
    // Pieces of 1 << 20 bytes, that is 1 MiB.
    ASSERT_TRUE(BackupBook::split(out.detail, pieces, 1 << 20).done());
    // A leftover ".merging" file in the restore folder is removed by the next merge, while the
    // finished merge file beside it is kept.
    const QString stale = QDir(restore).filePath(QStringLiteral("SJCL1-2026-01-01.db.merging"));
    const QString kept = QDir(restore).filePath(QStringLiteral("SJCL1-2026-01-01.db"));
    writeAll(stale, "half");
    writeAll(kept, "whole");
    ASSERT_TRUE(BackupBook::merge(pieces, restore).done());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

namespace {

// A progress display that keeps what it was told and asks to stop at the call given (0: never).
struct Told {
    explicit Told(int stopAt = 0) : stopAt(stopAt) {}
    int stopAt;
    std::vector<std::pair<qint64, qint64>> calls;
    Progress progress()
    {
        return [this](qint64 done, qint64 total) {
            calls.emplace_back(done, total);
            // Keeps going while the calls so far number fewer than stopAt. With stopAt 1 the first
            // call returns false; with stopAt 3, calls 1 and 2 return true and call 3 returns
            // false.
            return stopAt == 0 || int(calls.size()) < stopAt;
        };
    }
};

} // namespace

TEST_F(BackupBookTest, LongWorkTellsItsProgressInBytes)
{
    for (int i = 0; i < 200; ++i)
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QStringLiteral("G%1").arg(i), QString(40, u'名')});
    BackupBook book(*session);
    Told backup;
    const auto made = book.backup(QString(), backup.progress());
    ASSERT_TRUE(made.done()) << made.message.toStdString();
    // A backup reports its progress at least once.
    ASSERT_FALSE(backup.calls.empty());

    const qint64 size = QFileInfo(made.detail).size();
    const QString pieces = folder(QStringLiteral("pieces"));
    const QString restore = folder(QStringLiteral("restore"));
    Told split, merge;
    ASSERT_TRUE(BackupBook::split(made.detail, pieces, size / 5 + 1, split.progress()).done());
    ASSERT_TRUE(BackupBook::merge(pieces, restore, merge.progress()).done());
    for (const Told* t : {&split, &merge}) {
        // Told before the first byte and once the last is written; never past the whole.
        ASSERT_GE(t->calls.size(), 2u);
        // For split and merge, the total reported is the size of the whole file in bytes.
        EXPECT_EQ(t->calls.front(), std::make_pair(qint64(0), size));
        EXPECT_EQ(t->calls.back(), std::make_pair(size, size));
        for (const auto& [done, total] : t->calls)
            EXPECT_LE(done, total);
    }
}

// A stop asked through the progress leaves no file of the work behind and the set as it was.
TEST_F(BackupBookTest, AStopLeavesNothingHalfDone)
{
    for (int i = 0; i < 200; ++i)
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QStringLiteral("G%1").arg(i), QString(40, u'名')});
    BackupBook book(*session);
    const QString backup = book.backup(QString()).detail;
    const QByteArray kept = readAll(backup);
    const qint64 size = QFileInfo(backup).size();
    const QString pieces = folder(QStringLiteral("pieces"));
    ASSERT_TRUE(BackupBook::split(backup, pieces, size / 5 + 1).done());
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G999', '备份后')"));
    const QByteArray live = readAll(setDb());
    const QString setFolder = session->paths.setFolder(set.number);
    const QStringList setFiles = QDir(setFolder).entryList(QDir::Files | QDir::Hidden);

    // The backup stopped after its copy is written, while the copy is checked: the copy goes and
    // the day's earlier backup stays.
    {
        std::atomic<bool> copyWritten = false, stopAsked = false;
        // Each progress call asks the stop as soon as the copy has been written.
        Progress progress = [&](qint64, qint64) {
            stopAsked = copyWritten.load();
            return !stopAsked;
        };
        // Holds the backup after writing its copy until a progress call made during the check asks
        // the stop.
        book.copyMade = [&](const QString& part) {
            // A copy with size above 0 confirms the stop came after the copy was written.
            copyWritten = QFileInfo(part).size() > 0;
            while (!stopAsked)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        const auto out = book.backup(QString(), progress);
        book.copyMade = nullptr;
        EXPECT_TRUE(copyWritten);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.message, BackupBook::cancelledMessage());
        EXPECT_EQ(readAll(backup), kept);
        // Only the earlier backup remains in the default folder: the stopped copy and its ".part"
        // are gone.
        EXPECT_EQ(QDir(book.defaultFolder()).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    }

    // Each of the others stopped at its first word.
    const QString restore = folder(QStringLiteral("restore"));
    const QString split = folder(QStringLiteral("split-again"));
    struct Case {
        const char* what;
        std::function<QString(const Progress&)> run; // the outcome's message
        QString folderLeftEmpty;
    };
    // Restore and full check write no folder of their own, so no folder is checked for them.
    const Case cases[] = {
        {"restore", [&](const Progress& p) { return book.stageRestore(set.number, backup, p).message; }, QString()},
        {"split", [&](const Progress& p) { return BackupBook::split(backup, split, size / 5 + 1, p).message; }, split},
        {"merge", [&](const Progress& p) { return BackupBook::merge(pieces, restore, p).message; }, restore},
        {"full check", [&](const Progress& p) { return book.fullCheck(p).message; }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asks the stop at the very first progress call.
        Told told(1);
        EXPECT_EQ(c.run(told.progress()), BackupBook::cancelledMessage());
        // Exactly one call, so each piece of work ends at its first progress report.
        EXPECT_EQ(told.calls.size(), 1u);
        if (!c.folderLeftEmpty.isEmpty()) {
            EXPECT_TRUE(QDir(c.folderLeftEmpty).entryList(QDir::Files).isEmpty());
        }
        // The set's folder and database bytes match those recorded before the stops.
        EXPECT_EQ(QDir(setFolder).entryList(QDir::Files | QDir::Hidden), setFiles);
        EXPECT_EQ(readAll(setDb()), live);
    }
}
