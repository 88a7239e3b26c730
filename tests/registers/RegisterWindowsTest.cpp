/*
 * Tests the units register (FrmLldw) and the suppliers register (FormGYSSZ) as a user drives them:
 * opening from the menu, adding, modifying and deleting rows, the messages shown, failed saves,
 * export buttons, Enter and focus handling. Each test seeds rows with the fixture's unit() and
 * supplier() helpers, opens a window through its menu command key, then acts with real mouse
 * clicks and typing. Each check reads back both the widgets and the database through column() and
 * scalar(). The messages recorder keeps every box shown; answerNext() must be set before the click
 * that raises a question, since it scripts the reply that the question receives.
 */
#include "common/FailureText.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "registers/FormGYSSZ.h"
#include "platform/FormParts.h"
#include "registers/FrmLldw.h"
#include "RegistersFixture.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace morvane;
using namespace morvane::test;

// Adds helpers for both registers to the main-window fixture: opening each window, finding its
// list, reading list texts and clicking rows.
class RegisterWindowsTest : public RegistersWindowTest {
protected:
    // Opens the units window through its menu command key and object name; every test asserts the
    // result is not null before touching it.
    FrmLldw* openUnits()
    {
        return openThrough<FrmLldw>(QStringLiteral("LLDWSZ"), QStringLiteral("FrmLldw"));
    }
    FormGYSSZ* openSuppliers()
    {
        return openThrough<FormGYSSZ>(QStringLiteral("GYSSZ"), QStringLiteral("FormGYSSZ"));
    }
    // Tests that check focus or Return handling call this first: a window that is not active holds
    // no keyboard focus, so hasFocus() and select-on-focus could not be observed.
    void activate()
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    // The list of each register by object name: a plain list for units, a two-column tree for
    // suppliers.
    QListWidget* list(FrmLldw* w) { return child<QListWidget>(w, "List1"); }
    QTreeWidget* list(FormGYSSZ* w) { return child<QTreeWidget>(w, "List1"); }
    // Gives each row's display text in view order; the units list shows "code, two blanks, name".
    QStringList listTexts(const QListWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }
    // Gives only the first column of the top-level items, which holds the supplier code.
    QStringList listCodes(const QTreeWidget& list)
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(0);
        return out;
    }
    // Clicks the centre of the row inside the viewport, so the window reacts as it does to a
    // user's click rather than to a programmatic current-item change.
    void choose(QListWidget& list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }
    void choose(QTreeWidget& list, int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.topLevelItem(row)).center());
    }
    // Reads the Base colour of the Disabled group; the supplier tests compare it with
    // FormGYSSZ::closedColour() and modifyColour() to tell which mode a box was put in.
    QColor base(QWidget* box) { return box->palette().color(QPalette::Disabled, QPalette::Base); }
};

// Opening writes a log line, so two opens leave two CZRZ rows, read back in ID order: the units
// line first, then the suppliers line.
TEST_F(RegisterWindowsTest, BothRegistersOpenFromTheMenuAfterTheirLogLine)
{
    FrmLldw* units = openUnits();
    ASSERT_NE(units, nullptr);
    FormGYSSZ* suppliers = openSuppliers();
    ASSERT_NE(suppliers, nullptr);
    EXPECT_EQ(units->windowTitle(), QStringLiteral("耗料单位设置"));
    EXPECT_EQ(suppliers->windowTitle(), QStringLiteral("供应商操作"));
    // Help keywords are bound to individual boxes and can differ from the window title, as the
    // supplier box shows.
    EXPECT_EQ(helpKeyword(widget(units, "TextBox1_1")), QStringLiteral("耗料单位设置"));
    EXPECT_EQ(helpKeyword(widget(suppliers, "Text1_3")), QStringLiteral("供应商设置"));
    EXPECT_EQ(column(QStringLiteral("SELECT CZXX FROM CZRZ ORDER BY ID")),
              (QStringList{"设置领料单位", "设置供应商"}));
    EXPECT_EQ(units->Frame3->title(), QStringLiteral("耗料单位资料"));
    EXPECT_EQ(suppliers->Frame1->title(), QStringLiteral("供应商资料"));
}

