/*
 * Drives the shell's real windows from start-up to exit, with no user, by scripting every dialog
 * and message box. Each test queues a step per dialog name it expects on `dialogs`, and that step
 * fills in the dialog and clicks its buttons. A step may queue further expectations before the
 * click that opens the next dialog, and `dialogs->done()` then checks that the chain ran.
 * `messages` records every message text and gives queued answers. Shell is built over the
 * fixture's session, and tests read the results from the main window's panels, its actions' state,
 * the session, and files in the data folder.
 */
#include "common/FailureText.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "platform/Dialogs.h"
#include "platform/WindowRegistry.h"
#include "shell/AccountSetBook.h"
#include "shell/FrmMa.h"
#include "shell/FrmQd.h"
#include "shell/FrmXtdl.h"
#include "shell/FrmXzms.h"
#include "shell/FrmZtxx.h"
#include "shell/FrmZtzj.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {

// Fills the new-set window and answers the costing-method window with the given text.
ScriptedDialogs::Step createSetStep(ScriptedDialogs& dialogs, const QString& name, const QString& method)
{
    // The step captures `dialogs` by reference, so the ScriptedDialogs must outlive it, while name
    // and method are copied. The costing-method expectation must be queued before the confirm
    // click at the end, because that click is what opens FrmXzms.
    return [&dialogs, name, method](QDialog& d) {
        typeInto(d, QStringLiteral("Text1_1"), name);
        // "set-pw" is the set's own password, which the chooser's delete prompt asks for later.
        typeInto(d, QStringLiteral("Text1_7"), QStringLiteral("set-pw"));
        typeInto(d, QStringLiteral("Text1_3"), QStringLiteral("王会计"));
        // The same text goes in both fields so the repeat check passes;
        // NewSetWindowRefusesAndKeepsItsInput shows that differing texts are refused.
        typeInto(d, QStringLiteral("Text1_4"), QStringLiteral("adm"));
        typeInto(d, QStringLiteral("Text1_5"), QStringLiteral("adm"));
        dialogs.expect(QStringLiteral("FrmXzms"), [method](QDialog& x) {
            auto* combo = x.findChild<QComboBox*>(QStringLiteral("Combo1"));
            combo->setCurrentText(method);
            click(x, QStringLiteral("Command1_0"));
        });
        click(d, QStringLiteral("Command1_0"));
    };
}

// Name and password are copied, so the step can be stored and run after the caller returns.
ScriptedDialogs::Step loginStep(const QString& name, const QString& password)
{
    return [name, password](QDialog& d) {
        typeInto(d, QStringLiteral("Text1_1"), name);
        typeInto(d, QStringLiteral("Text1_2"), password);
        click(d, QStringLiteral("Command2_0"));
    };
}

// Matches column 1 against the decimal text of the number, e.g. 2026002 matches "2026002". With no
// match it records a non-fatal failure and leaves the current cell as it was.
void selectRowWithNumber(QTableWidget* grid, qint64 number)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1)->text() == QString::number(number)) {
            grid->setCurrentCell(r, 1);
            return;
        }
    ADD_FAILURE() << "no row " << number;
}

// Small wrappers over `child<T>` so tests can name the widget type at the call site.
QDateEdit* dateEdit(QWidget& root, const QString& name) { return child<QDateEdit>(root, name); }
QTabWidget* tabs(QWidget& root, const QString& name) { return child<QTabWidget>(root, name); }

} // namespace

