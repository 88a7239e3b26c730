/*
 * Builds the receipt result list and routes the row a user chooses. Rows go in from VoucherListRow
 * values through gridRow and come back through rowAt, which reads the cells and the row key.
 * chosen acts under the kind the list was last opened with: a receipt kind opens the voucher for
 * browsing, changeable only while it is unposted. A return kind starts a new return from the row
 * in the return window paired with the row's own receipt kind.
 */
#include "search/FrmDjcxjg.h"

#include "common/Session.h"
#include "search/Register.h"
#include "search/VoucherKinds.h"
#include "shell/Shell.h"

namespace morvane {

// Column 0 carries the supplier code at width 0, so it is hidden but still read back by rowAt.
// These nine headings, gridRow's cell order and rowAt's indexes must stay aligned; reordering one
// means reordering all three.
FrmDjcxjg::FrmDjcxjg(Shell& shell, std::optional<ledger::Kind> voucherKind)
    : VoucherList(shell, QStringLiteral("FrmDjcxjg"), captionFor(voucherKind), QStringLiteral("FrmDjcx"),
                  {{QString(), 0},
                   {QStringLiteral("系统编号"), 1100},
                   {QStringLiteral("记账标志"), 1100},
                   {QStringLiteral("操作日期"), 1100},
                   {QStringLiteral("原始单据号"), 1100},
                   {QStringLiteral("供应商名称"), 2100},
                   {QStringLiteral("发票号"), 1100},
                   {QStringLiteral("支票号"), 1100},
                   {QStringLiteral("账类"), 1100}},
                  9270, 6165, voucherKind)
{
}

FrmDjcxjg* FrmDjcxjg::showList(Shell& shell, std::optional<ledger::Kind> voucherKind)
{
    return openFrmDjcxjg(shell, voucherKind);
}

FrmDjcxjg* FrmDjcxjg::showEmpty(Shell& shell, ledger::Kind kind)
{
    FrmDjcxjg* list = showList(shell, kind);
    if (list)
        list->clearRows();
    return list;
}

// A return kind keeps only the first two characters of its own name and then names receipts, since
// that list shows the receipts it pairs with. With no kind, the caption is the suffix alone.
QString FrmDjcxjg::captionFor(std::optional<ledger::Kind> voucherKind)
{
    const QString name = voucherKind ? ledger::kindText(*voucherKind) : QString();
    if (isReturnKind(voucherKind))
        return name.left(2) + QStringLiteral("入库单据");
    return name + QStringLiteral("单据");
}

GridRow FrmDjcxjg::gridRow(const VoucherListRow& row)
{
    return {{row.supplierCode, QString::number(row.systemNumber), postedText(row.posted), row.date, row.voucherNumber,
             row.supplierName, row.invoiceNo, row.chequeNo, row.kind},
            row.systemNumber};
}

void FrmDjcxjg::addRow(const VoucherListRow& row) { addListed(gridRow(row)); }

void FrmDjcxjg::addRows(const std::vector<VoucherListRow>& rows) { addListed(rows, gridRow); }

VoucherListRow FrmDjcxjg::rowAt(int row) const
{
    VoucherListRow line;
    line.supplierCode = MFG->text(row, 0);
    line.systemNumber = MFG->rowKey(row).toLongLong();
    // The posted flag is recovered by comparing the shown text, so it relies on postedText giving
    // the same string both ways.
    line.posted = MFG->text(row, 2) == postedText(true);
    line.date = MFG->text(row, 3);
    line.voucherNumber = MFG->text(row, 4);
    line.supplierName = MFG->text(row, 5);
    line.invoiceNo = MFG->text(row, 6);
    line.chequeNo = MFG->text(row, 7);
    line.kind = MFG->text(row, 8);
    return line;
}

void FrmDjcxjg::chosen(int row, std::optional<ledger::Kind> kind)
{
    const VoucherListRow line = rowAt(row);
    if (isReceiptKind(kind)) {
        shell_.openVoucherForBrowse(*kind, line.systemNumber, !line.posted);
    } else if (isReturnKind(kind)) {
        // A receipt goes to the return window its own kind pairs with, whichever return window
        // opened the list last; that window takes its returnable lines and opens anew when closed.
        // The row holds its receipt kind as RKD.ZL stores it.
        const std::optional<ledger::Kind> receipt = ledger::kindNamed(line.kind);
        // A kind column that names no receipt kind chooses nothing, yet the list still closes,
        // because stayOpen is never called here.
        if (!isReceiptKind(receipt))
            return;
        const ledger::Kind own = ledger::returnKindFor(*receipt);
        if (ReturnFromReceiptWindow* target = openReturnFromReceipt(shell_, own))
            target->startFromReceipt(own, line);
    }
}

} // namespace morvane