TEST_F(RegisterWindowsTest, UnitsAreEnteredOneAfterAnother)
{
    FrmLldw* w = openUnits();
    ASSERT_NE(w, nullptr);
    // In browse mode with nothing chosen, the modify button and the name box start disabled.
    EXPECT_FALSE(button(w, "Command1_1")->isEnabled());
    EXPECT_FALSE(widget(w, "TextBox1_1")->isEnabled());
    // Add proposes 1001 on an empty table, relabels the same button as save, locks the code box
    // and opens boxes 1 to 5.
    click(*w, QStringLiteral("Command1_0"));
    EXPECT_EQ(button(w, "Command1_0")->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(boxText(widget(w, "TextBox1_0")), QStringLiteral("1001"));
    EXPECT_FALSE(widget(w, "TextBox1_0")->isEnabled());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(widget(w, QStringLiteral("TextBox1_%1").arg(i))->isEnabled()) << i;

    typeInto(*w, QStringLiteral("TextBox1_1"), QStringLiteral("钢筋班"));
    // The apostrophe in the address checks that quotes reach the stored row unchanged.
    typeInto(*w, QStringLiteral("TextBox1_2"), QStringLiteral("一号楼'东"));
    click(*w, QStringLiteral("Command1_0"));
    // Joining MC and DZ with '/' checks both columns in one comparison.
    EXPECT_EQ(column(QStringLiteral("SELECT MC || '/' || DZ FROM LLDW WHERE BH = '1001'")),
              QStringList{"钢筋班/一号楼'东"});
    // The next code is proposed at once; the boxes are empty for the next unit.
    EXPECT_EQ(boxText(widget(w, "TextBox1_0")), QStringLiteral("1002"));
    EXPECT_TRUE(boxText(widget(w, "TextBox1_1")).isEmpty());
    EXPECT_EQ(button(w, "Command1_0")->text(), QStringLiteral("保存(&S)"));
    // The list now holds the saved unit, shown as code, two blanks, name.
    EXPECT_EQ(listTexts(*list(w)), QStringList{"1001  钢筋班"});

    // Without a name nothing is saved and the entry stays.
    typeInto(*w, QStringLiteral("TextBox1_3"), QStringLiteral("李四"));
    // Only the contact box is filled here, so the save is refused for the empty name and the typed
    // contact stays in its box.
    click(*w, QStringLiteral("Command1_0"));
    EXPECT_EQ(messages->last(), QStringLiteral("名称不允许为空！"));
    EXPECT_EQ(messages->shown().back().title, Msg::programTitle());
    EXPECT_EQ(boxText(widget(w, "TextBox1_3")), QStringLiteral("李四"));
    // The refused save adds no row, so only 1001 is stored.
    EXPECT_EQ(column(QStringLiteral("SELECT BH FROM LLDW")), QStringList{"1001"});

    click(*w, QStringLiteral("Command1_5")); // 取消
    // Cancel leaves entry mode: the button reads add again, the code box is cleared and the name
    // box is disabled.
    EXPECT_EQ(button(w, "Command1_0")->text(), QStringLiteral("增加(&A)"));
    EXPECT_TRUE(boxText(widget(w, "TextBox1_0")).isEmpty());
    EXPECT_FALSE(widget(w, "TextBox1_1")->isEnabled());
}

TEST_F(RegisterWindowsTest, AListedUnitIsShownByItsCodeAndModified)
{
    unit(QStringLiteral("998"), QStringLiteral("甲班"), QStringLiteral("旧址"));
    unit(QStringLiteral("1005"), QStringLiteral("乙班"));
    FrmLldw* w = openUnits();
    ASSERT_NE(w, nullptr);
    // Units list in text order, so "1005" comes before "998" because '1' sorts before '9'; compare
    // with the numeric order of suppliers further down.
    EXPECT_EQ(listTexts(*list(w)), (QStringList{"1005  乙班", "998  甲班"}));
    choose(*list(w), 1);
    EXPECT_EQ(boxText(widget(w, "TextBox1_0")), QStringLiteral("998"));
    EXPECT_EQ(boxText(widget(w, "TextBox1_2")), QStringLiteral("旧址"));
    // Showing a chosen unit is browse mode: add is disabled, modify and delete are enabled, and
    // every box is read-only.
    EXPECT_FALSE(button(w, "Command1_0")->isEnabled());
    EXPECT_TRUE(button(w, "Command1_1")->isEnabled());
    EXPECT_TRUE(button(w, "Command1_2")->isEnabled());
    for (QWidget* box : w->TextBox1)
        EXPECT_FALSE(box->isEnabled());

    click(*w, QStringLiteral("Command1_1")); // 修改
    EXPECT_EQ(w->editor().lastEntry(), RecordEditor::State::Modify);
    EXPECT_FALSE(widget(w, "TextBox1_0")->isEnabled());
    // Clearing the name makes the save fail, and the stored name stays "甲班".
    typeInto(*w, QStringLiteral("TextBox1_1"), QString());
    click(*w, QStringLiteral("Command1_0"));
    EXPECT_EQ(messages->last(), QStringLiteral("名称不允许为空！"));
    EXPECT_EQ(column(QStringLiteral("SELECT MC FROM LLDW WHERE BH = '998'")), QStringList{"甲班"});

    typeInto(*w, QStringLiteral("TextBox1_1"), QStringLiteral("甲班组"));
    typeInto(*w, QStringLiteral("TextBox1_2"), QStringLiteral("新址"));
    click(*w, QStringLiteral("Command1_0"));
    EXPECT_EQ(column(QStringLiteral("SELECT MC || '/' || DZ FROM LLDW WHERE BH = '998'")), QStringList{"甲班组/新址"});
    // The update reaches only the chosen code; the other unit keeps its name.
    EXPECT_EQ(column(QStringLiteral("SELECT MC FROM LLDW WHERE BH = '1005'")), QStringList{"乙班"});
    // A successful modify returns to Browse with add enabled again.
    EXPECT_EQ(w->editor().lastEntry(), RecordEditor::State::Browse);
    EXPECT_EQ(button(w, "Command1_0")->text(), QStringLiteral("增加(&A)"));
    EXPECT_TRUE(button(w, "Command1_0")->isEnabled());
}

TEST_F(RegisterWindowsTest, AUnitInUseIsNotDeletedAnUnusedOneAtOnce)
{
    unit(QStringLiteral("1001"), QStringLiteral("甲班"));
    unit(QStringLiteral("1002"), QStringLiteral("乙班"));
    // An issue row that names unit 1001 makes that unit count as used.
    LedgerRows(db()).issue({.material = "2001", .unit = "1001"});
    FrmLldw* w = openUnits();
    ASSERT_NE(w, nullptr);
    // Row 0 is 1001 because "1001" sorts before "1002".
    choose(*list(w), 0);
    click(*w, QStringLiteral("Command1_2"));
    EXPECT_EQ(messages->texts(), QStringList{"该单位已经做过业务不允许删除！"});
    EXPECT_TRUE(boxText(widget(w, "TextBox1_0")).isEmpty()) << "the window is reloaded";
    choose(*list(w), 1);
    click(*w, QStringLiteral("Command1_2"));
    // The single message is the earlier refusal, so deleting the unused unit asks no question and
    // happens at once.
    EXPECT_EQ(messages->shown().size(), 1u) << "no question is asked";
    EXPECT_EQ(column(QStringLiteral("SELECT BH FROM LLDW")), QStringList{"1001"});
    EXPECT_EQ(listTexts(*list(w)), QStringList{"1001  甲班"});
}

TEST_F(RegisterWindowsTest, AFailedInsertIsReportedAndTheEntryKept)
{
    // The trigger aborts every insert into LLDW, so the save fails inside the database.
    db().exec(QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON LLDW BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    FrmLldw* w = openUnits();
    ASSERT_NE(w, nullptr);
    click(*w, QStringLiteral("Command1_0"));
    typeInto(*w, QStringLiteral("TextBox1_1"), QStringLiteral("钢筋班"));
    click(*w, QStringLiteral("Command1_0"));
    ASSERT_EQ(messages->shown().size(), 1u);
    // The window reports the database failure with failureText(FailureCause::Other) at the end of
    // its text and shows no second message.
    EXPECT_TRUE(messages->last().endsWith(failureText(FailureCause::Other))) << messages->last().toStdString();
    EXPECT_EQ(boxText(widget(w, "TextBox1_1")), QStringLiteral("钢筋班"));
    // The entry survives the failure: the name is still typed, code 1001 is still proposed and
    // nothing is listed.
    EXPECT_EQ(boxText(widget(w, "TextBox1_0")), QStringLiteral("1001"));
    EXPECT_TRUE(list(w)->count() == 0);
}

TEST_F(RegisterWindowsTest, ExportEntriesFollowTheWorkbookExport)
{
    FrmLldw* units = openUnits();
    FormGYSSZ* suppliers = openSuppliers();
    ASSERT_NE(units, nullptr);
    ASSERT_NE(suppliers, nullptr);
    // With no report export set on the shell, both export buttons are disabled.
    EXPECT_FALSE(button(units, "Command1_3")->isEnabled());
    EXPECT_FALSE(button(suppliers, "Command7")->isEnabled());
    main->windows().closeAll();
    // Runs the deferred deletions from closeAll, so the next opens build new windows after the
    // export hook is set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList calls;
    // Records each request's key, column count, kind and source as one string, so the call order
    // and the contents are compared together.
    shell->setReportExport([&](QWidget*, const ReportRequest& r) {
        calls << QStringLiteral("%1 %2 %3 %4").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source);
    });
    units = openUnits();
    suppliers = openSuppliers();
    ASSERT_NE(units, nullptr);
    ASSERT_NE(suppliers, nullptr);
    click(*units, QStringLiteral("Command1_3"));
    click(*suppliers, QStringLiteral("Command7"));
    // The units window asks for LLDW with 5 columns and the suppliers window asks for GYS with 6,
    // in click order.
    EXPECT_EQ(calls, (QStringList{"LLDW 5 3 1", "GYS 6 2 1"}));
}

TEST_F(RegisterWindowsTest, TheUnitRemarkKeepsFiftyCharacters)
{
    FrmLldw* w = openUnits();
    ASSERT_NE(w, nullptr);
    click(*w, QStringLiteral("Command1_0"));
    // Setting 60 characters through the box keeps only the first 50, which is the remark's length
    // limit.
    setBoxText(widget(w, "TextBox1_5"), QString(60, QChar(u'注')));
    EXPECT_EQ(boxText(widget(w, "TextBox1_5")).size(), 50);
}

TEST_F(RegisterWindowsTest, ANewSupplierAsksForTheAmountOwedAndTheNextOneFollows)
{
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    // In browse mode the name box is painted the closed colour and save is disabled.
    EXPECT_EQ(base(widget(w, "Text1_1")), FormGYSSZ::closedColour());
    EXPECT_FALSE(button(w, "Command6")->isEnabled());
    click(*w, QStringLiteral("Command1"));
    EXPECT_EQ(boxText(widget(w, "Text1_0")), QStringLiteral("1001"));
    // After Add, the name box loses the closed colour while the code box keeps it, because the
    // proposed code is not editable.
    EXPECT_NE(base(widget(w, "Text1_1")), FormGYSSZ::closedColour());
    EXPECT_EQ(base(widget(w, "Text1_0")), FormGYSSZ::closedColour());
    EXPECT_TRUE(button(w, "Command6")->isEnabled());
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("宏达建材"));
    typeInto(*w, QStringLiteral("Text1_11"), QStringLiteral("文三路"));

    // Answering Yes to the initial-debt question keeps the window in entry mode without saving, so
    // GYS stays empty.
    messages->answerNext(MsgAnswer::Yes);
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(messages->last(), QStringLiteral("是否输入供应商初始欠款！！"));
    EXPECT_EQ(messages->shown().back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GYS")).toInt(), 0);

    // Answering No saves with CSQK 0, which the concatenation renders as "0.0".
    messages->answerNext(MsgAnswer::No);
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(column(QStringLiteral("SELECT BH || '/' || MC || '/' || DZ || '/' || CSQK FROM GYS")),
              QStringList{"1001/宏达建材/文三路/0.0"});
    // Straight into the next supplier.
    EXPECT_EQ(w->editor().lastEntry(), RecordEditor::State::NewEntry);
    EXPECT_EQ(boxText(widget(w, "Text1_0")), QStringLiteral("1002"));
    EXPECT_TRUE(boxText(widget(w, "Text1_1")).isEmpty());
    EXPECT_TRUE(widget(w, "Text1_1")->isEnabled());
    EXPECT_EQ(listCodes(*list(w)), QStringList{"1001"});

    // The same name again is refused.
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral(" 宏达建材"));
    typeInto(*w, QStringLiteral("Text1_2"), QStringLiteral("12.346"));
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(messages->last(), QStringLiteral("这个名称已经存在，请重新输入！！！"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));

    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("远大"));
    click(*w, QStringLiteral("Command6"));
    // The stored debt is rounded to two decimals: 12.346 becomes 12.35.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CSQK FROM GYS WHERE BH = '1002'")).toDouble(), 12.35);
    // In numeric order row 1 is 1002, and showing it displays the rounded debt.
    choose(*list(w), 1);
    EXPECT_EQ(boxText(widget(w, "Text1_2")), QStringLiteral("12.35"));
}

