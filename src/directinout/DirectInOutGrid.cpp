/*
 * Moves a direct voucher's lines between their stored form and the grid. load writes each line's
 * material, prices, quantity, amounts, paid and remark as display text and records each material's
 * planned-pricing flag. pairLines reads every row back into a DirectLineInput, with the numbers
 * still as text.
 */
#include "directinout/DirectInOutGrid.h"

#include "platform/MaterialCells.h"

namespace morvane {

void DirectInOutGrid::load(const DirectVoucher& voucher)
{
    clearRows();
    for (const DirectLine& l : voucher.lines) {
        QStringList row(ColumnCount);
        const MaterialLine& m = l.material;
        row[Id] = QString::number(l.receiptId);
        putMaterialCells<DirectInOutGrid>(row, m);
        row[PlannedPrice] = money(m.plannedPrice);
        row[Price] = money(m.price);
        row[Qty] = quantity(m.qty);
        // The planned amount is not stored but derived: quantity 3 at planned price 2.5 shows 7.5.
        row[PlannedAmount] = money(m.qty * m.plannedPrice);
        row[Amount] = money(m.amount);
        row[Paid] = money(m.paid);
        row[Remark] = m.remark;
        addRow(row);
        // The flag is kept by material code, so plannedPricing(row) finds it later through the
        // row's code cell.
        notePricing(m);
    }
}

std::vector<DirectLineInput> DirectInOutGrid::pairLines() const
{
    std::vector<DirectLineInput> out;
    out.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r) {
        DirectLineInput l;
        // A row whose Id cell is empty or not a number gives receipt id 0.
        l.receiptId = cell(r, Id).toLongLong();
        l.plannedPricing = plannedPricing(r);
        l.materialCode = cell(r, Code);
        l.conversionUnit = cell(r, ConversionUnit);
        l.plannedPriceText = cell(r, PlannedPrice);
        l.priceText = cell(r, Price);
        l.qtyText = cell(r, Qty);
        l.plannedAmountText = cell(r, PlannedAmount);
        l.amountText = cell(r, Amount);
        l.paidText = cell(r, Paid);
        l.certificate = cell(r, Remark);
        out.push_back(l);
    }
    return out;
}

} // namespace morvane
