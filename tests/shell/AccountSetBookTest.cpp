/*
 * Tests how AccountSetBook proposes numbers, creates, lists, opens and deletes account sets, how
 * MasterSetup opens the master database, and how LoginBook checks logins and rights. Each
 * AccountSetBookTest case works in the data folder from dataDir(), with a session whose
 * RootConnection holds the master; opening a set fills DbConnection, signOn and CostingMode. A
 * crash is staged by a failpoint callback that throws Killed at a chosen SetStep. secondCopy()
 * then stands for the next program start, and the tests inspect on disk what its tidy-up removed
 * or kept. A session from secondCopy() also plays another running copy that shares the same data
 * folder.
 */
#include "common/FailureText.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "common/SettingsFiles.h"
#include "shell/AccountSetBook.h"
#include "shell/LoginBook.h"
#include "shell/MasterSetup.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include "common/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace morvane;
using namespace morvane::test;

namespace {

// Builds a request that passes every check create() makes in these tests: set password pw and a
// matching operator password op. Each refusal case can therefore change one field to reach one
// refusal. The operator name stays empty, and the default-name test relies on that.
NewAccountSet newSet(qint64 number, const QString& name)
{
    NewAccountSet n;
    n.number = number;
    n.name = name;
    // pw is what remove() and verifyAccountSetPassword later accept; op is what logins to the
    // created set accept.
    n.password = QStringLiteral("pw");
    n.operatorPassword = QStringLiteral("op");
    n.operatorPasswordAgain = QStringLiteral("op");
    // list() later reports this setup date as ISO text.
    n.setupDate = QDate(2026, 11, 30);
    return n;
}

} // namespace

// Fixture shortcuts over the shared session. book() builds a new AccountSetBook on every call, so
// only the session and the files carry state from one call to the next.
class AccountSetBookTest : public DataFolderTest {
protected:
    AccountSetBook book() { return AccountSetBook(*session); }
    // Writes a ZTXX row directly, with no folder or set database behind it, so number proposal and
    // opening can be tried against the register alone. The password goes through Passwords::hash
    // so the row has the form of a stored one.
    void registerRow(qint64 bh, const QString& name)
    {
        session->RootConnection.exec(QStringLiteral("INSERT INTO ZTXX (BH, ZTMC, JZRQ, PASS) VALUES (?, ?, ?, ?)"),
                                     {bh, name, QStringLiteral("2020-01-01"), Passwords::hash(QStringLiteral("x"))});
    }
};

// A fresh master holds one operator, numbered 1, under the default name with a NULL password. Its
// CZYQX row has fourteen right columns, summed here, so 14 means each holds 1. There is also
// exactly one YHZL row.
TEST_F(AccountSetBookTest, FreshMasterHasOperatorOneWithEveryRightAndTheCompanyRow)
{
    Database& root = session->RootConnection;
    const auto op = root.rows(QStringLiteral("SELECT BH, CZY, PASS FROM CZY"));
    ASSERT_EQ(op.size(), 1u);
    EXPECT_EQ(op[0][0].toInt(), 1);
    EXPECT_EQ(op[0][1].toString(), MasterSetup::DefaultOperatorName);
    // A NULL PASS; the NULL-password login test shows such an operator is refused for any input.
    EXPECT_TRUE(op[0][2].isNull());
    EXPECT_EQ(root.scalar(QStringLiteral("SELECT RKYW + CKYW + CLSZ + GYSSZ + LLDWSZ + XTSZ + CZYSZ + CXBB + YJCL + "
                                         "QXJZ + GYSHK + DZCL + CZCL + ZJZC FROM CZYQX WHERE BH = 1"))
                  .toInt(),
              14);
    EXPECT_EQ(root.scalar(QStringLiteral("SELECT count(*) FROM YHZL")).toInt(), 1);
    // A second start opens the same master without adding anything, and clears what an
    // interrupted creation left behind.
    ASSERT_TRUE(QDir(dataDir()).mkpath(QStringLiteral(".new-2026001-abc/x")));
    // A stale file named after the master with a .new- suffix. The reopen must delete it as well
    // as the hidden .new- staging folder created just above.
    const QString staleMaster = QDir(dataDir()).filePath(QStringLiteral("sjcl.db.new-0123456789ab"));
    {
        QFile stale(staleMaster);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    // Closing first makes openMaster run its whole start path, tidy-up included, against the
    // existing file.
    session->RootConnection.close();
    QString error;
    ASSERT_TRUE(MasterSetup::openMaster(*session, &error));
    // Still one operator, so reopening did not seed the master a second time.
    EXPECT_EQ(root.scalar(QStringLiteral("SELECT count(*) FROM CZY")).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir()).filePath(QStringLiteral(".new-2026001-abc"))));
    EXPECT_FALSE(QFileInfo::exists(staleMaster));
}

// Traced rule: an empty register proposes 2026001. The highest row 2024007 gives 2024008, even
// though its year prefix is earlier. Adding 2026003 gives 2026004. A folder named 2026004 already
// on disk moves the proposal to 2026005 and lists 2026004 as taken.
TEST_F(AccountSetBookTest, NumbersStartWithTheYearAndContinueFromTheHighest)
{
    EXPECT_EQ(book().proposeNumber().number, 2026001);
    registerRow(2024007, QStringLiteral("旧账"));
    EXPECT_EQ(book().proposeNumber().number, 2024008); // a later year continues the highest number
    registerRow(2026003, QStringLiteral("新账"));
    EXPECT_EQ(book().proposeNumber().number, 2026004);
    // A leftover folder of the proposed number is skipped and reported.
    ASSERT_TRUE(QDir(dataDir()).mkdir(QStringLiteral("2026004")));
    // taken lists the numbers skipped because a folder already used them.
    const NumberProposal p = book().proposeNumber();
    EXPECT_EQ(p.number, 2026005);
    ASSERT_EQ(p.taken.size(), 1u);
    EXPECT_EQ(p.taken[0], 2026004);
}

