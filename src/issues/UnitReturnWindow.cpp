/*
 * Implements the return-from-unit voucher window that requisition returns and transfer-issue
 * returns share; they differ only in the UnitReturnKind passed in. The constructor makes, places
 * and wires the controls, then resets through initialise(). A return is begun by startNew, which
 * reads numbers and opens the issue list, and is filled by startFromIssue when an issue voucher is
 * picked. It is then saved, changed, deleted or posted through UnitReturnBook, and a stored return
 * comes back through showStored. Most actions first close any open cell edit, then move the window
 * through a step of unitReturnSteps.
 */
#include "issues/UnitReturnWindow.h"

#include "posting/Register.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "issues/UnitReturnLists.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "shell/Shell.h"

#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace morvane {

using RG = UnitReturnGrid;

namespace {
// Caption of the message boxes for over-limit quantities and for refusals of a new return.
const QString kPrompt = QStringLiteral("提示窗口");

// A return is begun from an issue voucher and deleted whole, so 删除 and 修改 open only for a
// stored return shown; emptying the window leaves its mode as it was.
VoucherSteps unitReturnSteps()
{
    using C = VoucherControl;
    // Only four steps differ from the usual table; every other step keeps its usual controls and
    // mode.
    VoucherSteps steps = VoucherSteps::usual();
    steps[VoucherStep::Reset].mode.reset();
    steps[VoucherStep::Reset].keep({C::Header});
    steps[VoucherStep::Start].off({C::Delete});
    steps[VoucherStep::Modify].keep({C::Modify, C::Delete});
    steps[VoucherStep::List].off({C::Save});
    return steps;
}
} // namespace

const UnitReturnKind& UnitReturnKind::requisition()
{
    // Made once on first use and handed out by reference; the window keeps kind_ as a const
    // reference, so it relies on this static lifetime.
    static const UnitReturnKind k{1, QStringLiteral("FormLLTHDTX"), QStringLiteral("领料退货单填写"),
                                  QStringLiteral("材料领料退库凭单填制"), ledger::Kind::RequisitionReturn,
                                  QStringLiteral("领料出库退货单记帐")};
    return k;
}

const UnitReturnKind& UnitReturnKind::transfer()
{
    static const UnitReturnKind k{2, QStringLiteral("FormDBTHDTX"), QStringLiteral("调拨退货单填写"),
                                  QStringLiteral("材料调拨退库凭单填制"), ledger::Kind::TransferIssueReturn,
                                  QStringLiteral("调拨出库退货单记帐")};
    return k;
}

// Any value other than 1, including 0 or an unknown kind, maps to the transfer kind.
const UnitReturnKind& UnitReturnKind::of(int issueKind) { return issueKind == 1 ? requisition() : transfer(); }

// kind_ is a reference, so the UnitReturnKind passed in must outlive the window; the ones from
// requisition() and transfer() always do.
FormLLTHDTX::FormLLTHDTX(Shell& shell, const UnitReturnKind& kind)
    : VoucherWindow(kind.windowName, kind.caption, QStringLiteral("出库退货"), unitReturnSteps()), shell_(shell),
      kind_(kind), grid_(shell.session().MoneyFormat, shell.session().QtyFormat)
{
    // Controls must exist before layOut and connectControls use them; initialise runs last because
    // it fills the dates, Label2 and the grid through the adapter.
    makeControls();
    layOut();
    connectControls();
    setModeLabel(Label5);
    // Gives VoucherWindow the save, modify and delete buttons that its steps switch on and off.
    setControls({.save = Command1, .modify = Command6, .remove = Command7});
    initialise();
}

FormLLTHDTX::~FormLLTHDTX() = default;

