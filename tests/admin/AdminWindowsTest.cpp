/*
 * Drives the administration windows through their buttons, with scripted dialogs and recorded
 * message boxes answering for the user. Each test starts from a signed-on main window with the
 * admin windows registered, opens a window through its command, and checks both what the window
 * shows and what reached the open set's database or the data folder. Dialog steps are queued with
 * expect before the click that opens the dialog, and answerNext sets the reply to the next
 * question. Operators, passwords and log lines are set up directly through OperatorBook and SQL so
 * that each rule is tested from a known state.
 */
#include "admin/BackupBook.h"
#include "admin/FXBF.h"
#include "admin/FrmCzrz.h"
#include "admin/FrmCzyQx.h"
#include "admin/FrmXtcssz.h"
#include "admin/OperatorBook.h"
#include "admin/Register.h"
#include "common/Database.h"
#include "common/Schema.h"
#include "common/SettingsFiles.h"
#include "platform/Dialogs.h"
#include "shell/FrmDHT.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace morvane;
using namespace morvane::test;

namespace {

// Answers a password prompt by typing into Text1 and pressing Command1_0; the tests queue it for
// FrmMa.
ScriptedDialogs::Step typed(const QString& password)
{
    return [password](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), password);
        click(d, QStringLiteral("Command1_0"));
    };
}

ScriptedDialogs::Step cancelled()
{
    // Presses Command1_1, the way these tests decline a password prompt.
    return [](QDialog& d) { click(d, QStringLiteral("Command1_1")); };
}

// The folder chooser answering a folder, or a file in the file twin.
ScriptedDialogs::Step chosen(const QString& path)
{
    return [path](QDialog& d) {
        // The cast holds only because this step is queued for the folder chooser Fxxz, which is a
        // QFileDialog.
        auto& f = static_cast<QFileDialog&>(d);
        if (QFileInfo(path).isDir()) {
            f.setDirectory(path);
        } else {
            // A file is chosen by first moving to its folder and then selecting its name, so the
            // dialog's selection names that exact file.
            f.setDirectory(QFileInfo(path).path());
            f.selectFile(QFileInfo(path).fileName());
        }
        d.accept(); // through QDialog, where accept is public
    };
}

} // namespace

