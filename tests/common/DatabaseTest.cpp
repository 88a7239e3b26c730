/*
 * Tests the SQLite layer the books rest on. It covers opening and refusing files, schema version
 * and upgrade, and the val SQL function. It also covers Transaction with nested savepoints and
 * immediate versus deferred starts, insert ids, and value binding through exec, BulkInsert and
 * RowReader, along with Passwords hashing and FileLock. DatabaseTest opens a fresh file in a
 * temporary directory and runs ledger::upgradeBooks before each test. The free tests build their
 * own files, some with raw sqlite3 calls or a forked child, to reproduce what another program or a
 * killed copy leaves behind. Several compare the file's bytes before and after, to show that a
 * refused or read-only open changed nothing.
 */
#include "ledger/KeptTables.h"
#include "common/Database.h"
#include "common/FileLock.h"
#include "common/Passwords.h"
#include "common/Schema.h"
#include "support/LedgerRows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvane;

// Each test gets its own directory and upgraded database, both removed when the QTemporaryDir is
// destroyed.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("books.db"));
        QString error;
        ASSERT_TRUE(db.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
        ledger::upgradeBooks(db);
    }
    // The table name is pasted into the SQL, since names cannot be bound; only literal names from
    // the tests reach it.
    qint64 count(const char* table)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
    }

    QTemporaryDir dir;
    QString path;
    Database db{QStringLiteral("test")};
};

TEST_F(DatabaseTest, SchemaHasItsVersionAndEveryTable)
{
    EXPECT_EQ(Schema::version(db), Schema::latestVersion());
    // Every ledger table starts empty after the upgrade.
    for (const char* t : {"CLJBXXB", "GYS", "LLDW", "ZWCSH", "XJXCSJB", "YJSJB",
                          "YJKCB", "XJXCYJKCB", "PYK", "CLSJCL", "RKD", "THD", "KC", "LLD", "TKD", "CZRZ", "ZTXX",
                          "CLJH", "FQFSAVE", "HZCL", "ZLBIAO", "ZLHZ", "ZLHK", "CZY", "CZYQX", "YHZL"})
        EXPECT_EQ(count(t), 0) << t;
    // The material libraries and the report-template list are installation data and ship with their rows.
    for (const char* t : {"CLJBXXB0", "CLJBXXB1", "CLJBXXB2", "BBXX"})
        EXPECT_GT(count(t), 0) << t;
    // A second upgrade is a no-op.
    ledger::upgradeBooks(db);
    EXPECT_EQ(Schema::version(db), Schema::latestVersion());
    // The file must grant no read or write permission to group or others.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(DatabaseTest, ASetOfAnEarlierVersionGetsTheIssueNumbersItsLinesHold)
{
    // A set written before the issue and unit-return numbers were kept beside their lines.
    for (const char* trigger : {"TR_LLDHM_ADD", "TR_LLDHM_TAKE", "TR_LLDHM_MOVE", "TR_TKDHM_ADD", "TR_TKDHM_TAKE", "TR_TKDHM_MOVE"})
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(QString::fromLatin1(trigger)));
    db.exec(QStringLiteral("DROP TABLE LLDHM"));
    db.exec(QStringLiteral("DROP TABLE TKDHM"));
    // Dropping the two tables and their triggers and setting user_version back makes the file look
    // like an earlier schema, so the next upgrade has to rebuild them.
    db.exec(QStringLiteral("PRAGMA user_version = 24"));
    morvane::test::LedgerRows rows(db);
    // The two issue lines with system number 1 count once, so these four lines give three kept
    // rows, and the three return lines below give two.
    rows.issue({.material = "M1", .systemNumber = 1, .voucherNumber = "A", .part = "基础", .building = "3#"});
    rows.issue({.material = "M2", .systemNumber = 1, .voucherNumber = "A", .part = "基础", .building = "3#"});
    rows.issue({.material = "M1", .systemNumber = 2, .kind = "2", .voucherNumber = "A"});
    rows.issue({.material = "M1", .systemNumber = 3});
    rows.unitReturn({.material = "M1", .systemNumber = 1, .voucherNumber = "T-1"});
    rows.unitReturn({.material = "M2", .systemNumber = 1, .voucherNumber = "T-1"});
    rows.unitReturn({.material = "M2", .systemNumber = 2});

    ledger::upgradeBooks(db);
    EXPECT_EQ(Schema::version(db), Schema::latestVersion());
    // staleKeptTables lists kept tables that are out of step with their lines; an empty list means
    // they are in step.
    const auto expectInStep = [&](const char* after) { EXPECT_EQ(ledger::staleKeptTables(db), QStringList()) << after; };
    expectInStep("upgraded");
    EXPECT_EQ(count("LLDHM"), 3);
    EXPECT_EQ(count("TKDHM"), 2);
    // From then on every write keeps them.
    rows.issue({.material = "M3", .systemNumber = 1, .voucherNumber = "A", .part = "基础", .building = "3#"});
    rows.unitReturn({.material = "M3", .systemNumber = 3, .voucherNumber = "T-2"});
    expectInStep("written after");
}