void FormLLTHDTX::makeControls()
{
    Label1[0] = make<QLabel>(QStringLiteral("Label1_0"), kind_.title);
    QFont heading(QStringLiteral("宋体"));
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    heading.setUnderline(true);
    Label1[0]->setFont(heading);
    Label1[0]->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    Label1[0]->setAlignment(Qt::AlignCenter);
    // Index 2 is the only Label1 entry with no label, and it is set to null explicitly.
    Label1[2] = nullptr;
    const std::pair<int, const char*> captions[] = {{1, "操作日期："},     {4, "凭 单 日 期："},   {7, "退库单据号："},
                                                    {3, "出库单号："},     {5, "耗料单位编号："}, {6, "耗料单位名称："}};
    for (const auto& [i, text] : captions)
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(text));
    DTP1 = makeDateBox(this, QStringLiteral("DTP1"));
    DTP2 = makeDateBox(this, QStringLiteral("DTP2"));
    for (int i = 0; i < 4; ++i)
        Text2[i] = make<QLineEdit>(QStringLiteral("Text2_%1").arg(i));
    // The issue voucher, the unit and its name come only from the lists.
    for (int i = 1; i < 4; ++i)
        Text2[i]->setReadOnly(true);

    Label3 = make<QLabel>(QStringLiteral("Label3"), QStringLiteral("系统编号"));
    Label2 = make<QLabel>(QStringLiteral("Label2"));
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("状态"));
    Label5 = makeNamed<QLabel>(Frame2, QStringLiteral("Label5"), QStringLiteral("凭证浏览"));
    Label5->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));

    Frame4 = make<QFrame>(QStringLiteral("Frame4"));
    MFGM = makeNamed<QTableWidget>(Frame4, QStringLiteral("MFGM"), 0, int(RG::ColumnCount));
    MFGM->setHorizontalHeaderLabels({QStringLiteral("材料编号"), QStringLiteral("材料名称"), QStringLiteral("材料规格"),
                                     QStringLiteral("计量单位"), QStringLiteral("实际单价"), QStringLiteral("出库数量"),
                                     QStringLiteral("出库金额"), QStringLiteral("以前退货"), QStringLiteral("退货数量"),
                                     QStringLiteral("退货金额"), QStringLiteral("ID")});
    for (int c = 0; c < RG::ColumnCount; ++c) {
        // The material code and ID columns stay hidden; every other column is 1200 twips wide.
        const bool hidden = c == RG::Code || c == RG::Id;
        MFGM->setColumnHidden(c, hidden);
        if (!hidden)
            MFGM->setColumnWidth(c, twips(1200));
    }
    setUpLineTable(MFGM);
    Text1 = new CellEditor(MFGM, QStringLiteral("Text1"));
    // The adapter joins grid_ to MFGM and Text1; the window opens rows through showRows and ends
    // edits through close and commit on it.
    editing_ = new GridAdapter(grid_, MFGM, Text1);

    makeSignatures(Label4, Text3, true);

    // CBD is checkable but kept hidden: it only carries the posted state of the shown return,
    // which save() and remove() read through isChecked.
    CBD = makeButton(this, QStringLiteral("未记账"), QStringLiteral("CBD"));
    CBD->setCheckable(true);
    CBD->hide();
    Command9 = makeButton(this, QStringLiteral("记 帐(&J)"), QStringLiteral("Command9"));
    Command5 = makeButton(this, QStringLiteral("出库查询(&C)"), QStringLiteral("Command5"));
    Command1 = makeButton(this, QStringLiteral("保 存(&S)"), QStringLiteral("Command1"));
    Command6 = makeButton(this, QStringLiteral("修 改(&G)"), QStringLiteral("Command6"));
    Command7 = makeButton(this, QStringLiteral("删 除(&D)"), QStringLiteral("Command7"));
    Command3 = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command3"));
    Command8 = makeButton(this, QStringLiteral("恢 复(&H)"), QStringLiteral("Command8"));
    Command2 = makeButton(this, QStringLiteral("打 印(&P)"), QStringLiteral("Command2"));
    Command4 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command4"));
}

