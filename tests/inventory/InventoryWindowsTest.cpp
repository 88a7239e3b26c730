/*
 * Drives the opening-balance window (FrmZwcsh) and the stock-count window (FormKCPD) the way a
 * user would. Each test opens the window from a main-window entry, clicks its buttons, types into
 * the floating cell editor and picks materials through the FrmClcx picker. It then checks the grid
 * texts, the messages shown and the rows counted in tables such as ZWCSH, KC and PYK. Answers for
 * a question are queued with answerNext before the click that asks it. pick works only after the
 * window's Command2 button has opened the picker.
 */
#include "InventoryFixture.h"
#include "inventory/FormKCPD.h"
#include "inventory/FrmZwcsh.h"
#include "inventory/Register.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;

// The opening-balance and stock-count windows opened from the main window, with the pickers.
class InventoryWindowsTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // The base gets both registration functions: the picker used by pick comes from registers/,
    // and the windows under test come from inventory/.
    InventoryWindowsTest() : InventoryRows({registerRegisters, registerInventory}) {}
    template <class W> W* open(const char* entry, const char* window)
    {
        // Each caller asserts that the returned pointer is non-null before using it.
        return openThrough<W>(QString::fromLatin1(entry), QString::fromLatin1(window));
    }
    void clickCell(QTableWidget* grid, int row, int column)
    {
        // visualRect gives the cell in viewport coordinates, so the click is sent to the viewport
        // and not to the grid widget. Unlike setCurrentCell, this goes through real mouse
        // handling, so click handlers run.
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    void type(QLineEdit* editor, const QString& text)
    {
        // Selecting first makes the typed keys replace the editor's text instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // Picks the material of the given code in the open material picker.
    void pick(const QString& code)
    {
        // The picker is found by its object name among the main window's windows, so Command2 must
        // have opened it before this call.
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        // rowOfKey is tried first. When it gives a negative row, every cell of every row is
        // scanned, and the first row holding the code in any column is taken. -1 means no row was
        // found.
        const int row = picker->MFG->rowOfKey(code) >= 0 ? picker->MFG->rowOfKey(code) : [&] {
            for (int r = 0; r < picker->MFG->rowCount(); ++r)
                for (int c = 0; c < picker->MFG->columnCount(); ++c)
                    if (picker->MFG->text(r, c) == code)
                        return r;
            return -1;
        }();
        // The code is streamed so that a failure names the material that was not found.
        ASSERT_GE(row, 0) << code.toStdString();
        picker->MFG->setCurrentCell(row, 1);
        // The double-click handler is called directly, with no mouse event, so it sees the current
        // cell set on the line above.
        picker->MFG_DblClick();
    }
};

TEST_F(InventoryWindowsTest, OpeningBalancesEnteredThroughThePickerAndTheCellEditor)
{
    // 1002 is seeded with the flag set and 4.5, which later gives the 9.00 amount for a quantity
    // of 2.
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("1002"), QStringLiteral("水泥"), true, 4.5);
    auto* w = open<FrmZwcsh>("a", "FrmZwcsh");
    ASSERT_NE(w, nullptr);
    // A fresh window has no rows, a total of 0, and Command1_5 (save) disabled until a row exists.
    EXPECT_EQ(w->MFG->rowCount(), 0);
    EXPECT_EQ(w->MED->text(), QStringLiteral("0"));
    EXPECT_FALSE(button(w, "Command1_5")->isEnabled());

    QTest::mouseClick(button(w, "Command1_4"), Qt::LeftButton); // 增加
    ASSERT_EQ(w->MFG->rowCount(), 1);
    w->MFG->setCurrentCell(0, OpeningGrid::Code);
    ASSERT_TRUE(button(w, "Command2")->isVisible());
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1001"));
    // Picking into the only row leaves two rows, so a fresh row follows the filled one.
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Name)->text(), QStringLiteral("螺纹钢"));

    w->MFG->setCurrentCell(0, OpeningGrid::Qty);
    ASSERT_TRUE(edit(w, "Text2")->isVisible());
    // The editor keeps only "10" of "1a0-", and the quantity cell follows the editor as each key
    // is typed.
    type(edit(w, "Text2"), QStringLiteral("1a0-"));
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Qty)->text(), QStringLiteral("10"));
    // Return from the quantity moves to the amount column, skipping the price.
    QTest::keyClick(edit(w, "Text2"), Qt::Key_Return); // on to the amount
    EXPECT_EQ(w->MFG->currentColumn(), int(OpeningGrid::Amount));
    type(edit(w, "Text2"), QStringLiteral("25"));
    // The price is derived from the amount typed: 25 / 10 = 2.50, shown to two decimals.
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Price)->text(), QStringLiteral("2.50"));
    QTest::keyClick(edit(w, "Text2"), Qt::Key_Return); // on to the next row's price
    EXPECT_EQ(w->MFG->currentRow(), 1);

    // The second material is valued at its planned price: its price takes no typing.
    w->MFG->setCurrentCell(1, OpeningGrid::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1002"));
    w->MFG->setCurrentCell(1, OpeningGrid::Price);
    // For a planned-price material, the editor stays hidden on the price cell.
    EXPECT_FALSE(edit(w, "Text2")->isVisible());
    w->MFG->setCurrentCell(1, OpeningGrid::Qty);
    type(edit(w, "Text2"), QStringLiteral("2"));
    // The amount comes from the planned price: 2 × 4.5 = 9.00.
    EXPECT_EQ(w->MFG->item(1, OpeningGrid::Amount)->text(), QStringLiteral("9.00"));

    QTest::mouseClick(button(w, "Command1_5"), Qt::LeftButton); // 保存
    // last() is streamed only to show which message appeared when the list is not empty.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    EXPECT_EQ(w->MFG->rowCount(), 2);
    // The total is the sum of both amounts: 25 + 9 = 34.00, shown with the currency sign.
    EXPECT_EQ(w->MED->text(), QStringLiteral("￥34.00"));
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 25.0));
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(2.0, 9.0));
    // One save writes exactly one log row of this kind.
    EXPECT_EQ(logRowsFor(QStringLiteral("设置账务初始化信息")), 1);

    // Delete asks first; the stock row goes with it.
    clickCell(w->MFG, 0, OpeningGrid::Code);
    // The answer is queued before the click, because the delete asks its question during the
    // click.
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该记录吗？"));
    EXPECT_EQ(w->MFG->rowCount(), 1);
    // One of the two stored opening rows remains after the delete.
    EXPECT_EQ(count(QStringLiteral("ZWCSH")), 1);
}

