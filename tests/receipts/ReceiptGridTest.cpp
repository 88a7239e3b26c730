#include "receipts/ReceiptGrid.h"

#include <gtest/gtest.h>

#include <map>

using namespace morvane;
using G = ReceiptGrid;

namespace {
// A grid in new mode whose first line holds a picked material with a planned price, and the
// entry line the picker leaves below it.
ReceiptGrid picked(const char* plannedPrice = "2.50", const char* qtyFormat = "0.00")
{
    static const std::map<QString, QString> units{{QStringLiteral("M1"), QStringLiteral("箱")},
                                                  {QStringLiteral("M3"), QString()}};
    ReceiptGrid g(QStringLiteral("0.00"), QString::fromLatin1(qtyFormat), [](const QString& code) -> std::optional<QString> {
        const auto it = units.find(code);
        return it == units.end() ? std::nullopt : std::optional<QString>(it->second);
    });
    g.setEditing(true);
    g.startNew();
    g.setCell(0, G::Code, QStringLiteral("M1"));
    g.setCell(0, G::PlannedPrice, QString::fromLatin1(plannedPrice));
    g.appendEmptyRow();
    return g;
}
} // namespace

TEST(ReceiptGrid, AmountsFollowTheKeysAndATypedAmountGivesThePrice)
{
    ReceiptGrid g = picked();
    g.setCell(0, G::Price, QStringLiteral("4"));
    g.typed(0, G::Qty, QStringLiteral("5"));
    EXPECT_EQ(g.cell(0, G::PlannedAmount), QStringLiteral("12.50"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("20.00"));

    g.typed(0, G::Qty, QStringLiteral("3"));
    g.typed(0, G::Amount, QStringLiteral("100"));
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("33.33"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("100")); // as typed until the cell is left
    g.left(0, G::Amount);
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("99.99"));

    // No price from an amount over an empty, zero or unreadable quantity.
    for (const char* qty : {"", "0", "1.2.3"}) {
        g.setCell(0, G::Qty, QString::fromLatin1(qty));
        g.setCell(0, G::Price, QStringLiteral("7.00"));
        g.typed(0, G::Amount, QStringLiteral("30"));
        EXPECT_EQ(g.cell(0, G::Price), QString()) << qty;
    }
    g.left(0, G::Amount);
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("0.00"));
}

TEST(ReceiptGrid, ProductsReadTheLeadingNumberOfACellThatIsNoNumberYet)
{
    ReceiptGrid g = picked("2.50");
    g.typed(0, G::Qty, QStringLiteral("2"));
    g.typed(0, G::Price, QStringLiteral("1.2.3"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("2.40"));
    g.left(0, G::Price);
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("1.2.3")); // not rounded: it is no number
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("2.40"));

    // The quantity likewise, for both products.
    g.typed(0, G::Price, QStringLiteral("4"));
    g.typed(0, G::Qty, QStringLiteral("3.5."));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("14.00"));
    EXPECT_EQ(g.cell(0, G::PlannedAmount), QStringLiteral("8.75"));

    // The save reads the whole text and names the row.
    g.typed(0, G::Qty, QStringLiteral("2"));
    g.typed(0, G::Price, QStringLiteral("1.2.3"));
    EXPECT_EQ(g.check(), QStringLiteral("第1行“实际单价”不是有效的数字：1.2.3"));
}

TEST(ReceiptGrid, LeavingACellWritesItsPatternAndTheRowsAmounts)
{
    ReceiptGrid g = picked("2.50", "0.000");
    g.setCell(0, G::Qty, QStringLiteral("3"));
    g.setCell(0, G::Price, QStringLiteral("1.235"));
    g.left(0, G::Qty);
    EXPECT_EQ(g.cell(0, G::Qty), QStringLiteral("3.000"));
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("1.235")); // only the cell left is rewritten
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("3.71"));
    g.left(0, G::Price);
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("1.24"));
    EXPECT_EQ(g.cell(0, G::PlannedAmount), QStringLiteral("7.50"));

    // An empty line shows the rounded 0 once a cell of it is left; an empty number cell stays empty.
    g.left(1, G::Qty);
    EXPECT_EQ(g.cell(1, G::Qty), QString());
    EXPECT_EQ(g.cell(1, G::Amount), QStringLiteral("0.00"));
    EXPECT_EQ(g.cell(1, G::PlannedAmount), QStringLiteral("0.00"));
}

