/*
 * Builds the return result list. Rows go in through returnGridRow and come back through rowAt,
 * column for column, and a chosen row opens that return for browsing in the window of the list's
 * kind. Unlike the receipt list, 查询 leaves this list open, so the condition window can refill it.
 */
#include "search/FrmDjcxth.h"

#include "common/Session.h"
#include "search/Register.h"
#include "search/VoucherKinds.h"
#include "shell/Shell.h"

namespace morvane {

// Here the system number column is width 0 as well as the supplier code, so both are hidden; rowAt
// takes the number from the row key, not from the cell text.
FrmDjcxth::FrmDjcxth(Shell& shell, std::optional<ledger::Kind> voucherKind)
    : VoucherList(shell, QStringLiteral("FrmDjcxth"),
                  (voucherKind ? ledger::kindText(*voucherKind) : QString()) + QStringLiteral("单据"),
                  QStringLiteral("FrmThdcx"),
                  {{QString(), 0},
                   {QStringLiteral("系统编号"), 0},
                   {QStringLiteral("记账标志"), 1100},
                   {QStringLiteral("操作日期"), 1100},
                   {QStringLiteral("入库单号"), 1100},
                   {QStringLiteral("原始单据号"), 2100},
                   {QStringLiteral("供应商名称"), 1100},
                   {QStringLiteral("发票号"), 1100},
                   {QStringLiteral("账类"), 1100}},
                  9225, 6210, voucherKind)
{
    setClosesOnSearch(false);
}

FrmDjcxth* FrmDjcxth::showList(Shell& shell, std::optional<ledger::Kind> voucherKind)
{
    return openFrmDjcxth(shell, voucherKind);
}

namespace {
GridRow returnGridRow(const ReturnListRow& row)
{
    // The receipt number sits in column 4, ahead of the voucher number, so the order differs from
    // the receipt list. These cells, the constructor's headings and rowAt's indexes must stay
    // aligned.
    return {{row.supplierCode, QString::number(row.systemNumber), postedText(row.posted), row.date,
             QString::number(row.receiptNumber), row.voucherNumber, row.supplierName, row.invoiceNo, row.kind},
            row.systemNumber};
}
} // namespace

void FrmDjcxth::addRow(const ReturnListRow& row) { addListed(returnGridRow(row)); }

void FrmDjcxth::addRows(const std::vector<ReturnListRow>& rows) { addListed(rows, returnGridRow); }

ReturnListRow FrmDjcxth::rowAt(int row) const
{
    ReturnListRow line;
    line.supplierCode = MFG->text(row, 0);
    line.systemNumber = MFG->rowKey(row).toLongLong();
    line.posted = MFG->text(row, 2) == postedText(true);
    line.date = MFG->text(row, 3);
    // The receipt number is stored as decimal text and parsed back; text that does not parse reads
    // as 0.
    line.receiptNumber = MFG->text(row, 4).toLongLong();
    line.voucherNumber = MFG->text(row, 5);
    line.supplierName = MFG->text(row, 6);
    line.invoiceNo = MFG->text(row, 7);
    line.kind = MFG->text(row, 8);
    return line;
}

void FrmDjcxth::chosen(int row, std::optional<ledger::Kind> kind)
{
    // The return window itself decides what a posted return still allows.
    if (isReturnKind(kind))
        shell_.openVoucherForBrowse(*kind, rowAt(row).systemNumber, true);
}

} // namespace morvane
