/*
 * Tests DirectInOutGrid on its own, with no book or window: typing and leaving cells derives price
 * and amount, unreadable figures are kept and reported by check, Enter moves the cursor, loaded
 * lines read back through pairLines, and each line's pricing follows the material code it holds.
 * The units lookup passed to every grid offers a conversion unit for C3 only.
 */
#include "directinout/DirectInOutGrid.h"

#include <gtest/gtest.h>

using namespace morvane;
using G = DirectInOutGrid;

namespace {
// Answers 根 for C3 and nothing for any other code, so no other material has a conversion unit to
// choose.
std::optional<QString> units(const QString& code)
{
    return code == QStringLiteral("C3") ? std::optional<QString>(QStringLiteral("根")) : std::nullopt;
}
} // namespace

TEST(DirectInOutGrid, ATypedAmountGivesThePriceAndLeavingRebuildsTheAmountFromIt)
{
    G grid(QStringLiteral("0.00"), QStringLiteral("0.00"), units);
    grid.setEditing(true);
    grid.startNew();
    grid.setCell(0, G::Code, QStringLiteral("A1"));
    grid.setCell(0, G::PlannedPrice, QStringLiteral("1.50"));
    // The planned amount follows the quantity at once: 1.50 × 3 = 4.50.
    grid.typed(0, G::Qty, QStringLiteral("3"));
    EXPECT_EQ(grid.cell(0, G::PlannedAmount), QStringLiteral("4.50"));
    // The price is derived from the typed amount, 100 / 3 = 33.333, shown as 33.33, while the
    // amount keeps the text as typed until the cell is left.
    grid.typed(0, G::Amount, QStringLiteral("100"));
    EXPECT_EQ(grid.cell(0, G::Price), QStringLiteral("33.33"));
    EXPECT_EQ(grid.cell(0, G::Amount), QStringLiteral("100"));
    // Leaving rebuilds the amount from the rounded price, 33.33 × 3 = 99.99, not the 100 typed.
    grid.left(0, G::Amount);
    EXPECT_EQ(grid.cell(0, G::Amount), QStringLiteral("99.99"));

    // Without a quantity the price cannot be worked out and stays empty.
    for (const QString& qty : {QString(), QStringLiteral("0")}) {
        // An empty and a zero quantity are both tried, since either leaves nothing to divide by.
        grid.setCell(0, G::Qty, qty);
        grid.typed(0, G::Amount, QStringLiteral("50"));
        EXPECT_EQ(grid.cell(0, G::Price), QString()) << qty.toStdString();
    }
}

TEST(DirectInOutGrid, AFigureThatDoesNotReadStaysAsTypedForTheSaveToName)
{
    G grid(QStringLiteral("0.00"), QStringLiteral("0.00"), units);
    grid.setEditing(true);
    grid.startNew();
    grid.setCell(0, G::Code, QStringLiteral("A1"));
    grid.typed(0, G::Qty, QStringLiteral("2"));
    grid.typed(0, G::Price, QStringLiteral("1.2.3"));
    // Leaving the price cell does not reformat it: text that does not read as a number is kept as
    // typed.
    grid.left(0, G::Price);
    EXPECT_EQ(grid.cell(0, G::Price), QStringLiteral("1.2.3"));
    // The amount is worked out of its leading number; the save names the row.
    EXPECT_EQ(grid.cell(0, G::Amount), QStringLiteral("2.40"));
    EXPECT_EQ(grid.check(), QStringLiteral("第1行“实际单价”不是有效的数字：1.2.3"));
    // A minus key is refused in the price column but accepted in the remark.
    EXPECT_FALSE(grid.acceptsKey(G::Price, u'-'));
    EXPECT_TRUE(grid.acceptsKey(G::Remark, u'-'));
}