class AdminWindowsTest : public SignedOnMainWindowTest {
protected:
    // Every test here runs with the windows that registerAdmin registers.
    AdminWindowsTest() : SignedOnMainWindowTest({registerAdmin}) {}
    Database& db() { return session->DbConnection; }
    // The table name is formatted into the SQL, so only the tests' own literal names are passed.
    qint64 count(const QString& table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(); }
    void addOperator(qint64 number, const QString& name, const QString& password)
    {
        OperatorInput in;
        in.numberText = QString::number(number);
        in.name = name;
        in.password = password;
        // ASSERT_TRUE inside a void helper ends only the helper on failure; the calling test goes
        // on.
        ASSERT_TRUE(OperatorBook(*session).add(in).done());
    }
    // Switches the signed-on operator without a login, so the password rules see another operator.
    void signOnAs(qint64 number) { session->signOn.OperatorNumber = QString::number(number); }
    QString folder(const QString& name)
    {
        const QString path = QDir(dataDir()).filePath(name);
        // The path is returned whether mkpath made the folder or it was already there.
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(AdminWindowsTest, CommandsAreWiredAndEnabled)
{
    // Each admin command must be allowed for the signed-on operator; the streamed name shows which
    // one failed.
    for (const char* command : {"XTCSSZ", "CZYSZ", "RZLL", "SJBF"})
        EXPECT_EQ(main->commandAccess(QString::fromLatin1(command)), MDIFrmMain::Access::Allowed) << command;
    ASSERT_NE(main->toolbarAction(QStringLiteral("备份")), nullptr);
    EXPECT_TRUE(main->toolbarAction(QStringLiteral("备份"))->isEnabled());

    // The navigation bar's buttons for settings, backup and the log.
    auto* bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
    ASSERT_NE(bar, nullptr);
    const std::pair<const char*, const char*> buttons[] = {
        {"FlatBttn1_0", "FrmXtcssz"}, {"FlatBttn1_25", "FXBF"}, {"FlatBttn1_26", "FrmCzrz"}};
    // Each button must be enabled and must open its own window on a real mouse click.
    for (const auto& [name, window] : buttons) {
        ASSERT_TRUE(button(bar, QString::fromLatin1(name))->isEnabled()) << name;
        QTest::mouseClick(button(bar, QString::fromLatin1(name)), Qt::LeftButton);
        EXPECT_TRUE(main->windows().isOpen(QString::fromLatin1(window))) << window;
    }
}

TEST_F(AdminWindowsTest, SettingsPatternSavedRestartDeclined)
{
    // Opening the settings window writes exactly one log line, checked just below.
    const qint64 logLines = count(QStringLiteral("CZRZ"));
    auto* w = openThrough<FrmXtcssz>(QStringLiteral("XTCSSZ"), QStringLiteral("FrmXtcssz"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(count(QStringLiteral("CZRZ")), logLines + 1);
    // Fresh settings: the default backup folder option, its folder box disabled, and the
    // two-decimal amount pattern.
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_FALSE(w->Dir1->isEnabled());
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("0.00"));
    EXPECT_EQ(w->Text3[5]->text(), session->VoucherCaptions.value(1)); // issue 主管 is line 2
    EXPECT_GT(w->List1->count(), 0);

    // A folder of the user's choice at a filesystem root is refused and nothing is stored.
    w->Option1[1]->setChecked(true);
    w->Dir1->setText(QDir::rootPath());
    // Command1[0] saves; the refusal keeps the window open.
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("请选择有效的备份目录"));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmXtcssz")));

    // The chooser sets the folder.
    const QString mine = folder(QStringLiteral("mine"));
    // Queued before the click on Command3 that opens the folder chooser.
    dialogs->expect(QStringLiteral("Fxxz"), chosen(mine));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(QDir::cleanPath(w->Dir1->text()), QDir::cleanPath(mine));

    messages->clear();
    w->Combo2->setCurrentText(QStringLiteral("0.0000"));
    // Declining the restart still saves: the window closes, the JEXSW pattern is written to the
    // settings files and the folder goes into YHZL.DIR.
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{SettingsBook::restartQuestion()});
    EXPECT_FALSE(Program::quitting());
    // The window's close is checked only after settle.
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmXtcssz")));
    EXPECT_EQ(SettingsFiles::readPattern(dataDir(), QStringLiteral("JEXSW")), QStringLiteral("0.0000"));
    EXPECT_EQ(QDir::cleanPath(db().scalar(QStringLiteral("SELECT DIR FROM YHZL")).toString()), QDir::cleanPath(mine));
    EXPECT_TRUE(dialogs->done());

    // Reopened, it shows the folder of the user's choice; 是 ends the program.
    w = openThrough<FrmXtcssz>(QStringLiteral("XTCSSZ"), QStringLiteral("FrmXtcssz"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Option1[1]->isChecked());
    w->Text2[0]->setText(QStringLiteral("新公司"));
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    // Answering yes to the restart question ends the program.
    EXPECT_TRUE(Program::quitting());
}

TEST_F(AdminWindowsTest, ATypedAmountPatternIsRefusedUnlessItIsAPattern)
{
    auto* w = openThrough<FrmXtcssz>(QStringLiteral("XTCSSZ"), QStringLiteral("FrmXtcssz"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Combo2->isEditable());
    ASSERT_NE(w->Combo2->lineEdit(), nullptr);
    // The company name is read first so that the refused save can be shown to leave it as it was.
    const QString gsmc = db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString();
    auto typePattern = [&](const QString& text) {
        // Selecting all before typing replaces the editable text the way a user's typing would.
        w->Combo2->lineEdit()->selectAll();
        QTest::keyClicks(w->Combo2->lineEdit(), text);
    };

    // Five decimals is no pattern the program rounds with: told, nothing saved, the window stays.
    w->Text2[0]->setText(QStringLiteral("新公司"));
    typePattern(QStringLiteral("0.00000"));
    messages->clear();
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{SettingsBook::invalidMoneyPatternMessage(QStringLiteral("0.00000"))});
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmXtcssz")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(), gsmc);
    // Nothing at all was written: JEXSW is absent from the settings files.
    EXPECT_TRUE(SettingsFiles::find(dataDir(), QStringLiteral("JEXSW")).isEmpty());
    EXPECT_EQ(w->Combo2->count(), 5); // typing adds nothing to the list

    // A pattern typed rather than chosen is saved like a chosen one.
    typePattern(QStringLiteral("0.000"));
    messages->clear();
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    // The typed pattern passes the check and reaches the same restart question as a chosen one.
    EXPECT_EQ(messages->texts(), QStringList{SettingsBook::restartQuestion()});
    EXPECT_EQ(SettingsFiles::readPattern(dataDir(), QStringLiteral("JEXSW")), QStringLiteral("0.000"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(), QStringLiteral("新公司"));
}

TEST_F(AdminWindowsTest, TickedTemplatesRestoredAndMissingOnesNamed)
{
    const QDir data(dataDir());
    // Reads a whole file, answering a fixed marker when it cannot be opened so that the comparison
    // still has a value.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    auto spoil = [](const QString& path) {
        // Opening WriteOnly truncates, so the working copy holds only the text written.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("changed by the user");
    };
    // The working copy sits in the data folder and its pristine twin under Reports, the layout
    // installTemplates makes.
    const QString materials = data.filePath(QStringLiteral("CLJBXXB.xlsx"));
    const QString pristine = data.filePath(QStringLiteral("Reports/CLJBXXBYUAN.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(pristine));
    spoil(materials);

    auto* w = openThrough<FrmXtcssz>(QStringLiteral("XTCSSZ"), QStringLiteral("FrmXtcssz"));
    ASSERT_NE(w, nullptr);
    // Items are matched by the key stored under Qt::UserRole + 1, not by their caption.
    auto tick = [&](const QString& key) {
        for (int i = 0; i < w->List1->count(); ++i)
            if (w->List1->item(i)->data(Qt::UserRole + 1).toString() == key)
                w->List1->item(i)->setCheckState(Qt::Checked);
    };
    tick(QStringLiteral("CLJBXXB"));

    // 否 touches nothing and says nothing more.
    messages->answerNext(MsgAnswer::No);
    // Command2 restores the ticked templates after asking first.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{SettingsBook::restoreQuestion()});
    EXPECT_EQ(bytes(materials), QByteArray("changed by the user"));

    messages->clear();
    // No answer is queued this time, and the restore goes ahead: the working copy matches its
    // pristine copy again.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("你所有选的报表,已成功还原"));
    EXPECT_EQ(bytes(materials), bytes(pristine));

    // A template whose pristine copy is gone is named; the others are restored all the same.
    ASSERT_TRUE(QFile::remove(data.filePath(QStringLiteral("Reports/GYSYUAN.xlsx"))));
    spoil(materials);
    // CLJBXXB is still ticked from before, so one template restores while GYS, whose pristine copy
    // was removed, is named by its caption.
    tick(QStringLiteral("GYS"));
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("以下报表未能还原：供应商设置一览表"));
    EXPECT_EQ(bytes(materials), bytes(pristine));

    // 取消 reloads and clears the ticks.
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    for (int i = 0; i < w->List1->count(); ++i)
        EXPECT_EQ(w->List1->item(i)->checkState(), Qt::Unchecked);
}

TEST_F(AdminWindowsTest, OperatorAddedShownAndGuarded)
{
    // A fresh set has one operator, and the number box is never editable.
    auto* w = openThrough<FrmCzyQx>(QStringLiteral("CZYSZ"), QStringLiteral("FrmCzyQx"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ListBox1->topLevelItemCount(), 1);
    EXPECT_FALSE(w->Text1[0]->isEnabled());

    // Command1[0] starts adding: the next free number, 2, is proposed and the mode becomes 1.
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(w->mode(), 1);
    // Command1[4] saves; an empty name is refused and the window stays in adding mode.
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
    EXPECT_EQ(messages->last(), OperatorBook::emptyNameMessage());
    EXPECT_EQ(w->mode(), 1);

    w->Text1[1]->setText(QStringLiteral("乙"));
    // The password is typed key by key, as a user would enter it.
    QTest::keyClicks(w->Text1[3], QStringLiteral("pw2"));
    w->Check[7]->setChecked(true);
    // The save adds a list row and returns to browsing, mode 0.
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->topLevelItemCount(), 2);
    EXPECT_EQ(w->mode(), 0);

    // Shown again: only its box, 修改 and 删除 on; operator 1 keeps them off.
    w->ListBox1_Click(1);
    // Right 7 alone is ticked for the new operator, and the stored password is never shown back.
    for (int i = 0; i < RightCount; ++i)
        EXPECT_EQ(w->Check[i]->isChecked(), i == 7) << i;
    EXPECT_TRUE(w->Text1[3]->text().isEmpty());
    EXPECT_TRUE(w->Command1[1]->isEnabled());
    w->ListBox1_Click(0);
    // Operator 1 cannot be changed or deleted: both buttons are off when it is shown.
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_FALSE(w->Command1[2]->isEnabled());

    // A list click while adding returns to browsing.
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    w->ListBox1_Click(1);
    EXPECT_EQ(w->mode(), 0);
    // Back in browsing, the save button is off.
    EXPECT_FALSE(w->Command1[4]->isEnabled());
}

TEST_F(AdminWindowsTest, PasswordRuleForChangingAndDeleting)
{
    // Two operators with passwords, so the prompts can be tested against each one.
    addOperator(2, QStringLiteral("乙"), QStringLiteral("pw2"));
    addOperator(3, QStringLiteral("丙"), QStringLiteral("pw3"));
    auto* w = openThrough<FrmCzyQx>(QStringLiteral("CZYSZ"), QStringLiteral("FrmCzyQx"));
    ASSERT_NE(w, nullptr);

    // Operator 1 changes others without a prompt.
    w->ListBox1_Click(2);
    // Command1[1] enters changing mode, 2, with no dialog opened for operator 1.
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    EXPECT_EQ(w->mode(), 2);
    EXPECT_TRUE(dialogs->opened().isEmpty());

    // Signed on as 2 but selecting operator 3: the prompt wants the selected operator's password,
    // so pw2 is refused and the mode stays 0.
    signOnAs(2);
    w->ListBox1_Click(2);
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("pw2")));
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("密码错误！，不允许修改！！！"));
    EXPECT_EQ(w->mode(), 0);