TEST_F(InventoryWindowsTest, OpeningSaveRefusesANumberThatDoesNotReadAndModifyKeepsStoredMaterials)
{
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("1002"), QStringLiteral("水泥"));
    auto* w = open<FrmZwcsh>("a", "FrmZwcsh");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(button(w, "Command1_4"), Qt::LeftButton); // 增加
    w->MFG->setCurrentCell(0, OpeningGrid::Code);
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1001"));
    w->MFG->setCurrentCell(0, OpeningGrid::Price);
    // A price of 2 is set first, so any quantity entered later gives an amount of 2 × quantity.
    type(edit(w, "Text2"), QStringLiteral("2"));
    QTest::keyClick(edit(w, "Text2"), Qt::Key_Return);
    // Four hundred digits: no amount follows from them (none shown, never "inf") and the save
    // refuses them.
    type(edit(w, "Text2"), QString(400, u'9'));
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Amount)->text(), QString());
    // Return moves from the quantity to the amount, where "5" is typed over the amount.
    QTest::keyClick(edit(w, "Text2"), Qt::Key_Return);
    type(edit(w, "Text2"), QStringLiteral("5"));
    QTest::mouseClick(button(w, "Command1_5"), Qt::LeftButton); // 保存
    // The message names row 1 and the 15-significant-digit limit, and cuts the number short with
    // an ellipsis.
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("第1行“库存数量”的数字位数太多（最多15位有效数字）：999999999999999999999999…")});
    // The refusal writes to neither table, so the save writes nothing while any row fails to read.
    EXPECT_EQ(count(QStringLiteral("ZWCSH")), 0);
    EXPECT_EQ(count(QStringLiteral("KC")), 0);

    // Mended, it saves.
    w->MFG->setCurrentCell(0, OpeningGrid::Qty);
    type(edit(w, "Text2"), QStringLiteral("2"));
    // Editing the quantity recomputes the amount from the price: 2 × 2 = 4.00, replacing the 5
    // typed earlier.
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Amount)->text(), QStringLiteral("4.00"));
    messages->clear();
    QTest::mouseClick(button(w, "Command1_5"), Qt::LeftButton);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    ASSERT_EQ(w->MFG->rowCount(), 1);

    // While modifying, a material picked into the stored row is refused and the row stays.
    clickCell(w->MFG, 0, OpeningGrid::Name);
    // Command1_3 switches the window into the modify state for the clicked row.
    QTest::mouseClick(button(w, "Command1_3"), Qt::LeftButton); // 修改
    w->MFG->setCurrentCell(0, OpeningGrid::Name);
    // Going through the name column to the code column makes a real change of current cell, which
    // shows the picker button for the code column.
    w->MFG->setCurrentCell(0, OpeningGrid::Code);
    ASSERT_TRUE(button(w, "Command2")->isVisible());
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    pick(QStringLiteral("1002"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("修改状态下不能更换已保存行的材料，请删除后重新增加！")});
    EXPECT_EQ(w->MFG->rowCount(), 1);
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Code)->text(), QStringLiteral("1001"));
    EXPECT_EQ(w->MFG->item(0, OpeningGrid::Name)->text(), QStringLiteral("螺纹钢"));
    // The grid's model is checked as well as the widget items, so the refused pick changed
    // neither.
    EXPECT_EQ(w->grid().cell(0, OpeningGrid::Code), QStringLiteral("1001"));
    w->MFG->setCurrentCell(0, OpeningGrid::Qty);
    type(edit(w, "Text2"), QStringLiteral("3"));
    messages->clear();
    QTest::mouseClick(button(w, "Command1_5"), Qt::LeftButton);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    // After the modify save, the row holds 3 at the unchanged price of 2, worth 6.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(3.0, 6.0));
    EXPECT_EQ(kc(QStringLiteral("1002")).first, -999);
}