// Each case changes one field of an otherwise valid request and checks the message and the field
// the refusal blames. An empty set password is blamed on Name. Names collide regardless of letter
// case (site a against Site A). A blanks-only operator password counts as empty. A confirmation
// that differs only by a trailing space is a mismatch, with or without an operator name.
TEST_F(AccountSetBookTest, CreationRefusalsInTheirOrder)
{
    // Registered first so that the lower-case site a collides with it.
    registerRow(2026001, QStringLiteral("Site A"));
    struct Case {
        const char* label;
        std::function<void(NewAccountSet&)> change;
        const char* message;
        NewSetField field;
    };
    const Case cases[] = {
        {"empty name", [](NewAccountSet& n) { n.name.clear(); }, "账套名称和密码不允许为空！", NewSetField::Name},
        {"empty set password", [](NewAccountSet& n) { n.password.clear(); }, "账套名称和密码不允许为空！",
         NewSetField::Name},
        {"repeat in other case", [](NewAccountSet& n) { n.name = QStringLiteral("site a"); }, "账套名称不允许重复！",
         NewSetField::Name},
        {"no admin password", [](NewAccountSet& n) { n.operatorPassword.clear(); n.operatorPasswordAgain.clear(); },
         "操作员口令不允许为空！", NewSetField::OperatorPassword},
        {"admin password of blanks only",
         [](NewAccountSet& n) { n.operatorPassword = n.operatorPasswordAgain = QStringLiteral("   "); },
         "操作员口令不允许为空！", NewSetField::OperatorPassword},
        {"confirmation differs", [](NewAccountSet& n) { n.operatorPasswordAgain = QStringLiteral("op "); },
         "验证密码不同！，请重新输入！", NewSetField::OperatorPassword},
        {"confirmation differs without a name",
         [](NewAccountSet& n) { n.operatorName.clear(); n.operatorPasswordAgain = QStringLiteral("x"); },
         "验证密码不同！，请重新输入！", NewSetField::OperatorPassword},
    };
    // Each case starts from the same valid request, with an operator name set, so only the one
    // change can cause the refusal.
    for (const Case& c : cases) {
        NewAccountSet n = newSet(2026002, QStringLiteral("Site B"));
        n.operatorName = QStringLiteral("王会计");
        c.change(n);
        const CreateOutcome o = book().create(n);
        EXPECT_FALSE(o.done()) << c.label;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message)) << c.label;
        EXPECT_EQ(o.detail.field, c.field) << c.label;
    }
    // No refused request left a set folder behind.
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026002)));
    // Only the report workbooks' folder, which every data folder has.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Reports")});

    // A number whose folder appeared meanwhile is refused with the next free number.
    ASSERT_TRUE(QDir(dataDir()).mkdir(QStringLiteral("2026002")));
    // Folder 2026002 appears after the checks on the request. create() notices it, blames Number
    // and suggests 2026003, the next free number.
    const CreateOutcome taken = book().create(newSet(2026002, QStringLiteral("Site B")));
    EXPECT_FALSE(taken.done());
    EXPECT_EQ(taken.detail.field, NewSetField::Number);
    EXPECT_EQ(taken.detail.proposedNumber, 2026003);
}

// A successful create registers the set with a hashed password and writes the costing mode into
// its folder. Group and others cannot read the folder or the database. The set database gets an
// operator 1 with the requested name and password, and its ZTXX table has no rows.
TEST_F(AccountSetBookTest, CreatedSetIsACopyWithItsAdministratorAndMethod)
{
    NewAccountSet n = newSet(2026001, QStringLiteral("一号工地"));
    n.operatorName = QStringLiteral("王会计");
    // A quote and an inner space check that the password is stored and compared as text, not
    // pasted into SQL.
    n.operatorPassword = n.operatorPasswordAgain = QStringLiteral("p'w 1");
    n.costingMode = CostingFifo;
    const CreateOutcome o = book().create(n);
    ASSERT_TRUE(o.done()) << o.message.toStdString();

    const auto rows = book().list();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, 2026001);
    EXPECT_EQ(rows[0].name, QStringLiteral("一号工地"));
    EXPECT_EQ(rows[0].setupDate, QStringLiteral("2026-11-30"));
    const QString storedSetPass =
        session->RootConnection.scalar(QStringLiteral("SELECT PASS FROM ZTXX WHERE BH = 2026001")).toString();
    // The stored PASS differs from the typed pw, so the register keeps no plain password, yet
    // verifyAccountSetPassword still accepts pw.
    EXPECT_NE(storedSetPass, QStringLiteral("pw"));
    EXPECT_TRUE(verifyAccountSetPassword(session->RootConnection, 2026001, QStringLiteral("pw")));

    const QString folder = session->paths.setFolder(2026001);
    EXPECT_EQ(readCostingMode(folder), CostingFifo);
    // Masks the read bits for group and others; an empty Permissions means both are clear.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_EQ(QFile::permissions(session->paths.setDatabase(2026001)) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    // Nothing but the set folder is left behind.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("2026001"), QStringLiteral("Reports")}));

    QString error;
    // open takes the number and the name, and it fills session state besides returning the opened
    // details.
    const auto opened = book().open(2026001, QStringLiteral("一号工地"), &error);
    ASSERT_TRUE(opened) << error.toStdString();
    EXPECT_EQ(opened->costingMode, CostingFifo);
    EXPECT_EQ(session->CostingMode, CostingFifo);
    Database& db = session->DbConnection;
    // The set database has a ZTXX table but no rows, so register rows were not carried into it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ZTXX")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 1")).toString(), QStringLiteral("王会计"));
    EXPECT_TRUE(verifyOperatorPassword(db, 1, QStringLiteral("p'w 1")));
    // Comparison is exact: the same password with a trailing space fails.
    EXPECT_FALSE(verifyOperatorPassword(db, 1, QStringLiteral("p'w 1 ")));
}

