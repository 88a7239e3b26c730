#pragma once
#include "directinout/DirectInOutBook.h"
#include "receipts/ReceiptGrid.h"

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
};

} // namespace morvane
