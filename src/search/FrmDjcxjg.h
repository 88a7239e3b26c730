#pragma once
#include "search/VoucherList.h"

#include <QString>
#include <vector>

namespace morvane {

class Shell;

// One line of the receipt list: one voucher, as its opener found it.
struct VoucherListRow {
    QString supplierCode;    // column 0, hidden
    qint64 systemNumber = 0; // column 1
    bool posted = false;     // column 2 "已记账" / "未记账"
    QString date, voucherNumber, supplierName, invoiceNo, chequeNo, kind; // columns 3..8
};

// A return window, which starts a new return from a receipt chosen in the list.
class ReturnFromReceiptWindow {
public:
    virtual ~ReturnFromReceiptWindow() = default;
    virtual void startFromReceipt(ledger::Kind returnKind, const VoucherListRow& receipt) = 0;
};

// The receipt vouchers a search found. Choosing a row hands the voucher to the entry window of
// the kind the list was opened with: a receipt kind shows it; under a return kind the receipt
// starts a return in the return window of the kind its own receipt kind pairs with.
class FrmDjcxjg : public VoucherList {
    Q_OBJECT
public:
    FrmDjcxjg(Shell& shell, std::optional<ledger::Kind> voucherKind);

    // Opens the list for a voucher kind (created, with its caption from that kind, when not open)
    // or brings it to the front as it stands, now serving the kind given; null without a main
    // window.
    static FrmDjcxjg* showList(Shell& shell, std::optional<ledger::Kind> voucherKind = {});
    // The caption for a kind: a return kind lists the receipts it pairs with.
    static QString captionFor(std::optional<ledger::Kind> voucherKind);

    void addRow(const VoucherListRow& row);
    // Appends the rows in their order in one step.
    void addRows(const std::vector<VoucherListRow>& rows);
    // Shows the list for a kind and fills it with what a book listed: `kind` becomes the
    // voucher kind, earlier rows go. Rows hold any line type with the list's nine fields.
    template <class Line>
    static FrmDjcxjg* showFilled(Shell& shell, ledger::Kind kind, const std::vector<Line>& lines);
    // The list line of a grid row, as it was added.
    VoucherListRow rowAt(int row) const;

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;

private:
    static FrmDjcxjg* showEmpty(Shell& shell, ledger::Kind kind);
    static GridRow gridRow(const VoucherListRow& row);
};

template <class Line>
FrmDjcxjg* FrmDjcxjg::showFilled(Shell& shell, ledger::Kind kind, const std::vector<Line>& lines)
{
    FrmDjcxjg* list = showEmpty(shell, kind);
    if (!list)
        return list;
    // Each line goes to its grid row at once: a month of long books lists tens of thousands.
    list->addListed(lines, [](const Line& l) {
        return gridRow({l.supplierCode, l.systemNumber, l.posted, l.date, l.voucherNumber, l.supplierName, l.invoiceNo,
                        l.chequeNo, l.kind});
    });
    return list;
}

} // namespace morvane
