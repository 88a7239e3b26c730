/*
 * Tests a table widget whose rows each carry a key beside their cell texts. Columns are set first
 * with setColumns (title, width, alignment, sort kind), and a zero width hides a column. Rows are
 * then appended one at a time with addRow or together with addRows. They are sorted by a header
 * click, by sortByColumn or by sortRows with an explicit mode. Keys, the current record and the
 * chosen row must follow their rows through every sort. Only selectRow or selectKey makes a
 * choice; a current cell alone does not, and clearChoice and clearRows drop it.
 */
#include "platform/FlexGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

using namespace morvane;

namespace {
// Reads column c top to bottom so a whole column can be compared with one expected list.
QStringList column(const FlexGrid& g, int c)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.text(r, c);
    return out;
}
} // namespace

TEST(FlexGrid, RowsKeepTheirKeyThroughSorting)
{
    FlexGrid g;
    // The untitled zero-width first column holds no data and is hidden. Column 1 sorts as numbers
    // and column 2 as text.
    g.setColumns({{QString(), 0}, {QStringLiteral("编号"), 1200, Qt::AlignLeft, SortKind::Number},
                  {QStringLiteral("名称"), 2000, Qt::AlignLeft, SortKind::Text}});
    EXPECT_TRUE(g.isColumnHidden(0));
    g.addRow({"", "1002", "b"}, 12);
    g.addRow({"", "999", "A"}, 11);
    g.addRow({"", "x", "c"}, 13);
    g.selectKey(12);

    // Number sorting puts "x", which has no number, first, and puts 999 before 1002, although text
    // order would put "1002" before "999".
    g.sortByColumn(1);
    EXPECT_EQ(column(g, 1), (QStringList{"x", "999", "1002"}));
    EXPECT_EQ(g.rowKey(0), QVariant(13));
    EXPECT_EQ(g.currentKey(), QVariant(12)); // the current record stays current
    // A second sort on the same column reverses the order.
    g.sortByColumn(1);
    EXPECT_EQ(column(g, 1), (QStringList{"1002", "999", "x"}));
    g.sortByColumn(2);
    EXPECT_EQ(column(g, 2), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(g.rowOfKey(11), 0);
    // Unknown keys give -1, and a row past the end gives an invalid key.
    EXPECT_EQ(g.rowOfKey(99), -1);
    EXPECT_FALSE(g.rowKey(7).isValid());
}

TEST(FlexGrid, HeaderClickSortsAndActivationReportsTheRow)
{
    FlexGrid g;
    g.setColumns({{QString(), 0}, {QStringLiteral("名称"), 1500}});
    g.addRow({"", "乙"}, 2);
    g.addRow({"", "甲"}, 1);
    g.show();
    // Emitting the header's signal stands for a click, with no mouse position needed.
    emit g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g.sortColumn(), 1);
    QSignalSpy spy(&g, &FlexGrid::rowActivated);
    g.setCurrentCell(1, 1);
    // Return on the current cell emits rowActivated once, with the row index 1 as its first
    // argument.
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST(FlexGrid, OnlyAChosenRowCountsAsSelected)
{
    FlexGrid g;
    g.setColumns({{QString(), 0}, {QStringLiteral("编号"), 1200}});
    g.addRow({"", "1"}, 1);
    g.addRow({"", "2"}, 2);
    g.show();
    EXPECT_EQ(g.selectedRow(), -1);
    // The keyboard focus alone makes a current cell, not a choice.
    g.setCurrentIndex(g.model()->index(1, 1));
    g.clearSelection();
    EXPECT_EQ(g.selectedRow(), -1);
    g.selectRow(1);
    EXPECT_EQ(g.selectedRow(), 1);
    EXPECT_EQ(g.selectedKey(), QVariant(2));
    // Clearing the choice also clears the current row.
    g.clearChoice();
    EXPECT_EQ(g.selectedRow(), -1);
    EXPECT_EQ(g.currentRow(), -1);
    g.selectRow(0);
    // Clearing the rows drops the choice, so the row added next is not chosen.
    g.clearRows();
    g.addRow({"", "3"}, 3);
    EXPECT_EQ(g.selectedRow(), -1);
}

TEST(FlexGrid, SortSettingsCompareAsTheyShould)
{
    struct Case {
        SortMode mode;
        QStringList order;
    };
    const QStringList cells = {"10", "9", "b", "", "A", "2.5", "-1", "12kg"};
    const Case cases[] = {
        // Numbers as numbers and before the texts, which compare as text.
        {SortMode::GenericAscending, {"-1", "2.5", "9", "10", "", "12kg", "A", "b"}},
        {SortMode::GenericDescending, {"b", "A", "12kg", "", "10", "9", "2.5", "-1"}},
        // The leading number of every cell, text without one counting as 0.
        {SortMode::NumericAscending, {"-1", "b", "", "A", "2.5", "9", "10", "12kg"}},
        {SortMode::NumericDescending, {"12kg", "10", "9", "2.5", "b", "", "A", "-1"}},
        {SortMode::None, cells},
    };
    for (const Case& c : cases) {
        FlexGrid g;
        g.setColumns({{QStringLiteral("值"), 1200}});
        // Each row's key is its cell's index in cells, which lets the loop below check that the
        // row and key moved together.
        int key = 0;
        for (const QString& cell : cells)
            g.addRow({cell}, key++);
        g.sortRows(0, c.mode);
        EXPECT_EQ(column(g, 0), c.order) << int(c.mode);
        // Each row keeps its key.
        for (int r = 0; r < g.rowCount(); ++r)
            EXPECT_EQ(cells.at(g.rowKey(r).toInt()), g.text(r, 0));
    }
}

TEST(FlexGrid, SortingKeepsTheChoiceAndMakesNone)
{
    FlexGrid g;
    g.setColumns({{QStringLiteral("名称"), 1200}});
    g.addRow({"丙"}, 3);
    g.addRow({"甲"}, 1);
    g.addRow({"乙"}, 2);
    // Sorting with nothing chosen chooses nothing.
    g.sortRows(0, SortMode::GenericAscending);
    EXPECT_EQ(g.selectedRow(), -1);
    g.selectKey(3);
    // The choice follows the row with key 3 to its new place.
    g.sortRows(0, SortMode::GenericDescending);
    EXPECT_EQ(g.selectedKey(), QVariant(3));
    EXPECT_EQ(g.text(g.selectedRow(), 0), QStringLiteral("丙"));
}

TEST(FlexGrid, ABulkFillAppendsAsAddRowDoesAndTellsTheViewOnce)
{
    FlexGrid one, bulk;
    const std::vector<GridColumn> columns{{QString(), 0}, {QStringLiteral("编号"), 1200, Qt::AlignRight, SortKind::Number},
                                          {QStringLiteral("名称"), 2000}};
    one.setColumns(columns);
    bulk.setColumns(columns);
    // Row 1 lacks its last cell and row 2 has one cell beyond the columns. addRows must still give
    // every cell an item and drop the extra cell, as addRow does.
    const std::vector<GridRow> rows{{{"", "3", "丙"}, 3}, {{"", "1"}, 1}, {{"", "2", "乙", "extra"}, 2}};
    one.addRow({"", "9", "旧"}, 9);
    bulk.addRow({"", "9", "旧"}, 9);
    for (const GridRow& r : rows)
        one.addRow(r.cells, r.key);
    bulk.show();
    QSignalSpy inserted(bulk.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(bulk.model(), &QAbstractItemModel::dataChanged);
    bulk.addRows(rows);
    // An empty list emits neither rowsInserted nor dataChanged, so both counts stay at 1.
    bulk.addRows({}); // nothing to add, nothing told

    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The single dataChanged spans the three appended rows, from row 1 column 0 to row 3 column 2,
    // below the existing row 0.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), bulk.model()->index(1, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), bulk.model()->index(3, 2));
    ASSERT_EQ(bulk.rowCount(), one.rowCount());
    for (int r = 0; r < one.rowCount(); ++r) {
        EXPECT_EQ(bulk.rowKey(r), one.rowKey(r)) << r;
        for (int c = 0; c < one.columnCount(); ++c) {
            ASSERT_NE(bulk.item(r, c), nullptr) << r << "," << c; // a missing cell would stay empty for ever
            EXPECT_EQ(bulk.text(r, c), one.text(r, c)) << r << "," << c;
            EXPECT_EQ(bulk.item(r, c)->textAlignment(), one.item(r, c)->textAlignment()) << r << "," << c;
        }
    }
    // The rows behave as any others: found by key, sorted with their keys.
    EXPECT_TRUE(bulk.selectKey(2));
    bulk.sortByColumn(1);
    EXPECT_EQ(column(bulk, 1), (QStringList{"1", "2", "3", "9"}));
    EXPECT_EQ(bulk.currentKey(), QVariant(2));
}

TEST(FlexGrid, ACellOfABulkFillChangesAloneAndTellsTheView)
{
    FlexGrid g;
    g.setColumns({{QString(), 0}, {QStringLiteral("编号"), 1200, Qt::AlignRight}, {QStringLiteral("名称"), 2000}});
    g.addRows({{{"a", "1", "甲"}, 1}, {{"b", "2", "乙"}, 2}});
    QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);

    // setRow replaces the texts of row 1 and keeps its key, 2.
    g.setRow(1, {"b", "20", "乙二"});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(g.model()->data(g.model()->index(1, 2)).toString(), QStringLiteral("乙二"));
    EXPECT_EQ(g.model()->data(g.model()->index(1, 1), Qt::EditRole).toString(), QStringLiteral("20"));
    EXPECT_EQ(g.rowKey(1), QVariant(2));

    // The cells of a column share their roles until one of them changes its own.
    g.item(0, 1)->setTextAlignment(Qt::AlignCenter);
    EXPECT_EQ(g.item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(g.item(1, 1)->textAlignment(), int(Qt::AlignRight));
    EXPECT_EQ(g.text(0, 1), QStringLiteral("1"));

    // A copy of a cell is a cell with the same text and roles.
    std::unique_ptr<QTableWidgetItem> copy(g.item(1, 2)->clone());
    EXPECT_EQ(copy->text(), QStringLiteral("乙二"));
    EXPECT_EQ(copy->textAlignment(), g.item(1, 2)->textAlignment());
}
