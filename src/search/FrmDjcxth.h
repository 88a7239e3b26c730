#pragma once
#include "search/VoucherList.h"

#include <QString>

namespace morvane {

class Shell;

// One line of the return list: one return voucher, as its opener found it.
struct ReturnListRow {
    QString supplierCode;     // column 0, hidden
    qint64 systemNumber = 0;  // column 1, hidden
    bool posted = false;      // column 2
    QString date;             // column 3
    qint64 receiptNumber = 0; // column 4: the receipt voucher returned against
    QString voucherNumber, supplierName, invoiceNo, kind; // columns 5..8
};

// The return vouchers a search found. Choosing a row shows that return in the return window of
// the kind the list was opened with.
class FrmDjcxth : public VoucherList {
    Q_OBJECT
public:
    FrmDjcxth(Shell& shell, std::optional<ledger::Kind> voucherKind);

    // Opens the list for a voucher kind (created, with its caption from that kind, when not open)
    // or brings it to the front as it stands, now serving the kind given; null without a main
    // window.
    static FrmDjcxth* showList(Shell& shell, std::optional<ledger::Kind> voucherKind = {});

    void addRow(const ReturnListRow& row);
    // Appends the rows in their order in one step.
    void addRows(const std::vector<ReturnListRow>& rows);
    ReturnListRow rowAt(int row) const;

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
};

} // namespace morvane
