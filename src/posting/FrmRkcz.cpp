/*
 * Drives the receipt reversal window and holds showReversalRefusal, the shared way both reversal
 * windows show a CorrectionBook refusal. Choosing a receipt kind lists that kind's receipts that
 * still have an unreversed line; the query button, enabled by that choice, lists the kind's posted
 * receipts dated in the range instead. A voucher click records the voucher's kind and lists its
 * unreversed lines, a line click enables reversal, and reverseLine checks the date, asks, reverses
 * and drops the line from the grid. The counter voucher number of the first reversal is passed
 * back for later ones until another voucher is clicked.
 */
#include "posting/FrmRkcz.h"

#include "common/DateText.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QString kReverseQuestion = QStringLiteral("该帐目将被冲掉！您确定要进行吗？");
const QString kReentryQuestion = QStringLiteral("该帐目已经冲掉!您是否要进行补账处理");
} // namespace

void showReversalRefusal(QWidget* parent, const QString& message)
{
    // The range refusal gets the message box's default title; systemDateMessage is titled 提示窗口 and
    // every other message 提示, all with an exclamation icon.
    if (message == CorrectionBook::rangeMessage()) {
        Msg::show(parent, message, MsgIcon::Exclamation);
        return;
    }
    const QString title =
        message == CorrectionBook::systemDateMessage() ? QStringLiteral("提示窗口") : QStringLiteral("提示");
    Msg::show(parent, message, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

FrmRkcz::FrmRkcz(Shell& shell)
    : PostingListWindow(shell, QStringLiteral("FrmRkcz"), QStringLiteral("入库冲帐处理"), QStringLiteral("入库冲帐"),
                        QStringLiteral("入库单"))
{
    const QDate today = shell_.session().clock.today();
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label2 = makeNamed<QLabel>(Frame1, QStringLiteral("Label2"), QStringLiteral("冲帐日期:"));
    const char* labels[3] = {"账类选择：", "起始日期：", "终止日期："};
    for (int i = 0; i < 3; ++i)
        Label1[i] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i]));
    // The range starts on the first of the current month; DTPicker1[2], placed first in the row,
    // is the reversal date.
    DTPicker1[0] = makeDateBox(Frame1, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    DTPicker1[1] = makeDateBox(Frame1, QStringLiteral("DTPicker1_1"), today);
    DTPicker1[2] = makeDateBox(Frame1, QStringLiteral("DTPicker1_2"), today);
    Combo1 = makeNamed<QComboBox>(Frame1, QStringLiteral("Combo1"));
    Combo1->addItems(ledger::receiptKinds());
    // With no current item, Combo1_Click and Command2_Click both return at once, so nothing is
    // queried before a kind is chosen.
    Combo1->setCurrentIndex(-1); // no kind until one is chosen
    Command2 = makeButton(Frame1, QStringLiteral("查 询(&F)"), QStringLiteral("Command2"));

    makeLists(Frame1, Frame1, receiptVoucherColumns(), receiptLineColumns(), false);
    Frame2[0] = listPanel(Frame1, 0, MFGT);
    Frame2[1] = listPanel(Frame1, 1, MFGM);

    Command3 = makeButton(Frame1, QStringLiteral("补 账(&B)"), QStringLiteral("Command3"));
    Command1[1] = makeButton(Frame1, QStringLiteral("冲 帐(&C)"), QStringLiteral("Command1_1"));
    Command1[2] = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_2"));

    // The row is tight at the window's width: the dates keep their full text, the gaps give.
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, DTPicker1[2], Label1[0], Combo1, Label1[1], DTPicker1[0],
                                                      Label1[2], DTPicker1[1]})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(Command2);
    auto* inFrame = new QVBoxLayout(Frame1);
    inFrame->setContentsMargins(6, 6, 6, 6);
    inFrame->addLayout(top);
    inFrame->addWidget(Frame2[0], 1);
    inFrame->addWidget(Frame2[1], 1);
    inFrame->addLayout(buttonRow({Command3, Command1[1], Command1[2]}));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Frame1);
    growWith({MFGT, MFGM});

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(MFGT, &QTableWidget::cellClicked, this, [this] { MFGT_Click(); });
    connect(MFGM, &QTableWidget::cellClicked, this, [this] { MFGM_Click(); });
    for (int i : {1, 2})
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    // Reversal waits for a line click in MFGM_Click, the query for a kind in Combo1_Click.
    Command1[1]->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    placeInTwips(0, 0, 10890, 8265);
}