TEST(DirectInOutGrid, EnterRunsToTheCertificateThenToThePlannedPriceOfTheNextLine)
{
    G grid(QStringLiteral("0.00"), QStringLiteral("0.00"), units);
    grid.addRow({});
    grid.addRow({});
    // Enter from Qty lands on PlannedAmount; from Remark it goes to the next line's PlannedPrice,
    // and on the last line to that line's own PlannedPrice.
    EXPECT_EQ(grid.move(0, G::Qty, Qt::Key_Return), std::make_pair(0, int(G::PlannedAmount)));
    EXPECT_EQ(grid.move(0, G::Remark, Qt::Key_Return), std::make_pair(1, int(G::PlannedPrice)));
    EXPECT_EQ(grid.move(1, G::Remark, Qt::Key_Return), std::make_pair(1, int(G::PlannedPrice)));
}

TEST(DirectInOutGrid, LoadedLinesCarryTheirReceiptIdsAndReadBackForTheBook)
{
    G grid(QStringLiteral("0.00"), QStringLiteral("0.00"), units);
    DirectVoucher v;
    DirectLine l;
    l.receiptId = 17;
    l.material.plannedPricing = true;
    l.material.code = QStringLiteral("P4");
    l.material.plannedPrice = 1.5;
    l.material.price = 2;
    l.material.qty = 3;
    l.material.amount = 6;
    l.material.paid = 1;
    l.material.remark = QStringLiteral("合格");
    v.lines = {l};
    grid.load(v);
    ASSERT_EQ(grid.rowCount(), 1);
    // Derived on load from the loaded figures: planned price 1.5 × quantity 3 = 4.50.
    EXPECT_EQ(grid.cell(0, G::PlannedAmount), QStringLiteral("4.50"));
    EXPECT_EQ(grid.cell(0, G::ConversionUnit), QString());
    const auto lines = grid.pairLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].receiptId, 17);
    EXPECT_TRUE(lines[0].plannedPricing);
    EXPECT_EQ(lines[0].plannedAmountText, QStringLiteral("4.50"));
    // The loaded remark is read back as the line's certificate.
    EXPECT_EQ(lines[0].certificate, QStringLiteral("合格"));
    // Only a material with a conversion unit offers one.
    EXPECT_EQ(grid.choices(0, G::ConversionUnit), std::nullopt);
}

TEST(DirectInOutGrid, ALineIsValuedByTheMaterialItHoldsWhereverLinesAreAddedOrDeleted)
{
    G grid(QStringLiteral("0.00"), QStringLiteral("0.00"), units);
    DirectVoucher v;
    for (const auto& [code, planned] : {std::pair{QStringLiteral("P4"), true}, std::pair{QStringLiteral("A1"), false}}) {
        DirectLine l;
        l.material.code = code;
        l.material.plannedPricing = planned;
        v.lines.push_back(l);
    }
    grid.load(v);
    // A material picked onto a new line, another picked over the planned one.
    MaterialLine picked;
    picked.code = QStringLiteral("Q9");
    picked.plannedPricing = true;
    // Pricing is recorded against the code before any row holds it, so a later row carrying Q9 is
    // valued at its planned price.
    grid.notePricing(picked);
    grid.appendEmptyRow();
    grid.setCell(2, G::Code, picked.code);
    // Row 0 takes A1's loaded pricing, not P4's; removing row 1 then moves Q9 up to row 1.
    grid.setCell(0, G::Code, QStringLiteral("A1"));
    grid.removeRow(1);

    struct Want {
        QString code;
        bool planned;
    };
    const std::vector<Want> want = {{QStringLiteral("A1"), false}, {QStringLiteral("Q9"), true}};
    const auto lines = grid.pairLines();
    ASSERT_EQ(lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(lines[i].materialCode, want[i].code) << i;
        EXPECT_EQ(lines[i].plannedPricing, want[i].planned) << i;
    }
    // A line whose material no picker or loader named is valued at its own figures.
    grid.appendEmptyRow();
    grid.setCell(2, G::Code, QStringLiteral("Z0"));
    EXPECT_FALSE(grid.pairLines().at(2).plannedPricing);
}