// With operatorName left empty, operator 1 keeps the default name but takes the request's password
// op.
TEST_F(AccountSetBookTest, WithoutAnOperatorNameTheAdministratorKeepsItsNameAndGetsThePassword)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error));
    EXPECT_EQ(session->DbConnection.scalar(QStringLiteral("SELECT CZY FROM CZY WHERE BH = 1")).toString(),
              MasterSetup::DefaultOperatorName);
    EXPECT_TRUE(verifyOperatorPassword(session->DbConnection, 1, QStringLiteral("op")));
}

// The caption on opening comes from the company data. hasMonthEnd is false for a new set, and a
// request without costingMode opens as moving average.
TEST_F(AccountSetBookTest, OpeningReadsTitleAndMonthEnd)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    QString error;
    auto opened = book().open(2026001, QStringLiteral("A"), &error);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->caption, QStringLiteral("Morvane - [ %1 ]").arg(MasterSetup::DefaultCompanyName));
    EXPECT_FALSE(opened->hasMonthEnd);
    EXPECT_EQ(session->CostingMode, CostingMovingAverage);
    // signOn keeps the set number as text.
    EXPECT_EQ(session->signOn.AccountSetNumber, QStringLiteral("2026001"));
    EXPECT_EQ(session->signOn.AccountSetName, QStringLiteral("A"));

    // Emptying YHZL changes the caption on the next open, so the title is read at each open.
    // LedgerRows.close records a month-end, which that open then reports.
    session->DbConnection.exec(QStringLiteral("DELETE FROM YHZL"));
    LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30"));
    opened = book().open(2026001, QStringLiteral("A"), &error);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->caption, QStringLiteral("Morvane - [ Kestrin ]"));
    EXPECT_TRUE(opened->hasMonthEnd);
}

// The register row has no folder behind it, so open fails with a non-empty message. DbConnection
// stays closed and signOn stays empty.
TEST_F(AccountSetBookTest, OpeningAMissingDatabaseFailsWithoutTouchingTheSignOn)
{
    registerRow(2026009, QStringLiteral("无库"));
    QString error;
    EXPECT_FALSE(book().open(2026009, QStringLiteral("无库"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(session->DbConnection.isOpen());
    EXPECT_TRUE(session->signOn.AccountSetNumber.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(session->paths.setDatabase(2026009))); // opening never creates a file
}

// The set password is checked exactly as typed: a trailing space fails, as does an unrelated word.
// The set open in this session cannot be deleted; after closing, folder and ZTXX row both go. A
// repeat call or an unknown number, negative included, gives NotFound.
TEST_F(AccountSetBookTest, DeletionNeedsTheSetPasswordAndRemovesFolderWithRow)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    ASSERT_TRUE(book().create(newSet(2026002, QStringLiteral("B"))).done());

    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw ")).detail, DeleteStatus::WrongPassword);
    EXPECT_EQ(book().remove(2026001, QStringLiteral("退出")).detail, DeleteStatus::WrongPassword);
    EXPECT_TRUE(QFileInfo::exists(session->paths.setFolder(2026001)));

    // The set that is open cannot be deleted.
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error));
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::InUse);
    // Closing DbConnection is what releases the set; the next remove succeeds.
    session->DbConnection.close();

    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::Deleted);
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));
    ASSERT_EQ(book().list().size(), 1u);
    EXPECT_EQ(book().list()[0].number, 2026002);
    // Only the other set's folder and Reports remain, with no hidden folder left from the
    // deletion.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("2026002"), QStringLiteral("Reports")}));
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::NotFound);
    EXPECT_EQ(book().remove(-5, QStringLiteral("pw")).detail, DeleteStatus::NotFound);
}

// A database error during remove comes back as Failed, carrying the failure text, and is never
// mistaken for a set in use.
TEST_F(AccountSetBookTest, ADatabaseFailureWhileDeletingIsToldAsSuchNeverAsInUse)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    Database& root = session->RootConnection;

    // The register's row cannot be removed: nothing is deleted, and the cause reaches the user.
    root.exec(QStringLiteral("CREATE TRIGGER keep_sets BEFORE DELETE ON ZTXX "
                             "BEGIN SELECT RAISE(ABORT, 'register is read-only'); END"));
    // The trigger aborts every DELETE on ZTXX, so the row stays. The outcome is Failed, and its
    // message contains the FailureCause::Other text.
    const DeleteOutcome blocked = book().remove(2026001, QStringLiteral("pw"));
    EXPECT_TRUE(blocked.hasFailed());
    EXPECT_EQ(blocked.detail, DeleteStatus::Failed);
    EXPECT_TRUE(blocked.message.contains(failureText(FailureCause::Other))) << blocked.message.toStdString();
    // The set database file is still there, so a failed row removal deletes nothing on disk.
    EXPECT_TRUE(QFileInfo::exists(session->paths.setDatabase(2026001)));
    EXPECT_EQ(book().list().size(), 1u);
    // Dropping the trigger lets deletes work again for the next step.
    root.exec(QStringLiteral("DROP TRIGGER keep_sets"));

    // The register cannot be read at all.
    root.exec(QStringLiteral("ALTER TABLE ZTXX RENAME TO ZTXX_away"));
    // With ZTXX renamed, the register cannot be read at all; the call still fails, and its message
    // is not the in-use one.
    const DeleteOutcome unread = book().remove(2026001, QStringLiteral("pw"));
    EXPECT_TRUE(unread.hasFailed());
    EXPECT_NE(unread.message, AccountSetBook::deleteMessage(DeleteStatus::InUse));
    root.exec(QStringLiteral("ALTER TABLE ZTXX_away RENAME TO ZTXX"));

    // Once both changes are undone, the same call deletes the set, so neither failure left the set
    // in a state that blocks removal.
    const DeleteOutcome deleted = book().remove(2026001, QStringLiteral("pw"));
    EXPECT_TRUE(deleted.done());
    EXPECT_EQ(deleted.detail, DeleteStatus::Deleted);
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));
}

