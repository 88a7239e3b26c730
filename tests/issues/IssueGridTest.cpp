#include "issues/IssueGrid.h"

#include <gtest/gtest.h>

#include <map>

using namespace morvane;
using G = IssueGrid;

namespace {
// M1 is kept in tons and issued by the kilogram; M2 has a unit but no factor; M3 has no unit;
// M4's factor has more digits than a short number text keeps.
IssueGrid grid(const char* qtyFormat = "0.00")
{
    static const std::map<QString, std::pair<QString, double>> units{
        {QStringLiteral("M1"), {QStringLiteral("kg"), 1000}}, {QStringLiteral("M2"), {QStringLiteral("箱"), 0}},
        {QStringLiteral("M4"), {QStringLiteral("g"), 1234567.5}}};
    IssueGrid g(
        QStringLiteral("0.00"), QString::fromLatin1(qtyFormat),
        [](const QString& code) -> std::optional<QString> {
            const auto it = units.find(code);
            return it == units.end() ? std::nullopt : std::optional<QString>(it->second.first);
        },
        [](const QString& code) -> std::optional<double> {
            const auto it = units.find(code);
            return it == units.end() || it->second.second == 0 ? std::nullopt : std::optional<double>(it->second.second);
        });
    g.setEditing(true);
    g.startNew();
    return g;
}
// A line as the stocked-material picker leaves it, with the entry line below.
void picked(IssueGrid& g, int row, const char* code, const char* price)
{
    g.setCell(row, G::Code, QString::fromLatin1(code));
    g.setCell(row, G::Price, QString::fromLatin1(price));
    g.appendEmptyRow();
}
} // namespace

TEST(IssueGrid, ColumnsOpenByRoleAndOnlyWhileEditing)
{
    IssueGrid g = grid();
    picked(g, 0, "M1", "2500.00");
    struct Case { int column; bool editable, pickable, listable; };
    const Case cases[] = {
        {G::Id, false, false, false},       {G::Code, false, true, false},     {G::Name, false, false, false},
        {G::ConversionUnit, false, false, true}, {G::Price, true, false, false}, {G::StockQty, false, false, false},
        {G::StockAmount, false, false, false}, {G::Qty, true, false, false}, {G::Amount, false, false, false},
        {G::Factor, false, false, false},   {G::Remark, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.editable(0, c.column), c.editable) << c.column;
        EXPECT_EQ(g.pickable(0, c.column), c.pickable) << c.column;
        EXPECT_EQ(g.listable(0, c.column), c.listable) << c.column;
    }
    g.setEditing(false); // a voucher only shown opens nothing
    for (const Case& c : cases)
        EXPECT_FALSE(g.editable(0, c.column) || g.pickable(0, c.column) || g.listable(0, c.column)) << c.column;
    EXPECT_TRUE(g.navigationKeys().isEmpty()); // Enter moves the editor nowhere
}

