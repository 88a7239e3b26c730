/*
 * Tests the stock count grid: how arrow keys move between the editable cells, what loaded lines
 * show, what lines() returns after typing, how check() reports the first typed count or price it
 * cannot read, and that the grid reads numbers exactly as StockCountBook does. Each loaded line is
 * code, name, specification, unit, book quantity and book amount. The constructor takes a flag and
 * two patterns: the second formats amounts and the third quantities. With the flag false there are
 * seven columns and the price cell is not editable.
 */
#include "inventory/StockCountGrid.h"

#include <gtest/gtest.h>

using namespace morvane;
using SG = StockCountGrid;

// Each case starts at a cell, presses one key and expects the cell the grid moves to. Up on the
// first row and Down on the last row stay put. Down in the price column also stays where it is,
// unlike Down in the count column.
TEST(StockCountGrid, ArrowKeysMoveBetweenTheCountCells)
{
    SG fifo(true, QStringLiteral("0.00"), QStringLiteral("0.00"));
    fifo.load({{"1", "甲", "", "吨", 1, 2}, {"2", "乙", "", "吨", 3, 4}, {"3", "丙", "", "吨", 0, 0}});
    struct Case {
        int row, column, key, toRow, toColumn;
    };
    const Case cases[] = {
        {0, SG::Counted, Qt::Key_Down, 1, SG::Counted}, {2, SG::Counted, Qt::Key_Down, 2, SG::Counted},
        {1, SG::Counted, Qt::Key_Up, 0, SG::Counted},   {0, SG::Counted, Qt::Key_Up, 0, SG::Counted},
        {1, SG::Counted, Qt::Key_Right, 1, SG::Price},  {1, SG::Price, Qt::Key_Left, 1, SG::Counted},
        {1, SG::Price, Qt::Key_Down, 1, SG::Price},
    };
    // The streamed row and column name the starting cell when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(fifo.move(c.row, c.column, c.key), std::make_pair(c.toRow, c.toColumn)) << c.row << "," << c.column;

    // With the flag false, Right from the count cell goes nowhere, because there is no editable
    // price cell to reach.
    SG average(false, QStringLiteral("0.00"), QStringLiteral("0.00"));
    average.load({{"1", "甲", "", "吨", 1, 2}});
    EXPECT_EQ(average.columnCount(), 7);
    EXPECT_EQ(average.move(0, SG::Counted, Qt::Key_Right), std::make_pair(0, int(SG::Counted)));
    EXPECT_FALSE(average.editable(0, SG::Price));
}

// The quantity pattern "0" shows the book quantity 12.4 as 12. The line carries that shown text,
// not the raw value.
TEST(StockCountGrid, LinesCarryTheShownBookQuantityAndWhatWasTyped)
{
    SG g(true, QStringLiteral("0.00"), QStringLiteral("0"));
    g.load({{"1001", "甲", "Φ8", "吨", 12.4, 30}});
    EXPECT_EQ(g.cell(0, SG::BookQty), QStringLiteral("12"));
    EXPECT_EQ(g.cell(0, SG::BookAmount), QStringLiteral("30.00"));
    g.setCell(0, SG::Counted, QStringLiteral("14"));
    g.setCell(0, SG::Price, QStringLiteral("2.5"));
    // Setting a non-typing column is ignored, so the line keeps the loaded name.
    g.setCell(0, SG::Name, QStringLiteral("改名")); // not a cell the user types in
    const auto lines = g.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].bookQtyShown, QStringLiteral("12"));
    EXPECT_EQ(lines[0].countedText, QStringLiteral("14"));
    EXPECT_EQ(lines[0].priceText, QStringLiteral("2.5"));
    EXPECT_EQ(lines[0].name, QStringLiteral("甲"));
}

// The cases run in order on one grid, so each typed text stays in place for the cases after it.
// The refusal names the row counted from 1: grid row 1 is reported as row 2.
TEST(StockCountGrid, TypedCountsAndPricesAreReadBeforeBooking)
{
    SG g(true, QStringLiteral("0.00"), QStringLiteral("0.00"));
    g.load({{"1", "甲", "", "吨", 1, 2}, {"2", "乙", "", "吨", 3, 4}, {"3", "丙", "", "吨", 0, 0}});
    // A grid with nothing counted gives no refusal; check() returns an empty optional.
    EXPECT_FALSE(g.check()); // nothing counted
    struct Case {
        int row, column;
        QString text;
        // A refusal only has to start with this text, so the message may go on after it.
        QString refusal; // empty: accepted
    };
    // A price typed on row 2 is ignored while that row has no count. It is refused only once the
    // count "4" makes the row's price count as well. Clearing the price then clears the refusal.
    const Case cases[] = {
        {1, SG::Counted, QStringLiteral("1.2.3"), QStringLiteral("第2行“盘存数量”不是有效的数字：1.2.3")},
        {1, SG::Counted, QStringLiteral("１２.５"), {}}, // full-width digits as an input method types them
        {2, SG::Price, QStringLiteral("2..5"), {}},      // a price on a row without a count is not read
        {2, SG::Counted, QStringLiteral("1") + QString(400, u'0'), QStringLiteral("第3行“盘存数量”的数字位数太多")},
        {2, SG::Counted, QStringLiteral("4"), QStringLiteral("第3行“盘存单价”不是有效的数字：2..5")},
        {2, SG::Price, QString(), {}},
    };
    for (const Case& c : cases) {
        g.setCell(c.row, c.column, c.text);
        const auto refusal = g.check();
        if (c.refusal.isEmpty())
            EXPECT_FALSE(refusal) << c.text.toStdString() << ": " << refusal.value_or(QString()).toStdString();
        else
            EXPECT_TRUE(refusal && refusal->startsWith(c.refusal)) << c.text.toStdString() << ": "
                                                                   << refusal.value_or(QString()).toStdString();
    }
    // A line's row number is 1-based, so the third grid row reports 3.
    EXPECT_EQ(g.lines()[2].row, 3);
}

// Every text goes into both the count and the price cell. Each cell's grid reading is then
// compared field by field with the book's reading of the same line. The texts cover empty, blank,
// negative, double-dotted, exponent, full-width, very long and plain input.
TEST(StockCountGrid, TheGridReadsACountAndAPriceAsTheBookDoes)
{
    SG g(true, QStringLiteral("0.00"), QStringLiteral("0.00"));
    g.load({{"1", "甲", "", "吨", 1, 2}});
    for (const QString& text : {QString(), QStringLiteral(" "), QStringLiteral("-1"), QStringLiteral("1.2.3"),
                                QStringLiteral("1e5"), QStringLiteral("１２"), QStringLiteral("100000000000"),
                                QStringLiteral("1") + QString(20, u'0'), QStringLiteral("2.5")}) {
        g.setCell(0, SG::Counted, text);
        g.setCell(0, SG::Price, text);
        const CountLine line = g.lines()[0];
        for (const auto& [grid, book] : {std::pair{g.number(0, SG::Counted), StockCountBook::readCount(line)},
                                         std::pair{g.number(0, SG::Price), StockCountBook::readPrice(line)}}) {
            EXPECT_EQ(grid.ok, book.ok) << text.toStdString();
            EXPECT_EQ(grid.empty, book.empty) << text.toStdString();
            EXPECT_EQ(grid.value, book.value) << text.toStdString();
            EXPECT_EQ(grid.message, book.message) << text.toStdString();
        }
    }
}
