#include "directinout/DirectInOutGrid.h"

namespace morvane {

void DirectInOutGrid::load(const DirectVoucher& voucher)
{
    clearRows();
    for (const DirectLine& l : voucher.lines) {
        QStringList row(ColumnCount);
        row[Id] = QString::number(l.receiptId);
        row[PlannedFlag] = l.plannedPricing ? QStringLiteral("True") : QStringLiteral("False");
        row[Code] = l.materialCode;
        row[Name] = l.name;
        row[Spec] = l.spec;
        row[Unit] = l.unit;
        row[PlannedPrice] = money(l.plannedPrice);
        row[Price] = money(l.price);
        row[Qty] = quantity(l.qty);
        row[PlannedAmount] = money(l.qty * l.plannedPrice);
        row[Amount] = money(l.amount);
        row[Paid] = money(l.paid);
        row[Remark] = l.certificate;
        addRow(row);
    }
}

std::vector<DirectLineInput> DirectInOutGrid::pairLines() const
{
    std::vector<DirectLineInput> out;
    out.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r) {
        DirectLineInput l;
        l.receiptId = cell(r, Id).toLongLong();
        l.plannedFlag = cell(r, PlannedFlag);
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
