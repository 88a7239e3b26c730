/*
 * Tests the stock picker FormCLXZCT, built directly on the shell without the main window. fill()
 * seeds six leaf materials, five of them with stock rows chosen to hit each listing rule. The grid
 * opens with only the materials whose stock quantity and amount are both nonzero. Combo1 picks a
 * search mode, Combo2 holds its text and Command1_Click runs the search. openFor() binds a caller
 * window and a hand-over callback: a double-click on a row refuses stock at or below zero,
 * otherwise it passes a PickedMaterial to the callback and shows any refusal the callback returns.
 */
#include "platform/FlexGrid.h"
#include "registers/FormCLXZCT.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "RegistersFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QWidget>

using namespace morvane;
using namespace morvane::test;

namespace {
// A caller that keeps what the picker hands it.
struct IssueCaller {
    // Builds a callback that records each picked material and accepts it, because an empty
    // PickReply carries no refusal text.
    MaterialHandOver handOver()
    {
        return [this](const PickedMaterial& m) {
            got.push_back(m);
            return PickReply{};
        };
    }
    // Serves as the caller window; destroying it is what tells the picker that its caller is gone.
    QWidget window;
    std::vector<PickedMaterial> got;
};
} // namespace

class StockPickerTest : public RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        // Stops if the base setup failed, so fill() never writes to a database that is not open.
        if (HasFatalFailure())
            return;
        fill();
    }
    void fill()
    {
        material(QStringLiteral("1001"), QStringLiteral(" 螺纹钢 "), QStringLiteral("Φ12"), QStringLiteral("吨"), 3500.0);
        material(QStringLiteral("1002"), QStringLiteral("圆钢"));
        material(QStringLiteral("1203"), QStringLiteral("角钢"));
        material(QStringLiteral("1204"), QStringLiteral("槽钢"));
        material(QStringLiteral("2001"), QStringLiteral("水泥"));
        material(QStringLiteral("3001"), QStringLiteral("黄砂"));
        stock(QStringLiteral("1001"), 3, 100);
        stock(QStringLiteral("1002"), 0, 50);   // no quantity: not listed at opening
        stock(QStringLiteral("1203"), 4, 0);    // no amount: not listed at opening
        stock(QStringLiteral("2001"), -2, -40); // negative stock is listed
        stock(QStringLiteral("3001"), 0.004, 1);
    }
    // The test owns the picker and shows it directly, since this fixture has no main window.
    std::unique_ptr<FormCLXZCT> openPicker()
    {
        auto p = std::make_unique<FormCLXZCT>(*shell);
        p->show();
        return p;
    }
    // Selects the mode by index, puts the text in the editable combo, then calls the search slot
    // without a click.
    void search(FormCLXZCT& p, int mode, const QString& text)
    {
        combo(p, "Combo1")->setCurrentIndex(mode);
        combo(p, "Combo2")->setEditText(text);
        p.Command1_Click();
    }
};

TEST_F(StockPickerTest, OpeningListsTheMaterialsWithStockAndAmount)
{
    auto p = openPicker();
    EXPECT_EQ(p->windowTitle(), QStringLiteral("出库材料选择"));
    // Opening lists 1001, 2001 and 3001: 1002 has no quantity, 1203 has no amount and 1204 has no
    // stock row.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "2001", "3001"}));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 1), QStringLiteral("螺纹钢")); // trimmed
    // Column 4 holds the planned price, 5 the quantity, 6 the amount, 7 the conversion unit and 8
    // the factor; columns 7 to 10 are hidden.
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 4), QStringLiteral("3500.00"));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 5), QStringLiteral("3.00"));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 6), QStringLiteral("100.00"));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 7), QStringLiteral("千克"));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 8), QStringLiteral("1000"));
    for (int hidden : {7, 8, 9, 10})
        EXPECT_TRUE(flexGrid(p, "MFG1")->isColumnHidden(hidden)) << hidden;
    EXPECT_EQ(combo(p, "Combo1")->currentText(), QStringLiteral("无条件进行查询"));
    EXPECT_FALSE(combo(p, "Combo2")->isEnabled());
    EXPECT_TRUE(combo(p, "Combo2")->currentText().isEmpty());
}

