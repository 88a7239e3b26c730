#pragma once
#include "directinout/DirectInOutBook.h"
#include "search/VoucherList.h"

#include <vector>

namespace morvane {

class Shell;

// The direct in-out voucher list ("直进直出查询"): one row per voucher, filled by the entry
// window's 查询 (the month's vouchers) or by the search conditions; a choice shows the voucher in
// the entry window and closes the list; 查询 closes it and opens the conditions.
class FrmZjzcjg : public VoucherList {
    Q_OBJECT
public:
    enum Column {
        UnitCode = 0, SupplierCode = 1, System = 2, Posted = 3, Date = 4, ReceiptNumber = 5, SupplierName = 6,
        UnitName = 7, Invoice = 8, Cheque = 9, IssueNumber = 10, Site = 11, Building = 12,
    };

    explicit FrmZjzcjg(Shell& shell);

    // Appends one row per voucher below those already listed.
    void addRows(const std::vector<DirectListLine>& lines);

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
};

} // namespace morvane