// A registered set with no folder can still be deleted. The password is still checked, so a wrong
// one gives WrongPassword, and the missing folder does not stop the row going.
TEST_F(AccountSetBookTest, ASetWhoseFolderIsMissingCanStillLeaveTheRegister)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    ASSERT_TRUE(QDir(session->paths.setFolder(2026001)).removeRecursively());
    EXPECT_EQ(book().remove(2026001, QStringLiteral("wrong")).detail, DeleteStatus::WrongPassword);
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::Deleted);
    EXPECT_TRUE(book().list().empty());
}

// When the set's folder path is a symbolic link, remove answers InUse. The file in the linked
// directory and the ZTXX row both stay.
TEST_F(AccountSetBookTest, AFolderThatIsALinkIsNeverDeletedThrough)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    QTemporaryDir outside;
    QFile precious(QDir(outside.path()).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    const QString folder = session->paths.setFolder(2026001);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Turns the set's folder path into a symlink to the temporary directory that holds keep.txt.
    ASSERT_TRUE(QFile::link(outside.path(), folder));
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::InUse);
    EXPECT_TRUE(QFileInfo::exists(precious.fileName()));
    EXPECT_EQ(book().list().size(), 1u);
}

namespace {

// Stands for the program being killed at a step: no clean-up of the book runs after it.
struct Killed {};

// Lists subfolders whose names contain a dot. Staging and moved-aside folders such as .new- and
// .deleted- match; numbered set folders and Reports do not.
QStringList hiddenFolders(const QString& dir)
{
    return QDir(dir).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral("."));
}

// Empties the file at path in place, leaving a zero-byte file; returns whether it could be opened.
bool truncateFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

// A zero-byte set file, a zero-byte master, or another program's SQLite file under the master's
// name each make opening fail with a message. The file is left as it was: sizes stay zero, and the
// foreign table survives alone.
TEST_F(AccountSetBookTest, EmptyOrForeignDatabasesAreRefusedAndLeftUntouched)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    // A set database of zero bytes is not formatted into an empty set.
    const QString setDb = session->paths.setDatabase(2026001);
    // Truncating keeps the file, so open finds it present but empty.
    ASSERT_TRUE(truncateFile(setDb));
    QString error;
    // The failed open must report the set's name and the file path, and must not have formatted
    // the empty file.
    EXPECT_FALSE(book().open(2026001, QStringLiteral("A"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("账套“A”的数据库无法打开："))) << error.toStdString();
    EXPECT_TRUE(error.contains(setDb)) << error.toStdString();
    EXPECT_FALSE(session->DbConnection.isOpen());
    EXPECT_EQ(QFileInfo(setDb).size(), 0);

    // A master database of zero bytes, or another program's file under its name: the start
    // stops with a message naming the file, and the file stays as it was.
    session->RootConnection.close();
    const QString master = session->paths.masterDatabase();
    ASSERT_TRUE(truncateFile(master));
    // openMaster fails on the empty master, and the set folder is still there afterwards, so the
    // failed start removed nothing.
    EXPECT_FALSE(MasterSetup::openMaster(*session, &error));
    EXPECT_TRUE(error.contains(master)) << error.toStdString();
    EXPECT_EQ(QFileInfo(master).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(session->paths.setFolder(2026001)));

    ASSERT_TRUE(QFile::remove(master));
    {
        // A file with application_id 0 and one unrelated table. The earlier-build test opens
        // masters with id 0, so the refusal here rests on the content, not on the missing mark.
        Database other(QStringLiteral("other-program"));
        ASSERT_TRUE(other.open(master, Database::OpenMode::CreateIfMissing, &error));
        other.exec(QStringLiteral("PRAGMA application_id = 0"));
        other.exec(QStringLiteral("CREATE TABLE photos (id INTEGER)"));
    }
    EXPECT_FALSE(MasterSetup::openMaster(*session, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("不是本系统的数据库"))) << error.toStdString();
    // The copy is what plain SQLite reads below, so the check itself opens nothing on the master
    // path.
    ASSERT_TRUE(QFile::copy(master, master + QStringLiteral(".copy")));
    {
        // Read through plain SQLite: only the other program's table is there.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-look"));
        raw.setDatabaseName(master + QStringLiteral(".copy"));
        ASSERT_TRUE(raw.open());
        // The only table name is photos, so openMaster created no tables of its own in the foreign
        // file.
        QSqlQuery q(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"), raw);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("photos"));
    }
    // The connection is removed after raw has left scope, because Qt wants no QSqlDatabase handle
    // alive when its connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw-look"));
}

// A master and a set with application_id 0 still open, each gets the ApplicationId mark on
// opening, and the default operator still logs in with op.
TEST_F(AccountSetBookTest, MastersAndSetsOfTheEarlierBuildKeepWorking)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    // Files made before databases were marked carry no mark.
    session->RootConnection.exec(QStringLiteral("PRAGMA application_id = 0"));
    {
        Database set(QStringLiteral("unmark"));
        QString error;
        ASSERT_TRUE(set.open(session->paths.setDatabase(2026001), Database::OpenMode::MustExist, &error));
        set.exec(QStringLiteral("PRAGMA application_id = 0"));
    }
    session->RootConnection.close();
    QString error;
    ASSERT_TRUE(MasterSetup::openMaster(*session, &error)) << error.toStdString();
    // Opening the master wrote the ApplicationId mark.
    EXPECT_EQ(session->RootConnection.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), ApplicationId);
    ASSERT_EQ(book().list().size(), 1u);
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    // Opening the set likewise marked the set database.
    EXPECT_EQ(session->DbConnection.scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), ApplicationId);
    EXPECT_EQ(LoginBook(*session).check(MasterSetup::DefaultOperatorName, QStringLiteral("op")).status,
              LoginStatus::Accepted);
}