    messages->clear();
    // Cancelling the prompt before a delete says nothing and deletes nothing; three operators
    // remain.
    dialogs->expect(QStringLiteral("FrmMa"), cancelled());
    QTest::mouseClick(w->Command1[2], Qt::LeftButton);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("CZY")), 3);

    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("pw3")));
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    EXPECT_EQ(w->mode(), 2);
    // Only the phone number DH changes; the blank password box leaves pw3 in force, as
    // checkPassword confirms.
    w->Text1[2]->setText(QStringLiteral("555"));
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DH FROM CZY WHERE BH = 3")).toString(), QStringLiteral("555"));
    EXPECT_TRUE(OperatorBook(*session).checkPassword(3, QStringLiteral("pw3"), false).done());

    w->ListBox1_Click(2);
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("pw3")));
    // A delete removes the operator's CZY row and its CZYQX rights row together: 3 rows become 2
    // in each.
    QTest::mouseClick(w->Command1[2], Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("CZY")), 2);
    EXPECT_EQ(count(QStringLiteral("CZYQX")), 2);
    EXPECT_TRUE(dialogs->done());
}

TEST_F(AdminWindowsTest, FifoHidesTheRollbackBoxYetKeepsItsFlag)
{
    // A FIFO-costed set, with the shell rebuilt so the windows see that costing.
    useSet(CostingFifo);
    rebuildShell();
    addOperator(2, QStringLiteral("乙"), QString());
    // QXJZ is set through SQL because its box, Check[9], is hidden under FIFO.
    db().exec(QStringLiteral("UPDATE CZYQX SET QXJZ = 1 WHERE BH = 2"));
    auto* w = openThrough<FrmCzyQx>(QStringLiteral("CZYSZ"), QStringLiteral("FrmCzyQx"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Check[9]->isHidden());
    w->ListBox1_Click(1);
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    w->Check[0]->setChecked(true);
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
    // Saving with the box hidden keeps QXJZ at 1 while the visible right RKYW is saved as ticked.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QXJZ FROM CZYQX WHERE BH = 2")).toLongLong(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RKYW FROM CZYQX WHERE BH = 2")).toLongLong(), 1);
}

TEST_F(AdminWindowsTest, LogQueriedReopenedAndCleared)
{
    // The log is emptied first so that the three lines inserted next are all it holds.
    db().exec(QStringLiteral("DELETE FROM CZRZ"));
    addOperator(2, QStringLiteral("乙"), QStringLiteral("pw2"));
    db().exec(QStringLiteral("INSERT INTO CZRZ (CZY, RQ, CZXX, TIME) VALUES ('1', '2026-12-01', '旧', '08:00:00'), "
                             "('1', '2026-12-13', '新', '08:00:00'), ('2', '2026-12-14', '乙的', '09:00:00')"));
    auto* log = openThrough<FrmCzrz>(QStringLiteral("RZLL"), QStringLiteral("FrmCzrz"));
    ASSERT_NE(log, nullptr);
    // The log window opens showing all three lines.
    EXPECT_EQ(log->MFG->rowCount(), 3);

    // Command1[0] opens the query window, starting ten days before today with no operator chosen.
    QTest::mouseClick(log->Command1[0], Qt::LeftButton);
    auto* cx = qobject_cast<FrmCzrzCx*>(main->windows().find(QStringLiteral("FrmCzrzCx")));
    ASSERT_NE(cx, nullptr);
    EXPECT_EQ(cx->Dtp[0]->date(), kToday.addDays(-10));
    EXPECT_EQ(cx->ComboBox1->currentIndex(), -1);
    QTest::mouseClick(cx->Command1[0], Qt::LeftButton);
    // With those defaults the query returns two of the three lines.
    EXPECT_EQ(log->MFG->rowCount(), 2);

    // A start date after the end date is refused and the grid keeps its rows.
    cx->Dtp[0]->setDate(kToday.addDays(1));
    QTest::mouseClick(cx->Command1[0], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期"));
    EXPECT_EQ(log->MFG->rowCount(), 2);

    // With the log window closed, a query opens it again with the result.
    QTest::mouseClick(log->Command1[2], Qt::LeftButton);
    settle();
    cx->Dtp[0]->setDate(kToday.addDays(-30));
    // Index 1 picks operator 2, so a thirty-day query returns only that operator's line.
    cx->ComboBox1->setCurrentIndex(1);
    QTest::mouseClick(cx->Command1[0], Qt::LeftButton);
    log = qobject_cast<FrmCzrz*>(main->windows().find(QStringLiteral("FrmCzrz")));
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->MFG->rowCount(), 1);
    EXPECT_EQ(log->MFG->item(0, 4)->text(), QStringLiteral("乙的"));

    // Operator 2, who does not manage operators, clears the log with their own password and
    // no other: declined, then another's password, then their own.
    ASSERT_FALSE(LoginBook(*session).rights(2)->has(Right::CZYSZ));
    signOnAs(2);
    messages->clear();
    // Declining the question opens no password prompt.
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(log->Command1[1], Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{OperationLogBook::clearQuestion()});
    EXPECT_TRUE(dialogs->opened().isEmpty());
    messages->answerNext(MsgAnswer::Yes);
    // The administrator's password is refused for operator 2: the log keeps its three lines and
    // the grid its single row.
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    QTest::mouseClick(log->Command1[1], Qt::LeftButton);
    EXPECT_EQ(messages->last(), OperationLogBook::wrongPasswordMessage());
    EXPECT_EQ(count(QStringLiteral("CZRZ")), 3);
    EXPECT_EQ(log->MFG->rowCount(), 1);

    messages->answerNext(MsgAnswer::Yes);
    // The signed-on operator's own password clears every line, and the grid with them.
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("pw2")));
    QTest::mouseClick(log->Command1[1], Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("CZRZ")), 0);
    EXPECT_EQ(log->MFG->rowCount(), 0);
    EXPECT_TRUE(dialogs->done());
}

