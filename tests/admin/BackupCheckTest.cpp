#include "admin/BackupBook.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace morvane;
using namespace morvane::test;

namespace {

QByteArray bytesOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BackupCheckTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    void suppliers(int count)
    {
        for (int i = 0; i < count; ++i)
            db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"),
                      {QStringLiteral("G%1").arg(i), QStringLiteral("QXZW-%1").arg(i, 4, 10, QLatin1Char('0'))});
    }
};

// A value changed in place leaves every page sound and every table its rows: the copy is still
// refused, for its bytes are not those read from the set.
TEST_F(BackupCheckTest, ACopyChangedWhereNoCountSeesItIsRefused)
{
    suppliers(30);
    BackupBook book(*session);
    const auto first = book.backup(QString());
    ASSERT_TRUE(first.done()) << first.message.toStdString();
    const QByteArray kept = bytesOfFile(first.detail);

    bool changed = false;
    book.copyMade = [&](const QString& part) {
        QByteArray bytes = bytesOfFile(part);
        const qsizetype at = bytes.indexOf("QXZW-0017");
        if (at < 0)
            return;
        bytes[at + 8] = '8';
        QFile f(part);
        changed = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const auto out = book.backup(QString());
    ASSERT_TRUE(changed);
    EXPECT_TRUE(out.hasFailed());
    EXPECT_EQ(out.message, BackupBook::failurePrefix() + QStringLiteral("备份副本与账套的数据不一致"));
    EXPECT_EQ(bytesOfFile(first.detail), kept);
    EXPECT_EQ(QDir(book.defaultFolder()).entryList(QDir::Files), QStringList{QFileInfo(first.detail).fileName()});
}

// Stopped while its pages are copied, the backup leaves no file behind.
TEST_F(BackupCheckTest, AStopDuringTheCopyLeavesNoFile)
{
    suppliers(200);
    BackupBook book(*session);
    int calls = 0;
    const auto out = book.backup(QString(), [&](qint64, qint64) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(out.wasRefused());
    EXPECT_EQ(out.message, BackupBook::cancelledMessage());
    EXPECT_TRUE(QDir(book.defaultFolder()).entryList(QDir::Files).isEmpty());
}

// A set kept with a write-ahead log holds committed rows outside its file: the backup has them.
TEST_F(BackupCheckTest, RowsCommittedToTheLogAreInTheBackup)
{
    ASSERT_EQ(db().scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
    db().exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    suppliers(5);
    BackupBook book(*session);
    const auto out = book.backup(QString());
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    db().exec(QStringLiteral("PRAGMA journal_mode = DELETE"));

    Database copy(QStringLiteral("log-backup-read"));
    ASSERT_TRUE(copy.open(out.detail, Database::OpenMode::MustExist));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM GYS WHERE MC LIKE 'QXZW-%'")).toLongLong(), 5);
}
