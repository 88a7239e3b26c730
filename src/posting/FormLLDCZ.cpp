/*
 * Drives the issue reversal window. A date-range query fills the voucher grid through
 * CorrectionBook::postedIssuesBetween. A voucher click fills the line grid with that voucher's
 * reversible lines and keeps them in lines_, and a line click enables the reversal button. That
 * button runs the date checks, asks, and calls reverseIssueLine; the counter voucher number it
 * returns is kept in counterNumber_ and passed back, so later reversals of the same voucher join
 * one counter voucher. After a reversal the line leaves lines_ and the grid, and the kind's issue
 * entry window can be opened for re-entry.
 */
#include "posting/FormLLDCZ.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "posting/FrmRkcz.h"
#include "shell/Shell.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace morvane {

namespace {
const QString kPromptTitle = QStringLiteral("提示窗口");

// Columns given width 0 carry values kept out of sight (system number, party code, line ID, valued
// price); every shown column takes the default width.
GridColumn issueColumn(const char* header, int width = 1200)
{
    return GridColumn{QString::fromUtf8(header), width};
}

// The issue entry window of the kind, where a reversed issue is entered anew.
QString issueEntryWindow(const QString& issueKind)
{
    // Any kind but "2" opens the requisition entry window, so "1" and any unexpected text both go
    // to FormLLDTX.
    return issueKind == QStringLiteral("2") ? QStringLiteral("FormDBCKDTX") : QStringLiteral("FormLLDTX");
}
} // namespace

// issueKind 1 titles the window for requisitions and any other number for transfer issues; the
// kind is kept as text, the form CorrectionBook's issue queries take.
FormLLDCZ::FormLLDCZ(Shell& shell, int issueKind)
    : PostingListWindow(shell, QStringLiteral("FormLLDCZ"),
                        issueKind == 1 ? QStringLiteral("领料出库单冲帐") : QStringLiteral("调拨出库单冲帐"),
                        QStringLiteral("入库冲帐"), QStringLiteral("出库单")),
      issueKind_(QString::number(issueKind))
{
    const QDate today = shell_.session().clock.today();
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("起始时间"));
    Label2 = make<QLabel>(QStringLiteral("Label2"), QStringLiteral("终止时间"));
    Label3 = make<QLabel>(QStringLiteral("Label3"), QStringLiteral("冲帐日期:"));
    // The range opens on the last fifteen days: a today of the 20th gives a start on the 5th.
    DTP1 = makeDateBox(this, QStringLiteral("DTP1"), today.addDays(-15));
    DTP2 = makeDateBox(this, QStringLiteral("DTP2"), today);
    // The reversal date defaults to today and is checked only when a reversal is attempted, not
    // when it is changed.
    DTP3 = makeDateBox(this, QStringLiteral("DTP3"), today);
    Command1 = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1"));

    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("冲帐帐目资料"));
    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("冲帐明细资料"));
    makeLists(Frame2, Frame3,
              {issueColumn("单据编号"), issueColumn("单位名称"), issueColumn("操作日期"), issueColumn("施工部位"),
               issueColumn("栋/楼号"), issueColumn("系统编号", 0), issueColumn("llbh", 0)},
              {issueColumn("ID", 0), issueColumn("材料编号"), issueColumn("材料名称"), issueColumn("材料规格"),
               issueColumn("计量单位"), issueColumn("实际金额"), issueColumn("出库数量"), issueColumn("领料金额", 0)},
              false);
    (new QVBoxLayout(Frame2))->addWidget(MFGT);
    (new QVBoxLayout(Frame3))->addWidget(MFGM);

    Command2 = makeButton(this, QStringLiteral("冲 账(&C)"), QStringLiteral("Command2"));
    Command3 = makeButton(this, QStringLiteral("退出(&C)"), QStringLiteral("Command3"));
    // Reversal waits for a line click in MFGM_Click and is disabled again after each attempt that
    // leaves nothing to retry.
    Command2->setEnabled(false);

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, DTP1, Label2, DTP2, Label3, DTP3})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame2, 1);
    layout->addWidget(Frame3, 1);
    layout->addLayout(buttonRow({Command2, Command3}));
    growWith({MFGT, MFGM});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MFGT, &QTableWidget::cellClicked, this, [this] { MFGT_Click(); });
    connect(MFGM, &QTableWidget::cellClicked, this, [this] { MFGM_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &FormLLDCZ::closeWindow);

    placeInTwips(0, 0, 10215, 8070);
}

void FormLLDCZ::Command1_Click()
{
    // The line grid keeps what it shows: its lines can still be reversed.
    CorrectionBook book(shell_.session());
    const auto vouchers = book.postedIssuesBetween(issueKind_, DTP1->date(), DTP2->date());
    // Only a start after the end is refused here; the voucher grid is emptied with no message,
    // whereas the receipt window shows rangeMessage.
    if (vouchers.wasRefused()) {
        MFGT->clearRows(); // a start after the end lists nothing
        return;
    }
    listVouchers(vouchers, [](const CorrectableVoucher& v) {
        return QStringList{v.voucherNumber, v.partyName, v.date,          v.site,
                           v.building,      QString::number(v.systemNumber), v.partyCode};
    });
}

