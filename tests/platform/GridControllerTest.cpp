#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"

#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace morvane;

namespace {

// A small voucher line grid: a hidden id, the material code picked, its name, then price,
// quantity and amount (the amount worked out while typing) and a remark in any text. A line
// counts when its code is filled.
class LineGrid : public GridController {
public:
    enum Column { Id = 0, Code = 1, Name = 2, Price = 3, Qty = 4, Amount = 5, Remark = 6 };

    LineGrid()
        : GridController({GridColumnRule::shown(), GridColumnRule::pick(), GridColumnRule::shown(),
                          GridColumnRule::number({QStringLiteral("单价"), NumberField::Sign::NotNegative, 1e11, false},
                                                 CellPattern::Money),
                          GridColumnRule::number({QStringLiteral("数量"), NumberField::Sign::Positive}, CellPattern::Quantity),
                          GridColumnRule::number({QStringLiteral("金额"), NumberField::Sign::NotNegative, 1e11, false},
                                                 CellPattern::Money),
                          GridColumnRule::text()},
                         QStringLiteral("0.00"), QStringLiteral("0.000"))
    {
        setKeyColumns({Code});
    }

    void typed(int row, int column, const QString& text) override
    {
        GridController::typed(row, column, text);
        if (column == Price || column == Qty) {
            const auto price = value(row, Price);
            const auto qty = value(row, Qty);
            setCell(row, Amount, price && qty ? money(*price * *qty) : QString());
        }
    }

    void line(int row, const char* code, const char* qty, const char* remark = "")
    {
        while (rowCount() <= row)
            appendEmptyRow();
        setCell(row, Code, QString::fromLatin1(code));
        setCell(row, Qty, QString::fromLatin1(qty));
        setCell(row, Remark, QString::fromUtf8(remark));
    }
};

using P = std::pair<int, int>;

} // namespace

TEST(GridController, EachColumnsRoleDecidesTheKeysItTakes)
{
    LineGrid g;
    g.appendEmptyRow();
    for (int c : {LineGrid::Price, LineGrid::Qty, LineGrid::Amount}) {
        for (QChar k : QStringLiteral("0123456789.\b"))
            EXPECT_TRUE(g.acceptsKey(c, k)) << c << ":" << int(k.unicode());
        for (QChar k : QStringLiteral("-+eE, a元"))
            EXPECT_FALSE(g.acceptsKey(c, k)) << c << ":" << int(k.unicode());
    }
    for (QChar k : QStringLiteral("-a元 1"))
        EXPECT_TRUE(g.acceptsKey(LineGrid::Remark, k)) << int(k.unicode());
    for (int c : {int(LineGrid::Id), int(LineGrid::Code), int(LineGrid::Name), -1, 7})
        EXPECT_FALSE(g.acceptsKey(c, u'1')) << c;

    // Typing opens on the typed columns only; the pick button goes over the code alone.
    EXPECT_EQ(g.pickColumn(), int(LineGrid::Code));
    for (int c = 0; c < g.columnCount(); ++c) {
        const bool typedColumn = c >= LineGrid::Price;
        EXPECT_EQ(g.editable(0, c), typedColumn) << c;
        EXPECT_EQ(g.pickable(0, c), c == LineGrid::Code) << c;
    }
    EXPECT_FALSE(g.editable(1, LineGrid::Qty)); // no such row
    EXPECT_FALSE(g.pickable(-1, LineGrid::Code));
}