TEST_F(AdminWindowsTest, BackupSplitAndMergeThroughTheWindow)
{
    auto* w = openThrough<FXBF>(QStringLiteral("SJBF"), QStringLiteral("FXBF"));
    ASSERT_NE(w, nullptr);
    // The backup date box shows today's date.
    EXPECT_EQ(w->Text3->text(), QStringLiteral("2026-12-14"));
    // The data source box names the master database; the backup copies the open set's own file.
    EXPECT_EQ(w->Text2->text(), QDir::toNativeSeparators(session->paths.masterDatabase()));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option3->isChecked());

    // Backing up asks first and then reports done; the window stays open.
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), (QStringList{BackupBook::backupQuestion(), BackupBook::backupDoneMessage()}));
    // The backup file is named from the set number and the date, in BackupBook's default folder.
    const QString backup = QDir(BackupBook(*session).defaultFolder()).filePath(QStringLiteral("SJCL%1-2026-12-14.db").arg(set.number));
    EXPECT_TRUE(QFileInfo(backup).isFile());
    EXPECT_TRUE(w->Command2->isVisible());
    {
        // What was backed up is the open set's file: the same set, row for row.
        Database named(QStringLiteral("named")), copy(QStringLiteral("copy"));
        ASSERT_TRUE(named.open(db().file(), Database::OpenMode::MustExist));
        ASSERT_TRUE(copy.open(backup, Database::OpenMode::MustExist));
        for (Database* file : {&named, &copy})
            EXPECT_EQ(file->scalar(QStringLiteral("SELECT ZTBH FROM ZTBS")).toLongLong(), set.number);
    }

    // The full check of the open set, on its own button.
    messages->clear();
    EXPECT_EQ(w->Command8->text(), QStringLiteral("完整检查"));
    // Command8 runs the full check and reports a pass on this set.
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{BackupBook::fullCheckPassedMessage()});

    // Split: no size chosen is told; then the pieces go into the chosen folder.
    w->Option2->setChecked(true);
    // Index -1 means no piece size is chosen, which Command2 reports instead of splitting.
    w->Combo1->setCurrentIndex(-1);
    messages->clear();
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{"请选择分块大小"});
    w->Combo1->setCurrentIndex(0);
    const QString pieces = folder(QStringLiteral("pieces"));
    dialogs->expect(QStringLiteral("Fxxz"), chosen(pieces));
    messages->answerNext(MsgAnswer::Yes);
    // After the folder is chosen and the question answered yes, the pieces land there, PS among
    // them.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages->last().contains(QStringLiteral("分割完成!"))) << messages->last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(pieces).filePath(QStringLiteral("PS"))));

    // Merge into a restore folder; a second merge asks before overwriting.
    const QString restore = folder(QStringLiteral("restore"));
    dialogs->expect(QStringLiteral("Fxxz"), chosen(restore));
    // Command7 chooses the restore folder before the merge option is picked.
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    w->Option4->setChecked(true);
    // Picking merge leaves the first entry of Combo2 selected.
    EXPECT_EQ(w->Combo2->currentIndex(), 0);
    dialogs->expect(QStringLiteral("Fxxz"), chosen(pieces));
    // Command5 merges the pieces from the chosen folder into the restore folder.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const QString merged = QDir(restore).filePath(QStringLiteral("SJCL%1-2026-12-14.db").arg(set.number));
    EXPECT_EQ(messages->last(), merged + QStringLiteral("合并完成!"));
    QFile a(merged), b(backup);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The merged file is byte for byte the backup that was split.
    EXPECT_EQ(a.readAll(), b.readAll());

    messages->clear();
    dialogs->expect(QStringLiteral("Fxxz"), chosen(pieces));
    // A second merge finds the file in place and asks under the splitter's title; no stops it.
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("文件  %1  已存在，是否要覆盖？").arg(merged)});
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("文件分割机"));
    EXPECT_TRUE(dialogs->done());
}

