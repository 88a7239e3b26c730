/*
 * Drives the FDZ value adjustment window from a signed-on main window. A line is picked through
 * the FrmClcx picker, its amount and remark are typed into the shared cell editor, and the line is
 * saved, moved to another material and deleted after a confirmation. Each step is checked against
 * the mode label, the grid, the messages shown, the CLSJCL rows and the stock. The second test
 * runs the query conditions window Fsjclcx into the Fgccljlcx results window.
 */
#include "InventoryFixture.h"
#include "inventory/FDZ.h"
#include "inventory/Register.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "results/Fgccljlcx.h"
#include "reports/Register.h"
#include "results/Register.h"
#include "support/MainWindowFixture.h"

#include <QDateEdit>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

using G = ValueAdjustmentGrid;

// The value adjustment window opened from the main window, with the material picker.
class ValueAdjustmentWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // Registers the window sets that openThrough, the picker, the query window and the results
    // window are found through.
    ValueAdjustmentWindowTest() : InventoryRows({registerRegisters, registerInventory, registerReports, registerResults}) {}
    // Finds the open picker and the first row holding the code in any cell. It selects that row
    // and double-clicks it, which sends the choice back to the window that opened the picker. A
    // failed ASSERT here returns only from this helper.
    void pick(const QString& code)
    {
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        int row = -1;
        for (int r = 0; r < picker->MFG->rowCount() && row < 0; ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code)
                    row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        picker->MFG->setCurrentCell(row, 1);
        picker->MFG_DblClick();
    }
    // Selecting all first makes the typed keys replace the text. keyClicks sends each character as
    // a key event, so the editor's own filtering applies.
    void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // A cell without an item reads as empty text.
    QString cell(FDZ* w, int row, int column) { return w->MFG->item(row, column) ? w->MFG->item(row, column)->text() : QString(); }
};

TEST_F(ValueAdjustmentWindowTest, PickedLinesSavedThenOneMovedToAnotherMaterialAndDeleted)
{
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("1002"), QStringLiteral("水泥"));
    material(QStringLiteral("1003"), QStringLiteral("砂"));
    stock(QStringLiteral("1001"), 10, 100);
    stock(QStringLiteral("1002"), 4, 40);
    auto* w = openThrough<FDZ>(QStringLiteral("CLSJCL"), QStringLiteral("FDZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    EXPECT_FALSE(button(w, "Command1_1")->isEnabled());
    EXPECT_EQ(w->DTP->date(), kToday);
    // The project box selects its whole text when it takes the focus.
    auto* project = qobject_cast<QLineEdit*>(widget(w, "Text1_0"));
    ASSERT_NE(project, nullptr);
    project->setText(QStringLiteral("一号楼工程"));
    // The main window is made active first so that the focus change actually reaches the box.
    // processEvents then lets the selection run before the check.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    project->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(project->selectedText(), QStringLiteral("一号楼工程"));

    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton); // 增加
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证增加"));
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    // The code cell was current when the picker opened, so the pick lands on row 0.
    pick(QStringLiteral("1003")); // never in stock: refused, nothing written
    EXPECT_EQ(messages->last(), QStringLiteral("本材料没有做过出入库"));
    EXPECT_TRUE(cell(w, 0, G::Code).isEmpty());
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1001"));
    // Picking a material for the only row appends a new empty row.
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(cell(w, 0, G::StockAmount), QStringLiteral("100.00"));
    w->MFG->setCurrentCell(0, G::Amount);
    // The letter is dropped as typed, leaving -12.345. Moving to the remark cell commits it, and
    // it shows rounded to -12.35.
    type(edit(w, "Text2"), QStringLiteral("-1a2.345"));
    w->MFG->setCurrentCell(0, G::Remark);
    EXPECT_EQ(cell(w, 0, G::Amount), QStringLiteral("-12.35"));
    type(edit(w, "Text2"), QStringLiteral("price"));
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton); // 保存
    // The only message is the earlier no-stock refusal, so the save showed none.
    EXPECT_EQ(messages->texts().size(), 1) << messages->last().toStdString();
    EXPECT_EQ(w->Label3->text(), QStringLiteral("凭证浏览"));
    // 100 - 12.35 = 87.65. After the save, the window lists only the stored line.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 87.65));
    ASSERT_EQ(w->MFG->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, G::Remark), QStringLiteral("price"));

    // Modify: the listed line moves to another material; its amount goes with it.
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton); // 修改
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1002"));
    EXPECT_EQ(w->MFG->rowCount(), 1); // a line that had a material gets no new one
    w->MFG->setCurrentCell(0, G::Amount);
    type(edit(w, "Text2"), QStringLiteral("5"));
    QTest::mouseClick(button(w, "Command1_1"), Qt::LeftButton);
    // 1001 gets its 12.35 back (87.65 + 12.35 = 100), and 1002 takes 5 (40 + 5 = 45).
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 100.0));
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 45.0));
    EXPECT_EQ(cell(w, 0, G::Code), QStringLiteral("1002"));

    // Delete asks first; No only turns the button off.
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, w->MFG->visualRect(w->MFG->model()->index(0, G::Name)).center());
    ASSERT_TRUE(button(w, "Command1_3")->isEnabled());
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(button(w, "Command1_3"), Qt::LeftButton);
    EXPECT_FALSE(button(w, "Command1_3")->isEnabled());
    EXPECT_EQ(count(QStringLiteral("CLSJCL")), 1);
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, w->MFG->visualRect(w->MFG->model()->index(0, G::Name)).center());
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(button(w, "Command1_3"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该记录吗？"));
    EXPECT_EQ(w->MFG->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("CLSJCL")), 0);
    // Deleting the line takes its 5 back out of 1002's stock: 45 - 5 = 40.
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 40.0));
}