// Shell is constructed from `*session`, so TearDown resets it before the base fixture releases the
// session.
class ShellWindowsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        shell = std::make_unique<Shell>(*session);
    }
    void TearDown() override
    {
        shell.reset();
        DataFolderTest::TearDown();
    }
    FrmZtxx* startToChooser()
    {
        // `start()` shows the start screen first. The chooser appears later, so this waits up to
        // 3000 ms and returns null if it never comes, and callers assert on it.
        shell->start();
        EXPECT_EQ(shell->startScreen()->Label2->text(), QStringLiteral("内部版本 5.0.80"));
        EXPECT_TRUE(QTest::qWaitFor([this] { return shell->chooser() != nullptr; }, 3000));
        return shell->chooser();
    }

    // Creates set "A" from the chooser and returns the chooser with that row current.
    FrmZtxx* chooserWithOneSet()
    {
        FrmZtxx* chooser = startToChooser();
        dialogs->expect(QStringLiteral("FrmZtzj"), createSetStep(*dialogs, QStringLiteral("A"), QStringLiteral("移动加权")));
        click(*chooser, QStringLiteral("Command1_0"));
        // EXPECT, not ASSERT: the helper still returns the chooser, and a missing row shows up in
        // the caller's later checks.
        EXPECT_EQ(table(chooser, "MFG")->rowCount(), 1);
        table(chooser, "MFG")->setCurrentCell(0, 1);
        return chooser;
    }
    // Opens set "A" and signs its administrator on.
    MDIFrmMain* signedOnMainWindow()
    {
        FrmZtxx* chooser = chooserWithOneSet();
        dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
        click(*chooser, QStringLiteral("Command1_2"));
        // Also non-fatal, so the returned main window may be null when the login chain did not
        // run.
        EXPECT_TRUE(dialogs->done());
        return shell->mainWindow();
    }

    std::unique_ptr<Shell> shell;
};

TEST_F(ShellWindowsTest, EndToEndFromStartUpToExit)
{
    FrmZtxx* chooser = startToChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 0);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("选择账套"));

    // Create a first-in first-out set through the windows.
    dialogs->expect(QStringLiteral("FrmZtzj"), createSetStep(*dialogs, QStringLiteral("一号工地"), QStringLiteral("先进先出")));
    click(*chooser, QStringLiteral("Command1_0"));
    ASSERT_EQ(table(chooser, "MFG")->rowCount(), 1);
    // A new set gets the proposed number 2026001, the same number panel 8 shows after login.
    EXPECT_EQ(table(chooser, "MFG")->item(0, 1)->text(), QStringLiteral("2026001"));
    EXPECT_EQ(table(chooser, "MFG")->item(0, 2)->text(), QStringLiteral("一号工地"));
    EXPECT_EQ(table(chooser, "MFG")->item(0, 3)->text(), QStringLiteral("2026-12-14"));

    // Open it and log in as the administrator named at creation.
    table(chooser, "MFG")->setCurrentCell(0, 1);
    dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
    click(*chooser, QStringLiteral("Command1_2"));
    ASSERT_TRUE(dialogs->done());
    MDIFrmMain* main = shell->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("口令正确！欢迎使用本系统！")));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Morvane - [ 本公司 ]"));
    EXPECT_EQ(main->panelText(1), QStringLiteral("王会计"));
    EXPECT_EQ(main->panelText(2), QStringLiteral("2026-12-14"));
    // Panel 3 takes the fixture clock's time at sign-on. After `clock.set` to 11:00 it shows
    // "11:00:00".
    EXPECT_EQ(main->panelText(3), QStringLiteral("09:30:15"));
    EXPECT_EQ(main->panelText(6), QStringLiteral("1"));
    EXPECT_EQ(main->panelText(7), QStringLiteral("一号工地"));
    EXPECT_EQ(main->panelText(8), QStringLiteral("2026001"));
    // A first-in first-out set hides QXJZ and ZJZCC, both in the menu and in the popup, while the
    // moving-average set later shows them.
    EXPECT_EQ(session->CostingMode, CostingFifo);
    EXPECT_FALSE(main->action(QStringLiteral("QXJZ"))->isVisible());
    EXPECT_FALSE(main->action(QStringLiteral("ZJZCC"))->isVisible());
    EXPECT_FALSE(main->popupAction(QStringLiteral("ZJZCC1"))->isVisible());

    // A second operator logs on after a log-off; a wrong password first keeps the dialog open.
    session->DbConnection.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, PASS) VALUES (2, 'li', ?)"),
                               {Passwords::hash(QStringLiteral("li-pw"))});
    session->DbConnection.exec(QStringLiteral("INSERT INTO CZYQX (BH, CKYW) VALUES (2, 1)"));
    clock.set(kToday, QTime(11, 0, 0));
    messages->clear();
    dialogs->expect(QStringLiteral("FrmXtdl"), [this](QDialog& d) {
        // The name is typed as "LI" but stored as 'li', and the login still succeeds, with panel 1
        // showing the typed form.
        typeInto(d, QStringLiteral("Text1_1"), QStringLiteral("LI"));
        typeInto(d, QStringLiteral("Text1_2"), QStringLiteral("wrong"));
        click(d, QStringLiteral("Command2_0"));
        EXPECT_EQ(messages->last(), QStringLiteral("口令错误！请重新输入！"));
        EXPECT_TRUE(d.isVisible());
        auto* password = d.findChild<QLineEdit*>(QStringLiteral("Text1_2"));
        // After a refusal the password text is left selected, so the retyped password replaces it.
        EXPECT_EQ(password->selectedText(), QStringLiteral("wrong"));
        typeInto(d, QStringLiteral("Text1_2"), QStringLiteral("li-pw"));
        click(d, QStringLiteral("Command2_0"));
    });
    // No answer is queued for the log-off confirmation, and the log-off goes ahead into the login
    // dialog.
    main->action(QStringLiteral("zhuxiao"))->trigger();
    ASSERT_TRUE(dialogs->done());
    // `front()` is the first message since `clear()`, so the confirmation came before the login
    // dialog opened.
    EXPECT_EQ(messages->shown().front().text, QStringLiteral("您确定要注销本系统吗？"));
    EXPECT_EQ(main->panelText(1), QStringLiteral("LI"));
    EXPECT_EQ(main->panelText(3), QStringLiteral("11:00:00"));
    EXPECT_EQ(main->panelText(6), QStringLiteral("2"));
    EXPECT_FALSE(main->action(QStringLiteral("RKYW"))->isEnabled());

    // Change to a new moving-average set made from the chooser.
    dialogs->expect(QStringLiteral("FrmZtxx"), [this](QDialog& d) {
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("MFG"));
        dialogs->expect(QStringLiteral("FrmZtzj"), createSetStep(*dialogs, QStringLiteral("二号工地"), QStringLiteral("移动加权")));
        click(d, QStringLiteral("Command1_0"));
        ASSERT_EQ(grid->rowCount(), 2);
        // Rows are found by set number, so nothing depends on the order the grid lists the sets
        // in.
        selectRowWithNumber(grid, 2026002);
        dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
        click(d, QStringLiteral("Command1_2"));
    });
    main->action(QStringLiteral("ZTZX"))->trigger();
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(main->panelText(7), QStringLiteral("二号工地"));
    EXPECT_EQ(main->panelText(8), QStringLiteral("2026002"));
    EXPECT_EQ(main->panelText(1), QStringLiteral("王会计"));
    EXPECT_EQ(session->CostingMode, CostingMovingAverage);
    EXPECT_TRUE(main->action(QStringLiteral("QXJZ"))->isVisible());
    EXPECT_TRUE(main->action(QStringLiteral("ZJZCC"))->isVisible());
    EXPECT_TRUE(main->action(QStringLiteral("RKYW"))->isEnabled());

    // Exit answered No, then Yes.
    messages->answerNext(MsgAnswer::No);
    // The fixture replaced the quit hook with a no-op, so `quitting()` can be checked without
    // ending the test process.
    main->action(QStringLiteral("exit"))->trigger();
    EXPECT_FALSE(Program::quitting());
    messages->answerNext(MsgAnswer::Yes);
    main->action(QStringLiteral("exit"))->trigger();
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要退出本系统吗？"));
    EXPECT_TRUE(Program::quitting());
}

