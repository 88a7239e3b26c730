#include "platform/FlexGrid.h"
#include "registers/FormCLXZCT.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "RegistersFixture.h"

#include <QHeaderView>
#include <QPushButton>

using namespace morvane;
using namespace morvane::test;

namespace {
// The issue entry window's lines grid: 13 columns, one empty line current.
struct IssueCaller {
    IssueCaller()
    {
        window = std::make_unique<QWidget>();
        grid = new QTableWidget(1, 13, window.get());
        grid->setCurrentCell(0, 1);
        target = std::make_unique<TableLineTarget>(grid, nullptr, nullptr);
    }
    QString cell(int r, int c) const { return grid->item(r, c) ? grid->item(r, c)->text() : QString(); }
    std::unique_ptr<QWidget> window;
    QTableWidget* grid;
    std::unique_ptr<TableLineTarget> target;
};
} // namespace

class StockPickerTest : public RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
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
    std::unique_ptr<FormCLXZCT> openPicker()
    {
        auto p = std::make_unique<FormCLXZCT>(*shell);
        p->show();
        return p;
    }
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
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "2001", "3001"}));
    EXPECT_EQ(flexGrid(p, "MFG1")->text(0, 1), QStringLiteral("螺纹钢")); // trimmed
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
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1001", "1002", "1203", "1204", "2001", "3001"}));
    EXPECT_TRUE(flexGrid(p, "MFG1")->text(3, 5).isEmpty());
    EXPECT_TRUE(flexGrid(p, "MFG1")->text(3, 6).isEmpty());

    combo(p, "Combo1")->setCurrentIndex(1);
    EXPECT_TRUE(combo(p, "Combo2")->isEnabled());
    EXPECT_EQ(comboItems(*combo(p, "Combo2")), (QStringList{"1001", "1002", "1203", "1204", "2001", "3001"}));
    search(*p, 1, QStringLiteral(" 12 ")); // blanks around the text are dropped
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), (QStringList{"1203", "1204"}));

    combo(p, "Combo1")->setCurrentIndex(2);
    EXPECT_EQ(comboItems(*combo(p, "Combo2")).first(), QStringLiteral("螺纹钢"));
    EXPECT_TRUE(combo(p, "Combo2")->currentText().isEmpty());
    search(*p, 2, QStringLiteral("角"));
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), QStringList{"1203"});
    search(*p, 2, QStringLiteral("钢"));
    EXPECT_TRUE(gridColumn(*flexGrid(p, "MFG1"), 0).isEmpty());
    search(*p, 2, QString());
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
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0).size(), 3) << "no search yet";
    EXPECT_TRUE(button(p, "Command1")->hasFocus());
    QTest::keyClick(button(p, "Command1"), Qt::Key_Return);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), QStringList{"2001"});
}

TEST_F(StockPickerTest, StockAtOrBelowZeroIsRefused)
{
    IssueCaller caller;
    Pickers::of(*shell).attachStockLine(StockCaller::IssueEntry, caller.window.get(), caller.target.get());
    session->StockPickCaller = StockCaller::IssueEntry;
    auto p = openPicker();
    search(*p, 0, {});
    // 1002 has no quantity, 1204 no stock row, 2001 negative stock, 3001 0.004 shows as 0.00.
    for (int row : {1, 3, 4, 5}) {
        messages->clear();
        doubleClickRow(*flexGrid(p, "MFG1"), row);
        ASSERT_EQ(messages->shown().size(), 1u) << row;
        EXPECT_EQ(messages->last(), QStringLiteral("材料的库存数量小于或等于零！不能出库"));
        EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
        EXPECT_TRUE(caller.cell(0, 1).isEmpty()) << row;
    }
    // The material query window's value gets the same refusal and otherwise nothing.
    session->StockPickCaller = StockCaller::MaterialQuery;
    messages->clear();
    doubleClickRow(*flexGrid(p, "MFG1"), 4);
    EXPECT_EQ(messages->texts(), QStringList{"材料的库存数量小于或等于零！不能出库"});
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(caller.cell(0, 1).isEmpty());
}

