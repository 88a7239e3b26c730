/*
 * Provides the two lists from which a return from a unit is started or looked up. `FrmCkdcx` lists
 * the posted issue vouchers of one kind, and choosing a row opens that kind's return window and
 * starts a return from the voucher. `FrmCktkcx` lists the kind's returns of the current month, and
 * choosing one shows it in that window. Each list keeps its `kind_`, which goes to the condition
 * windows, to their arguments and to the return window. The rows carry the system number as their
 * key. `rowAt` rebuilds a row's record from its cells and that key.
 */
#include "issues/UnitReturnLists.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "issues/UnitReturnRegister.h"
#include "issues/UnitReturnSearch.h"
#include "issues/UnitReturnWindow.h"
#include "search/VoucherKinds.h"
#include "shell/Shell.h"

namespace morvane {

namespace {
// A list row's cells, each placed in its column.
QStringList placedCells(int count, std::initializer_list<std::pair<int, QString>> cells)
{
    // Starts with `count` empty strings. Each pair then lands by its column index, so columns not
    // named stay empty and the pairs need not follow column order.
    QStringList out(count);
    for (const auto& [column, text] : cells)
        out[column] = text;
    return out;
}
} // namespace

FrmCkdcx::FrmCkdcx(Shell& shell)
    : VoucherList(shell, QStringLiteral("FrmCkdcx"), QString(), QStringLiteral("FLLCKCX"),
                  {{QStringLiteral("单据编号"), 1600},
                   {QStringLiteral("单位名称"), 1600},
                   {QStringLiteral("操作日期"), 1600},
                   {QStringLiteral("施工部位"), 1600},
                   {QStringLiteral("栋/楼号"), 1600},
                   {QStringLiteral("系统编号"), 0},
                   {QStringLiteral("单位编号"), 0}},
                  8595, 5925)
{
    MFG->setObjectName(QStringLiteral("MFGT"));
}

FrmCkdcx* FrmCkdcx::showFor(Shell& shell, int issueKind)
{
    FrmCkdcx* list = openFrmCkdcx(shell);
    // A new list has `kind_` 0, so it always loads. An open list of the same kind keeps its rows
    // unreloaded, while one of the other kind switches and lists again.
    if (list && list->kind_ != issueKind)
        list->useKind(issueKind);
    return list;
}

void FrmCkdcx::useKind(int issueKind)
{
    kind_ = issueKind;
    setWindowTitle(issueKind == 1 ? QStringLiteral("领料出库单据") : QStringLiteral("调拨出库单据"));
    // The title and `kind_` are already switched here. On failure the rows are cleared, so no
    // voucher of the former kind stays under the new title.
    const auto rows = UnitReturnBook(shell_.session()).postedIssues(issueKind);
    if (!rows.done()) {
        clearRows();
        report(QStringLiteral("出库单无法列出："), rows.message);
        return;
    }
    setRows(rows.detail);
}

void FrmCkdcx::setRows(const std::vector<PostedIssueRow>& rows)
{
    clearRows();
    std::vector<GridRow> lines;
    lines.reserve(rows.size());
    for (const PostedIssueRow& r : rows)
        lines.push_back({placedCells(ColumnCount, {{VoucherNumber, r.voucherNumber}, {UnitName, r.unitName}, {Date, r.date},
                                                   {Site, r.site}, {Building, r.building},
                                                   {SystemNumber, QString::number(r.systemNumber)}, {UnitCode, r.unitCode}}),
                         r.systemNumber});
    MFG->addRows(lines);
}

PostedIssueRow FrmCkdcx::rowAt(int row) const
{
    PostedIssueRow r;
    r.voucherNumber = MFG->text(row, VoucherNumber);
    r.unitName = MFG->text(row, UnitName);
    r.date = MFG->text(row, Date);
    r.site = MFG->text(row, Site);
    r.building = MFG->text(row, Building);
    r.systemNumber = MFG->rowKey(row).toLongLong();
    r.unitCode = MFG->text(row, UnitCode);
    return r;
}

void FrmCkdcx::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    // The kind of the window that opened the list, whatever another window set since.
    if (FormLLTHDTX* window = openUnitReturnWindow(shell_, kind_))
        window->startFromIssue(rowAt(row));
}

void FrmCkdcx::conditionsOpened(QWidget* conditions)
{
    // Only a `UnitReturnSearch` is told the kind; any other conditions widget is left as it is.
    if (auto* search = qobject_cast<UnitReturnSearch*>(conditions))
        search->setIssueKind(kind_);
}

FrmCktkcx::FrmCktkcx(Shell& shell)
    : VoucherList(shell, QStringLiteral("FrmCktkcx"), QString(), QStringLiteral("Fllthcx"),
                  {{QString(), 0},
                   {QStringLiteral("系统编号"), 800},
                   {QStringLiteral("原始单据号"), 1100},
                   {QStringLiteral("操作日期"), 1100},
                   {QStringLiteral("单位编号"), 1100},
                   {QStringLiteral("    领 料 单 位 名 称"), 2400},
                   {QStringLiteral("记账标志"), 1100}},
                  8220, 5505)
{
}

FrmCktkcx* FrmCktkcx::showFor(Shell& shell, int issueKind)
{
    FrmCktkcx* list = openFrmCktkcx(shell);
    if (!list)
        return nullptr;
    // Every showing lists the kind's returns of the month again.
    list->kind_ = issueKind;
    list->setWindowTitle(issueKind == 1 ? QStringLiteral("领料退货单据") : QStringLiteral("调拨退货单据"));
    // Unlike `FrmCkdcx`, a list that is already open of the same kind is still listed again. A
    // failure leaves it open with no rows and a report.
    const auto rows = UnitReturnBook(shell.session()).monthReturns(issueKind, shell.session().clock.today());
    if (!rows.done()) {
        list->clearRows();
        list->report(QStringLiteral("退货单无法列出："), rows.message);
        return list;
    }
    list->setRows(rows.detail);
    return list;
}

void FrmCktkcx::setRows(const std::vector<UnitReturnListRow>& rows)
{
    clearRows();
    std::vector<GridRow> lines;
    lines.reserve(rows.size());
    for (const UnitReturnListRow& r : rows)
        lines.push_back({placedCells(ColumnCount, {{IssueNumber, r.issueNumber}, {SystemNumber, QString::number(r.systemNumber)},
                                                   {VoucherNumber, r.voucherNumber}, {Date, r.date}, {UnitCode, r.unitCode},
                                                   {UnitName, r.unitName}, {Posted, postedText(r.posted)}}),
                         r.systemNumber});
    MFG->addRows(lines);
}

UnitReturnListRow FrmCktkcx::rowAt(int row) const
{
    UnitReturnListRow r;
    r.issueNumber = MFG->text(row, IssueNumber);
    r.systemNumber = MFG->rowKey(row).toLongLong();
    r.voucherNumber = MFG->text(row, VoucherNumber);
    r.date = MFG->text(row, Date);
    r.unitCode = MFG->text(row, UnitCode);
    r.unitName = MFG->text(row, UnitName);
    // Any text other than the posted text reads back as not posted.
    r.posted = MFG->text(row, Posted) == postedText(true);
    return r;
}

void FrmCktkcx::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    // The return window of the list's own kind shows the chosen return, whichever kind another
    // window last used.
    if (FormLLTHDTX* window = openUnitReturnWindow(shell_, kind_))
        window->showReturn(rowAt(row));
}

void FrmCktkcx::conditionsOpened(QWidget* conditions)
{
    if (auto* search = qobject_cast<UnitReturnSearch*>(conditions))
        search->setIssueKind(kind_);
}

} // namespace morvane