TEST_F(ShellWindowsTest, LogOffAndChangeOfSetCloseTheWorkWindows)
{
    // FrmClsz is registered as a plain QWidget, so the test can follow its opening and closing
    // without the real window.
    shell->registerWindow(QStringLiteral("FrmClsz"), [](Shell&) { return new QWidget; });
    MDIFrmMain* main = signedOnMainWindow();
    ASSERT_NE(main, nullptr);

    main->action(QStringLiteral("CLSZ"))->trigger();
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmClsz")));
    // Log-off answered No changes nothing.
    messages->answerNext(MsgAnswer::No);
    main->action(QStringLiteral("zhuxiao"))->trigger();
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmClsz")));

    dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
    // This time the confirmation goes ahead, and the work windows are closed before the login
    // dialog is shown.
    main->action(QStringLiteral("zhuxiao"))->trigger();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmClsz")));

    main->action(QStringLiteral("CLSZ"))->trigger();
    dialogs->expect(QStringLiteral("FrmZtxx"), [this](QDialog& d) {
        // By the time the chooser shows, the set's database has already been closed.
        EXPECT_FALSE(session->DbConnection.isOpen());
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("MFG"));
        // Only set "A" exists, so row 0 is that set.
        grid->setCurrentCell(0, 1);
        click(d, QStringLiteral("Command1_2"));
    });
    dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
    main->action(QStringLiteral("ZTZX"))->trigger();
    EXPECT_TRUE(dialogs->done());
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmClsz")));
    EXPECT_TRUE(session->DbConnection.isOpen());
}