TEST_F(AdminWindowsTest, RestoreReplacesTheSetAndSignsOnAgain)
{
    // G1 goes in before the backup and G2 after, so a successful restore leaves only G1.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '备份前')"));
    // The backup's detail is the path of the file it wrote.
    const QString backup = BackupBook(*session).backup(QString()).detail;
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G2', '备份后')"));

    auto* w = openThrough<FXBF>(QStringLiteral("SJBF"), QStringLiteral("FXBF"));
    ASSERT_NE(w, nullptr);
    // Restoring with no file chosen only asks for one.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("请选择要还原的备份文件"));

    dialogs->expect(QStringLiteral("Fxxz"), chosen(backup));
    // Command4 chooses the file and fills Text4 with its path.
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    EXPECT_EQ(QDir::cleanPath(w->Text4->text()), QDir::cleanPath(backup));

    // A wrong password changes nothing.
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("wrong")));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_EQ(messages->last(), BackupBook::wrongPasswordMessage());
    // The wrong password leaves both supplier rows.
    EXPECT_EQ(count(QStringLiteral("GYS")), 2);

    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    // After restoring, the login dialog follows; it is scripted with the set administrator's name
    // and password.
    dialogs->expect(QStringLiteral("FrmXtdl"), [this](QDialog& d) {
        typeInto(d, QStringLiteral("Text1_1"), set.admin);
        typeInto(d, QStringLiteral("Text1_2"), set.adminPassword);
        click(d, QStringLiteral("Command2_0"));
    });
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialogs->done()) << dialogs->opened().join(u',').toStdString();
    EXPECT_TRUE(messages->texts().contains(QStringLiteral("数据还原完毕！")));
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FXBF")));
    ASSERT_TRUE(db().isOpen());
    // The restored set holds G1 alone, and the connection is open again.
    EXPECT_EQ(count(QStringLiteral("GYS")), 1);
    // The file that was replaced is kept beside the set as sjcl.db.previous.
    EXPECT_TRUE(QFileInfo::exists(QDir(session->paths.setFolder(set.number)).filePath(QStringLiteral("sjcl.db.previous"))));
}

