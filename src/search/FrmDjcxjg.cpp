#include "search/FrmDjcxjg.h"

#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QString Posted = QStringLiteral("已记账");
const QString Unposted = QStringLiteral("未记账");

bool isReceiptKind(const QString& kind)
{
    return kind == QStringLiteral("采购入库") || kind == QStringLiteral("调拨入库") || kind == QStringLiteral("甲方供给") ||
           kind == QStringLiteral("暂估入库");
}

bool isReturnKind(const QString& kind)
{
    return kind == QStringLiteral("采购退货") || kind == QStringLiteral("调拨退货") || kind == QStringLiteral("甲供退货") ||
           kind == QStringLiteral("暂估退货");
}
} // namespace

FrmDjcxjg::FrmDjcxjg(Shell& shell)
    : WorkWindow(QStringLiteral("FrmDjcxjg"), captionFor(shell.session().VoucherKind)), shell_(shell)
{
    MFG = make<FlexGrid>(QStringLiteral("MFG"));
    // The list keeps the order its opener wrote; a header click chooses nothing and sorts nothing.
    MFG->setSortingEnabledByHeader(false);
    Command2 = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command2"));
    Command1[0] = makeButton(this, QStringLiteral("确 定(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X) "), QStringLiteral("Command1_1"));
    // The condition window belongs to a part of the program that may not be there yet.
    Command2->setEnabled(shell_.hasWindow(QStringLiteral("FrmDjcx")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttonRow({Command2, Command1[0], Command1[1]}));

    // A double-click anywhere on the grid, the header included, acts on the current row.
    connect(MFG, &FlexGrid::rowActivated, this, [this] { choose(); });
    connect(MFG->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { choose(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { choose(); });
    connect(Command1[1], &QPushButton::clicked, this, &FrmDjcxjg::closeWindow);
    connect(Command2, &QPushButton::clicked, this, &FrmDjcxjg::searchAgain);

    placeInTwips(0, 0, 9270, 6165);
    Form_Load();
}

FrmDjcxjg* FrmDjcxjg::showList(Shell& shell)
{
    return qobject_cast<FrmDjcxjg*>(shell.openWindow(QStringLiteral("FrmDjcxjg")));
}

QString FrmDjcxjg::captionFor(const QString& voucherKind)
{
    if (voucherKind.mid(2) == QStringLiteral("退货"))
        return voucherKind.left(2) + QStringLiteral("入库单据");
    return voucherKind + QStringLiteral("单据");
}

void FrmDjcxjg::Form_Load()
{
    MFG->setColumns({{QString(), 0},
                     {QStringLiteral("系统编号"), 1100},
                     {QStringLiteral("记账标志"), 1100},
                     {QStringLiteral("操作日期"), 1100},
                     {QStringLiteral("原始单据号"), 1100},
                     {QStringLiteral("供应商名称"), 2100},
                     {QStringLiteral("发票号"), 1100},
                     {QStringLiteral("支票号"), 1100},
                     {QStringLiteral("账类"), 1100}});
}

void FrmDjcxjg::clearRows() { MFG->clearRows(); }

void FrmDjcxjg::addRow(const VoucherListRow& row)
{
    MFG->addRow({row.supplierCode, QString::number(row.systemNumber), row.posted ? Posted : Unposted, row.date,
                 row.voucherNumber, row.supplierName, row.invoiceNo, row.chequeNo, row.kind},
                row.systemNumber);
}

VoucherListRow FrmDjcxjg::rowAt(int row) const
{
    VoucherListRow line;
    line.supplierCode = MFG->text(row, 0);
    line.systemNumber = MFG->rowKey(row).toLongLong();
    line.posted = MFG->text(row, 2) == Posted;
    line.date = MFG->text(row, 3);
    line.voucherNumber = MFG->text(row, 4);
    line.supplierName = MFG->text(row, 5);
    line.invoiceNo = MFG->text(row, 6);
    line.chequeNo = MFG->text(row, 7);
    line.kind = MFG->text(row, 8);
    return line;
}

void FrmDjcxjg::choose()
{
    if (MFG->rowCount() == 0)
        return;
    // Until the user moves, the first voucher is the current one.
    const int row = MFG->currentRow() >= 0 ? MFG->currentRow() : 0;
    const VoucherListRow chosen = rowAt(row);
    // The kind of the window that last filled the list, not the kind column of the row.
    const QString kind = shell_.session().VoucherKind;
    if (isReceiptKind(kind))
        shell_.openVoucherForBrowse(kind, chosen.systemNumber, !chosen.posted);
    else if (isReturnKind(kind) && shell_.hasVoucherWindow(kind)) {
        // The return window of the kind takes the receipt's returnable lines; it opens anew when closed.
        if (auto* target = dynamic_cast<ReturnFromReceiptWindow*>(shell_.openWindow(shell_.voucherWindowName(kind))))
            target->startFromReceipt(kind, chosen);
    }
    closeWindow();
}

void FrmDjcxjg::searchAgain()
{
    closeWindow();
    shell_.openWindow(QStringLiteral("FrmDjcx"));
}

} // namespace morvane