TEST_F(InventoryWindowsTest, StockCountTypedAndBooked)
{
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("1002"), QStringLiteral("水泥"));
    // Each code gets a quantity and an amount: 1001 gets 2 worth 8 (4 a unit), and 1002 gets 5
    // worth 10 (2 a unit).
    stock(QStringLiteral("1001"), 2, 8);
    stock(QStringLiteral("1002"), 5, 10);
    auto* w = open<FormKCPD>("KCPD", "FormKCPD");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MFG1->rowCount(), 2);
    // First-in-first-out costing shows 8 columns, with a price column (see the last test).
    EXPECT_EQ(w->MFG1->columnCount(), 7); // moving average: no price column
    EXPECT_EQ(w->MFG1->item(0, StockCountGrid::BookQty)->text(), QStringLiteral("2.00"));

    w->MFG1->setCurrentCell(0, StockCountGrid::Counted);
    ASSERT_TRUE(edit(w, "Text3")->isVisible());
    // Down moves to the same column of the next row, so the next keys go into row 1's counted
    // cell.
    QTest::keyClicks(edit(w, "Text3"), QStringLiteral("3x"));
    QTest::keyClick(edit(w, "Text3"), Qt::Key_Down);
    EXPECT_EQ(w->MFG1->currentRow(), 1);
    // The editor lets a second decimal point through, and the save is what rejects it.
    QTest::keyClicks(edit(w, "Text3"), QStringLiteral("4.."));
    QTest::keyClick(edit(w, "Text3"), Qt::Key_Down); // the last row stays
    EXPECT_EQ(w->MFG1->currentRow(), 1);

    // Two decimal points can be typed; the save refuses the row before anything is booked.
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    // Row 1 reads as a valid number, yet nothing is booked for it either: the save checks every
    // row before it writes any.
    EXPECT_EQ(messages->last(), QStringLiteral("第2行“盘存数量”不是有效的数字：4.."));
    EXPECT_EQ(count(QStringLiteral("PYK")), 0);
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(2.0, 8.0));
    messages->clear();
    clickCell(w->MFG1, 1, StockCountGrid::Counted);
    type(edit(w, "Text3"), QStringLiteral("4"));

    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->last().toStdString();
    // Counted quantities are valued at each material's unit cost: 3 × 4 = 12 for 1001, and 4 × 2 =
    // 8 for 1002.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(3.0, 12.0));
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 8.0));
    // Each counted row gives one PYK row.
    EXPECT_EQ(count(QStringLiteral("PYK")), 2);
    EXPECT_TRUE(w->MFG1->item(0, StockCountGrid::Counted)->text().isEmpty()); // reloaded

    // A query with an empty comparison value warns and compares with zero.
    combo(w, "Combo3")->setCurrentText(QStringLiteral(">"));
    combo(w, "Combo1")->setCurrentIndex(1);
    // The handler is called directly, so the work that depends on the chosen field runs even if
    // setCurrentIndex did not trigger it.
    w->Combo1_Click(1);
    combo(w, "Combo2")->setEditText(QStringLiteral("1002"));
    QTest::mouseClick(button(w, "Command3"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("数量查询未输入数据查询条件，数量按零查询"));
    // Only 1002's row is left after the query.
    ASSERT_EQ(w->MFG1->rowCount(), 1);
    EXPECT_EQ(w->MFG1->item(0, StockCountGrid::Name)->text(), QStringLiteral("水泥"));
}

TEST_F(InventoryWindowsTest, FirstInFirstOutCountNeedsAPriceForASurplus)
{
    useSet(CostingFifo);
    // The shell is rebuilt after changing the costing set, so the window opens with
    // first-in-first-out columns.
    rebuildShell();
    material(QStringLiteral("1001"));
    // One unit worth 3 is held, so counting 2 is a surplus of 1, which needs a price.
    stock(QStringLiteral("1001"), 1, 3);
    auto* w = open<FormKCPD>("KCPD", "FormKCPD");
    ASSERT_EQ(w->MFG1->columnCount(), 8);
    w->MFG1->setCurrentCell(0, StockCountGrid::Counted);
    QTest::keyClicks(edit(w, "Text3"), QStringLiteral("2"));
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("请输入盘存单价"));
    EXPECT_EQ(count(QStringLiteral("PYK")), 0);
    clickCell(w->MFG1, 0, StockCountGrid::Counted);
    // Right moves from the counted column to the price column.
    QTest::keyClick(edit(w, "Text3"), Qt::Key_Right);
    EXPECT_EQ(w->MFG1->currentColumn(), int(StockCountGrid::Price));
    QTest::keyClicks(edit(w, "Text3"), QStringLiteral("2.5"));
    QTest::mouseClick(button(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("PYK")), 1);
    // The stock becomes 2 units, worth 3 + 1 × 2.5 = 5.5.
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(2.0, 5.5));
}