TEST_F(ShellWindowsTest, DeletingFromTheChooser)
{
    FrmZtxx* chooser = chooserWithOneSet();

    // Answered No: nothing asked further.
    messages->answerNext(MsgAnswer::No);
    click(*chooser, QStringLiteral("Command1_1"));
    EXPECT_TRUE(dialogs->done());

    // Cancelled prompt: nothing deleted, nothing said.
    messages->clear();
    // Command1_1 cancels the password prompt. The only message is the first confirmation, and the
    // row stays.
    dialogs->expect(QStringLiteral("FrmMa"), [](QDialog& d) { click(d, QStringLiteral("Command1_1")); });
    click(*chooser, QStringLiteral("Command1_1"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("账套一旦删除，所有数据都将丢失，你确定要删除吗？")});
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 1);

    // "退出" typed as a password is a password, and a wrong one.
    messages->clear();
    dialogs->expect(QStringLiteral("FrmMa"), [](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), QStringLiteral("退出"));
        click(d, QStringLiteral("Command1_0"));
    });
    click(*chooser, QStringLiteral("Command1_1"));
    EXPECT_EQ(messages->last(), QStringLiteral("密码错误！！不允许删除！！"));
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 1);

    // A register that cannot drop the row is told as a failure with its cause, not as a set in use.
    session->RootConnection.exec(QStringLiteral("CREATE TRIGGER keep_sets BEFORE DELETE ON ZTXX "
                                                "BEGIN SELECT RAISE(ABORT, 'register is read-only'); END"));
    messages->clear();
    dialogs->expect(QStringLiteral("FrmMa"), [](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), QStringLiteral("set-pw"));
        click(d, QStringLiteral("Command1_0"));
    });
    click(*chooser, QStringLiteral("Command1_1"));
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("账套没有删除："))) << messages->last().toStdString();
    EXPECT_TRUE(messages->last().contains(failureText(FailureCause::Other)));
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(session->paths.setFolder(2026001)));
    session->RootConnection.exec(QStringLiteral("DROP TRIGGER keep_sets"));

    // The right password, confirmed with Enter.
    dialogs->expect(QStringLiteral("FrmMa"), [](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), QStringLiteral("set-pw"));
        // Return in the password field confirms just as Command1_0 does.
        QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("Text1")), Qt::Key_Return);
    });
    click(*chooser, QStringLiteral("Command1_1"));
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 0);
    // A successful delete removes both the register row and the set's folder.
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));

    // With no row, delete and open do nothing.
    messages->clear();
    click(*chooser, QStringLiteral("Command1_1"));
    click(*chooser, QStringLiteral("Command1_2"));
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(shell->mainWindow(), nullptr);
}

