#pragma once
#include "directinout/DirectInOutBook.h"
#include "receipts/ReceiptGrid.h"

#include <QHash>
#include <vector>

namespace morvane {

// The line grid of a direct in-out voucher: the receipt grid's rules (the material picked into
// the code cell, the conversion unit chosen, prices, quantity, amounts, paid and the material
// certificate typed; the amounts following price and quantity, a typed amount giving the price)
// over the fifteen columns of the entry window.
class DirectInOutGrid : public ReceiptGrid {
public:
    static constexpr int ShownColumns = 15; // the window shows columns 0 to 14

    using ReceiptGrid::ReceiptGrid;

    // A stored voucher's lines, in the unit of account.
    void load(const DirectVoucher& voucher);
    // The lines as the book takes them, numbers as shown.
    std::vector<DirectLineInput> pairLines() const;

    // Whether a material is valued at its planned price, as the catalogue row read by the picker
    // or the loader says. It belongs to the material, so it is kept by code and a line takes it
    // from the material it holds, wherever lines are added or deleted.
    void notePricing(const MaterialLine& material) { plannedPricing_.insert(material.code, material.plannedPricing); }
    bool plannedPricing(int row) const { return plannedPricing_.value(cell(row, Code), false); }

private:
    QHash<QString, bool> plannedPricing_;
};

} // namespace morvane
