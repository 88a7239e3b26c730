/*
 * The reversal window for posted direct in-out vouchers. The top grid lists posted vouchers: all
 * of them at opening, or those in the chosen period on 查询. Clicking one loads its reversible pairs
 * into the bottom grid. 冲帐 reverses one pair on the reversal date through
 * DirectInOutBook::reversePair, passing and then storing the counter numbers in counter_. That
 * field is reset whenever the list or the chosen voucher changes. After a reversal, 补账 opens the
 * entry window for re-entry.
 */
#include "common/DateText.h"
#include "directinout/Fzjzccz.h"
#include "directinout/FrmZjzc.h"
#include "directinout/Register.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/VoucherEntry.h"
#include "shell/Shell.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
// These are the hidden cells 10 and 11 of each voucher row, where listVouchers puts the receipt
// and issue system numbers.
enum ReversalVoucherColumn { ReversalReceiptSystem = 10, ReversalIssueSystem = 11 };
// These are cells 1 and 2 of each pair row: receipt id, then issue id.
enum ReversalPairColumn { ReversalReceiptId = 1, ReversalIssueId = 2 };
// The line grid shows the figures as stored, without a pattern.
QString number(const std::optional<double>& v) { return v ? plainText(*v) : QString(); }
} // namespace

Fzjzccz::Fzjzccz(Shell& shell) : WorkWindow(QStringLiteral("Fzjzccz"), QStringLiteral("直进直出冲帐")), shell_(shell)
{
    const char* labels[3] = {"起始日期：", "终止日期：", "冲帐日期:"};
    auto* dates = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i]));
        DTPicker1[i] = makeDateBox(this, QStringLiteral("DTPicker1_%1").arg(i));
        dates->addWidget(Label1[i]);
        dates->addWidget(DTPicker1[i]);
    }
    Command2 = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command2"));
    dates->addWidget(Command2);
    dates->addStretch(1);

    MFGT = make<FlexGrid>(QStringLiteral("MFGT"));
    // The four trailing zero-width columns hold the system numbers and the supplier and unit
    // codes.
    MFGT->setColumns({{QString(), 0},
                      {QStringLiteral("操作日期"), 1140},
                      {QStringLiteral("入库单句号"), 1140},
                      {QStringLiteral("出库单句号"), 1140},
                      {QStringLiteral("供应商名称"), 1140},
                      {QStringLiteral("领料单位名称"), 1140},
                      {QStringLiteral("发票号"), 1140},
                      {QStringLiteral("支票号"), 1140},
                      {QStringLiteral("施工部位"), 1140},
                      {QStringLiteral("房栋号"), 1140},
                      {QStringLiteral("rxtbh"), 0},
                      {QStringLiteral("cxtbh"), 0},
                      {QStringLiteral("gysbh"), 0},
                      {QStringLiteral("lldwbh"), 0}});
    MFGB = make<FlexGrid>(QStringLiteral("MFGB"));
    MFGB->setColumns({{QString(), 0},
                      {QStringLiteral(" rid"), 0},
                      {QStringLiteral(" cid"), 0},
                      {QStringLiteral(" 材料编号"), 1050},
                      {QStringLiteral(" 材料名称"), 1050},
                      {QStringLiteral(" 材料规格"), 1050},
                      {QStringLiteral(" 记账单位"), 1050},
                      {QStringLiteral(" 计划单价"), 1050},
                      {QStringLiteral(" 实际单价"), 1050},
                      {QStringLiteral("  数  量"), 1050},
                      {QStringLiteral(" 计划金额"), 1050},
                      {QStringLiteral("实际金额"), 1050},
                      {QStringLiteral("已付金额"), 1050},
                      {QStringLiteral(" 材质证明"), 1050}});
    const char* captions[3] = {"补 账(&B)", "冲 帐(&C)", "退 出(&X)"};
    for (int i = 0; i < 3; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(MFGT, 1);
    layout->addWidget(MFGB, 1);
    layout->addLayout(buttonRow({Command1[0], Command1[1], Command1[2]}));
    growWith({MFGT, MFGB});
    placeInTwips(0, 0, 10980, 8265);

    // On opening, the period runs from the first of the month to today, and the reversal date is
    // today.
    const QDate today = shell_.session().clock.today();
    DTPicker1[0]->setDate(firstOfMonth(today));
    DTPicker1[1]->setDate(today);
    DTPicker1[2]->setDate(today);
    // 补账 waits for a successful reversal, and 冲帐 waits for a voucher's pairs to load.
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);

    for (int i = 0; i < 3; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { listVouchers(true); });
    connect(MFGT, &QTableWidget::cellClicked, this, [this](int row) { chooseVoucher(row); });
    // The first listing has no period, so every posted voucher is listed.
    listVouchers(false);
}

