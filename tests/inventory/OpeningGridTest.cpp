#include "inventory/OpeningGrid.h"

#include <gtest/gtest.h>

using namespace morvane;
using OG = OpeningGrid;

namespace {
// A row as the material picker fills it, with the empty row it leaves below.
void fill(OpeningGrid& g, int row, const char* code, bool planned, const char* price)
{
    g.setCell(row, OG::Code, QString::fromLatin1(code));
    g.setCell(row, OG::Name, QStringLiteral("螺纹钢"));
    g.setCell(row, OG::Price, QString::fromLatin1(price));
    g.setCell(row, OG::Planned, planned ? QStringLiteral("True") : QStringLiteral("False"));
    g.appendEmptyRow();
}

OpeningGrid addingWithMaterial(bool planned = false, const char* plannedPrice = "0.00")
{
    OpeningGrid g(QStringLiteral("0.00"), QStringLiteral("0.00"));
    g.startAdding();
    fill(g, 0, "1001001", planned, plannedPrice);
    return g;
}
} // namespace

TEST(OpeningGrid, TypingKeepsPriceQuantityAndAmountTogether)
{
    OpeningGrid g = addingWithMaterial();
    g.typed(0, OG::Qty, QStringLiteral("10"));
    g.typed(0, OG::Price, QStringLiteral("2.5"));
    EXPECT_EQ(g.cell(0, OG::Amount), QStringLiteral("25.00"));
    g.typed(0, OG::Amount, QStringLiteral("30"));
    EXPECT_EQ(g.cell(0, OG::Price), QStringLiteral("3.00"));
    EXPECT_EQ(g.cell(0, OG::Qty), QStringLiteral("10")); // the quantity is never computed

    // Without a quantity, or with a text that is no number, the price stays.
    for (const char* qty : {"", "0", "1.2.3"}) {
        g.setCell(0, OG::Price, QStringLiteral("7.00"));
        g.setCell(0, OG::Qty, QString::fromLatin1(qty));
        g.typed(0, OG::Amount, QStringLiteral("30"));
        EXPECT_EQ(g.cell(0, OG::Price), QStringLiteral("7.00")) << qty;
    }
}

TEST(OpeningGrid, KeysEnterAndLeavingACell)
{
    OpeningGrid g = addingWithMaterial();
    for (QChar c : QStringLiteral("0123456789.\b"))
        EXPECT_TRUE(g.acceptsKey(OG::Qty, c));
    for (QChar c : QStringLiteral("a-+, 元"))
        EXPECT_FALSE(g.acceptsKey(OG::Qty, c)) << int(c.unicode());

    fill(g, 1, "1001002", false, "0.00");
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.nextCell(0, OG::Price), std::make_pair(0, int(OG::Qty)));
    EXPECT_EQ(g.nextCell(0, OG::Amount), std::make_pair(1, int(OG::Price)));
    EXPECT_EQ(g.nextCell(2, OG::Amount), std::make_pair(2, int(OG::Price))); // the last row stays

    g.setCell(0, OG::Qty, QStringLiteral("3.456"));
    g.setCell(0, OG::Price, QStringLiteral("2.346"));
    g.setCell(0, OG::Amount, QString());
    g.left(0, OG::Qty);
    g.left(0, OG::Price);
    g.left(0, OG::Amount);
    EXPECT_EQ(g.cell(0, OG::Qty), QStringLiteral("3.46"));
    EXPECT_EQ(g.cell(0, OG::Price), QStringLiteral("2.35"));
    EXPECT_EQ(g.cell(0, OG::Amount), QString());
}

TEST(OpeningGrid, PlannedPricesAndTheRowsToSave)
{
    OpeningGrid g = addingWithMaterial(true, "4.50");
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_FALSE(g.editable(0, OG::Price)); // valued at its planned price
    EXPECT_TRUE(g.editable(0, OG::Qty));
    g.typed(0, OG::Qty, QStringLiteral("2"));
    EXPECT_EQ(g.cell(0, OG::Amount), QStringLiteral("9.00"));
    EXPECT_FALSE(g.editable(1, OG::Price)); // an empty row has no price rule to go by

    const auto rows = g.rowsToSave(); // the empty row below the last material is left out
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, QStringLiteral("1001001"));
    EXPECT_EQ(rows[0].amountText, QStringLiteral("9.00"));
}