TEST(IssueGrid, NumberCellsTakeDigitsAndThePointTheRemarkTakesEverything)
{
    const IssueGrid g = grid();
    struct Case { QChar key; bool number, remark; };
    const Case cases[] = {{u'7', true, true}, {u'.', true, true}, {u'\b', true, true}, {u'a', false, true},
                          {u'-', false, true}, {u'\r', false, true}, {u'中', false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(g.acceptsKey(G::Qty, c.key), c.number) << int(c.key.unicode());
        EXPECT_EQ(g.acceptsKey(G::Price, c.key), c.number) << int(c.key.unicode());
        EXPECT_EQ(g.acceptsKey(G::Remark, c.key), c.remark) << int(c.key.unicode());
        EXPECT_FALSE(g.acceptsKey(G::Name, c.key));
    }
}

TEST(IssueGrid, TheAmountFollowsTheQuantityOnlyWhileTheLineHasAPrice)
{
    IssueGrid g = grid();
    picked(g, 0, "M3", "12.50");
    picked(g, 1, "M3", ""); // first-in first-out: no price
    g.typed(0, G::Qty, QStringLiteral("4"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("50.00"));
    EXPECT_TRUE(g.priced(0));
    g.typed(1, G::Qty, QStringLiteral("3"));
    EXPECT_EQ(g.cell(1, G::Amount), QString());
    EXPECT_FALSE(g.priced(1));
    // A new price alone leaves the amount until the quantity changes again.
    g.typed(0, G::Price, QStringLiteral("10"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("50.00"));
    g.typed(0, G::Qty, QStringLiteral("4.5"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("45.00"));
    g.setCell(1, G::Amount, QStringLiteral("5.25"));
    EXPECT_EQ(g.total(), QStringLiteral("50.25"));

    // Leaving a number cell writes it through its pattern; an empty one stays empty.
    IssueGrid whole = grid("0");
    picked(whole, 0, "M3", "3.456");
    whole.setCell(0, G::Qty, QStringLiteral("2.4"));
    whole.left(0, G::Price);
    whole.left(0, G::Qty);
    whole.left(0, G::Remark);
    whole.left(1, G::Qty);
    EXPECT_EQ(whole.cell(0, G::Price), QStringLiteral("3.46"));
    EXPECT_EQ(whole.cell(0, G::Qty), QStringLiteral("2"));
    EXPECT_EQ(whole.cell(1, G::Qty), QString());
}

TEST(IssueGrid, TheConversionUnitTurnsThePriceOnceAndTheLineCarriesItsFactor)
{
    IssueGrid g = grid();
    picked(g, 0, "M1", "2500.00");
    picked(g, 1, "M2", "7.00");
    picked(g, 2, "M3", "1.00");
    EXPECT_EQ(g.choices(0, G::ConversionUnit), QStringList{QStringLiteral("kg")});
    EXPECT_EQ(g.choices(2, G::ConversionUnit), std::nullopt); // no unit, no list
    EXPECT_EQ(g.choices(3, G::ConversionUnit), std::nullopt); // the entry line has no material

    g.chosen(0, G::ConversionUnit, QStringLiteral("kg"));
    EXPECT_EQ(g.cell(0, G::ConversionUnit), QStringLiteral("kg"));
    EXPECT_EQ(g.cell(0, G::Factor), QStringLiteral("1000"));
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("2.50"));
    g.chosen(0, G::ConversionUnit, QStringLiteral("kg")); // converted once only
    EXPECT_EQ(g.cell(0, G::Price), QStringLiteral("2.50"));
    g.typed(0, G::Qty, QStringLiteral("300"));
    EXPECT_EQ(g.cell(0, G::Amount), QStringLiteral("750.00"));

    // A unit without a factor changes nothing.
    g.chosen(1, G::ConversionUnit, QStringLiteral("箱"));
    EXPECT_EQ(g.cell(1, G::ConversionUnit), QString());
    EXPECT_EQ(g.cell(1, G::Price), QStringLiteral("7.00"));
    EXPECT_EQ(g.cell(1, G::Factor), QString());

    // Without a price (first-in first-out) only the unit and the factor are set.
    g.setCell(3, G::Code, QStringLiteral("M1"));
    g.chosen(3, G::ConversionUnit, QStringLiteral("kg"));
    EXPECT_EQ(g.cell(3, G::Price), QString());
    EXPECT_EQ(g.cell(3, G::Factor), QStringLiteral("1000"));

    const auto lines = g.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].materialCode, QStringLiteral("M1"));
    EXPECT_EQ(lines[0].priceText, QStringLiteral("2.50"));
    EXPECT_EQ(lines[0].qtyText, QStringLiteral("300"));
    EXPECT_EQ(lines[0].amountText, QStringLiteral("750.00"));
    EXPECT_EQ(lines[0].factorText, QStringLiteral("1000"));
    EXPECT_EQ(lines[1].factorText, QString());

    // The factor is written whole, never cut to six digits or into an exponent.
    g.appendEmptyRow();
    g.setCell(4, G::Code, QStringLiteral("M4"));
    g.chosen(4, G::ConversionUnit, QStringLiteral("g"));
    EXPECT_EQ(g.cell(4, G::Factor), QStringLiteral("1234567.5"));
}