TEST_F(ShellWindowsTest, NewSetWindowRefusesAndKeepsItsInput)
{
    // The window is built directly, without the chooser. It proposes the next number as read-only
    // text and starts its date at the fixture's date.
    FrmZtzj w(*session);
    EXPECT_EQ(edit(w, "Text1_0")->text(), QStringLiteral("2026001"));
    EXPECT_TRUE(edit(w, "Text1_0")->isReadOnly());
    EXPECT_EQ(dateEdit(w, "DTP")->date(), kToday);

    typeInto(w, QStringLiteral("Text1_1"), QStringLiteral("A"));
    // The set password is still empty, so the window refuses, and the name typed so far stays.
    click(w, QStringLiteral("Command1_0"));
    EXPECT_EQ(messages->last(), QStringLiteral("账套名称和密码不允许为空！"));
    EXPECT_EQ(edit(w, "Text1_1")->text(), QStringLiteral("A"));

    typeInto(w, QStringLiteral("Text1_7"), QStringLiteral("pw"));
    typeInto(w, QStringLiteral("Text1_4"), QStringLiteral("a"));
    typeInto(w, QStringLiteral("Text1_5"), QStringLiteral("b"));
    click(w, QStringLiteral("Command1_0"));
    EXPECT_EQ(messages->last(), QStringLiteral("验证密码不同！，请重新输入！"));
    // When the passwords differ, both fields are emptied and SSTab1 is switched to page 1, while
    // the other input stays.
    EXPECT_TRUE(edit(w, "Text1_4")->text().isEmpty());
    EXPECT_TRUE(edit(w, "Text1_5")->text().isEmpty());
    EXPECT_EQ(tabs(w, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(edit(w, "Text1_1")->text(), QStringLiteral("A"));

    // Closing the costing-method window with its close box leaves the set uncreated.
    typeInto(w, QStringLiteral("Text1_4"), QStringLiteral("a"));
    typeInto(w, QStringLiteral("Text1_5"), QStringLiteral("a"));
    // `reject()` stands for the close box.
    dialogs->expect(QStringLiteral("FrmXzms"), [](QDialog& x) { x.reject(); });
    click(w, QStringLiteral("Command1_0"));
    EXPECT_FALSE(w.created());
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));
    EXPECT_FALSE(Program::quitting());

    // Its exit button cancels the creation only: the new-set window stays with its input.
    dialogs->expect(QStringLiteral("FrmXzms"), [](QDialog& x) { click(x, QStringLiteral("Command1_1")); });
    click(w, QStringLiteral("Command1_0"));
    EXPECT_TRUE(dialogs->done());
    EXPECT_FALSE(Program::quitting());
    EXPECT_FALSE(w.created());
    // A result of 0 is QDialog::Rejected: the window neither closed as accepted nor created
    // anything.
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(edit(w, "Text1_1")->text(), QStringLiteral("A"));
    EXPECT_FALSE(QFileInfo::exists(session->paths.setFolder(2026001)));
    // Nothing was registered either, besides no folder being made.
    EXPECT_TRUE(AccountSetBook(*session).list().empty());
}

TEST_F(ShellWindowsTest, NewSetWindowShowsItsHintsWhole)
{
    FrmZtzj w(*session);
    w.show();
    for (int tab = 0; tab < 2; ++tab) {
        tabs(w, "SSTab1")->setCurrentIndex(tab);
        // Pending events are processed so that the layout settles after the tab change and the
        // sizes read below are real.
        QApplication::processEvents();
        auto* hint = w.findChild<QLabel*>(QStringLiteral("Text1_%1").arg(tab == 0 ? 2 : 6));
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->wordWrap());
        EXPECT_TRUE(hint->isVisible());
        // The whole text fits the label's width and height, and the label lies inside the window.
        EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << tab;
        const QRect inWindow(hint->mapTo(&w, QPoint(0, 0)), hint->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << tab;
    }
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("Text1_6"))->text().contains(QStringLiteral("口令必须填写")));
}

TEST_F(ShellWindowsTest, AnUnregisteredSetFolderIsReportedAtStart)
{
    // The folder is made without a register row. Start-up reports it by number but neither
    // registers nor removes it.
    ASSERT_TRUE(QDir(dataDir()).mkpath(QStringLiteral("2026001")));
    FrmZtxx* chooser = startToChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(messages->last().contains(QStringLiteral("2026001"))) << messages->last().toStdString();
    EXPECT_TRUE(messages->last().contains(QStringLiteral("没有登记为账套")));
    EXPECT_EQ(table(chooser, "MFG")->rowCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(session->paths.setFolder(2026001)));
}

TEST_F(ShellWindowsTest, ASetThatCannotBeOpenedKeepsTheChooser)
{
    // The register row has no folder or database behind it, so opening it must fail.
    session->RootConnection.exec(QStringLiteral("INSERT INTO ZTXX (BH, ZTMC, JZRQ, PASS) VALUES (2026005, '坏账套', '2026-01-01', '')"));
    FrmZtxx* chooser = startToChooser();
    ASSERT_EQ(table(chooser, "MFG")->rowCount(), 1);
    table(chooser, "MFG")->setCurrentCell(0, 1);
    click(*chooser, QStringLiteral("Command1_2"));
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("账套“坏账套”的数据库无法打开")));
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(shell->mainWindow(), nullptr);
    // No dialog opened, so the login was never shown for the failed set.
    EXPECT_TRUE(dialogs->opened().isEmpty());
}