TEST_F(StockPickerTest, SearchListsLeafMaterialsWithAndWithoutStock)
{
    auto p = openPicker();
    search(*p, 0, {});
    // Mode 0 lists all six leaf materials, whether or not they have stock.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "1002", "1203", "1204", "2001", "3001"}));
    // Row 3 is 1204, which has no stock row, so its quantity and amount cells stay empty.
    EXPECT_TRUE(flexGrid(p, "MFG1")->text(3, 5).isEmpty());
    EXPECT_TRUE(flexGrid(p, "MFG1")->text(3, 6).isEmpty());

    combo(p, "Combo1")->setCurrentIndex(1);
    // The code mode enables Combo2 and offers every code in it.
    EXPECT_TRUE(combo(p, "Combo2")->isEnabled());
    EXPECT_EQ(comboItems(*combo(p, "Combo2")), (QStringList{"1001", "1002", "1203", "1204", "2001", "3001"}));
    search(*p, 1, QStringLiteral(" 12 ")); // blanks around the text are dropped
    // The trimmed text "12" matches codes from their start, so only 1203 and 1204 are listed.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1203", "1204"}));

    combo(p, "Combo1")->setCurrentIndex(2);
    // The name mode offers the trimmed names and clears the search text.
    EXPECT_EQ(comboItems(*combo(p, "Combo2")).first(), QStringLiteral("螺纹钢"));
    EXPECT_TRUE(combo(p, "Combo2")->currentText().isEmpty());
    search(*p, 2, QStringLiteral("角"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), QStringList{"1203"});
    // "钢" appears in four names but at the start of none, so the name search, which also matches
    // from the start, finds nothing.
    search(*p, 2, QStringLiteral("钢"));
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG1"), 0).isEmpty());
    search(*p, 2, QString());
    // An empty name lists all six materials.
    EXPECT_EQ(flexGrid(p, "MFG1")->rowCount(), 6);
}

TEST_F(StockPickerTest, EnterInTheSearchBoxOnlyMovesToTheSearchButton)
{
    auto p = openPicker();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.get()));
    combo(p, "Combo1")->setCurrentIndex(1);
    combo(p, "Combo2")->setEditText(QStringLiteral("20"));
    combo(p, "Combo2")->lineEdit()->setFocus();
    QTest::keyClick(combo(p, "Combo2")->lineEdit(), Qt::Key_Return);
    // Return in the search box only moves the focus, so the three rows from opening are still
    // listed.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0).size(), 3) << "no search yet";
    EXPECT_TRUE(button(p, "Command1")->hasFocus());
    QTest::keyClick(button(p, "Command1"), Qt::Key_Return);
    // Return on the focused search button runs the code search, and "20" matches only 2001.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), QStringList{"2001"});
}

TEST_F(StockPickerTest, StockAtOrBelowZeroIsRefused)
{
    IssueCaller caller;
    auto p = openPicker();
    p->openFor(&caller.window, caller.handOver());
    search(*p, 0, {});
    // 1002 has no quantity, 1204 no stock row, 2001 negative stock, 3001 0.004 shows as 0.00.
    for (int row : {1, 3, 4, 5}) {
        messages->clear();
        doubleClickRow(*flexGrid(p, "MFG1"), row);
        ASSERT_EQ(messages->shown().size(), 1u) << row;
        EXPECT_EQ(messages->last(), QStringLiteral("材料的库存数量小于或等于零！不能出库"));
        EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
    }
    EXPECT_TRUE(caller.got.empty());
    // Opened by name alone (the material query) it gets the same refusal and otherwise hands
    // nothing to anyone, not even to an earlier caller.
    p->reopened({});
    // Reopening with no caller drops the earlier one.
    EXPECT_EQ(p->caller(), nullptr);
    messages->clear();
    doubleClickRow(*flexGrid(p, "MFG1"), 4);
    EXPECT_EQ(messages->texts(), QStringList{"材料的库存数量小于或等于零！不能出库"});
    // Row 0 has stock, yet with no caller the double-click hands nothing on and shows nothing.
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(caller.got.empty());
}

