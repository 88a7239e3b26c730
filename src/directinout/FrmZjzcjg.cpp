#include "directinout/FrmZjzcjg.h"

#include "ledger/Kinds.h"
#include "shell/Shell.h"

namespace morvane {

FrmZjzcjg::FrmZjzcjg(Shell& shell)
    : VoucherList(shell, QStringLiteral("FrmZjzcjg"), QStringLiteral("直进直出查询"), QStringLiteral("FrmZjzccx"),
                  {{QString(), 0},
                   {QString(), 0},
                   {QStringLiteral("系统编号"), 1000},
                   {QStringLiteral("记账标志"), 1000},
                   {QStringLiteral("操作日期"), 1000},
                   {QStringLiteral("入库单据号"), 0},
                   {QStringLiteral("供应商名称"), 2100},
                   {QStringLiteral("耗料单位名称"), 1700},
                   {QStringLiteral("发票号"), 1000},
                   {QStringLiteral("支票号"), 1000},
                   {QString(), 0},
                   {QStringLiteral("施工部位"), 0},
                   {QStringLiteral("栋号"), 0}},
                  9360, 6225)
{
}

void FrmZjzcjg::addRows(const std::vector<DirectListLine>& lines)
{
    std::vector<GridRow> rows;
    rows.reserve(lines.size());
    for (const DirectListLine& l : lines)
        rows.push_back({{l.unitCode, l.supplierCode, QString::number(l.systemNumber),
                         l.posted ? QStringLiteral("已记账") : QStringLiteral("未记账"), l.date, l.receiptNumber, l.supplierName,
                         l.unitName, l.invoiceNo, l.chequeNo, l.issueNumber, l.site, l.building},
                        l.systemNumber});
    MFG->addRows(rows);
}

void FrmZjzcjg::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    // The entry window reads the voucher, and whether it is posted, from the books.
    shell_.openVoucherForBrowse(ledger::EntryKind::directInOut(), MFG->rowKey(row).toLongLong(), true);
}

} // namespace morvane