TEST(GridController, EnterGoesToTheNextTypedColumnAndOnToTheNextRow)
{
    LineGrid g;
    for (int r = 0; r < 3; ++r)
        g.appendEmptyRow();
    // Without wrapping, the last typed column keeps Enter on itself.
    EXPECT_EQ(g.nextCell(0, LineGrid::Code), P(0, LineGrid::Price)); // the name is passed over
    EXPECT_EQ(g.nextCell(0, LineGrid::Amount), P(0, LineGrid::Remark));
    EXPECT_EQ(g.nextCell(0, LineGrid::Remark), P(0, LineGrid::Remark));

    g.setEnterWraps(true);
    struct Case {
        int row, column;
        P to;
    };
    const Case cases[] = {
        {0, LineGrid::Price, {0, LineGrid::Qty}},
        {0, LineGrid::Qty, {0, LineGrid::Amount}},
        {0, LineGrid::Remark, {1, LineGrid::Price}},
        {1, LineGrid::Remark, {2, LineGrid::Price}},
        {2, LineGrid::Remark, {2, LineGrid::Price}}, // the last row stays on its own row
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.nextCell(c.row, c.column), c.to) << c.row << "," << c.column;
    // Enter is the navigation key; any other key leaves the editor where it is.
    EXPECT_EQ(g.navigationKeys(), (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
    EXPECT_EQ(g.move(0, LineGrid::Remark, Qt::Key_Enter), P(1, LineGrid::Price));
    EXPECT_EQ(g.move(0, LineGrid::Qty, Qt::Key_Down), P(0, LineGrid::Qty));

    // A grid without a typed column has nowhere to go.
    GridController shownOnly({GridColumnRule::shown(), GridColumnRule::pick()}, QStringLiteral("0.00"), QStringLiteral("0.00"));
    shownOnly.appendEmptyRow();
    shownOnly.setEnterWraps(true);
    EXPECT_EQ(shownOnly.nextCell(0, 0), P(0, 0));
}

TEST(GridController, ALineCountsWhenItsKeyColumnIsFilled)
{
    LineGrid g;
    g.line(0, "1001", "2");
    g.line(1, "", "5", "只有备注"); // typed figures without a material do not make a line
    g.line(2, "1003", "1");
    g.line(3, "", "7");
    g.line(4, " ", "", "x");
    EXPECT_FALSE(g.rowEmpty(0));
    EXPECT_TRUE(g.rowEmpty(1));
    EXPECT_TRUE(g.rowEmpty(4)); // blanks are not a code
    EXPECT_EQ(g.usedRowCount(), 3); // the empty lines below the last material are not saved
    g.removeRow(2);
    EXPECT_EQ(g.usedRowCount(), 1);
    g.removeRow(0);
    EXPECT_EQ(g.usedRowCount(), 0);

    // Without key columns every cell counts.
    GridController all({GridColumnRule::shown(), GridColumnRule::text()}, QStringLiteral("0.00"), QStringLiteral("0.00"));
    all.addRow({QString(), QStringLiteral("x")});
    all.addRow({QStringLiteral("  "), QString(), QStringLiteral("beyond the columns")});
    EXPECT_EQ(all.usedRowCount(), 1);
}

TEST(GridController, TheFirstNumberThatDoesNotReadIsRefusedByRowAndField)
{
    LineGrid g;
    g.line(0, "1001", "2");
    g.line(1, "", "1.2.3"); // not a line: not read
    g.line(2, "1003", "3");
    g.line(3, "", "-1");    // below the last line: not read
    EXPECT_FALSE(g.check());

    struct Case {
        int row, column;
        const char* text;
        QString refusal; // empty: accepted
    };
    const Case cases[] = {
        {2, LineGrid::Price, "1..2", QStringLiteral("第3行“单价”不是有效的数字：1..2")},
        {0, LineGrid::Amount, "x", QStringLiteral("第1行“金额”不是有效的数字：x")}, // the first row is told first
        {0, LineGrid::Amount, "", QStringLiteral("第3行“单价”")},                    // an amount may stay empty
        {2, LineGrid::Price, "", {}},
        {2, LineGrid::Qty, "", QStringLiteral("第3行“数量”不能为空！")}, // a quantity may not
        {2, LineGrid::Qty, "0", QStringLiteral("第3行“数量”必须大于零！")},
        {2, LineGrid::Qty, "１２", {}}, // full-width digits read
    };
    for (const Case& c : cases) {
        g.setCell(c.row, c.column, QString::fromUtf8(c.text));
        const auto refusal = g.check();
        if (c.refusal.isEmpty())
            EXPECT_FALSE(refusal) << c.text << ": " << refusal.value_or(QString()).toStdString();
        else
            EXPECT_TRUE(refusal && refusal->startsWith(c.refusal))
                << c.text << ": " << refusal.value_or(QString()).toStdString();
    }
    const TypedNumber n = g.number(2, LineGrid::Qty);
    EXPECT_TRUE(n.ok);
    EXPECT_EQ(n.value, 12);
}

TEST(GridController, LeavingWritesANumberWithItsColumnsPattern)
{
    LineGrid g;
    g.line(0, "1001", "2.34567", "1.005");
    g.setCell(0, LineGrid::Price, QStringLiteral(" 1.005 "));
    g.setCell(0, LineGrid::Amount, QStringLiteral("1e3"));
    for (int c = 0; c < g.columnCount(); ++c)
        g.left(0, c);
    EXPECT_EQ(g.cell(0, LineGrid::Qty), QStringLiteral("2.346"));   // the quantity pattern
    EXPECT_EQ(g.cell(0, LineGrid::Price), QStringLiteral("1.01"));  // the money pattern
    EXPECT_EQ(g.cell(0, LineGrid::Amount), QStringLiteral("1e3"));  // stays as typed, for the save to name
    EXPECT_EQ(g.cell(0, LineGrid::Remark), QStringLiteral("1.005")); // text is never rewritten
}

// The adapter over a table: what the controller says is what the widgets show.
class GridAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setColumnCount(grid.columnCount());
        table.resize(900, 300);
        editor = new CellEditor(&table);
        button = new QToolButton(table.viewport());
        adapter = new GridAdapter(grid, &table, editor, button);
        grid.setEnterWraps(true);
        grid.line(0, "1001", "");
        grid.appendEmptyRow();
        adapter->showRows();
        table.show();
        table.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    }
    QString shown(int row, int column) const
    {
        const QTableWidgetItem* it = table.item(row, column);
        return it ? it->text() : QStringLiteral("<none>");
    }

    LineGrid grid;
    QTableWidget table;
    CellEditor* editor = nullptr;
    QToolButton* button = nullptr;
    GridAdapter* adapter = nullptr;
};