TEST(OpeningGrid, BrowseIsReadOnlyAndModifyOffersStoredRows)
{
    OpeningGrid g(QStringLiteral("0.00"), QStringLiteral("0.000"));
    std::vector<OpeningRow> stored{{5, "1001", "甲", "", "吨", 2, 3, 6, true, true},
                                   {7, "1002", "乙", "", "吨", 1, 1, 1, false, true},
                                   {9, "1003", "", "", "", 1, 1, 1, false, false}};
    g.load(stored);
    ASSERT_EQ(g.rowCount(), 2); // the row whose material left the catalogue is not shown
    EXPECT_EQ(g.cell(0, OG::Qty), QStringLiteral("3.000"));
    EXPECT_FALSE(g.editable(0, OG::Qty));
    EXPECT_FALSE(g.pickable(0, OG::Code));
    g.startModifying();
    EXPECT_TRUE(g.editable(0, OG::Price)); // any price may be corrected while modifying
    g.sortBy(OG::Amount, false);
    EXPECT_EQ(g.cell(0, OG::Id), QStringLiteral("5"));
    const auto rows = g.rowsToSave();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 5);
    EXPECT_EQ(rows[1].id, 7);
}

TEST(OpeningGrid, ACellThatDoesNotReadComputesNoFigureAndStaysAsTyped)
{
    const QString manyDigits(400, u'9');
    for (const QString& typed : {manyDigits, QStringLiteral("1.2.3"), QStringLiteral("."), QStringLiteral("1e309")}) {
        OpeningGrid g = addingWithMaterial();
        g.typed(0, OG::Price, QStringLiteral("2"));
        g.typed(0, OG::Qty, QStringLiteral("3"));
        ASSERT_EQ(g.cell(0, OG::Amount), QStringLiteral("6.00"));
        g.typed(0, OG::Qty, typed);
        EXPECT_EQ(g.cell(0, OG::Amount), QString()) << typed.left(20).toStdString();
        g.left(0, OG::Qty);
        EXPECT_EQ(g.cell(0, OG::Qty), typed); // left as typed, for the save to tell
        g.typed(0, OG::Qty, QStringLiteral("3"));
        g.typed(0, OG::Amount, typed);
        EXPECT_EQ(g.cell(0, OG::Price), QStringLiteral("2")) << typed.left(20).toStdString();
    }
    // Full-width digits, as the editor lets them through, read as plain ones.
    OpeningGrid g = addingWithMaterial();
    g.typed(0, OG::Price, QStringLiteral("２"));
    g.typed(0, OG::Qty, QStringLiteral("１２"));
    EXPECT_EQ(g.cell(0, OG::Amount), QStringLiteral("24.00"));
    g.left(0, OG::Qty);
    EXPECT_EQ(g.cell(0, OG::Qty), QStringLiteral("12.00"));
}

TEST(OpeningGrid, RowsToSaveKnowTheirGridRowAndStoredRowsKeepTheirMaterial)
{
    OpeningGrid g(QStringLiteral("0.00"), QStringLiteral("0.000"));
    g.load({{5, "1001", "甲", "", "吨", 2, 3, 6, true, true}, {7, "1002", "乙", "", "吨", 1, 1, 1, false, true}});
    EXPECT_FALSE(g.materialFixed(0)); // browsing: nothing to pick into anyway
    g.startModifying();
    EXPECT_TRUE(g.materialFixed(0));
    EXPECT_TRUE(g.materialFixed(1));
    const auto stored = g.rowsToSave();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].row, 2);

    g = addingWithMaterial();
    fill(g, 1, "1001002", false, "0.00");
    EXPECT_FALSE(g.materialFixed(0)); // a new row takes any material
    const auto added = g.rowsToSave();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].row, 1);
    EXPECT_EQ(added[1].row, 2);
}