// A restore cut short left the set's database aside: opening the set from the chooser brings it
// back and says so before the login.
TEST_F(ShellWindowsTest, ASetBroughtBackOnOpeningSaysSo)
{
    FrmZtxx* chooser = chooserWithOneSet();
    const QString folder = session->paths.setFolder(2026001);
    // Renaming the database to the previous-file name leaves the folder as an interrupted restore
    // leaves it.
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath(DataPaths::databaseFileName()),
                              QDir(folder).filePath(DataPaths::previousFileName())));
    dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
    // `shown` is the count before the click, so `at(shown)` is the first message the opening
    // produced, before the login's welcome.
    const qsizetype shown = messages->texts().size();
    click(*chooser, QStringLiteral("Command1_2"));
    ASSERT_GT(messages->texts().size(), shown);
    EXPECT_EQ(messages->texts().at(shown), QStringLiteral("账套“A”的数据库文件缺失（上次数据还原被中断），已恢复为还原前的数据。"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(DataPaths::databaseFileName())));
    EXPECT_NE(shell->mainWindow(), nullptr);
}

// A set last opened by an earlier release whose kept rules differ: before the login, its opening
// shows what it does and how far it is in the shared progress dialog, and once the main window
// is up one line of its status bar says what was done. An opening with nothing to do shows none.
TEST_F(ShellWindowsTest, AnOpeningThatUpgradesTheSetShowsItsProgressBeforeTheLogin)
{
    // The filter sees every event in the application. It records the label and modality of each
    // QProgressDialog as it is shown, and returns false so the events still reach their targets.
    struct ProgressShown : QObject {
        QStringList labels;
        bool modal = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (auto* dialog = qobject_cast<QProgressDialog*>(watched); dialog && event->type() == QEvent::Show) {
                labels << dialog->labelText();
                modal = dialog->isModal();
            }
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);

    FrmZtxx* chooser = chooserWithOneSet();
    {
        // The set's database is opened directly and left with a posted receipt while its RKDBT
        // table is emptied and its trigger dropped, so the derived table no longer matches. The
        // scope closes the file before the chooser opens the set.
        Database file(QStringLiteral("earlier-release"));
        ASSERT_TRUE(file.open(session->paths.setDatabase(2026001), Database::OpenMode::MustExist));
        LedgerRows(file).receipt({.material = "M1", .qty = 1, .amount = 2, .posted = true});
        file.exec(QStringLiteral("DROP TRIGGER TR_RKDBT_ADD"));
        file.exec(QStringLiteral("DELETE FROM RKDBT"));
    }
    dialogs->expect(QStringLiteral("FrmXtdl"), [&](QDialog& d) {
        // The progress stood before the login.
        EXPECT_EQ(shown.labels.size(), 1);
        loginStep(QStringLiteral("王会计"), QStringLiteral("adm"))(d);
    });
    click(*chooser, QStringLiteral("Command1_2"));
    ASSERT_TRUE(dialogs->done());
    ASSERT_EQ(shown.labels.size(), 1);
    EXPECT_EQ(shown.labels.front(), AccountSetBook::upgradeLabel(QStringLiteral("A"), QStringLiteral("重建派生表 RKDBT")));
    EXPECT_TRUE(shown.modal);
    MDIFrmMain* main = shell->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->panelText(5).startsWith(QStringLiteral("账套数据已升级：重建派生表 RKDBT（用时 "))) << main->panelText(5).toStdString();
    // The rebuilt RKDBT sums to 1, the quantity of the single receipt.
    EXPECT_EQ(session->DbConnection.scalar(QStringLiteral("SELECT SUM(N) FROM RKDBT")).toLongLong(), 1);

    // Opened again, there is nothing to do: no progress, and the line is gone.
    dialogs->expect(QStringLiteral("FrmZtxx"), [this](QDialog& d) {
        selectRowWithNumber(d.findChild<QTableWidget*>(QStringLiteral("MFG")), 2026001);
        dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
        click(d, QStringLiteral("Command1_2"));
    });
    main->action(QStringLiteral("ZTZX"))->trigger();
    ASSERT_TRUE(dialogs->done());
    // The second opening shows no new progress and clears panel 5.
    EXPECT_EQ(shown.labels.size(), 1);
    EXPECT_EQ(main->panelText(5), QString());
    // `shown` is a local, so the filter is removed before it goes out of scope.
    qApp->removeEventFilter(&shown);
}