// A FIFO set whose YZMS file is missing, empty or holds unrecognized content is not opened.
// DbConnection stays closed, and the session's CostingMode keeps its earlier value.
TEST_F(AccountSetBookTest, ASetWhoseCostingMethodCannotBeReadIsNotOpened)
{
    NewAccountSet n = newSet(2026001, QStringLiteral("先进先出账"));
    n.costingMode = CostingFifo;
    ASSERT_TRUE(book().create(n).done());
    const QString folder = session->paths.setFolder(2026001);
    const QString yzms = QDir(folder).filePath(QStringLiteral("YZMS"));
    // nullptr means the file is only deleted. The loop therefore covers a missing file, an empty
    // file and a file whose content names no mode.
    for (const char* content : {static_cast<const char*>(nullptr), "", "先进\r\n"}) {
        QFile::remove(yzms);
        if (content) {
            QFile f(yzms);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Set before each try, so the check below shows the failed open left it unchanged.
        session->CostingMode = CostingFifo;
        QString error;
        EXPECT_FALSE(book().open(2026001, QStringLiteral("先进先出账"), &error)) << (content ? content : "(none)");
        EXPECT_EQ(error, QStringLiteral("账套“先进先出账”（2026001）的计价方式文件（YZMS）缺失或无法识别，账套未打开。"));
        EXPECT_FALSE(session->DbConnection.isOpen());
        EXPECT_EQ(session->CostingMode, CostingFifo);
    }
    // writeCostingMode puts back a valid file, and the same open then succeeds.
    ASSERT_TRUE(writeCostingMode(folder, CostingFifo));
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("先进先出账"), &error)) << error.toStdString();
    EXPECT_EQ(session->CostingMode, CostingFifo);
}

// Another copy having the set open blocks deletion with InUse, even after this session has closed
// its own connection. Once that copy closes, the deletion goes through. An exclusive FileLock on
// the folder's lock file makes open refuse with the message about deletion or restore.
TEST_F(AccountSetBookTest, ASetOpenInAnotherCopyCannotBeDeleted)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    // A second session on the same data folder, standing for another running program.
    auto other = secondCopy();
    QString error;
    ASSERT_TRUE(AccountSetBook(*other).open(2026001, QStringLiteral("A"), &error)) << error.toStdString();

    // Both copies may work in the set at once.
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    // Closes this session's connection, so only the other copy holds the set.
    session->DbConnection.close();

    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::InUse);
    EXPECT_EQ(AccountSetBook::deleteMessage(DeleteStatus::InUse),
              QStringLiteral("账套正在使用，不允许删除！！请先断开网络上所有连接！！"));
    EXPECT_TRUE(QFileInfo::exists(session->paths.setDatabase(2026001)));
    EXPECT_EQ(book().list().size(), 1u);
    // The other copy's next write still lands.
    other->DbConnection.exec(QStringLiteral("UPDATE YHZL SET DZ = '一号路'"));

    // Once the other copy has left the set (change of set, exit), it can go.
    other->DbConnection.close();
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::Deleted);
    EXPECT_TRUE(book().list().empty());

    // A set being deleted or restored elsewhere is not opened meanwhile.
    ASSERT_TRUE(book().create(newSet(2026002, QStringLiteral("B"))).done());
    // alone keeps the exclusive lock until the test ends, the way a running delete or restore
    // would hold it.
    FileLock alone;
    ASSERT_EQ(alone.acquire(FileLock::lockFileOf(session->paths.setFolder(2026002)), FileLock::Kind::Exclusive),
              FileLock::Status::Locked);
    EXPECT_FALSE(AccountSetBook(*other).open(2026002, QStringLiteral("B"), &error));
    EXPECT_EQ(error, QStringLiteral("账套“B”正在被删除或恢复，暂时不能打开。"));
}

// A new copy starting while a creation is paused at Staged must leave the staging folder alone:
// there is one hidden folder before the start and one after. Once create finishes, no hidden
// folder is left.
TEST_F(AccountSetBookTest, AStartingCopyLeavesAnotherCopysCreationAlone)
{
    AccountSetBook creating(*session);
    bool checked = false;
    // create calls failpoint at each SetStep; only Staged is acted on here.
    creating.failpoint = [&](SetStep step) {
        if (step != SetStep::Staged)
            return;
        ASSERT_EQ(hiddenFolders(dataDir()).size(), 1);
        // Kept in a variable so the starting copy stays alive until the callback returns.
        auto starting = secondCopy(); // tidies the data folder at its start
        EXPECT_EQ(hiddenFolders(dataDir()).size(), 1);
        checked = true;
    };
    const CreateOutcome o = creating.create(newSet(2026001, QStringLiteral("A")));
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_TRUE(checked);
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());
}

