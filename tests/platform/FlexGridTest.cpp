#include "platform/FlexGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace morvane;

namespace {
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
    g.setColumns({{QString(), 0}, {QStringLiteral("编号"), 1200, Qt::AlignLeft, SortKind::Number},
                  {QStringLiteral("名称"), 2000, Qt::AlignLeft, SortKind::Text}});
    EXPECT_TRUE(g.isColumnHidden(0));
    g.addRow({"", "1002", "b"}, 12);
    g.addRow({"", "999", "A"}, 11);
    g.addRow({"", "x", "c"}, 13);
    g.selectKey(12);

    g.sortByColumn(1);
    EXPECT_EQ(column(g, 1), (QStringList{"x", "999", "1002"}));
    EXPECT_EQ(g.rowKey(0), QVariant(13));
    EXPECT_EQ(g.currentKey(), QVariant(12)); // the current record stays current
    g.sortByColumn(1);
    EXPECT_EQ(column(g, 1), (QStringList{"1002", "999", "x"}));
    g.sortByColumn(2);
    EXPECT_EQ(column(g, 2), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(g.rowOfKey(11), 0);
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
    emit g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g.sortColumn(), 1);
    QSignalSpy spy(&g, &FlexGrid::rowActivated);
    g.setCurrentCell(1, 1);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}
