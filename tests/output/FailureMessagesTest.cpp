/*
 * Forces real failures beneath the program and checks that each reaches the user as the program's
 * failure text for its cause, with no Latin word left apart from a file name. The database
 * failures are a capped page count, an exclusive lock held by a second connection, a read-only
 * open and a table root page overwritten on disk. The export failures are a plain file, a
 * read-only mount or a tiny mount standing where the output or backup folder belongs. The database
 * cases share the one account set, so each undoes what it changed before the next runs.
 */
#include "common/Database.h"
#include "common/FailureText.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "admin/BackupBook.h"
#include "output/ReportExportBook.h"
#include "registers/UnitBook.h"
#include "results/QueryResultBook.h"
#include "shell/MasterSetup.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <sqlite3.h>

using namespace morvane;
using namespace morvane::test;

namespace {

// A message reads as the program's own when, file names aside, no word in Latin letters is left.
bool readsChinese(QString message, const QString& fileName = {})
{
    // The path is removed in native separator form, the form the expected messages use, because a
    // path is made of Latin letters and would otherwise fail every message that names it.
    if (!fileName.isEmpty())
        message.remove(QDir::toNativeSeparators(fileName));
    // Only two Latin letters in a row count as a word, so a lone letter passes while any English
    // word such as "disk" fails.
    return !message.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// Returns false instead of failing, so the caller decides whether a missing right to mount skips
// the test or fails it.
bool mountTmpfs(const QString& folder, const QString& options)
{
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                       options, QStringLiteral("tmpfs"), folder}) == 0;
}

} // namespace

// Failures below the program, made to happen, reach the user in the program's own words.
class FailureMessagesTest : public AccountSetTest {
protected:
    // Unmounts before the base fixture's own teardown, so a test that stopped early while mounted
    // still releases the mount.
    void TearDown() override
    {
        if (!mounted.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {mounted});
        AccountSetTest::TearDown();
    }
    Database& db() { return session->DbConnection; }
    QString setFile() { return db().file(); }
    QString addUnit(Database& on, const QString& code, const QString& remark = {})
    {
        // Only the result's message is returned; it is empty when the insert succeeds, which is
        // what the disk-full loop waits to change.
        return UnitBook(on).insert({code, QStringLiteral("单位") + code, {}, {}, {}, remark}).message;
    }
    QString exportStockList()
    {
        // Gives the export a row to write, so it goes as far as writing a file instead of finding
        // nothing to export.
        db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE) "
                                 "VALUES ('1001', '水泥', 'P42.5', '吨', 300, 5, 1500)"));
        return ReportExportBook(*session).run(ReportRequest(QStringLiteral("KCPD"), 6, 8, 1)).message;
    }
    QString output() const { return QDir(dataDir()).filePath(QStringLiteral("output")); }
    // Mount point TearDown must release; empty while nothing is mounted.
    QString mounted;
};