TEST_F(RegisterWindowsTest, SuppliersListInNumericOrderAndAModificationIsCheckedThenBrowsed)
{
    supplier(QStringLiteral("1005"), QStringLiteral("乙"), QStringLiteral("旧址"));
    supplier(QStringLiteral("998"), QStringLiteral("甲"));
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    // Suppliers list by numeric code, 998 before 1005, unlike the text order of the units list.
    EXPECT_EQ(listCodes(*list(w)), (QStringList{"998", "1005"}));
    choose(*list(w), 1);
    EXPECT_EQ(boxText(widget(w, "Text1_0")), QStringLiteral("1005"));
    EXPECT_EQ(boxText(widget(w, "Text1_11")), QStringLiteral("旧址"));
    // The debt is shown with two decimals even when it is zero.
    EXPECT_EQ(boxText(widget(w, "Text1_2")), QStringLiteral("0.00"));
    EXPECT_FALSE(button(w, "Command1")->isEnabled());
    EXPECT_TRUE(button(w, "Command3")->isEnabled());
    EXPECT_TRUE(button(w, "Command2")->isEnabled());

    click(*w, QStringLiteral("Command3"));
    // Modify paints the name box the modify colour and keeps the code locked.
    EXPECT_EQ(base(widget(w, "Text1_1")), FormGYSSZ::modifyColour());
    EXPECT_FALSE(widget(w, "Text1_0")->isEnabled());
    // Taking another supplier's name is refused. A name of blanks only is then refused as empty,
    // and the stored row is unchanged by either attempt.
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("甲"));
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(messages->last(), QStringLiteral("这个名称已经存在，请重新输入！！！"));
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("  "));
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(messages->last(), QStringLiteral("供应单位名称不得为空！！！"));
    EXPECT_EQ(column(QStringLiteral("SELECT MC FROM GYS WHERE BH = '1005'")), QStringList{"乙"});

    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("乙公司"));
    typeInto(*w, QStringLiteral("Text1_11"), QStringLiteral("新址"));
    click(*w, QStringLiteral("Command6"));
    EXPECT_EQ(column(QStringLiteral("SELECT MC || '/' || DZ FROM GYS WHERE BH = '1005'")), QStringList{"乙公司/新址"});
    // Back to browsing.
    EXPECT_TRUE(boxText(widget(w, "Text1_0")).isEmpty());
    EXPECT_FALSE(button(w, "Command6")->isEnabled());
    // After the modify is saved, the boxes are cleared, save is disabled and add is enabled.
    EXPECT_TRUE(button(w, "Command1")->isEnabled());
}