void Fzjzccz::listVouchers(bool byPeriod)
{
    MFGT->clearRows();
    MFGB->clearRows();
    // A new list drops the counter numbers, since no voucher stays chosen.
    counter_.reset();
    std::optional<std::pair<QDate, QDate>> period;
    // The period start and end pickers are passed as given, with no check of their order.
    if (byPeriod)
        period = std::make_pair(DTPicker1[0]->date(), DTPicker1[1]->date());
    const auto vouchers = DirectInOutBook(shell_.session()).posted(period);
    if (!told(vouchers, QStringLiteral("直进直出单无法列出：")))
        return;
    for (const DirectPostingLine& v : vouchers.detail)
        MFGT->addRow({QString(), v.date, v.receiptNumber, v.issueNumber, v.supplierName, v.unitName, v.invoiceNo, v.chequeNo,
                      v.site, v.building, QString::number(v.receiptSystemNumber), QString::number(v.issueSystemNumber),
                      v.supplierCode, v.unitCode},
                     v.receiptSystemNumber);
}

void Fzjzccz::chooseVoucher(int row)
{
    MFGB->clearRows();
    // The pair grid is cleared before the bounds check, so an invalid click leaves it empty.
    if (row < 0 || row >= MFGT->rowCount())
        return;
    // Counter numbers are taken afresh at the first reversal of the voucher chosen now.
    counter_.reset();
    // Reversible pairs are found by both system numbers taken from the row's hidden cells.
    const auto pairs = DirectInOutBook(shell_.session())
                           .reversiblePairs(MFGT->text(row, ReversalReceiptSystem).toLongLong(), MFGT->text(row, ReversalIssueSystem).toLongLong());
    if (!told(pairs, QStringLiteral("直进直出单无法读取：")))
        return;
    for (const DirectPair& p : pairs.detail) {
        const MaterialLine& m = p.material;
        const std::optional<double> planned = p.plannedPrice();
        // Unlike the posting window, a missing planned price leaves the planned amount empty. For
        // example, qty 4 at planned 2.5 shows 10.
        MFGB->addRow({QString(), QString::number(p.receiptId), QString::number(p.issueId), m.code, m.name, m.specification,
                      m.unit, number(planned), plainText(m.price), plainText(m.qty),
                      number(planned ? std::optional<double>(m.qty * *planned) : std::nullopt), plainText(m.amount),
                      plainText(m.paid), m.remark},
                     p.receiptId);
    }
    // 冲帐 turns on even when no pairs came back; reverse checks for an empty grid.
    Command1[1]->setEnabled(true);
}

void Fzjzccz::reverse()
{
    // With no current row, the first pair is used.
    const int row = MFGB->currentRow() >= 0 ? MFGB->currentRow() : 0;
    if (MFGB->rowCount() == 0)
        return;
    if (Msg::show(this, QStringLiteral("该帐目将被冲掉！您确定要进行吗？"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const ReversalOutcome out = DirectInOutBook(shell_.session())
                                    .reversePair(MFGB->text(row, ReversalReceiptId).toLongLong(),
                                                 MFGB->text(row, ReversalIssueId).toLongLong(), DTPicker1[2]->date(), counter_);
    // The reversal-date refusal is shown as a plain prompt. Every other refusal or failure goes
    // through told with the prefix.
    if (out.wasRefused() && out.message == DirectInOutBook::reversalDateMessage()) {
        Msg::show(this, out.message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        return;
    }
    if (!told(out, QStringLiteral("冲帐未完成：")))
        return;
    // Keeping the returned numbers makes the next pair of this voucher land on the same counter
    // vouchers.
    counter_ = out.detail;
    MFGB->removeRow(row);
    Command1[0]->setEnabled(true);
    // Answering yes runs the same path as pressing 补账.
    if (Msg::show(this, QStringLiteral("该帐目已经冲掉!您是否要进行补账处理?"), MsgIcon::Question, MsgButtons::YesNo) ==
        MsgAnswer::Yes)
        Command1_Click(0);
}

void Fzjzccz::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // Re-entry is reached through the reversal's right; the entry window saves under it.
        if (FrmZjzc* window = openFrmZjzc(shell_))
            window->openedForReentry();
        return;
    case 1: reverse(); return;
    // Closing drops counter_ along with the window.
    case 2: closeWindow(); return;
    default: return;
    }
}

} // namespace morvane