void FormLLDCZ::MFGT_Click()
{
    const QVariant voucher = MFGT->selectedKey();
    if (!voucher.isValid())
        return;
    // lines_ is emptied first, so if listing the new lines fails, no line of the previous voucher
    // can answer the already-reversed check.
    lines_.clear();
    chosenVoucher_ = voucher;
    // Reversals of the newly clicked voucher must not join the counter voucher written for the
    // previous one.
    counterNumber_ = 0; // a fresh click starts a new counter voucher
    CorrectionBook book(shell_.session());
    const auto lines = book.reversibleIssueLines(voucher.toLongLong());
    const Session& s = shell_.session();
    // Under moving average a planned-price material shows its planned price and value.
    if (listLines(lines, [&](const CorrectableLine& l) {
            const MaterialLine& m = l.material;
            return QStringList{QString::number(l.id),          m.code, m.name, m.specification, m.unit,
                               formatTo(m.value(s.CostingMode), s.MoneyFormat), formatTo(m.qty, s.QtyFormat),
                               formatTo(m.valuedPrice(s.CostingMode), s.MoneyFormat)};
        }))
        lines_ = lines.detail;
}

void FormLLDCZ::MFGM_Click() { Command2->setEnabled(true); }

void FormLLDCZ::Command2_Click()
{
    CorrectionBook book(shell_.session());
    const QDate date = DTP3->date();
    // Shows a refusal as a message box or reports a failure, and returns true for any outcome not
    // done, so each call site just returns on true.
    auto refusedOrFailed = [this](const auto& outcome) {
        if (outcome.wasRefused())
            showReversalRefusal(this, outcome.message);
        else if (outcome.hasFailed())
            report(QStringLiteral("出库单未冲帐："), outcome.message);
        return !outcome.done();
    };
    // closeRequired is true: an issue reversal also needs a month close to exist, which the
    // receipt window does not ask for.
    if (refusedOrFailed(book.checkReversalDate(date, true)))
        return;
    const int row = MFGM->currentRow();
    const QVariant lineId = MFGM->rowKey(row);
    const auto line = std::find_if(lines_.begin(), lines_.end(),
                                   [&](const CorrectableLine& l) { return QVariant(l.id) == lineId; });
    // A line whose stored amount or quantity is negative is refused with issueDoneMessage before
    // the system date is checked or any question is asked.
    if (line != lines_.end() && (line->material.amount < 0 || line->material.qty < 0)) {
        showReversalRefusal(this, CorrectionBook::issueDoneMessage());
        Command2->setEnabled(false);
        return;
    }
    // An invalid key matches no entry in lines_, so the negative check above finds nothing and
    // this return ends the click.
    if (!lineId.isValid())
        return; // no line chosen
    if (refusedOrFailed(book.checkSystemDate()))
        return;
    // row is zero-based, so the third grid row is asked about as number 3.
    const QString question = QStringLiteral("你确实要冲掉第 ") + QString::number(row + 1) + QStringLiteral(" 笔单据吗？");
    if (Msg::show(this, question, MsgIcon::None, MsgButtons::YesNo, kPromptTitle) != MsgAnswer::Yes) {
        Command2->setEnabled(false);
        return;
    }
    const CorrectionOutcome reversed = book.reverseIssueLine(lineId.toLongLong(), date, counterNumber_);
    if (refusedOrFailed(reversed)) {
        // A refusal of the line itself, not of a date, leaves nothing to try again.
        if (reversed.wasRefused() && reversed.message != CorrectionBook::dateMessage() &&
            reversed.message != CorrectionBook::systemDateMessage())
            Command2->setEnabled(false);
        return;
    }
    // Later reversals from this voucher pass this number back and join the same counter voucher
    // until MFGT_Click resets it to 0.
    counterNumber_ = reversed.detail.counterNumber;
    Command2->setEnabled(false);
    // The stored line is erased before its grid row is taken out, keeping lines_ and MFGM in step;
    // the iterator is not used after this.
    if (line != lines_.end())
        lines_.erase(line);
    // When takeOutLine returns true, the chosen voucher's row is looked up by its key and removed
    // from the voucher grid; a key no longer listed gives -1 and nothing is removed.
    if (takeOutLine(row))
        if (const int voucherRow = MFGT->rowOfKey(chosenVoucher_); voucherRow >= 0)
            MFGT->removeRow(voucherRow);
    // Re-entry is offered only after a reversal that succeeded, in the entry window of the
    // window's own issue kind.
    if (Msg::show(this, QStringLiteral("冲帐结束，你要补帐吗？"), MsgIcon::None, MsgButtons::YesNo, kPromptTitle) == MsgAnswer::Yes)
        openForReentry(issueEntryWindow(issueKind_));
}

} // namespace morvane
