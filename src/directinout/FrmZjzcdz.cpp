/*
 * The posting window for direct in-out vouchers. The top grid lists unposted vouchers keyed by
 * receipt system number. Clicking one fills the bottom grid with its line pairs from
 * DirectInOutBook. The buttons post the chosen voucher, post every listed voucher, delete the
 * clicked pair, or close. Button state is shared across methods: 单笔登账 turns on when a voucher is
 * chosen and 删除 when a pair is clicked. Listing, posting and deleting turn both off again.
 */
#include "directinout/FrmZjzcdz.h"

#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
enum VoucherColumn { ReceiptSystem = 0, IssueSystem = 1 };
// These match the first two values each pair row gets in chooseVoucher: issue id in cell 0,
// receipt id in cell 1.
enum PairColumn { IssueId = 0, ReceiptId = 1 };
// The same question is asked before a single post and before posting all.
const QString kPostQuestion = QStringLiteral("一旦记帐，将不可修改数据只可查看，您确定要记帐吗？");
} // namespace

FrmZjzcdz::FrmZjzcdz(Shell& shell)
    : WorkWindow(QStringLiteral("FrmZjzcdz"), QStringLiteral("直进直出登账")), shell_(shell)
{
    MFGT[0] = make<FlexGrid>(QStringLiteral("MFGT_0"));
    // The two leading zero-width columns carry the system numbers, and addRow fills them first.
    MFGT[0]->setColumns({{QString(), 0},
                         {QStringLiteral("系统编号"), 0},
                         {QStringLiteral("操作日期"), 1000},
                         {QStringLiteral("入库单据号"), 1000},
                         {QStringLiteral("供应商名称"), 2100},
                         {QStringLiteral("出库单据号"), 1000},
                         {QStringLiteral("耗料单位名称"), 1700},
                         {QStringLiteral("发票号"), 1000},
                         {QStringLiteral("施工部位"), 1000},
                         {QStringLiteral("栋号"), 1000}});
    MFGT[1] = make<FlexGrid>(QStringLiteral("MFGT_1"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    MFGT[1]->setColumns({{QString(), 0},
                         {QStringLiteral(" id"), 0},
                         {QStringLiteral(" 材料编号"), 0},
                         {QStringLiteral(" 材料名称"), 1050},
                         {QStringLiteral(" 材料规格"), 1050},
                         {QStringLiteral(" 记账单位"), 1050},
                         {QStringLiteral(" 计划单价"), 1050, right},
                         {QStringLiteral(" 实际单价"), 1050, right},
                         {QStringLiteral("  数  量"), 1050, right},
                         {QStringLiteral(" 计划金额"), 1050, right},
                         {QStringLiteral("实际金额"), 1050, right},
                         {QStringLiteral("已付金额"), 1050, right},
                         {QStringLiteral(" 材质证明"), 1050}});
    const char* captions[4] = {"全部登账(&Q)", "删 除(&D)", "退 出(&X)", "单笔登账(&B)"};
    for (int i = 0; i < 4; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFGT[0], 1);
    layout->addWidget(MFGT[1], 1);
    // The row shows 单笔登账 first even though it is Command1[3], so the on-screen order differs from
    // the index order Command1_Click uses.
    layout->addLayout(buttonRow({Command1[3], Command1[0], Command1[1], Command1[2]}));
    growWith({MFGT[0], MFGT[1]});
    placeInTwips(0, 0, 10560, 7800);

    for (int i = 0; i < 4; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(MFGT[0], &QTableWidget::cellClicked, this, [this](int row) { chooseVoucher(row); });
    // Any click on a pair enables delete; DeletePairLine rechecks the current row itself.
    connect(MFGT[1], &QTableWidget::cellClicked, this, [this] { Command1[1]->setEnabled(true); });
    listVouchers();
}

void FrmZjzcdz::listVouchers()
{
    MFGT[0]->clearRows();
    MFGT[1]->clearRows();
    Command1[1]->setEnabled(false);
    Command1[3]->setEnabled(false);
    const auto vouchers = DirectInOutBook(shell_.session()).unposted();
    if (!told(vouchers, QStringLiteral("直进直出单无法列出：")))
        return;
    // The receipt system number is each row's key. chooseVoucher and PostPairVoucher read it back,
    // and DeletePairLine finds the row by it.
    for (const DirectPostingLine& v : vouchers.detail)
        MFGT[0]->addRow({QString::number(v.receiptSystemNumber), QString::number(v.issueSystemNumber), v.date, v.receiptNumber,
                         v.supplierName, v.issueNumber, v.unitName, v.invoiceNo, v.site, v.building},
                        v.receiptSystemNumber);
}

void FrmZjzcdz::chooseVoucher(int row)
{
    if (row < 0 || row >= MFGT[0]->rowCount())
        return;
    Command1[3]->setEnabled(true);
    // Delete stays off until a pair in the fresh list is clicked.
    Command1[1]->setEnabled(false);
    MFGT[1]->clearRows();
    const auto pairs = DirectInOutBook(shell_.session()).pairs(MFGT[0]->rowKey(row).toLongLong());
    if (!told(pairs, QStringLiteral("直进直出单无法读取：")))
        return;
    const Session& s = shell_.session();
    for (const DirectPair& p : pairs.detail) {
        const MaterialLine& m = p.material;
        // Without a planned price the price cell is empty and the planned amount counts the price
        // as 0. For example, qty 5 with no planned price shows a planned amount of 0 in money
        // format.
        const std::optional<double> planned = p.plannedPrice();
        MFGT[1]->addRow({QString::number(p.issueId), QString::number(p.receiptId), m.code, m.name, m.specification, m.unit,
                         planned ? formatTo(*planned, s.MoneyFormat) : QString(), formatTo(m.price, s.MoneyFormat),
                         formatTo(m.qty, s.QtyFormat), formatTo(m.qty * planned.value_or(0), s.MoneyFormat),
                         formatTo(m.amount, s.MoneyFormat), formatTo(m.paid, s.MoneyFormat), m.remark},
                        p.receiptId);
    }
}

bool FrmZjzcdz::PostPairVoucher(int row)
{
    // The book posts by the row's key, not by its position.
    const DirectOutcome posted = DirectInOutBook(shell_.session()).post(MFGT[0]->rowKey(row).toLongLong());
    if (!told(posted, QStringLiteral("直进直出单未记账：")))
        return false;
    MFGT[1]->clearRows();
    Command1[1]->setEnabled(false);
    Command1[3]->setEnabled(false);
    // Removing the row moves the rows below up one, and the post-all loop depends on that.
    MFGT[0]->removeRow(row);
    return true;
}

void FrmZjzcdz::DeletePairLine()
{
    // The pair grid's current row can be -1 or out of range, so it is checked before asking.
    const int row = MFGT[1]->currentRow();
    if (row < 0 || row >= MFGT[1]->rowCount())
        return;
    if (Msg::show(this, QStringLiteral("您确定要删除该记录吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Both ids come from the pair row's leading cells, in the order receipt, issue.
    const DirectOutcome deleted = DirectInOutBook(shell_.session())
                                      .deletePair(MFGT[1]->text(row, ReceiptId).toLongLong(),
                                                  MFGT[1]->text(row, IssueId).toLongLong());
    if (!told(deleted, QStringLiteral("记录未删除：")))
        return;
    Command1[1]->setEnabled(false);
    Command1[3]->setEnabled(false);
    // One row left means the deleted pair was the voucher's last. The voucher row is then found by
    // the returned receipt system number, not by the top grid's current row.
    if (MFGT[1]->rowCount() == 1) {
        // The voucher is gone with its last pair.
        const int voucher = MFGT[0]->rowOfKey(deleted.detail.receiptSystemNumber);
        if (voucher >= 0)
            MFGT[0]->removeRow(voucher);
        MFGT[1]->clearRows();
    } else {
        MFGT[1]->removeRow(row);
    }
}

void FrmZjzcdz::Command1_Click(int index)
{
    switch (index) {
    case 0: {
        if (Msg::show(this, kPostQuestion, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // From the top of the list down; a voucher refused stays listed and the rest go on.
        int row = 0;
        // The index moves on only when a post is refused. For example, with three rows where the
        // first is refused: row becomes 1, the second posts and is removed, the third moves to 1
        // and posts, and the loop ends with one row left.
        while (row < MFGT[0]->rowCount())
            if (!PostPairVoucher(row))
                ++row;
        return;
    }
    case 1: DeletePairLine(); return;
    case 2: closeWindow(); return;
    case 3: {
        // A single post uses the voucher grid's current row, which may be unset before any click.
        const int row = MFGT[0]->currentRow();
        if (row < 0 || row >= MFGT[0]->rowCount())
            return;
        if (Msg::show(this, kPostQuestion, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        PostPairVoucher(row);
        return;
    }
    default: return;
    }
}

} // namespace morvane