TEST_F(StockPickerTest, PicksFillConsecutiveIssueLinesAndThePickerStays)
{
    material(QStringLiteral("4001"), QStringLiteral("石子"));
    stock(QStringLiteral("4001"), 10, 250);
    IssueCaller caller;
    Pickers::of(*shell).attachStockLine(StockCaller::IssueEntry, caller.window.get(), caller.target.get());
    session->StockPickCaller = StockCaller::IssueEntry;
    auto p = openPicker();
    // A double-click before any row is chosen picks nothing: the list opens with none chosen.
    p->Command3_Click();
    EXPECT_TRUE(caller.cell(0, 1).isEmpty());

    for (int row : {0, 3, 0})
        doubleClickRow(*flexGrid(p, "MFG1"), row);
    EXPECT_EQ(gridColumn(*caller.grid, 1), (QStringList{"1001", "4001", "1001", ""}));
    EXPECT_EQ(caller.grid->currentRow(), 3);
    EXPECT_EQ(caller.cell(0, 2), QStringLiteral("螺纹钢"));
    EXPECT_EQ(caller.cell(0, 6), QStringLiteral("33.33"));
    EXPECT_EQ(caller.cell(0, 7), QStringLiteral("3.00"));
    EXPECT_EQ(caller.cell(0, 8), QStringLiteral("100.00"));
    EXPECT_EQ(caller.cell(1, 6), QStringLiteral("25.00"));
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(messages->shown().empty());

    // Picked onto a filled line the material is replaced, the issue quantity kept.
    caller.grid->setCurrentCell(1, 1);
    caller.grid->setItem(1, 9, new QTableWidgetItem(QStringLiteral("2.00")));
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(caller.cell(1, 1), QStringLiteral("1001"));
    EXPECT_EQ(caller.cell(1, 9), QStringLiteral("2.00"));
    EXPECT_EQ(caller.grid->rowCount(), 4);
    EXPECT_EQ(caller.grid->currentRow(), 1);
}

TEST_F(StockPickerTest, ThePriceIsTheAverageOfTheShownTexts)
{
    // Under the pattern "0" a stock of 2.6 worth 10 shows as 3 and 10.00: the issue line gets
    // 10.00 / 3, not the stored average 3.85.
    session->QtyFormat = QStringLiteral("0");
    material(QStringLiteral("4001"), QStringLiteral("石子"));
    stock(QStringLiteral("4001"), 2.6, 10);
    IssueCaller caller;
    Pickers::of(*shell).attachStockLine(StockCaller::IssueEntry, caller.window.get(), caller.target.get());
    session->StockPickCaller = StockCaller::IssueEntry;
    auto p = openPicker();
    search(*p, 1, QStringLiteral("4001"));
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(caller.cell(0, 1), QStringLiteral("4001"));
    EXPECT_EQ(caller.cell(0, 7), QStringLiteral("3"));
    EXPECT_EQ(caller.cell(0, 8), QStringLiteral("10.00"));
    EXPECT_EQ(caller.cell(0, 6), QStringLiteral("3.33"));
}

TEST_F(StockPickerTest, FirstInFirstOutLeavesThePriceAlone)
{
    useSet(CostingFifo);
    fill();
    IssueCaller caller;
    Pickers::of(*shell).attachStockLine(StockCaller::IssueEntry, caller.window.get(), caller.target.get());
    session->StockPickCaller = StockCaller::IssueEntry;
    auto p = openPicker();
    doubleClickRow(*flexGrid(p, "MFG1"), 0);
    EXPECT_EQ(caller.cell(0, 1), QStringLiteral("1001"));
    EXPECT_EQ(caller.cell(0, 7), QStringLiteral("3.00"));
    EXPECT_TRUE(caller.cell(0, 6).isEmpty());
}

TEST_F(StockPickerTest, HeaderClickSortsWhileNoRowIsChosen)
{
    auto p = openPicker();
    search(*p, 0, {});
    emit flexGrid(p, "MFG1")->horizontalHeader()->sectionClicked(5);
    // Generic order: the quantities as numbers, the empty cell after them.
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 5), (QStringList{"-2.00", "0.00", "0.00", "3.00", "4.00", ""}));
    flexGrid(p, "MFG1")->selectRow(2);
    const QStringList before = gridColumn(*flexGrid(p, "MFG1"), 0);
    emit flexGrid(p, "MFG1")->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(gridColumn(*flexGrid(p, "MFG1"), 0), before);
}