TEST_F(ShellWindowsTest, MainWindowReadsFormatsAndCaptionsOnItsFirstLoad)
{
    // Writes the named file into the data folder. An ASSERT inside the lambda returns only from
    // the lambda.
    auto write = [this](const char* name, const QByteArray& text) {
        QFile f(QDir(dataDir()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("lsws", "0.000\r\n");
    // "bad" is not taken as the money format, which stays at "0.00".
    write("JEXSW", "bad\r\n");
    write("xiaopiao", "A\r\nB\r\n");
    shell->ensureMainWindow();
    EXPECT_EQ(session->QtyFormat, QStringLiteral("0.000"));
    EXPECT_EQ(session->MoneyFormat, QStringLiteral("0.00"));
    EXPECT_EQ(session->VoucherCaptions.size(), 10);
    // Two lines fill captions 0 and 1, and caption 2 keeps its own default text.
    EXPECT_EQ(session->VoucherCaptions[1], QStringLiteral("B"));
    EXPECT_EQ(session->VoucherCaptions[2], QStringLiteral("材料会计"));
    // Later openings keep what was read.
    write("lsws", "0\r\n");
    // The main window already exists, so the changed file is not read again.
    shell->ensureMainWindow();
    EXPECT_EQ(session->QtyFormat, QStringLiteral("0.000"));
}

TEST_F(ShellWindowsTest, OperatorChooserWritesBackIntoTheLogin)
{
    FrmZtxx* chooser = chooserWithOneSet();
    // SelectedRow is static and so survives across tests. It is set to -1 so that the test starts
    // with no row chosen, and it ends as 0.
    FrmCZY::SelectedRow = -1;
    dialogs->expect(QStringLiteral("FrmXtdl"), [this](QDialog& d) {
        auto* login = static_cast<FrmXtdl*>(&d);
        // Confirming without a row chosen is refused.
        dialogs->expect(QStringLiteral("FrmCZY"), [this](QDialog& c) {
            click(c, QStringLiteral("Command1_1"));
            EXPECT_EQ(messages->last(), QStringLiteral("请选择正确的操作员"));
            EXPECT_TRUE(c.isVisible());
            auto* grid = c.findChild<QTableWidget*>(QStringLiteral("MFG1"));
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("王会计"));
            // A click on row 0's cell selects that operator before the confirm.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
            click(c, QStringLiteral("Command1_1"));
        });
        click(d, QStringLiteral("Command1_1"));
        EXPECT_EQ(edit(login, "Text1_1")->text(), QStringLiteral("王会计"));
        EXPECT_EQ(edit(login, "Text1_3")->text(), QStringLiteral("1"));
        // A stale chooser number never decides who signs on: the name typed does.
        setText(*login, "Text1_3", QStringLiteral("7"));
        typeInto(d, QStringLiteral("Text1_2"), QStringLiteral("adm"));
        click(d, QStringLiteral("Command2_0"));
    });
    click(*chooser, QStringLiteral("Command1_2"));
    ASSERT_TRUE(dialogs->done());
    EXPECT_EQ(session->signOn.OperatorNumber, QStringLiteral("1"));
    EXPECT_EQ(FrmCZY::SelectedRow, 0);
}

TEST_F(ShellWindowsTest, OpeningBalancesEntryFollowsTheMonthEnd)
{
    // FrmZwcsh is stubbed the same way as FrmClsz above.
    shell->registerWindow(QStringLiteral("FrmZwcsh"), [](Shell&) { return new QWidget; });
    MDIFrmMain* main = signedOnMainWindow();
    EXPECT_TRUE(main->action(QStringLiteral("a"))->isEnabled());

    // The month-end close only changes action "a" after the set is opened again through the
    // chooser.
    LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30"));
    dialogs->expect(QStringLiteral("FrmZtxx"), [](QDialog& d) {
        d.findChild<QTableWidget*>(QStringLiteral("MFG"))->setCurrentCell(0, 1);
        click(d, QStringLiteral("Command1_2"));
    });
    dialogs->expect(QStringLiteral("FrmXtdl"), loginStep(QStringLiteral("王会计"), QStringLiteral("adm")));
    main->action(QStringLiteral("ZTZX"))->trigger();
    EXPECT_FALSE(main->action(QStringLiteral("a"))->isEnabled());
}