TEST_F(DatabaseTest, ValIsAnSqlFunction)
{
    for (const char* bh : {"10", "9", "100", "abc", "2x"})
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QString::fromLatin1(bh), QStringLiteral("甲")});
    QStringList order;
    for (const Row& r : db.rows(QStringLiteral("SELECT BH FROM GYS ORDER BY val(BH), BH")))
        order << r.at(0).toString();
    // val reads a code's leading digits as a number, so "abc" sorts lowest, then "2x" at 2. Ties
    // fall back to BH.
    EXPECT_EQ(order, (QStringList{"abc", "2x", "9", "10", "100"}));
    // The maximum is 100, so the result reads back as the integer text 101.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(val(BH)) + 1 FROM GYS")).toString(), QStringLiteral("101"));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT val(NULL)")).isNull());
    // Blanks among the digits are skipped and reading stops at the first letter, giving 12.5.
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT val(' 1 2.5kg')")).toDouble(), 12.5);
}

TEST_F(DatabaseTest, FailedStatementRollsBackTheWholeCommand)
{
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES ('1001', 1, 2)"));
        db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES ('1001', 3, 4)")); // unique CLBH
        tx.commit();
        FAIL() << "the duplicate insert should have failed";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // Neither insert survives, and the depth returns to zero once the throw unwinds the
    // Transaction.
    EXPECT_EQ(count("KC"), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(DatabaseTest, InnerTransactionRollsBackAlone)
{
    Transaction outer(db);
    db.exec(QStringLiteral("INSERT INTO PYK (CLBH) VALUES ('a')"));
    {
        // An inner Transaction left without commit undoes only its own insert at scope exit; a
        // committed inner one stays part of the outer.
        Transaction inner(db);
        db.exec(QStringLiteral("INSERT INTO PYK (CLBH) VALUES ('b')"));
    } // not committed
    {
        Transaction inner(db);
        db.exec(QStringLiteral("INSERT INTO PYK (CLBH) VALUES ('c')"));
        inner.commit();
    }
    outer.commit();
    QStringList codes;
    for (const Row& r : db.rows(QStringLiteral("SELECT CLBH FROM PYK ORDER BY CLBH")))
        codes << r.at(0).toString();
    EXPECT_EQ(codes, (QStringList{"a", "c"}));
}

TEST_F(DatabaseTest, InsertAnswersTheNewIdAndIdsAreNotReused)
{
    const qint64 first = db.insert(QStringLiteral("INSERT INTO CZRZ (CZY, CZXX) VALUES (?, ?)"), {"1", "x"});
    const qint64 second = db.insert(QStringLiteral("INSERT INTO CZRZ (CZY, CZXX) VALUES (?, ?)"), {"1", "y"});
    EXPECT_EQ(second, first + 1);
    // After the latest id is deleted, the next insert still gets a new id one higher, so an id is
    // never handed out twice.
    db.exec(QStringLiteral("DELETE FROM CZRZ WHERE ID = ?"), {second});
    const qint64 third = db.insert(QStringLiteral("INSERT INTO CZRZ (CZY, CZXX) VALUES (?, ?)"), {"1", "z"});
    EXPECT_EQ(third, second + 1);
}

TEST_F(DatabaseTest, BoundTextNeverBecomesSql)
{
    const QString name = QStringLiteral("O'Brien'); DROP TABLE CZY; --");
    db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (?, ?)"), {7, name});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE CZY = ?"), {name}).toString(), name);
    // An unknown column throws DbError rather than returning an empty result.
    EXPECT_THROW(db.exec(QStringLiteral("SELECT nope FROM CZY")), DbError);
}