TEST_F(FailureMessagesTest, TheDatabasesFailuresAreToldInTheProgramsWords)
{
    // Each case names itself for SCOPED_TRACE, gives the cause whose text the message must equal,
    // and supplies a function that brings the failure about, undoes it and returns the message.
    struct Case {
        const char* name;
        FailureCause cause;
        std::function<QString()> fail;
    };
    const Case cases[] = {
        {"disk full", FailureCause::DiskFull,
         [&] {
             const qint64 pages = db().scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
             // Capping the file at its present page count makes the next page the database needs
             // fail as a full disk, without filling a real one.
             db().scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
             QString message;
             // The 200-character remarks fill pages fast; the 5000 tries bound the loop, and if
             // the cap never bites the empty message fails the expectation.
             for (int i = 0; message.isEmpty() && i < 5000; ++i)
                 message = addUnit(db(), QStringLiteral("F%1").arg(i), QString(200, QLatin1Char('x')));
             // The cap is lifted again so the later cases and the final count are not limited by
             // it.
             db().scalar(QStringLiteral("PRAGMA max_page_count = 1073741823"));
             // The units that fit before the cap are removed; the final count also leaves out F
             // codes.
             db().exec(QStringLiteral("DELETE FROM LLDW"));
             return message;
         }},
        {"locked by another copy", FailureCause::InUse,
         [&] {
             sqlite3* other = nullptr;
             // A second connection outside the program's Database takes the exclusive lock, as
             // another running copy would.
             sqlite3_open_v2(QFile::encodeName(setFile()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             // With no busy timeout the insert meets the lock at once instead of waiting for it to
             // clear.
             db().setBusyTimeout(0);
             const QString message = addUnit(db(), QStringLiteral("L1"));
             // The lock is released and the connection closed before the next case writes to the
             // same file.
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             return message;
         }},
        {"read-only", FailureCause::ReadOnly,
         [&] {
             // Opening the same file read-only makes the insert fail on the open mode rather than
             // on the file.
             Database readOnly(QStringLiteral("read-only"));
             if (!readOnly.open(setFile(), Database::OpenMode::ReadOnly))
                 return QStringLiteral("not opened");
             return addUnit(readOnly, QStringLiteral("R1"));
         }},
        {"damaged", FailureCause::Damaged,
         [&] {
             // The damage goes into a separate file, so the fixture's set stays whole for the
             // other cases and the final count.
             const QString file = QDir(dataDir()).filePath(QStringLiteral("damaged.db"));
             qint64 root = 0, pageSize = 0;
             {
                 Database made(QStringLiteral("made"));
                 made.open(file, Database::OpenMode::CreateIfMissing);
                 Schema::upgrade(made);
                 for (int i = 0; i < 200; ++i)
                     addUnit(made, QStringLiteral("D%1").arg(i));
                 // rootpage is numbered from 1, so its bytes start at (root − 1) × page_size; root
                 // 5 with 4096-byte pages starts at byte 16384.
                 root = made.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'LLDW'")).toLongLong();
                 pageSize = made.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
             }
             QFile f(file);
             f.open(QIODevice::ReadWrite);
             f.seek((root - 1) * pageSize);
             // One filler byte repeated over the whole page replaces the table's root, so the next
             // insert into LLDW meets a page that is no longer valid.
             f.write(QByteArray(int(pageSize), '\x5a'));
             f.close();
             Database damaged(QStringLiteral("damaged"));
             if (!damaged.open(file, Database::OpenMode::MustExist))
                 return QStringLiteral("not opened");
             return addUnit(damaged, QStringLiteral("D999"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = c.fail();
        // The message must equal the cause's text exactly; the Latin-word check below shows any
        // English that leaks in.
        EXPECT_EQ(message, failureText(c.cause));
        EXPECT_TRUE(readsChinese(message)) << message.toStdString();
    }
    // Nothing of the failed writes was kept.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLDW WHERE BH NOT LIKE 'F%'")).toLongLong(), 0);
}

TEST_F(FailureMessagesTest, TheExportsFileFailuresAreToldInTheProgramsWordsWithTheFileName)
{
    // Templates are installed so the exports can reach the point of saving.
    MasterSetup::installTemplates(dataDir());
    // A file stands where the output or backup folder should be: each says so, not that the
    // folder cannot be found.
    const QString cannotMakeOutput = QStringLiteral("无法创建 %1：%2").arg(QDir::toNativeSeparators(output()),
                                                                       failureText(FailureCause::NotAFolder));
    const QString backups = BackupBook(*session).defaultFolder();
    ResultRow row;
    row.materialName = QStringLiteral("水泥");
    row.actualAmount = 1500;
    struct Case {
        const char* name;
        QString folder;
        std::function<QString()> run;
        QString expected;
    };
    const Case cases[] = {
        {"report export", output(), [&] { return exportStockList(); }, ExportMessages::SaveFailed + cannotMakeOutput},
        {"query result export", output(),
         [&] {
             return QueryResultBook(*session).exportRows(1, [&](qint64) -> const ResultRow& { return row; }).message;
         },
         ExportMessages::SaveFailed + cannotMakeOutput},
        {"backup", backups, [&] { return BackupBook(*session).backup(QString()).message; },
         BackupBook::failurePrefix() + failureText(FailureCause::NotAFolder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain file takes the folder's path; the loop removes it at the end, since the next
        // case may use the same path.
        QFile taken(c.folder);
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.close();
        const QString message = c.run();
        EXPECT_EQ(message, c.expected);
        // The output path is taken out before the word check because it appears in the message;
        // the backup message does not contain it, so nothing is removed there.
        EXPECT_TRUE(readsChinese(message, output())) << message.toStdString();
        ASSERT_TRUE(QFile::remove(c.folder));
    }
    // The output folder must exist as a real folder to serve as a mount point.
    ASSERT_TRUE(QDir().mkpath(output()));
    QString message;

    // A read-only folder and a full disk need a file system of their own.
    if (!mountTmpfs(output(), QStringLiteral("ro,size=1m")))
        GTEST_SKIP() << "no right to mount a file system here";
    // Recorded right after the mount, so TearDown unmounts even if the test stops here.
    mounted = output();
    message = exportStockList();
    // Only the start and the end are fixed, because the middle names the file the export tried to
    // write.
    EXPECT_TRUE(message.startsWith(ExportMessages::SaveFailed)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(failureText(FailureCause::ReadOnly))) << message.toStdString();
    EXPECT_TRUE(readsChinese(message, QDir(output()).filePath(QStringLiteral("KCPD-20261214-093015.xlsx"))))
        << message.toStdString();
    // Unmounted so the same folder can be mounted again with other options.
    QProcess::execute(QStringLiteral("umount"), {mounted});
    mounted.clear();

    // 4k cannot hold the workbook, so the save runs out of room; a failed mount now fails the
    // test, since the first mount worked.
    ASSERT_TRUE(mountTmpfs(output(), QStringLiteral("size=4k")));
    mounted = output();
    message = exportStockList();
    EXPECT_TRUE(message.endsWith(failureText(FailureCause::DiskFull))) << message.toStdString();
    EXPECT_TRUE(readsChinese(message, QDir(output()).filePath(QStringLiteral("KCPD-20261214-093015.xlsx"))))
        << message.toStdString();
    // Hidden files are listed too, so a temporary file left by the failed save would also be
    // caught.
    EXPECT_TRUE(QDir(output()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing half-written is left";
}