// Both copies propose 2026001. The first create pauses at Staged while the other copy registers
// 2026001. The first is then refused on Number with 2026002 proposed, and its staging folder is
// cleared. A name taken under another number during staging is then refused as a repeat.
TEST_F(AccountSetBookTest, TwoCopiesNeverRegisterOneNumber)
{
    auto other = secondCopy();
    ASSERT_EQ(book().proposeNumber().number, 2026001);
    ASSERT_EQ(AccountSetBook(*other).proposeNumber().number, 2026001);

    AccountSetBook first(*session);
    // second.done() below shows that the failpoint ran and that the nested create succeeded.
    CreateOutcome second;
    first.failpoint = [&](SetStep step) {
        if (step == SetStep::Staged)
            second = AccountSetBook(*other).create(newSet(2026001, QStringLiteral("乙")));
    };
    const CreateOutcome o = first.create(newSet(2026001, QStringLiteral("甲")));
    ASSERT_TRUE(second.done()) << second.message.toStdString();
    EXPECT_FALSE(o.done());
    EXPECT_EQ(o.detail.field, NewSetField::Number);
    EXPECT_EQ(o.detail.proposedNumber, 2026002);

    const auto rows = book().list();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("乙"));
    // The register holds the other copy's set, and pw verifies against it.
    EXPECT_TRUE(verifyAccountSetPassword(session->RootConnection, 2026001, QStringLiteral("pw")));
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());

    // The same name taken meanwhile under another number is refused as a repeat.
    first.failpoint = [&](SetStep step) {
        if (step == SetStep::Staged) {
            ASSERT_TRUE(AccountSetBook(*other).create(newSet(2026003, QStringLiteral("丙"))).done());
        }
    };
    // The other copy registers 丙 as 2026003 only while this create is staged, so the name check
    // must run again after staging.
    const CreateOutcome repeat = first.create(newSet(2026002, QStringLiteral("丙")));
    EXPECT_FALSE(repeat.done());
    EXPECT_EQ(repeat.message, QStringLiteral("账套名称不允许重复！"));
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026002)));
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());
}

// Three cut points. At Staged, only a hidden folder exists, and the next start clears it. At
// MovedIntoPlace, the folder is complete but unregistered, and the next start removes it. At
// Registered, the set is kept, and only its .creating marker is removed.
TEST_F(AccountSetBookTest, ACreationCutShortLeavesNoSetAndNoNumberReused)
{
    // Cut while the set is only staged: the next start clears the staging folder.
    AccountSetBook cut(*session);
    cut.failpoint = [](SetStep step) {
        if (step == SetStep::Staged)
            throw Killed{};
    };
    // Killed escapes create, so no clean-up of the book runs, and one staging folder remains until
    // a start removes it.
    EXPECT_THROW(cut.create(newSet(2026001, QStringLiteral("A"))), Killed);
    EXPECT_EQ(hiddenFolders(dataDir()).size(), 1);
    // A temporary copy, made only for its start-up tidy-up.
    secondCopy();
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());
    EXPECT_TRUE(book().list().empty());

    // Cut between the folder's move and the register's commit: the folder is known as this
    // program's unfinished creation, and the next start removes it and frees its number.
    cut.failpoint = [this](SetStep step) {
        if (step != SetStep::MovedIntoPlace)
            return;
        // Everything slow is done by now: the set is complete in its place.
        EXPECT_EQ(readCostingMode(session->paths.setFolder(2026001)), CostingMovingAverage);
        // Throwing here leaves the set database in its numbered folder with no ZTXX row.
        throw Killed{};
    };
    EXPECT_THROW(cut.create(newSet(2026001, QStringLiteral("A"))), Killed);
    EXPECT_TRUE(QFileInfo::exists(session->paths.setDatabase(2026001)));
    // A numbered folder this program did not leave half-made: someone else's, never touched.
    ASSERT_TRUE(QDir(dataDir()).mkpath(QStringLiteral("2026004/kept")));
    // The restart removes 2026001, whose folder carries the .creating marker. It keeps 2026004,
    // which has none, and reports it as unregistered.
    auto restarted = secondCopy();
    AccountSetBook after(*restarted);
    EXPECT_TRUE(after.list().empty());
    EXPECT_FALSE(QFileInfo::exists(restarted->paths.setFolder(2026001)));
    EXPECT_TRUE(QFileInfo::exists(QDir(dataDir()).filePath(QStringLiteral("2026004/kept"))));
    EXPECT_EQ(after.unregisteredSetFolders(), std::vector<qint64>{2026004});
    // unregisteredMessage joins the numbers with 、.
    EXPECT_TRUE(AccountSetBook::unregisteredMessage({2026001, 2026004}).contains(QStringLiteral("2026001、2026004")));
    // 2026001 is free again, not skipped as a taken folder.
    EXPECT_EQ(after.proposeNumber().number, 2026001);
    ASSERT_TRUE(after.create(newSet(2026001, QStringLiteral("A"))).done());
    // A finished create leaves no .creating marker in the set folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(restarted->paths.setFolder(2026001)).filePath(QStringLiteral(".creating"))));

    // Cut after the register's commit, before the mark went: the set stays and loses its mark.
    cut.failpoint = [](SetStep step) {
        if (step == SetStep::Registered)
            throw Killed{};
    };
    // Killed after the ZTXX commit: the set is registered and the .creating marker is still in its
    // folder.
    EXPECT_THROW(cut.create(newSet(2026002, QStringLiteral("B"))), Killed);
    const QString marker = QDir(session->paths.setFolder(2026002)).filePath(QStringLiteral(".creating"));
    EXPECT_TRUE(QFileInfo::exists(marker));
    // The restart deletes only the marker, since the row shows the creation was committed, and the
    // set then opens.
    auto again = secondCopy();
    EXPECT_FALSE(QFileInfo::exists(marker));
    QString error;
    ASSERT_TRUE(AccountSetBook(*again).open(2026002, QStringLiteral("B"), &error)) << error.toStdString();
}