void FormLLTHDTX::layOut()
{
    placeTwips(Label1[0], 3300, 240, 4200, 360);
    placeTwips(Label3, 8460, 360);
    placeTwips(Label2, 9300, 360, 900, 240);
    placeTwips(Frame2, 10440, 60, 1140, 555);
    placeTwips(Label5, 120, 225);
    placeTwips(Label1[1], 240, 780);
    placeTwips(DTP1, 1320, 735, 1800, 300);
    placeTwips(Label1[4], 3360, 780);
    placeTwips(DTP2, 4560, 735, 1800, 300);
    placeTwips(Label1[7], 6600, 780);
    placeTwips(Text2[0], 7800, 735, 2400, 300);
    placeTwips(Label1[3], 240, 1200);
    placeTwips(Text2[1], 1320, 1155, 1800, 300);
    placeTwips(Label1[5], 3360, 1200);
    placeTwips(Text2[2], 4560, 1155, 1800, 300);
    placeTwips(Label1[6], 6600, 1200);
    placeTwips(Text2[3], 7800, 1155, 2400, 300);
    placeTwips(Frame4, 120, 1620, 10200, 4080);
    placeTwips(MFGM, 60, 60, 10080, 3960);
    // The signature labels and boxes sit in three columns at these left edges, on one row below
    // the grid.
    const int labels[3] = {360, 3675, 7080}, boxes[3] = {1320, 4680, 8160};
    for (int i = 0; i < 3; ++i) {
        placeTwips(Label4[i], labels[i], 5850);
        placeTwips(Text3[i], boxes[i], 5805, 1695, 270);
    }
    QPushButton* column[] = {Command9, Command5, Command1, Command6, Command7, Command3, Command8, Command2, Command4};
    // The buttons stack down the right edge from 720 twips, 540 apart, so the ninth, Command4,
    // starts at 720 + 8 × 540 = 5040.
    int top = 720;
    for (QPushButton* b : column) {
        placeTwips(b, 10440, top, 1185, 405);
        top += 540;
    }
    // CBD takes Command9's place; since it is never shown, the two do not overlap on screen.
    placeTwips(CBD, 10440, 720, 1185, 405);
    growWith(MFGM, QSize(twips(11880), twips(6795)));
    placeAtTopLeftOnShow(QSize(twips(11880), twips(6795)));
}

void FormLLTHDTX::connectControls()
{
    connect(Command1, &QPushButton::clicked, this, &FormLLTHDTX::save);
    connect(Command3, &QPushButton::clicked, this, &FormLLTHDTX::listReturns);
    connect(Command4, &QPushButton::clicked, this, &FormLLTHDTX::closeWindow);
    connect(Command5, &QPushButton::clicked, this, &FormLLTHDTX::startNew);
    connect(Command6, &QPushButton::clicked, this, &FormLLTHDTX::modify);
    connect(Command7, &QPushButton::clicked, this, &FormLLTHDTX::remove);
    connect(Command8, &QPushButton::clicked, this, &FormLLTHDTX::initialise);
    connect(Command9, &QPushButton::clicked, this, &FormLLTHDTX::post);
    connect(Command2, &QPushButton::clicked, this, [this] {
        // Returns of requisitions and of transfer issues print alike.
        shell_.printSlip(this, {SlipOrder::Slip::Return, Label2->text().trimmed().toLongLong(),
                                ledger::Kind::RequisitionReturn, 2,
                                {Text3[0]->text(), Text3[1]->text(), Text3[2]->text()}});
    });
    // After the grid has taken the key: a quantity over what is left is refused aloud.
    connect(Text1, &CellEditor::edited, this, [this] {
        if (!grid_.takeOverLimit())
            return;
        Msg::show(this, UnitReturnBook::overLimitMessage(), MsgIcon::None, MsgButtons::Ok, kPrompt);
        Text1->clear();
    });
    // Scrolling the lines closes the cell editor, so it does not stay over a row that has moved.
    auto scrolled = [this] { editing_->close(); };
    whenLinesScroll(MFGM, scrolled);
}