void FrmRkcz::listVouchersFound(const Outcome<std::vector<CorrectableVoucher>>& vouchers)
{
    listVouchers(vouchers, [](const CorrectableVoucher& v) {
        // Column 7 holds the kind, which MFGT_Click reads back to find the re-entry window; moving
        // it here breaks that lookup.
        return QStringList{v.partyCode, QString::number(v.systemNumber), v.date, v.voucherNumber, v.partyName,
                           v.invoiceNo, v.chequeNo, v.kind};
    });
}

void FrmRkcz::Combo1_Click()
{
    // Both grids are cleared even when no kind is current, so a kind change never leaves vouchers
    // or lines of the previous kind behind.
    MFGT->clearRows();
    MFGM->clearRows();
    if (Combo1->currentIndex() < 0)
        return;
    CorrectionBook book(shell_.session());
    // reversibleReceipts takes no dates: the kind alone picks receipts with a posted, unreversed
    // line.
    const auto vouchers = book.reversibleReceipts(Combo1->currentText());
    Command2->setEnabled(true);
    listVouchersFound(vouchers);
}

void FrmRkcz::Command2_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    CorrectionBook book(shell_.session());
    const auto vouchers =
        book.postedReceiptsBetween(Combo1->currentText(), DTPicker1[0]->date(), DTPicker1[1]->date());
    // Only a start date after the end is refused; rangeMessage is shown and both grids keep what
    // they had.
    if (vouchers.wasRefused()) {
        showReversalRefusal(this, vouchers.message);
        return;
    }
    // The lines shown and the chosen voucher stay as they are: they can still be reversed.
    listVouchersFound(vouchers);
}

void FrmRkcz::MFGT_Click()
{
    const int row = MFGT->selectedRow();
    const QVariant voucher = MFGT->rowKey(row);
    if (!voucher.isValid())
        return;
    // chosenKind_ is tested before use, so a kind text kindNamed does not recognise only means no
    // re-entry window is offered later.
    chosenKind_ = ledger::kindNamed(MFGT->text(row, 7)); // the voucher's RKD.ZL
    // Reversals of the newly clicked voucher must not join the counter voucher written for the
    // previous one.
    counterNumber_ = 0; // a fresh click starts a new counter voucher
    CorrectionBook book(shell_.session());
    const Session& s = shell_.session();
    listLines(book.unreversedReceiptLines(voucher.toLongLong()), [&](const CorrectableLine& l) {
        return receiptLineCells(l.id, l.material, s.MoneyFormat, s.QtyFormat);
    });
}

void FrmRkcz::MFGM_Click() { Command1[1]->setEnabled(true); }

void FrmRkcz::Command1_Click(int index)
{
    switch (index) {
    // Index 0 has no button in the shown code; any index but 1 and 2 does nothing.
    case 1: reverseLine(); return;
    case 2: closeWindow(); return;
    default: return;
    }
}

void FrmRkcz::reverseLine()
{
    CorrectionBook book(shell_.session());
    const QDate date = DTPicker1[2]->date();
    // closeRequired is false: a receipt reversal needs its date after the last close, but not that
    // a close exists.
    const Outcome<> checked = book.checkReversalDate(date, false);
    if (checked.wasRefused()) {
        showReversalRefusal(this, checked.message);
        return;
    }
    if (checked.hasFailed()) {
        report(QStringLiteral("入库单未冲帐："), checked.message);
        return;
    }
    const int row = MFGM->currentRow();
    const QVariant line = MFGM->rowKey(row);
    if (!line.isValid())
        return; // no line chosen
    if (Msg::show(this, kReverseQuestion, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // counterNumber_ 0 takes a new counter voucher; a number kept from an earlier reversal of this
    // voucher adds the line to that one.
    const CorrectionOutcome reversed = book.reverseReceiptLine(line.toLongLong(), date, counterNumber_);
    if (reversed.wasRefused()) {
        showReversalRefusal(this, reversed.message);
        return;
    }
    if (reversed.hasFailed()) {
        report(QStringLiteral("入库单未冲帐："), reversed.message);
        return;
    }
    counterNumber_ = reversed.detail.counterNumber;
    // The reversed line leaves the grid at once; the voucher row stays, since other lines of it
    // may still be reversed.
    takeOutLine(row);

    if (Msg::show(this, kReentryQuestion, MsgIcon::Information, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // No window opens when the voucher's kind was not recognised or the shell returns an empty
    // window name for it.
    if (const QString entry = chosenKind_ ? shell_.voucherWindowName(*chosenKind_) : QString(); !entry.isEmpty())
        openForReentry(entry);
}

} // namespace morvane
