/*
 * Builds the issue voucher list window with nine columns, the last of which is the unit code at
 * zero width. It fills the list with one row per IssueListLine, numbered from 1 and keyed by the
 * voucher's system number. showList opens the window and then sets the kind, which relabels the
 * unit column. chosen opens the selected voucher for browsing in the entry window of that kind,
 * and openConditions opens FrmLLpdcx with the same kind.
 */
#include "issues/FormPDCX.h"

#include "issues/FrmLLpdcx.h"
#include "issues/IssueWindow.h"
#include "issues/Register.h"
#include "shell/Shell.h"

#include <QPushButton>

namespace morvane {

namespace {
// Column indices follow the order of the headings passed to the constructor, and UnitName is the
// one setIssueKind relabels.
enum { Number = 0, Posted = 1, VoucherNo = 2, System = 3, Date = 4, UnitName = 5, Site = 6, Building = 7, UnitCode = 8 };
// Kind 1 gets one heading and every other kind gets the other.
QString unitHeading(int kind) { return kind == 1 ? QStringLiteral("耗料单位") : QStringLiteral("调拨单位"); }
} // namespace

// The unit heading starts as kind 1, which matches the default of issueKind_.
FormPDCX::FormPDCX(Shell& shell)
    : VoucherList(shell, QStringLiteral("FormPDCX"), QStringLiteral("凭单查询"), QStringLiteral("FrmLLpdcx"),
                  {{QStringLiteral("行号"), 600},
                   {QStringLiteral("记帐"), 800},
                   {QStringLiteral("单据编号"), 1900},
                   {QStringLiteral("凭证编号"), 900},
                   {QStringLiteral("操作日期"), 1100},
                   {unitHeading(1), 1500},
                   {QStringLiteral("施工部位"), 1100},
                   {QStringLiteral("栋/楼号"), 1000},
                   {QStringLiteral("耗料单位编号"), 0}},
                  9150, 6225)
{
    Command1[0]->setText(QStringLiteral("确 定(&O)"));
    Command1[1]->setText(QStringLiteral("关 闭(&X)"));
}

FormPDCX* FormPDCX::showList(Shell& shell, int issueKind)
{
    FormPDCX* list = openFormPDCX(shell);
    // showList can return null, so the kind is only set when a list exists.
    if (list)
        list->setIssueKind(issueKind);
    return list;
}

void FormPDCX::setIssueKind(int issueKind)
{
    issueKind_ = issueKind;
    if (QTableWidgetItem* header = MFG->horizontalHeaderItem(UnitName))
        header->setText(unitHeading(issueKind));
}

void FormPDCX::setRows(const std::vector<IssueListLine>& lines)
{
    clearRows();
    int n = 0;
    std::vector<GridRow> rows;
    rows.reserve(lines.size());
    // The second member of each row is its key, the system number, which chosen reads back through
    // rowKey.
    for (const IssueListLine& l : lines)
        rows.push_back({{QString::number(++n), l.posted ? QStringLiteral("已记帐") : QStringLiteral("未记帐"), l.voucherNumber,
                         QString::number(l.systemNumber), l.date, l.unitName, l.site, l.building, l.unitCode},
                        l.systemNumber});
    MFG->addRows(rows);
}

void FormPDCX::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    // The list's own kind: the entry window that shows the voucher re-reads whether it is posted.
    shell_.openVoucherForBrowse(IssueWindowKind::of(issueKind_).kind, MFG->rowKey(row).toLongLong(), true);
}

void FormPDCX::openConditions()
{
    // Passing the kind again ensures that a conditions window which was already open searches for
    // this list's kind.
    if (FrmLLpdcx* conditions = openFrmLLpdcx(shell_, issueKind_))
        conditions->setIssueKind(issueKind_);
}

} // namespace morvane
