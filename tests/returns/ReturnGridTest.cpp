/*
 * Tests ReturnGrid, the model behind the return voucher grid, without opening any window. A grid
 * is built with two display formats, loaded from receipt lines or from a stored return, and then
 * driven through typed, left, move and acceptsKey the way a cell editor would drive it. The helper
 * loaded() gives two tests the same two-line return, already in editing mode. The checks cover how
 * the amount follows the quantity, which cells open and where Enter moves, and how every column of
 * a stored return is shown, formatted or plain.
 */
#include "returns/ReturnGrid.h"

#include <gtest/gtest.h>

using namespace morvane;
using G = ReturnGrid;

namespace {
// Two receipt lines loaded into a new return: 10 received at 3.5, 4 at 300.
ReturnGrid loaded()
{
    // The first format is used for prices and amounts, the second for quantities (see the third
    // test); here both give two decimals.
    ReturnGrid g(QStringLiteral("0.00"), QStringLiteral("0.00"));
    ReturnableLines lines;
    ReturnLine a;
    a.id = 11;
    a.material.code = QStringLiteral("M1");
    a.material.price = 3.5;
    a.material.qty = 10;
    a.material.amount = 35;
    a.returnedSoFar = 5;
    a.material.plannedPrice = 2.5;
    // b starts as a copy of a, so every field not set again below, such as plannedPrice, is
    // shared; returnedSoFar is reset to 0.
    ReturnLine b = a;
    b.id = 12;
    b.material.code = QStringLiteral("M2");
    b.material.price = 300;
    b.material.qty = 4;
    b.returnedSoFar = 0;
    lines.lines = {a, b};
    g.loadReceipt(lines);
    // Without editing on, no cell opens (checked in the second test).
    g.setEditing(true);
    return g;
}
} // namespace

TEST(ReturnGrid, TheAmountFollowsTheQuantityKeyByKeyATypedAmountStandsUntilItsLineIsLeft)
{
    ReturnGrid g = loaded();
    EXPECT_EQ(g.cell(0, G::Returned), QStringLiteral("5.00"));
    // A new return starts with an empty quantity cell, not with zero.
    EXPECT_EQ(g.cell(0, G::Qty), QString());
    g.typed(0, G::Qty, QStringLiteral("1"));
    // The amount is price times quantity on every key: 3.5 × 1 = 3.50, and 3.5 × 12 = 42.00. The
    // grid takes 12 even though only 10 were received; the refusal comes at save.
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("3.50"));
    g.typed(0, G::Qty, QStringLiteral("12"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("42.00"));
    g.left(0, G::Qty);
    // Leaving the cell reformats the typed quantity with the quantity format.
    EXPECT_EQ(g.cell(0, G::Qty), QStringLiteral("12.00"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("42.00"));

    g.typed(0, G::Amount, QStringLiteral("40"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("40")); // stands while its cell is current
    // lines() hands on the typed amount text itself, not the product.
    EXPECT_EQ(g.lines()[0].amountText, QStringLiteral("40"));
    g.left(0, G::Amount);
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("42.00")); // price times quantity again

    // An emptied quantity stays empty; its amount is nothing.
    g.typed(0, G::Qty, QString());
    g.left(0, G::Qty);
    EXPECT_EQ(g.cell(0, G::Qty), QString());
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("0.00"));
    const ReturnLineInput in = g.lines()[1];
    EXPECT_EQ(in.id, 12);
    EXPECT_EQ(in.materialCode, QStringLiteral("M2"));
}

TEST(ReturnGrid, OnlyQuantityAndAmountOpenWhileEditingAndEnterGoesToTheNextQuantity)
{
    ReturnGrid g = loaded();
    // Only Qty and Amount may be edited.
    for (int c = 0; c < G::ColumnCount; ++c)
        EXPECT_EQ(g.editable(0, c), c == G::Qty || c == G::Amount) << c;
    g.setEditing(false);
    EXPECT_FALSE(g.editable(0, G::Qty));

    struct Case { int row, column; std::pair<int, int> to; };
    // Enter from either editable column of row 0 goes to row 1's quantity. From row 1, the last
    // row, it goes back to that row's own quantity.
    for (const Case& c : {Case{0, G::Qty, {1, G::Qty}}, Case{0, G::Amount, {1, G::Qty}}, Case{1, G::Amount, {1, G::Qty}}})
        EXPECT_EQ(g.move(c.row, c.column, Qt::Key_Return), c.to) << c.row << "," << c.column;
    // Tab is not a moving key here, so the position comes back unchanged.
    EXPECT_EQ(g.move(0, G::Qty, Qt::Key_Tab), std::make_pair(0, int(G::Qty)));

    for (QChar key : {u'7', u'.', u'\b'})
        EXPECT_TRUE(g.acceptsKey(G::Qty, key)) << int(key.unicode());
    for (QChar key : {u'-', u'a', u' '})
        EXPECT_FALSE(g.acceptsKey(G::Amount, key)) << int(key.unicode());
}

TEST(ReturnGrid, AStoredReturnShowsTheReceiptLineAndWhatItTookPlainFiguresWithEveryDigit)
{
    ReturnVoucher v;
    ReturnLine l;
    l.id = 7;
    l.material.code = QStringLiteral("M1");
    l.material.name = QStringLiteral("钢");
    l.material.specification = QStringLiteral("Φ12");
    l.material.unit = QStringLiteral("吨");
    l.material.plannedPricing = true;
    l.material.plannedPrice = 2.5;
    l.material.price = 3.5;
    l.material.qty = 2000000;
    l.material.amount = 7000000;
    l.returnedSoFar = 1234567.5; // once shown as 1.23457e+06
    l.returnQty = 3.333;
    l.returnAmount = 11.67;
    v.lines = {l};

    // Prices and amounts get two decimals, quantities three: 2000000 shows as 2000000.000.
    ReturnGrid g(QStringLiteral("0.00"), QStringLiteral("0.000"));
    // The two passes differ only in the Returned column, which is shown as the plain figure when
    // formatted is false.
    for (bool formatted : {true, false}) {
        g.loadReturn(v, formatted);
        // Each loadReturn replaces the rows, so the second pass still has one row.
        ASSERT_EQ(g.rowCount(), 1);
        struct Case { int column; QString text; };
        const Case cases[] = {
            {G::Id, QStringLiteral("7")},
            {G::PlannedFlag, QStringLiteral("True")},
            {G::Code, QStringLiteral("M1")},
            {G::Spec, QStringLiteral("Φ12")},
            {G::Unit, QStringLiteral("吨")},
            {G::Price, QStringLiteral("3.50")},
            {G::Received, QStringLiteral("2000000.000")},
            {G::ReceivedAmount, QStringLiteral("7000000.00")},
            {G::Returned, formatted ? QStringLiteral("1234567.500") : QStringLiteral("1234567.5")},
            {G::Qty, QStringLiteral("3.333")},
            {G::Amount, QStringLiteral("11.67")},
            {G::PlannedPrice, QStringLiteral("2.50")},
            {G::PlannedAmount, QStringLiteral("8.3325")}, // as the product comes until the line is left
        };
        for (const Case& c : cases)
            EXPECT_EQ(g.cell(0, c.column), c.text) << c.column << " formatted " << formatted;
    }
}