// Each set database holds its own number in one ZTBS row, and the master's ZTBS is empty. A set
// whose ZTBS row was deleted gets the number back from its folder when it is opened.
TEST_F(AccountSetBookTest, ASetsDatabaseKnowsItsNumber)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    auto numberIn = [](const QString& file) {
        Database db(QStringLiteral("read-number"));
        EXPECT_TRUE(db.open(file, Database::OpenMode::MustExist));
        const auto rows = db.rows(QStringLiteral("SELECT ZTBH FROM ZTBS"));
        // Returns the number when exactly one row exists, otherwise minus the row count. So 0 rows
        // gives 0 and 2 rows gives -2, and either fails the comparison.
        return rows.size() == 1 ? rows.front().at(0).toLongLong() : -qint64(rows.size());
    };
    EXPECT_EQ(numberIn(session->paths.setDatabase(2026001)), 2026001);
    // The master names no set.
    EXPECT_EQ(session->RootConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM ZTBS")).toLongLong(), 0);

    // A set made before learns its number from its folder when it is next opened.
    {
        Database db(QStringLiteral("older"));
        ASSERT_TRUE(db.open(session->paths.setDatabase(2026001), Database::OpenMode::MustExist));
        db.exec(QStringLiteral("DELETE FROM ZTBS"));
    }
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    session->DbConnection.close();
    EXPECT_EQ(numberIn(session->paths.setDatabase(2026001)), 2026001);
}

TEST_F(AccountSetBookTest, TheStartRemovesWhatAKilledBackupMergeOrRestoreLeft)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    const QDir data(dataDir());
    ASSERT_TRUE(data.mkpath(QStringLiteral("BackUp")));
    auto touch = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const QStringList leftovers{
        QStringLiteral("BackUp/SJCL2026001-2026-12-14.db.part"),
        QStringLiteral("BackUp/SJCL2026001-2026-12-14.db.merging"),
        QStringLiteral("2026001/sjcl.db.restoring"),
    };
    const QStringList kept{
        QStringLiteral("BackUp/SJCL2026001-2026-12-13.db"),
        QStringLiteral("BackUp/notes.part"),
        QStringLiteral("2026001/sjcl.db"),
    };
    for (const QString& name : leftovers)
        touch(data.filePath(name));
    // Creates only files not already there, so the real sjcl.db is not overwritten with one byte.
    for (const QString& name : kept)
        if (!QFileInfo::exists(data.filePath(name)))
            touch(data.filePath(name));
    secondCopy();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(data.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(data.filePath(name))) << name.toStdString();

    // A restore's copy beside a set that is open elsewhere stays: that copy may be staging it.
    touch(data.filePath(QStringLiteral("2026001/sjcl.db.restoring")));
    QString error;
    // Opening here makes this session the copy that holds the set while the next start runs.
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    secondCopy();
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("2026001/sjcl.db.restoring"))));
}