TEST_F(DatabaseTest, BulkInsertWritesTypedValuesAndFailsInsideTheCommand)
{
    {
        Transaction tx(db);
        BulkInsert insert(db, QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) VALUES (?, ?, ?)"));
        insert.bind(1, QStringLiteral("钢'筋"));
        insert.bind(2, qint64(3));
        // 0.1 + 0.2 is bound as a double and must read back with exact equality.
        insert.bind(3, 0.1 + 0.2);
        insert.insertRow();
        // bindUtf8 takes raw UTF-8 bytes.
        insert.bindUtf8(1, "1002");
        insert.bindNull(2);
        insert.bind(3, QString()); // a null text is NULL
        insert.insertRow();
        tx.commit();
    }
    const std::vector<Row> rows = db.rows(QStringLiteral("SELECT CLBH, KCSL, KCJE FROM KC ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0).toString(), QStringLiteral("钢'筋"));
    EXPECT_EQ(rows[0].at(1).toLongLong(), 3);
    EXPECT_EQ(rows[0].at(2).toDouble(), 0.1 + 0.2);
    EXPECT_EQ(rows[1].at(0).toString(), QStringLiteral("1002"));
    EXPECT_TRUE(rows[1].at(1).isNull());
    EXPECT_TRUE(rows[1].at(2).isNull());

    // A failing row throws, and the command's transaction takes back the rows before it.
    try {
        Transaction tx(db);
        BulkInsert insert(db, QStringLiteral("INSERT INTO KC (CLBH) VALUES (?)"));
        insert.bindUtf8(1, "2001");
        insert.insertRow();
        insert.bindUtf8(1, "1002"); // unique CLBH
        insert.insertRow();
        tx.commit();
        FAIL() << "the duplicate row should have failed";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The two rows from the first block remain; 2001 is rolled back together with the failing row.
    EXPECT_EQ(count("KC"), 2);
    // A statement on a missing table already fails when BulkInsert is constructed.
    EXPECT_THROW(BulkInsert(db, QStringLiteral("INSERT INTO nope VALUES (?)")), DbError);
}

// A report's statement read through RowReader must find the rows Database::exec finds: each kind
// of value is bound the same way, down to its storage type in SQLite.
TEST_F(DatabaseTest, RowReaderBindsEachValueAsExecBindsIt)
{
    // Covers an invalid variant, null and empty strings, text with a quote and a placeholder mark,
    // integers of several widths, a bool, a double, a blob with an inner zero byte, dates and
    // times, and an invalid date.
    const QVariantList values = {QVariant(),
                                 QVariant(QString()),
                                 QStringLiteral(""),
                                 QStringLiteral("钢'筋 ?"),
                                 42,
                                 true,
                                 qint64(1) << 40,
                                 4000000000u,
                                 0.1 + 0.2,
                                 QByteArray("a\0b", 3),
                                 QDate(2026, 12, 1),
                                 QDateTime(QDate(2026, 12, 1), QTime(8, 30, 5, 7)),
                                 QTime(8, 30, 5, 7),
                                 QVariant(QDate())};
    // typeof shows the storage class, quote the exact value, and IS NULL whether it bound as NULL;
    // one value fills all three placeholders.
    const QString sql = QStringLiteral("SELECT typeof(?), quote(?), ? IS NULL");
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        const QVariantList bound = {value, value, value};
        const std::vector<Row> expected = db.rows(sql, bound);
        ASSERT_EQ(expected.size(), 1u);
        RowReader reader(db, sql, bound);
        ASSERT_TRUE(reader.next());
        for (int c = 0; c < 3; ++c) {
            const std::string_view text = reader.utf8(c);
            EXPECT_EQ(QString::fromUtf8(text.data(), qsizetype(text.size())), expected[0].at(c).toString()) << "column " << c;
        }
        EXPECT_FALSE(reader.next());
    }
    RowReader named(db, QStringLiteral("SELECT K.CLBH, KCSL AS Amount FROM KC K"));
    // name gives the column name as SQLite reports it: the bare column for K.CLBH and the alias
    // after AS.
    EXPECT_EQ(named.name(0), QStringLiteral("CLBH"));
    EXPECT_EQ(named.name(1), QStringLiteral("Amount"));
    // Two values for one placeholder throw DbError.
    EXPECT_THROW(RowReader(db, QStringLiteral("SELECT ?"), {QVariant(), QVariant()}), DbError);
}

TEST(DatabaseOpen, RefusesMissingFilesAndNonDatabases)
{
    QTemporaryDir dir;
    Database db(QStringLiteral("open"));
    QString error;
    EXPECT_FALSE(db.open(QDir(dir.path()).filePath(QStringLiteral("none.db")), Database::OpenMode::MustExist, &error));
    EXPECT_FALSE(error.isEmpty());
    const QString junk = QDir(dir.path()).filePath(QStringLiteral("junk.db"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' form no SQLite header, so MustExist refuses the file.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(db.open(junk, Database::OpenMode::MustExist, &error));
    EXPECT_FALSE(db.isOpen());
}

TEST(PasswordsTest, StoresHashesAndChecksExactly)
{
    const QString h = Passwords::hash(QStringLiteral("秘密 pw"));
    EXPECT_FALSE(h.contains(QStringLiteral("秘密")));
    EXPECT_TRUE(Passwords::matches(h, QStringLiteral("秘密 pw")));
    EXPECT_FALSE(Passwords::matches(h, QStringLiteral("秘密 pw ")));
    EXPECT_FALSE(Passwords::matches(h, QStringLiteral("秘密 PW")));
    EXPECT_FALSE(Passwords::matches(h, QString()));
    EXPECT_NE(Passwords::hash(QStringLiteral("a")), Passwords::hash(QStringLiteral("a"))); // salted
    // An empty stored hash matches only an empty password.
    EXPECT_TRUE(Passwords::matches(QString(), QString()));
    EXPECT_FALSE(Passwords::matches(QString(), QStringLiteral("x")));
    // An operator's password is kept as the login reads it, without outer blanks; the typed
    // text is compared as typed.
    const QString op = Passwords::hashOperatorPassword(QStringLiteral(" adm "));
    EXPECT_TRUE(Passwords::matches(op, QStringLiteral("adm")));
    EXPECT_FALSE(Passwords::matches(op, QStringLiteral(" adm ")));
    EXPECT_FALSE(Passwords::matches(op, QStringLiteral("adm ")));
}

namespace {

// A database written by plain SQLite, as another program (or an older build of this one)
// would leave it.
void makeSqliteFile(const QString& path, const QStringList& statements)
{
    // ASSERT inside a void helper returns only from the helper; the calling test goes on.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    for (const QString& s : statements)
        ASSERT_EQ(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
    sqlite3_close(h);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, the same as a zero-byte file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DatabaseOpen, RefusesEmptyForeignAndNewerFilesAndLeavesThemAsTheyWere)
{
    // One past the latest version the code knows.
    const QString newer = QString::number(Schema::latestVersion() + 1);
    struct Case {
        const char* label;
        QStringList statements; // empty: a file of zero bytes
        const char* says;
    };
    const Case cases[] = {
        {"empty", {}, "是空文件"},
        {"another program's database", {"CREATE TABLE notes (id INTEGER, body TEXT)"}, "不是本系统的数据库"},
        {"a schema version but not our tables",
         {"CREATE TABLE ZTXX (BH INTEGER)", "PRAGMA user_version = 3"},
         "不是本系统的数据库"},
        {"our tables without a schema version", {"CREATE TABLE ZTXX (BH INTEGER)", "CREATE TABLE CZY (BH INTEGER)"},
         "不是本系统的数据库"},
        {"another program's mark",
         {"CREATE TABLE ZTXX (BH INTEGER)", "CREATE TABLE CZY (BH INTEGER)", "PRAGMA user_version = 1",
          "PRAGMA application_id = 305419896"},
         "不是本系统的数据库"},
        {"ours, of a newer schema",
         {"CREATE TABLE ZTXX (BH INTEGER)", "CREATE TABLE CZY (BH INTEGER)", "PRAGMA user_version = " + newer,
          QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId)},
         "较新版本"},
        {"unmarked, of a newer schema",
         {"CREATE TABLE ZTXX (BH INTEGER)", "CREATE TABLE CZY (BH INTEGER)", "PRAGMA user_version = " + newer},
         "较新版本"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("sjcl.db"));
        if (c.statements.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            makeSqliteFile(path, c.statements);
        }
        const QByteArray before = contentOf(path);
        // Both modes must refuse, so CreateIfMissing never turns a refused file into a fresh
        // database.
        for (auto mode : {Database::OpenMode::MustExist, Database::OpenMode::CreateIfMissing}) {
            Database db(QStringLiteral("refuse"));
            QString error;
            EXPECT_FALSE(db.open(path, mode, &error)) << c.label;
            EXPECT_FALSE(db.isOpen()) << c.label;
            // The message names the file, states the reason, and ends by saying nothing was
            // changed.
            EXPECT_TRUE(error.contains(path)) << c.label << ": " << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.label << ": " << error.toStdString();
            EXPECT_TRUE(error.endsWith(QStringLiteral("未作任何改动。"))) << c.label;
        }
        EXPECT_EQ(contentOf(path), before) << c.label;
        // No journal or other side file is left in the directory.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sjcl.db")}) << c.label;
    }
}

TEST(DatabaseOpen, MarksNewFilesAndTakesUnmarkedFilesOfOursFromOlderBuilds)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sjcl.db"));
    {
        Database db(QStringLiteral("new"));
        QString error;
        ASSERT_TRUE(db.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
        // A newly created file carries ApplicationId right after open.
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), ApplicationId);
        Schema::upgrade(db);
        db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (1, '老王')"));
        // As an older build left its files: no mark.
        db.exec(QStringLiteral("PRAGMA application_id = 0"));
    }
    Database db(QStringLiteral("old"));
    QString error;
    ASSERT_TRUE(db.open(path, Database::OpenMode::MustExist, &error)) << error.toStdString();
    // Opening an unmarked file of ours sets the mark and keeps its rows.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), ApplicationId);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 1")).toString(), QStringLiteral("老王"));
    EXPECT_EQ(Schema::version(db), Schema::latestVersion());
}

TEST(TransactionModes, ImmediateHoldsTheWriteLockFromTheStart)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sjcl.db"));
    Database a(QStringLiteral("a"));
    Database b(QStringLiteral("b"));
    QString error;
    ASSERT_TRUE(a.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
    Schema::upgrade(a);
    ASSERT_TRUE(b.open(path, Database::OpenMode::MustExist, &error)) << error.toStdString();
    // A busy timeout of 0 makes b fail at once on a held lock instead of waiting.
    b.setBusyTimeout(0);
    {
        Transaction first(a, Transaction::Immediate);
        // Another copy still reads, but cannot begin a check-then-write of its own.
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT count(*) FROM CZY")).toInt(), 0);
        // The failed begin leaves b's transaction depth at zero.
        EXPECT_THROW(Transaction second(b, Transaction::Immediate), DbError);
        EXPECT_EQ(b.transactionDepth(), 0);
        first.commit();
    }
    {
        auto reading = std::make_unique<Transaction>(a, Transaction::Deferred);
        EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM CZY")).toInt(), 0);
        // A deferred reader leaves the write lock free for another copy.
        Transaction second(b, Transaction::Immediate);
        b.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (2, 'b')"));
        // A savepoint cannot promise an immediate start inside a deferred transaction.
        EXPECT_THROW(Transaction inner(a, Transaction::Immediate), DbError);
        reading->commit();
        reading.reset();
        second.commit();
    }
    // Only b's row is there.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM CZY")).toInt(), 1);
    EXPECT_EQ(a.transactionDepth(), 0);
}

TEST(FileLockTest, SharedLocksTogetherAndTheExclusiveOneAlone)
{
    QTemporaryDir dir;
    const QString path = FileLock::lockFileOf(dir.path());
    FileLock first, second, alone;
    ASSERT_EQ(first.acquire(path, FileLock::Kind::Shared), FileLock::Status::Locked);
    ASSERT_EQ(second.acquire(path, FileLock::Kind::Shared), FileLock::Status::Locked);
    // The exclusive lock stays Busy while any shared lock is held, even after one of the two is
    // released.
    EXPECT_EQ(alone.acquire(path, FileLock::Kind::Exclusive), FileLock::Status::Busy);
    first.release();
    EXPECT_EQ(alone.acquire(path, FileLock::Kind::Exclusive), FileLock::Status::Busy);
    second.release();
    ASSERT_EQ(alone.acquire(path, FileLock::Kind::Exclusive), FileLock::Status::Locked);
    EXPECT_EQ(first.acquire(path, FileLock::Kind::Shared), FileLock::Status::Busy);
    // A lock held with a connection goes with it when the connection closes.
    Database db(QStringLiteral("held"));
    QString error;
    ASSERT_TRUE(db.open(QDir(dir.path()).filePath(QStringLiteral("x.db")), Database::OpenMode::CreateIfMissing, &error));
    // The exclusive lock moves into the connection, and closing the connection frees it.
    db.holdLock(std::move(alone));
    EXPECT_EQ(first.acquire(path, FileLock::Kind::Shared), FileLock::Status::Busy);
    db.close();
    EXPECT_EQ(first.acquire(path, FileLock::Kind::Shared), FileLock::Status::Locked);
    // A lock file in a missing directory gives Failed; the directory is not created.
    EXPECT_EQ(FileLock().acquire(QDir(dir.path()).filePath(QStringLiteral("none/sjcl.lock")), FileLock::Kind::Shared),
              FileLock::Status::Failed);
}

TEST(DatabaseOpen, AFileLeftWithAHotJournalByAKilledCopyIsRecoveredNotRefused)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sjcl.db"));
    {
        Database db(QStringLiteral("before"));
        QString error;
        ASSERT_TRUE(db.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
        Schema::upgrade(db);
        db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (1, 'a')"));
    }
    // A copy of the program killed in the middle of a large write.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* h = nullptr;
        // A one-page cache forces changed pages out to the file during the transaction, so a hot
        // journal remains when the child ends without committing.
        if (sqlite3_open(QFile::encodeName(path).constData(), &h) == SQLITE_OK)
            sqlite3_exec(h,
                         "PRAGMA cache_size = 1; BEGIN IMMEDIATE; "
                         "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO CZY (BH, CZY) SELECT i, hex(randomblob(500)) FROM n;",
                         nullptr, nullptr, nullptr);
        // _exit skips destructors and exit handlers, so nothing commits or rolls back in the
        // child.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));

    Database db(QStringLiteral("after"));
    QString error;
    ASSERT_TRUE(db.open(path, Database::OpenMode::MustExist, &error)) << error.toStdString();
    // Only the row written before the child survives, because the open rolls the journal back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM CZY")).toInt(), 1);
}

TEST(DatabaseOpen, ReadOnlyReadsButNeverWritesNorMarksTheFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sjcl.db"));
    {
        Database db(QStringLiteral("writer"));
        QString error;
        ASSERT_TRUE(db.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
        Schema::upgrade(db);
        db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (1, '老王')"));
        // The file is left unmarked, so a writable open would mark it; a ReadOnly open must not.
        db.exec(QStringLiteral("PRAGMA application_id = 0"));
    }
    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    Database db(QStringLiteral("reader"));
    QString error;
    ASSERT_TRUE(db.open(path, Database::OpenMode::ReadOnly, &error)) << error.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 1")).toString(), QStringLiteral("老王"));
    // val works on a read-only connection too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT val('12kg')")).toInt(), 12);
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (2, '小李')")), DbError);
    db.close();
    EXPECT_EQ(bytes(), before);

    Database missing(QStringLiteral("missing"));
    EXPECT_FALSE(missing.open(QDir(dir.path()).filePath(QStringLiteral("none.db")), Database::OpenMode::ReadOnly, &error));
    // ReadOnly on a missing path fails and creates no file.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("none.db"))));
}