// A backup of a newer program is refused before the set is closed: the set and its windows stay.
TEST_F(AdminWindowsTest, RestoreOfANewerProgramsBackupIsRefusedAndTheSetStaysOpen)
{
    // A real backup is copied and then marked newer, so only its schema version differs.
    const QString backup = BackupBook(*session).backup(QString()).detail;
    const QString newer = QDir(dataDir()).filePath(QStringLiteral("newer.db"));
    ASSERT_TRUE(QFile::copy(backup, newer));
    {
        Database edit(QStringLiteral("newer"));
        ASSERT_TRUE(edit.open(newer, Database::OpenMode::MustExist));
        // A user_version one above the latest this program knows is what marks the file as from a
        // newer program.
        edit.exec(QStringLiteral("PRAGMA user_version = %1").arg(Schema::latestVersion() + 1));
    }
    // The live file's bytes are kept to show that the refused restore never wrote it.
    const QByteArray live = [&] {
        QFile f(db().file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    auto* w = openThrough<FXBF>(QStringLiteral("SJBF"), QStringLiteral("FXBF"));
    ASSERT_NE(w, nullptr);
    dialogs->expect(QStringLiteral("Fxxz"), chosen(newer));
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_TRUE(dialogs->done());
    // The refusal names the chosen file and both schema versions.
    EXPECT_EQ(messages->last(),
              BackupBook::notASetMessage(w->Text4->text(), QStringLiteral("由较新版本的程序建立（结构版本 %1，本程序只认识到 %2）")
                                                               .arg(Schema::latestVersion() + 1)
                                                               .arg(Schema::latestVersion())));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FXBF")));
    ASSERT_TRUE(db().isOpen());
    QFile f(db().file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The set's file is unchanged byte for byte.
    EXPECT_EQ(f.readAll(), live);
}