TEST_F(StockPickerTest, APickHandsTheMaterialWithItsStockAsShownAndThePickerStays)
{
    // Under the pattern "0" a stock of 2.6 worth 10 shows as 3 and 10.00: the hand-over carries
    // the shown figures, not the stored ones.
    session->QtyFormat = QStringLiteral("0");
    material(QStringLiteral("4001"), QStringLiteral("石子"));
    stock(QStringLiteral("4001"), 2.6, 10);
    IssueCaller caller;
    auto p = openPicker();
    p->openFor(&caller.window, caller.handOver());
    EXPECT_EQ(p->caller(), &caller.window);
    // 确认 before any row is chosen picks nothing: the list opens with none chosen.
    p->Command3_Click();
    EXPECT_TRUE(caller.got.empty());

    // The first pick is 1001 from the opening list; a code search then lists 4001 alone at row 0
    // for the second pick.
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    search(*p, 1, QStringLiteral("4001"));
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    ASSERT_EQ(caller.got.size(), 2u);
    const PickedMaterial& rebar = caller.got[0];
    EXPECT_EQ(rebar.line.code, QStringLiteral("1001"));
    EXPECT_EQ(rebar.line.name, QStringLiteral("螺纹钢")); // trimmed as listed
    EXPECT_EQ(rebar.line.specification, QStringLiteral("Φ12"));
    EXPECT_EQ(rebar.line.unit, QStringLiteral("吨"));
    EXPECT_TRUE(rebar.hasPlannedPrice);
    EXPECT_DOUBLE_EQ(rebar.line.plannedPrice, 3500);
    EXPECT_EQ(rebar.conversionUnit, QStringLiteral("千克"));
    EXPECT_EQ(rebar.conversionFactor, QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(rebar.shownStockQty, 3);
    EXPECT_DOUBLE_EQ(rebar.shownStockAmount, 100);
    EXPECT_EQ(caller.got[1].line.code, QStringLiteral("4001"));
    // 2.6 is handed over as 3 because the format "0" shows it that way.
    EXPECT_DOUBLE_EQ(caller.got[1].shownStockQty, 3);
    EXPECT_DOUBLE_EQ(caller.got[1].shownStockAmount, 10);
    // A pick leaves the picker open and shows no message.
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(messages->shown().empty());

    // The caller's refusal is told under its title; a closed caller gets nothing.
    p->openFor(&caller.window, [](const PickedMaterial&) { return PickReply{QStringLiteral("不行"), QStringLiteral("提示窗口")}; });
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(messages->texts(), QStringList{"不行"});
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
    {
        // This caller's window is destroyed at the end of the block, so the following pick reaches
        // nobody and caller.got keeps its two entries.
        IssueCaller gone;
        p->openFor(&gone.window, caller.handOver());
    }
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(caller.got.size(), 2u);
}

TEST_F(StockPickerTest, HeaderClickSortsWhileNoRowIsChosen)
{
    auto p = openPicker();
    search(*p, 0, {});
    // Sorting column 5 orders the quantities by number and puts the empty cell of 1204 last: -2,
    // 0, 0.004 shown as 0.00, 3, 4.
    emit flexGrid(p, "MFG1")->horizontalHeader()->sectionClicked(5);
    // Generic order: the quantities as numbers, the empty cell after them.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 5), (QStringList{"-2.00", "0.00", "0.00", "3.00", "4.00", ""}));
    flexGrid(p, "MFG1")->selectRow(2);
    const QStringList before = gridColumn(*flexGrid(p, "MFG1"), 0);
    // Once a row is selected, a header click leaves the order unchanged.
    emit flexGrid(p, "MFG1")->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), before);
}