void FormLLTHDTX::initialise()
{
    Session& session = shell_.session();
    // The operation date and the voucher date both restart at today by the session clock.
    DTP1->setDate(session.clock.today());
    DTP2->setDate(session.clock.today());
    // The issue side's captions, read at every reset.
    for (int i = 0; i < 3; ++i) {
        Label4[i]->setText(signatureCaption(session.VoucherCaptions, SignatureSide::Issue, i));
        Label4[i]->adjustSize();
    }
    // The third signature box always gets the signed-on operator.
    Text3[2]->setText(session.signOn.OperatorName);
    setWindowTitle(kind_.caption);
    Label1[0]->setText(kind_.title);

    // The editor closes before the rows are cleared, so no edit stays open on a line that is gone;
    // the emptied grid is then shown.
    editing_->close();
    grid_.clear();
    editing_->showRows();
    const auto next = UnitReturnBook(session).nextSystemNumber();
    // A failed read leaves the system number blank and is reported, but the reset goes on.
    Label2->setText(next.done() ? QString::number(next.detail) : QString());
    if (!next.done())
        report(QStringLiteral("退货单资料无法读取："), next.message);
    for (QLineEdit* box : Text2)
        box->clear();
    CBD->hide();
    CBD->setChecked(false);
    // Runs before the two lines below, so the shell's checks have the last word on posting and
    // printing.
    step(VoucherStep::Reset);
    // Posting and slips belong to other parts of the program; they open once those are there.
    Command9->setEnabled(shell_.hasWindow(unitReturnPostingWindow(kind_.issueKind)));
    Command2->setEnabled(shell_.hasSlipPrinting());
}

void FormLLTHDTX::startNew()
{
    UnitReturnBook book(shell_.session());
    const auto number = book.proposeVoucherNumber();
    const auto next = book.nextSystemNumber();
    // Both numbers are read before anything changes. If either read fails, the window stays as it
    // was and one message is reported: the voucher number's when both fail.
    if (!number.done() || !next.done()) {
        report(QStringLiteral("单据编号无法读取，不能增加凭证："), number.done() ? next.message : number.message);
        return;
    }
    editing_->close();
    // A shown return stays shown until an issue voucher is picked, but is no longer the one in hand.
    step(VoucherStep::Start);
    CBD->hide();
    CBD->setChecked(false);
    Label2->setText(QString::number(next.detail));
    Text2[0]->setText(number.detail);
    // A voucher picked in this list comes back through startFromIssue.
    FrmCkdcx::showFor(shell_, kind_.issueKind);
}

void FormLLTHDTX::startFromIssue(const PostedIssueRow& issue)
{
    // The returnable lines are read first; if that read fails, nothing in the window changes.
    const auto lines = UnitReturnBook(shell_.session()).returnableLines(issue.systemNumber, kind_.issueKind);
    if (!lines.done()) {
        report(QStringLiteral("出库单无法打开："), lines.message);
        return;
    }
    editing_->close();
    // Whatever the window showed, a picked issue voucher starts a new return.
    if (mode() != Mode::New) {
        step(VoucherStep::Start);
        CBD->setChecked(false);
        if (const auto next = UnitReturnBook(shell_.session()).nextSystemNumber(); next.done())
            Label2->setText(QString::number(next.detail));
    }
    // A voucher number is proposed only into an empty box, so one already there is kept; a failed
    // proposal leaves the box empty without a message.
    if (Text2[0]->text().isEmpty())
        if (const auto number = UnitReturnBook(shell_.session()).proposeVoucherNumber(); number.done())
            Text2[0]->setText(number.detail);
    // Save is turned on directly once an issue voucher's lines are about to be loaded.
    Command1->setEnabled(true);
    // The voucher date takes the issue's date, while the operation date in DTP1 keeps its value.
    DTP2->setDate(parseDate(issue.date));
    Text2[1]->setText(QString::number(issue.systemNumber));
    Text2[2]->setText(issue.unitCode);
    Text2[3]->setText(issue.unitName);
    grid_.loadReturnable(lines.detail);
    editing_->showRows();
}

void FormLLTHDTX::listReturns()
{
    editing_->close();
    // A shown return is never saved again as a new one: saving waits for 出库查询 or 修改.
    step(VoucherStep::List);
    FrmCktkcx::showFor(shell_, kind_.issueKind);
}