// A deletion killed at MovedAside has moved the folder away, but the ZTXX row remains. The next
// start moves the folder back, and the set opens and its login works. A moved-aside folder whose
// number has no row is removed instead.
TEST_F(AccountSetBookTest, ADeletionCutShortIsUndoneOrFinishedAtTheNextStart)
{
    ASSERT_TRUE(book().create(newSet(2026001, QStringLiteral("A"))).done());
    AccountSetBook cut(*session);
    cut.failpoint = [](SetStep step) {
        if (step == SetStep::MovedAside)
            throw Killed{};
    };
    EXPECT_THROW(cut.remove(2026001, QStringLiteral("pw")), Killed);
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));
    ASSERT_EQ(book().list().size(), 1u); // the removal of the row never committed

    // The next start puts the listed set's folder back, and the set opens.
    auto restarted = secondCopy();
    // The restart left no moved-aside folder, having put it back under its number.
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());
    QString error;
    ASSERT_TRUE(AccountSetBook(*restarted).open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    EXPECT_EQ(LoginBook(*restarted).check(MasterSetup::DefaultOperatorName, QStringLiteral("op")).status,
              LoginStatus::Accepted);
    restarted->DbConnection.close();

    // A folder moved aside whose row is gone is removed.
    ASSERT_TRUE(QDir(dataDir()).mkpath(QStringLiteral(".deleted-2026005-abc/x")));
    // 2026005 has no ZTXX row, so this start removes the folder rather than restoring it, and set
    // 2026001 is untouched.
    secondCopy();
    EXPECT_TRUE(hiddenFolders(dataDir()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(session->paths.setDatabase(2026001)));
}

// The administrator password is trimmed when stored, so adm logs in and " adm " is wrong. The set
// password is kept as typed, so remove accepts only " pw " with its spaces.
TEST_F(AccountSetBookTest, TheAdministratorsPasswordIsKeptTrimmedForTheLogin)
{
    NewAccountSet n = newSet(2026001, QStringLiteral("A"));
    n.operatorName = QStringLiteral("王会计");
    n.operatorPassword = n.operatorPasswordAgain = QStringLiteral(" adm ");
    n.password = QStringLiteral(" pw ");
    ASSERT_TRUE(book().create(n).done());
    QString error;
    ASSERT_TRUE(book().open(2026001, QStringLiteral("A"), &error)) << error.toStdString();
    LoginBook login(*session);
    EXPECT_EQ(login.check(QStringLiteral("王会计"), QStringLiteral("adm")).status, LoginStatus::Accepted);
    EXPECT_EQ(login.check(QStringLiteral("王会计"), QStringLiteral(" adm ")).status, LoginStatus::WrongPassword);
    session->DbConnection.close();
    // The set's own password is checked as typed.
    EXPECT_EQ(book().remove(2026001, QStringLiteral("pw")).detail, DeleteStatus::WrongPassword);
    EXPECT_EQ(book().remove(2026001, QStringLiteral(" pw ")).detail, DeleteStatus::Deleted);
}

// AccountSetTest supplies a session with a set open; its operator 1 logs in with the credentials
// used below.
class LoginBookTest : public AccountSetTest {};

// Empty name or password gives EmptyField. The password is compared exactly, including letter case
// and trailing space. The name matches without regard to letter case (o'neil finds O'Neil) but is
// not trimmed, so a trailing space or blanks only find no operator.
TEST_F(LoginBookTest, LoginCases)
{
    // A second operator whose name carries a quote.
    session->DbConnection.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, PASS) VALUES (2, ?, ?)"),
                               {QStringLiteral("O'Neil"), Passwords::hash(QStringLiteral("on"))});
    struct Case {
        const char* name;
        const char* password;
        LoginStatus status;
        qint64 number;
    };
    const Case cases[] = {
        {"管理员", "admin-pass", LoginStatus::Accepted, 1},
        {"", "admin-pass", LoginStatus::EmptyField, 0},
        {"管理员", "", LoginStatus::EmptyField, 0},
        {"管理员", "admin-pass ", LoginStatus::WrongPassword, 1},
        {"管理员", "ADMIN-PASS", LoginStatus::WrongPassword, 1},
        {"管理员 ", "admin-pass", LoginStatus::NoSuchOperator, 0},
        {"o'neil", "on", LoginStatus::Accepted, 2},
        {"O'NEIL", "wrong", LoginStatus::WrongPassword, 2},
        {"nobody", "x", LoginStatus::NoSuchOperator, 0},
        {"   ", "x", LoginStatus::NoSuchOperator, 0},
    };
    LoginBook book(*session);
    for (const Case& c : cases) {
        const LoginResult r = book.check(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(r.status, c.status) << c.name << "/" << c.password;
        // Zero marks a case with no operator number to check.
        if (c.number) {
            EXPECT_EQ(r.operatorNumber, c.number) << c.name;
        }
    }
}

// With CZY renamed, the lookup itself fails. check reports Failed, not NoSuchOperator, and
// message() is the prefix followed by a non-empty cause.
TEST_F(LoginBookTest, AnOperatorTableThatCannotBeReadIsAFailureNotAnUnknownOperator)
{
    session->DbConnection.exec(QStringLiteral("ALTER TABLE CZY RENAME TO CZY_away"));
    const LoginResult r = LoginBook(*session).check(QStringLiteral("管理员"), QStringLiteral("admin-pass"));
    EXPECT_EQ(r.status, LoginStatus::Failed);
    const QString prefix = QStringLiteral("登录失败：");
    EXPECT_TRUE(r.message().startsWith(prefix)) << r.message().toStdString();
    EXPECT_FALSE(r.cause.isEmpty());
    EXPECT_EQ(r.message(), prefix + r.cause);
}

// A NULL PASS: an empty password is caught as EmptyField first, and any other password is wrong.
TEST_F(LoginBookTest, AnOperatorWithoutPasswordCanNeverLogIn)
{
    session->DbConnection.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, PASS) VALUES (3, '无口令', NULL)"));
    LoginBook book(*session);
    EXPECT_EQ(book.check(QStringLiteral("无口令"), QString()).status, LoginStatus::EmptyField);
    EXPECT_EQ(book.check(QStringLiteral("无口令"), QStringLiteral("x")).status, LoginStatus::WrongPassword);
}

// signOn trims the name and records date, time and number as text. The date and time are compared
// exactly, so the session must supply a fixed clock.
TEST_F(LoginBookTest, SignOnRecordAndRights)
{
    LoginBook book(*session);
    book.signOn(QStringLiteral("  管理员 "), 1);
    EXPECT_EQ(session->signOn.OperatorName, QStringLiteral("管理员"));
    EXPECT_EQ(session->signOn.LoginDate, QStringLiteral("2026-12-14"));
    EXPECT_EQ(session->signOn.LoginTime, QStringLiteral("09:30:15"));
    EXPECT_EQ(session->signOn.OperatorNumber, QStringLiteral("1"));

    // Operator 1 has each of the RightCount rights. A row with CKYW 1 and ZJZC NULL grants only
    // CKYW, so NULL counts as not granted, and an absent column does too. Number 99 has no row and
    // gives an empty result.
    const auto all = book.rights(1);
    ASSERT_TRUE(all);
    for (int i = 0; i < RightCount; ++i)
        EXPECT_TRUE(all->has(static_cast<Right>(i))) << rightColumn(static_cast<Right>(i));
    session->DbConnection.exec(QStringLiteral("INSERT INTO CZYQX (BH, CKYW, ZJZC) VALUES (5, 1, NULL)"));
    const auto some = book.rights(5);
    ASSERT_TRUE(some);
    EXPECT_TRUE(some->has(Right::CKYW));
    EXPECT_FALSE(some->has(Right::ZJZC));
    EXPECT_FALSE(some->has(Right::RKYW));
    EXPECT_FALSE(book.rights(99));
}
