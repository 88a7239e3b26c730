/*
 * Shared pieces of the receipt and return posting windows: the receipt column sets and cell
 * builders, and the base window that holds the voucher grid MFGT and the line grid MFGM.
 * `makeLists` creates both grids, so it must run before any other member touches MFGT or MFGM,
 * which start null. `listPanel` wraps a grid in a framed panel. `listedVouchers`, `takeOutLine`,
 * `postingConfirmed` and `openForReentry` serve the subclasses' commands. The cell builders must
 * match their column sets cell for cell: 7 cells from `receiptSideLineCells` plus 7 more make the
 * 14 columns of `receiptLineColumns`.
 */
#include "posting/PostingListWindow.h"

#include "common/NumberFormat.h"
#include "platform/MessageBox.h"
#include "platform/VoucherEntry.h"
#include "shell/WindowKey.h"

#include <QFrame>
#include <QVBoxLayout>

namespace morvane {

namespace {
GridColumn receiptColumn(const char* header, int width)
{
    return GridColumn{QString::fromUtf8(header), width};
}
} // namespace

std::vector<GridColumn> receiptVoucherColumns()
{
    // Eight columns, matching the eight cells of the receipt `voucherCells` in PostingWindow.cpp;
    // the zero-width blank and system-number columns are hidden.
    std::vector<GridColumn> columns{receiptColumn("", 0),           receiptColumn("系统编号", 0),
                                    receiptColumn("操作日期", 1200),   receiptColumn("原始单据号", 1200),
                                    receiptColumn("供应商名称", 1200), receiptColumn("发票号", 2500),
                                    receiptColumn("支票号", 1500),    receiptColumn("账类", 1200)};
    // A voucher is told by its number and its supplier.
    columns[3].whole = columns[4].whole = true;
    return columns;
}

std::vector<GridColumn> receiptLineColumns()
{
    // Fourteen columns; the three zero-width ones hold the blank, the line ID and the
    // planned-price flag from `receiptSideLineCells`.
    return {receiptColumn("", 0),           receiptColumn("", 0),           receiptColumn("", 0),
            receiptColumn(" 材料编号", 1050), receiptColumn(" 材料名称", 1050), receiptColumn(" 材料规格", 1050),
            receiptColumn(" 记账单位", 1050), receiptColumn(" 计划单价", 1050), receiptColumn(" 实际单价", 1050),
            receiptColumn("  数  量", 1050), receiptColumn("实际金额", 1050),  receiptColumn(" 计划金额", 1050),
            receiptColumn("已付金额", 1050),  receiptColumn(" 材质证明", 1050)};
}

QStringList receiptSideLineCells(qint64 id, const MaterialLine& m)
{
    // The flag is kept as text "1" or "0" in a hidden cell.
    const QString flag = m.plannedPricing ? QStringLiteral("1") : QStringLiteral("0");
    return {QString(), QString::number(id), flag, m.code, m.name, m.specification, m.unit};
}

QStringList receiptLineCells(qint64 id, const MaterialLine& m, const QString& money, const QString& qty)
{
    // The order follows the headers from the eighth column on: planned price, actual price,
    // quantity, actual amount, planned amount, paid, remark. The planned amount is derived here:
    // for example, a planned price of 2.5 and a quantity of 4 give 10, formatted with the money
    // pattern.
    return receiptSideLineCells(id, m) << formatTo(m.plannedPrice, money) << formatTo(m.price, money)
                                       << formatTo(m.qty, qty) << formatTo(m.amount, money)
                                       << formatTo(m.plannedPrice * m.qty, money) << formatTo(m.paid, money)
                                       << m.remark;
}

PostingListWindow::PostingListWindow(Shell& shell, const QString& objectName, const QString& caption,
                                     const QString& helpTopic, QString what)
    : WorkWindow(objectName, caption, helpTopic), shell_(shell), what_(std::move(what))
{
}

void PostingListWindow::makeLists(QWidget* voucherFrame, QWidget* lineFrame, const std::vector<GridColumn>& voucherColumns,
                                  const std::vector<GridColumn>& lineColumns, bool inListOrder)
{
    MFGT = makeNamed<FlexGrid>(voucherFrame, QStringLiteral("MFGT"));
    MFGM = makeNamed<FlexGrid>(lineFrame, QStringLiteral("MFGM"));
    for (FlexGrid* grid : {MFGT, MFGM})
        grid->setSortingEnabledByHeader(!inListOrder);
    MFGT->setColumns(voucherColumns);
    MFGM->setColumns(lineColumns);
}

QFrame* PostingListWindow::listPanel(QWidget* parent, int index, QWidget* list)
{
    // Object names run Frame2_0, Frame2_1 by index.
    auto* frame = makeNamed<QFrame>(parent, QStringLiteral("Frame2_%1").arg(index));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(2, 2, 2, 2);
    inFrame->addWidget(list);
    return frame;
}

std::vector<qint64> PostingListWindow::listedVouchers() const
{
    std::vector<qint64> vouchers;
    for (int r = 0; r < MFGT->rowCount(); ++r)
        vouchers.push_back(MFGT->rowKey(r).toLongLong());
    return vouchers;
}

bool PostingListWindow::takeOutLine(int row)
{
    // When only one row is left, the grid is cleared whatever `row` is. The true result tells the
    // caller that the voucher has no lines left.
    if (MFGM->rowCount() == 1) {
        MFGM->clearRows();
        return true;
    }
    MFGM->removeRow(row);
    return false;
}

bool PostingListWindow::postingConfirmed()
{
    // Only a Yes answer confirms; closing the box or answering No declines.
    return Msg::show(this, postQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void PostingListWindow::openForReentry(const QString& entryWindow)
{
    // `open` yields null when the window can't be opened, and then nothing more is done.
    if (VoucherEntryWindow* window = WindowKey<VoucherEntryWindow>(entryWindow).open(shell_))
        window->openedForReentry();
}

} // namespace morvane