bool FormLLTHDTX::showStored(qint64 systemNumber, bool mayChange, bool fromResults)
{
    // Returns false, with the window unchanged, when the load fails.
    const auto loaded = UnitReturnBook(shell_.session()).load(systemNumber);
    if (!told(loaded, QStringLiteral("退货单无法打开：")))
        return false;
    const UnitReturn& r = loaded.detail;
    editing_->close();
    step(VoucherStep::Show);
    // The posted state as stored now, not as a list showed it earlier.
    CBD->hide();
    showPostedState(CBD, r.posted);
    // A posted return is never editable, whatever mayChange says.
    allowChanges(mayChange && !r.posted);
    Label2->setText(QString::number(r.systemNumber));
    // From the query results, the stored date goes to DTP1 and the issue date to DTP2. From the
    // returns list, only the stored date is shown, in DTP2, and DTP1 keeps its value.
    if (fromResults) {
        DTP1->setDate(parseDate(r.date));
        DTP2->setDate(parseDate(r.issueDate));
    } else {
        DTP2->setDate(parseDate(r.date));
    }
    Text2[0]->setText(r.voucherNumber);
    Text2[1]->setText(r.issueNumber);
    Text2[2]->setText(r.unitCode);
    Text2[3]->setText(r.unitName);
    grid_.loadStored(r.lines);
    editing_->showRows();
    return true;
}

// Rows from the returns list always open as changeable, and not as query results.
void FormLLTHDTX::showReturn(const UnitReturnListRow& row) { showStored(row.systemNumber, true, false); }

void FormLLTHDTX::loadForBrowse(qint64 systemNumber, ledger::EntryKind /*kind*/, bool mayChange)
{
    showStored(systemNumber, mayChange, true);
}

void FormLLTHDTX::modify()
{
    editing_->close();
    // Only the step changes; the shown header and lines are not read again.
    step(VoucherStep::Modify);
}

UnitReturnInput FormLLTHDTX::input() const
{
    UnitReturnInput v;
    v.kind = kind_.issueKind;
    v.voucherNumber = Text2[0]->text();
    v.issueNumber = Text2[1]->text();
    v.unitCode = Text2[2]->text();
    // The saved date is the operation date in DTP1; DTP2 and the unit name in Text2[3] are not
    // part of the input.
    v.dateText = dateText(DTP1->date());
    v.lines = grid_.lines();
    return v;
}

void FormLLTHDTX::save()
{
    // The open edit is committed first, so the over-limit check sees the last typed quantity; a
    // quantity over the limit stops the save before anything is written.
    editing_->commit();
    if (grid_.takeOverLimit()) {
        Msg::show(this, UnitReturnBook::overLimitMessage(), MsgIcon::None, MsgButtons::Ok, kPrompt);
        Text1->clear();
        return;
    }
    editing_->close();
    // A new return's refusals come in the prompt box, a changed one's with the exclamation.
    auto refused = [this](const UnitReturnOutcome& saved) {
        if (mode() == Mode::New)
            Msg::show(this, saved.message, MsgIcon::None, MsgButtons::Ok, kPrompt);
        else
            Msg::show(this, saved.message, MsgIcon::Exclamation);
    };
    // A changed return whose CBD is checked is refused with the posted-change message before any
    // write; the refusal is shown like any other through refused.
    if (!saveByMode([this] { return UnitReturnBook(shell_.session()).saveNew(input()); },
                    [this] {
                        if (CBD->isChecked())
                            return UnitReturnOutcome::refused(UnitReturnBook::postedChangeMessage());
                        // The system number in Label2 picks the stored return that is overwritten.
                        return UnitReturnBook(shell_.session()).saveModified(Label2->text().toLongLong(), input());
                    },
                    QStringLiteral("退货单未保存："), refused))
        return;
    // Only a save that went through resets the window; a refused one leaves the return on screen.
    initialise();
}

void FormLLTHDTX::remove()
{
    editing_->close();
    // A posted return is refused before any confirmation is asked.
    if (CBD->isChecked()) {
        Msg::show(this, UnitReturnBook::postedDeleteMessage(), MsgIcon::Exclamation);
        return;
    }
    if (Msg::show(this, QStringLiteral("您确定要删除该票据吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The return is deleted by the system number shown in Label2; only a successful delete resets
    // the window.
    const UnitReturnOutcome removed = UnitReturnBook(shell_.session()).remove(Label2->text().toLongLong());
    if (told(removed, QStringLiteral("退货单未删除：")))
        initialise();
}

void FormLLTHDTX::post()
{
    // Each kind posts its returns in a window of its own.
    if (QWidget* posting = shell_.openWindow(unitReturnPostingWindow(kind_.issueKind), WindowArgs::ofKind(kind_.issueKind)))
        posting->setWindowTitle(kind_.postingCaption);
}

} // namespace morvane