TEST_F(RegisterWindowsTest, DeletingASupplierAsksAndRefusesOneWithReceipts)
{
    supplier(QStringLiteral("1001"), QStringLiteral("甲"));
    supplier(QStringLiteral("1002"), QStringLiteral("乙"));
    // The receipt names 1001 and blocks its deletion; the FQFSAVE row for 1002 goes with 1002 when
    // it is deleted.
    LedgerRows(db()).receipt({.material = "2001", .supplier = "1001"});
    db().exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE) VALUES ('1002', 5)"));
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    // Called directly because nothing is chosen; the window asks for a record to be chosen.
    w->Command2_Click(); // nothing shown
    EXPECT_EQ(messages->last(), QStringLiteral("请选中记录！"));

    choose(*list(w), 0);
    // Answering No to the confirmation deletes nothing.
    messages->answerNext(MsgAnswer::No);
    click(*w, QStringLiteral("Command2"));
    EXPECT_EQ(messages->last(), QStringLiteral("你确实要删除这个供应商吗？"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口！！！"));

    click(*w, QStringLiteral("Command2")); // answered Yes
    EXPECT_EQ(messages->last(), QStringLiteral("这个供应商已经做过入库操作！\n不能删除！！！"));
    // After the refusal the chosen supplier stays shown; the units window reloads instead after
    // its refusal.
    EXPECT_EQ(boxText(widget(w, "Text1_0")), QStringLiteral("1001")) << "not reloaded";

    choose(*list(w), 1);
    // Deleting 1002 removes its GYS row together with its FQFSAVE row, and the list drops it.
    click(*w, QStringLiteral("Command2"));
    EXPECT_EQ(column(QStringLiteral("SELECT BH FROM GYS")), QStringList{"1001"});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM FQFSAVE")).toInt(), 0);
    EXPECT_EQ(listCodes(*list(w)), QStringList{"1001"});
}

TEST_F(RegisterWindowsTest, EnterWalksThroughTheSupplierBoxes)
{
    activate();
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    click(*w, QStringLiteral("Command1"));
    // Return in boxes 1 to 11 moves the focus to the next numbered box.
    for (int i = 1; i < 12; ++i) {
        widget(w, QStringLiteral("Text1_%1").arg(i))->setFocus();
        QTest::keyClick(widget(w, QStringLiteral("Text1_%1").arg(i)), Qt::Key_Return);
        EXPECT_TRUE(widget(w, QStringLiteral("Text1_%1").arg(i + 1))->hasFocus()) << i;
    }
    QTest::keyClick(widget(w, "Text1_12"), Qt::Key_Return);
    EXPECT_TRUE(widget(w, "Text1_12")->hasFocus()) << "the last box keeps the focus";
}

TEST_F(RegisterWindowsTest, AFailedSupplierSaveKeepsTheEntry)
{
    // The trigger aborts every insert into GYS, so this save fails in the database.
    db().exec(QStringLiteral("CREATE TRIGGER locked BEFORE INSERT ON GYS BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    click(*w, QStringLiteral("Command1"));
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("宏达"));
    typeInto(*w, QStringLiteral("Text1_2"), QStringLiteral("5"));
    click(*w, QStringLiteral("Command6"));
    // The failure text follows the window's own prefix, and the entry stays with save enabled so
    // it can be retried.
    EXPECT_EQ(messages->last(), QStringLiteral("供应商没有保存：") + failureText(FailureCause::Other));
    EXPECT_EQ(boxText(widget(w, "Text1_1")), QStringLiteral("宏达"));
    EXPECT_EQ(boxText(widget(w, "Text1_0")), QStringLiteral("1001"));
    EXPECT_TRUE(button(w, "Command6")->isEnabled());
}

TEST_F(RegisterWindowsTest, ARepeatTheDatabaseRefusesKeepsTheWindowsOwnWords)
{
    // A registration number the database holds once only: the checks do not look at it.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX one_registration ON GYS (ZCBH)"));
    supplier(QStringLiteral("1001"), QStringLiteral("宏达"));
    // Gives the only supplier the registration number that the new entry repeats.
    db().exec(QStringLiteral("UPDATE GYS SET ZCBH = 'R-7'"));
    FormGYSSZ* w = openSuppliers();
    ASSERT_NE(w, nullptr);
    click(*w, QStringLiteral("Command1"));
    typeInto(*w, QStringLiteral("Text1_1"), QStringLiteral("远大"));
    typeInto(*w, QStringLiteral("Text1_2"), QStringLiteral("5"));
    typeInto(*w, QStringLiteral("Text1_3"), QStringLiteral("R-7"));
    click(*w, QStringLiteral("Command6"));
    // The unique-index refusal is shown with the window's duplicate-name-or-code text, not with
    // failureText.
    EXPECT_EQ(messages->last(), QStringLiteral("发生错误----名称或编号重复！！！\n请重新输入！！！"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
    EXPECT_EQ(boxText(widget(w, "Text1_1")), QStringLiteral("远大"));
}

TEST_F(RegisterWindowsTest, ABoxSelectsItsWholeTextOnFocus)
{
    activate();
    unit(QStringLiteral("1001"), QStringLiteral("钢筋班"), QStringLiteral("一号楼"));
    supplier(QStringLiteral("1001"), QStringLiteral("宏达"), QStringLiteral("文三路"));
    FrmLldw* units = openUnits();
    ASSERT_NE(units, nullptr);
    choose(*list(units), 0);
    click(*units, QStringLiteral("Command1_1"));
    auto* address = qobject_cast<QLineEdit*>(widget(units, "TextBox1_2"));
    // Mouse focus on the address box selects its whole text; the suppliers window below does the
    // same for tab focus.
    address->setFocus(Qt::MouseFocusReason);
    // Runs any queued handling of the focus change before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(address->selectedText(), QStringLiteral("一号楼"));

    FormGYSSZ* suppliers = openSuppliers();
    ASSERT_NE(suppliers, nullptr);
    choose(*list(suppliers), 0);
    click(*suppliers, QStringLiteral("Command3"));
    auto* place = qobject_cast<QLineEdit*>(widget(suppliers, "Text1_11"));
    ASSERT_NE(place, nullptr);
    widget(suppliers, "Text1_11")->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(place->selectedText(), QStringLiteral("文三路"));
}
