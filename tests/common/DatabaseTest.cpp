#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace morvane;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("books.db"));
        QString error;
        ASSERT_TRUE(db.open(path, Database::OpenMode::CreateIfMissing, &error)) << error.toStdString();
        Schema::upgrade(db);
    }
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
    for (const char* t : {"CLJBXXB", "GYS", "LLDW", "ZWCSH", "XJXCSJB", "YJSJB",
                          "YJKCB", "XJXCYJKCB", "PYK", "CLSJCL", "RKD", "THD", "KC", "LLD", "TKD", "CZRZ", "ZTXX",
                          "CLJH", "FQFSAVE", "HZCL", "ZLBIAO", "ZLHZ", "ZLHK", "CZY", "CZYQX", "YHZL", "BBXX"})
        EXPECT_EQ(count(t), 0) << t;
    // The material libraries are installation data and ship with their rows.
    for (const char* t : {"CLJBXXB0", "CLJBXXB1", "CLJBXXB2"})
        EXPECT_GT(count(t), 0) << t;
    // A second upgrade is a no-op.
    Schema::upgrade(db);
    EXPECT_EQ(Schema::version(db), Schema::latestVersion());
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(DatabaseTest, ValIsAnSqlFunction)
{
    for (const char* bh : {"10", "9", "100", "abc", "2x"})
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QString::fromLatin1(bh), QStringLiteral("甲")});
    QStringList order;
    for (const Row& r : db.rows(QStringLiteral("SELECT BH FROM GYS ORDER BY val(BH), BH")))
        order << r.at(0).toString();
    EXPECT_EQ(order, (QStringList{"abc", "2x", "9", "10", "100"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(val(BH)) + 1 FROM GYS")).toString(), QStringLiteral("101"));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT val(NULL)")).isNull());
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
    EXPECT_EQ(count("KC"), 0);
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(DatabaseTest, InnerTransactionRollsBackAlone)
{
    Transaction outer(db);
    db.exec(QStringLiteral("INSERT INTO PYK (CLBH) VALUES ('a')"));
    {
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
    db.exec(QStringLiteral("DELETE FROM CZRZ WHERE ID = ?"), {second});
    const qint64 third = db.insert(QStringLiteral("INSERT INTO CZRZ (CZY, CZXX) VALUES (?, ?)"), {"1", "z"});
    EXPECT_EQ(third, second + 1);
}

TEST_F(DatabaseTest, BoundTextNeverBecomesSql)
{
    const QString name = QStringLiteral("O'Brien'); DROP TABLE CZY; --");
    db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY) VALUES (?, ?)"), {7, name});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE CZY = ?"), {name}).toString(), name);
    EXPECT_THROW(db.exec(QStringLiteral("SELECT nope FROM CZY")), DbError);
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
    EXPECT_TRUE(Passwords::matches(QString(), QString()));
    EXPECT_FALSE(Passwords::matches(QString(), QStringLiteral("x")));
}