TEST(ReceiptGrid, KeysAndWhatOpensByMode)
{
    ReceiptGrid g = picked();
    for (int column : {int(G::Price), int(G::Qty), int(G::Amount), int(G::Paid)}) {
        EXPECT_TRUE(g.acceptsKey(column, u'7'));
        EXPECT_TRUE(g.acceptsKey(column, u'.'));
        EXPECT_FALSE(g.acceptsKey(column, u'-')) << column;
        EXPECT_FALSE(g.acceptsKey(column, u'a')) << column;
    }
    EXPECT_TRUE(g.acceptsKey(G::Remark, u'注'));

    for (int column = 0; column < G::ColumnCount; ++column) {
        const bool typed = column == G::Price || column == G::Qty || column == G::Amount || column == G::Paid ||
                           column == G::Remark;
        EXPECT_EQ(g.editable(0, column), typed) << column;
        EXPECT_EQ(g.pickable(0, column), column == G::Code) << column;
        EXPECT_EQ(g.listable(0, column), column == G::ConversionUnit) << column;
    }
    g.setEditing(false); // browse: nothing opens
    for (int column = 0; column < G::ColumnCount; ++column)
        EXPECT_FALSE(g.editable(0, column) || g.pickable(0, column) || g.listable(0, column)) << column;
}

TEST(ReceiptGrid, TheUnitListOffersTheMaterialsOneUnit)
{
    ReceiptGrid g = picked();
    g.setCell(0, G::ConversionUnit, QStringLiteral("箱"));
    EXPECT_EQ(g.choices(0, G::ConversionUnit), QStringList{QStringLiteral("箱")});
    g.listOpened(0, G::ConversionUnit);
    EXPECT_EQ(g.cell(0, G::ConversionUnit), QString()); // until the unit is chosen again
    g.chosen(0, G::ConversionUnit, QStringLiteral("箱"));
    EXPECT_EQ(g.cell(0, G::ConversionUnit), QStringLiteral("箱"));
    EXPECT_EQ(g.cell(0, G::Amount), QString()); // a choice works out nothing

    EXPECT_EQ(g.choices(1, G::ConversionUnit), std::nullopt); // no material
    g.setCell(1, G::Code, QStringLiteral("M2"));
    EXPECT_EQ(g.choices(1, G::ConversionUnit), std::nullopt); // no unit
    g.setCell(1, G::Code, QStringLiteral("M3"));
    EXPECT_EQ(g.choices(1, G::ConversionUnit), QStringList{QString()}); // an empty unit is one entry
}

TEST(ReceiptGrid, EnterGoesOneColumnRightAndFromTheRemarkToTheNextLine)
{
    ReceiptGrid g = picked();
    const std::pair<int, int> cases[][2] = {
        {{0, G::Price}, {0, G::Qty}},
        {{0, G::Qty}, {0, G::PlannedAmount}}, // a column without editor counts too
        {{0, G::Paid}, {0, G::Remark}},
        {{0, G::Remark}, {1, G::PlannedPrice}},
        {{1, G::Remark}, {1, G::PlannedPrice}}, // the last line stays; Enter adds no line
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.move(c[0].first, c[0].second, Qt::Key_Return), c[1]) << c[0].first << "," << c[0].second;
    EXPECT_EQ(g.rowCount(), 2);
}

TEST(ReceiptGrid, LinesCarryTheCellsAsShownAndALoadedVoucherItsIds)
{
    ReceiptVoucher v;
    MaterialLine m;
    m.code = QStringLiteral("M1");
    m.name = QStringLiteral("钢");
    m.specification = QStringLiteral("Φ12");
    m.unit = QStringLiteral("吨");
    m.price = 4;
    m.qty = 2.5;
    m.amount = 10;
    m.paid = 1;
    m.remark = QStringLiteral("备'注");
    m.plannedPricing = true;
    m.plannedPrice = 3.333;
    v.lines.push_back({41, m, true});
    // A planned amount of seven digits, once written in exponent form.
    m.code = QStringLiteral("M2");
    m.qty = 1000;
    m.plannedPrice = 1234.5678;
    v.lines.push_back({42, m, false});
    ReceiptGrid g(QStringLiteral("0.00"), QStringLiteral("0.000"));
    g.load(v);
    EXPECT_EQ(g.cell(0, G::Qty), QStringLiteral("2.500"));
    EXPECT_EQ(g.cell(0, G::Spec), QStringLiteral("Φ12"));
    EXPECT_EQ(g.cell(0, G::PlannedFlag), QStringLiteral("True"));
    EXPECT_EQ(g.cell(0, G::PlannedAmount), QStringLiteral("8.33"));
    EXPECT_EQ(g.cell(0, G::Settled), QStringLiteral("True"));
    EXPECT_EQ(g.cell(1, G::PlannedAmount), QStringLiteral("1234567.80"));
    EXPECT_EQ(g.cell(1, G::Settled), QStringLiteral("False"));
    g.load(v, false); // the transfer window shows the product as it comes
    EXPECT_EQ(g.cell(0, G::PlannedAmount), QStringLiteral("8.3325"));
    EXPECT_EQ(g.cell(1, G::PlannedAmount), QStringLiteral("1234567.8"));

    const std::vector<ReceiptLineInput> lines = g.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, 41);
    EXPECT_EQ(lines[0].materialCode, QStringLiteral("M1"));
    EXPECT_EQ(lines[0].priceText, QStringLiteral("4.00"));
    EXPECT_EQ(lines[0].amountText, QStringLiteral("10.00"));
    EXPECT_EQ(lines[0].remark, QStringLiteral("备'注"));
}