TEST_F(ValueAdjustmentWindowTest, TheQueryFillsTheResultWindowAndCloses)
{
    // Category 10 sits under category 1, and 1001 is moved under 10. 2001 stays outside that
    // branch, and the third adjustment is dated before the query period.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1', '0', '钢材', 0), "
                             "('10', '1', '钢筋', 0)"));
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("2001"), QStringLiteral("水泥"));
    db().exec(QStringLiteral("UPDATE CLJBXXB SET SJBH = '10' WHERE CLBH = '1001'"));
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES ('1001', '2026-12-10', -2.5, 'a'), "
                             "('2001', '2026-12-11', 3, 'b'), ('1001', '2026-11-01', 9, 'old')"));
    auto* w = openThrough<FDZ>(QStringLiteral("CLSJCL"), QStringLiteral("FDZ"));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(button(w, "Command1_7"), Qt::LeftButton); // 查询
    QWidget* conditions = main->windows().find(QStringLiteral("Fsjclcx"));
    ASSERT_NE(conditions, nullptr);
    auto* from = child<QDateEdit>(conditions, "DTP1");
    // The start date defaults to ten days before today.
    EXPECT_EQ(from->date(), kToday.addDays(-10));

    // An end before the start is refused and nothing opens.
    from->setDate(kToday.addDays(1));
    QTest::mouseClick(button(conditions, "Command1"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不可大以终始日期"));
    EXPECT_EQ(main->windows().find(QStringLiteral("Fgccljlcx")), nullptr);

    // The first-level category: the adjustments of the materials two levels below it.
    from->setDate(kToday.addDays(-10));
    auto* tree = child<QTreeWidget>(conditions, "TVLB");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The first child of the single top-level item is the category the steel materials hang under.
    // Selecting it fills the material list with its one material.
    QTreeWidgetItem* steel = tree->topLevelItem(0)->child(0);
    ASSERT_NE(steel, nullptr);
    tree->setCurrentItem(steel);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(steel).center());
    auto* list = combo(conditions, "Combo1");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), QStringLiteral("螺纹钢"));
    // Running the query closes the conditions window. settle() lets the results window open before
    // it is looked up.
    QTest::mouseClick(button(conditions, "Command1"), Qt::LeftButton);
    settle();
    EXPECT_EQ(main->windows().find(QStringLiteral("Fsjclcx")), nullptr);
    auto* results = qobject_cast<Fgccljlcx*>(main->windows().find(QStringLiteral("Fgccljlcx")));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->windowTitle(), QStringLiteral("按F2打印所有数据处理"));
    // Only 1001's adjustment inside the period is found. Columns 2, 6 and 7 hold the code, the
    // amount in two decimals and the date.
    ASSERT_EQ(results->MFG->rowCount(), 1);
    EXPECT_EQ(results->MFG->item(0, 2)->text(), QStringLiteral("1001"));
    EXPECT_EQ(results->MFG->item(0, 6)->text(), QStringLiteral("-2.50"));
    EXPECT_EQ(results->MFG->item(0, 7)->text(), QStringLiteral("2026-12-10"));
    EXPECT_FALSE(results->statement().sql.isEmpty());
    // The category code 1 is among the statement's bound values.
    EXPECT_TRUE(results->statement().values.contains(QStringLiteral("1")));
}