TEST_F(GridAdapterTest, TypingGoesThroughTheFilterAndTheArithmeticIsShown)
{
    table.setCurrentCell(0, LineGrid::Price);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("2x.5"));
    EXPECT_EQ(grid.cell(0, LineGrid::Price), QStringLiteral("2.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(table.currentColumn(), int(LineGrid::Qty));
    EXPECT_EQ(shown(0, LineGrid::Price), QStringLiteral("2.50")); // written with its pattern on leaving
    QTest::keyClicks(editor, QStringLiteral("4"));
    EXPECT_EQ(shown(0, LineGrid::Amount), QStringLiteral("10.00"));
    EXPECT_EQ(table.item(0, LineGrid::Amount)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // On through the remark, which takes any text, to the next row's price.
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(table.currentColumn(), int(LineGrid::Remark));
    QTest::keyClicks(editor, QStringLiteral("a-b"));
    EXPECT_EQ(shown(0, LineGrid::Remark), QStringLiteral("a-b"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.currentColumn(), int(LineGrid::Price));
}

TEST_F(GridAdapterTest, EachCellOpensWhatItCallsFor)
{
    // Hiding or disabling the focused editor hands the focus to the table first: the table would
    // take it as a Tab and move on to the next cell.
    table.setCurrentCell(0, LineGrid::Qty);
    ASSERT_TRUE(editor->hasFocus());
    table.setCurrentCell(0, LineGrid::Code);
    EXPECT_EQ(table.currentColumn(), int(LineGrid::Code));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isEnabled()); // the code is picked, never typed
    EXPECT_TRUE(button->isVisible());
    EXPECT_LE(editor->geometry().right(), button->geometry().left());

    table.setCurrentCell(0, LineGrid::Qty);
    table.setCurrentCell(0, LineGrid::Name);
    EXPECT_EQ(table.currentColumn(), int(LineGrid::Name));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(button->isVisible());

    table.setCurrentCell(0, LineGrid::Qty);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(button->isVisible());

    // What is still in the editor counts as typed when a save reads the grid.
    editor->setText(QStringLiteral("3"));
    adapter->commit();
    EXPECT_EQ(grid.cell(0, LineGrid::Qty), QStringLiteral("3"));
    adapter->close();
    EXPECT_FALSE(editor->isVisible());

    // Filling the table afresh enters and leaves no cell, even where the current row goes away.
    table.setCurrentCell(1, LineGrid::Qty);
    ASSERT_TRUE(editor->isVisible());
    adapter->close();
    grid.removeRow(1);
    grid.setCell(0, LineGrid::Qty, QStringLiteral("3.14159"));
    adapter->showRows();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(shown(0, LineGrid::Qty), QStringLiteral("3.14159")); // not left, so not rewritten
    EXPECT_FALSE(editor->isVisible());
}
