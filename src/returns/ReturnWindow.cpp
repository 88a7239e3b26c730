/*
 * Builds and runs the return voucher window shared by the four return kinds. Each ReturnWindowKind
 * holds what its window shows differently, and ReturnVoucherWindow turns button clicks into
 * ReturnBook calls and VoucherStep changes. A new return starts in enterNew, which reads the
 * numbers. A receipt's lines then come in through startFromReceipt, which fills the header boxes
 * and ReturnGrid. save reads them back through voucherInput. Stored returns come in through
 * loadForBrowse. Label3 holds the system number that print, modify, save and delete act on.
 * Form_Load resets every field on opening, on restore, and after a successful save or deletion.
 */
#include "returns/ReturnWindow.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "posting/Register.h"
#include "search/FrmDjcxth.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace morvane {

using G = ReturnGrid;

namespace {

// These are the defaults every kind starts from. The kind functions below override only what
// differs, such as the unit captions or plain returned figures.
ReturnWindowKind makeKind(ledger::Kind kind, QString window, QString caption, QString title, QSize outer, int postingEntry)
{
    ReturnWindowKind k;
    k.kind = kind;
    k.windowName = std::move(window);
    k.caption = std::move(caption);
    k.title = std::move(title);
    k.codeCaption = QStringLiteral("供应商编号：");
    k.nameCaption = QStringLiteral("供应商名称：");
    k.chooseCaption = QStringLiteral("入库单选择");
    k.postCaption = QStringLiteral("记 账(&J)");
    k.outerTwips = outer;
    k.postingEntry = postingEntry;
    k.showsPostedState = false;
    k.restoreShowsBrowse = false;
    k.signatureClickSelects = true;
    k.loadShowsReturnDate = false;
    k.formatReturned = true;
    return k;
}
// A return is begun from the receipt it returns, line by line: there is no line to delete
// before it is saved, and 查询 shows the list without leaving what the window holds.
VoucherSteps returnSteps()
{
    VoucherSteps steps = VoucherSteps::usual();
    steps[VoucherStep::Start].off({VoucherControl::Delete});
    steps[VoucherStep::List].mode.reset();
    return steps;
}
} // namespace

const ReturnWindowKind& ReturnWindowKind::purchase()
{
    // The lambda runs once, on the first call, so every window of the kind shares this one object
    // by reference. postingEntry runs 0 to 3 in the same order as the four kind functions.
    static const ReturnWindowKind k = [] {
        ReturnWindowKind k = makeKind(ledger::Kind::PurchaseReturn, QStringLiteral("FrmCgthd"), QStringLiteral("材料采购退货凭单填制"),
                                      QStringLiteral("材料采购退货凭单填制"), QSize(11460, 6750), 0);
        k.chooseCaption = QStringLiteral("入库选择(&C)");
        k.showsPostedState = true;
        k.restoreShowsBrowse = true;
        return k;
    }();
    return k;
}

const ReturnWindowKind& ReturnWindowKind::transfer()
{
    static const ReturnWindowKind k = [] {
        ReturnWindowKind k = makeKind(ledger::Kind::TransferReturn, QStringLiteral("FrmDbthd"), QStringLiteral("调拨退货单凭单填制"),
                                      QStringLiteral("材料调拨退货凭单填制"), QSize(11820, 6780), 1);
        k.codeCaption = QStringLiteral("调拨单位编号：");
        k.nameCaption = QStringLiteral("调拨单位名称：");
        k.chooseCaption = QStringLiteral("入库选择(U)");
        k.postCaption = QStringLiteral("记  账(&J)");
        k.signatureClickSelects = false;
        k.formatReturned = false;
        return k;
    }();
    return k;
}

const ReturnWindowKind& ReturnWindowKind::provisional()
{
    // The provisional kind keeps every default, so it needs no lambda.
    static const ReturnWindowKind k = makeKind(ledger::Kind::ProvisionalReturn, QStringLiteral("FrmZgthd"),
                                               QStringLiteral("材料暂估退货凭单填制"), QStringLiteral("材料暂估退货凭单填制"),
                                               QSize(11850, 6795), 2);
    return k;
}

const ReturnWindowKind& ReturnWindowKind::clientSupplied()
{
    static const ReturnWindowKind k = [] {
        ReturnWindowKind k = makeKind(ledger::Kind::ClientReturn, QStringLiteral("FrmJgthd"), QStringLiteral("甲方供给退货凭单填制"),
                                      QStringLiteral("甲方供给退货凭单填制"), QSize(11850, 6780), 3);
        k.codeCaption = QStringLiteral("调拨单位编号：");
        k.nameCaption = QStringLiteral("调拨单位名称：");
        k.loadShowsReturnDate = true;
        k.formatReturned = false;
        return k;
    }();
    return k;
}

ReturnVoucherWindow::ReturnVoucherWindow(Shell& shell, const ReturnWindowKind& kind)
    : VoucherWindow(kind.windowName, kind.caption, QStringLiteral("退货业务"), returnSteps()), shell_(shell), kind_(kind),
      grid_(shell.session().MoneyFormat, shell.session().QtyFormat)
{
    // The order matters. layOut places what makeControls creates, and Form_Load comes last because
    // it fills those controls and shows the grid through the adapter.
    makeControls();
    layOut();
    connectControls();
    setModeLabel(Label5);
    setControls({.save = Command1[5], .modify = Command1[4], .remove = Command1[3]});
    Form_Load();
}

ReturnVoucherWindow::~ReturnVoucherWindow() = default;

void ReturnVoucherWindow::makeControls()
{
    makeBackgroundFrame(this, kind_.outerTwips);
    Label1 = makeVoucherTitle(this, kind_.title, false);
    Label5 = makeModeCaption(this, QRect(8400, 120, 1300, 555));

    const char* captions[9] = {"操作日期：", "原始单号：", "发 票 号：", "支  票  号：", nullptr, nullptr,
                               "系统编号：", "入库编号：", "凭单日期："};
    // Captions 4 and 5 come from the kind: supplier or transfer unit. Their nullptr entries are
    // never read.
    for (int i = 0; i < 9; ++i)
        Label2[i] = make<QLabel>(QStringLiteral("Label2_%1").arg(i),
                                 i == 4 ? kind_.codeCaption : i == 5 ? kind_.nameCaption : QString::fromUtf8(captions[i]));
    Label3 = make<QLabel>(QStringLiteral("Label3"));
    DTPicker1 = makeDateBox(this, QStringLiteral("DTPicker1"));
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // The boxes are used by index below: 0 voucher number, 1 invoice, 2 cheque, 3 supplier name, 4
    // receipt system number, 5 receipt date.
    for (int i = 0; i < 6; ++i)
        TextBox1[i] = make<QLineEdit>(QStringLiteral("TextBox1_%1").arg(i));
    // The receipt's cheque number is kept but never shown.
    TextBox1[2]->hide();
    Label2[3]->hide();
    // Text1 stays hidden and only holds the codes of lines left out because issues drew on them,
    // set in startFromReceipt.
    Text1 = make<QLineEdit>(QStringLiteral("Text1"));
    Text1->hide();

    auto* frame2 = make<QFrame>(QStringLiteral("Frame2"));
    frame2->setGeometry(twips(120), twips(2580), twips(9800), twips(3300));
    MFG = makeNamed<QTableWidget>(frame2, QStringLiteral("MFG"), 0, int(G::ColumnCount));
    MFG->setGeometry(twips(60), twips(120), twips(9680), twips(3120));
    MFG->setHorizontalHeaderLabels({QString(), QString(), QString(), QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"),
                                    QStringLiteral(" 材料规格"), QStringLiteral(" 单位"), QStringLiteral(" 入库单价"),
                                    QStringLiteral(" 入库数量"), QStringLiteral(" 入库金额"), QStringLiteral(" 已退数量"),
                                    QStringLiteral(" 退货数量"), QStringLiteral(" 退货金额"), QStringLiteral("计划金额"),
                                    QStringLiteral("计划单价")});
    for (int c = 0; c < G::ColumnCount; ++c) {
        // Key, Id, the planned flag and the two planned columns stay hidden. They feed the reading
        // and the amounts without being shown.
        const bool hidden = c <= G::PlannedFlag || c >= G::PlannedPrice;
        MFG->setColumnHidden(c, hidden);
        if (!hidden)
            MFG->setColumnWidth(c, twips(c == G::Unit ? 600 : 1000));
    }
    setUpLineTable(MFG);
    MFG->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(165, 228, 227); }"));
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    // The adapter ties the model, table and cell editor together. The window closes, commits and
    // redraws the lines only through editing_.
    editing_ = new GridAdapter(grid_, MFG, Text2);

    makeSignatures(Label4, Text3, kind_.signatureClickSelects);

    const QString buttons[8] = {QStringLiteral("退 出(&X)"), QStringLiteral("打 印(&P)"), QStringLiteral("恢 复(&H)"),
                                QStringLiteral("删 除(&D)"), QStringLiteral("修 改(&G)"), QStringLiteral("保 存(&S)"),
                                kind_.chooseCaption,        QStringLiteral("查 询(&F)")};
    for (int i = 0; i < 8; ++i)
        Command1[i] = makeButton(this, buttons[i], QStringLiteral("Command1_%1").arg(i));
    Command2 = makeButton(this, kind_.postCaption, QStringLiteral("Command2"));
    CBD = makeButton(this, QString(), QStringLiteral("CBD"));
    CBD->setCheckable(true);
    // It shows the state the books hold; the books, not a click on it, decide what a return allows.
    CBD->setAttribute(Qt::WA_TransparentForMouseEvents);
    CBD->setFocusPolicy(Qt::NoFocus);
    CBD->hide();
}

void ReturnVoucherWindow::layOut()
{
    placeTwips(Label1, 2400, 300, 5200, 360);
    placeTwips(Label2[6], 8400, 780);
    placeTwips(Label3, 9360, 780, 720, 240);
    // Four rows of two fields: date and voucher number; receipt number and supplier code;
    // receipt date and supplier name; invoice and the hidden cheque number.
    struct Field { QLabel* label; QWidget* box; };
    const Field left[4] = {{Label2[0], DTPicker1}, {Label2[7], TextBox1[4]}, {Label2[8], TextBox1[5]}, {Label2[2], TextBox1[1]}};
    const Field right[4] = {{Label2[1], TextBox1[0]}, {Label2[4], ComboBox1}, {Label2[5], TextBox1[3]}, {Label2[3], TextBox1[2]}};
    for (int r = 0; r < 4; ++r) {
        // Each row sits 360 twips below the last, so row 3 is at 2160. Labels sit 30 lower to line
        // up with the 300-high boxes.
        const int top = 1080 + r * 360;
        placeTwips(left[r].label, 240, top + 30);
        placeTwips(left[r].box, 1320, top, 2400, 300);
        placeTwips(right[r].label, 4800, top + 30);
        placeTwips(right[r].box, 6120, top, 3360, 300);
    }
    const int labels[3] = {240, 3400, 6600}, boxes[3] = {1320, 4480, 7680};
    for (int i = 0; i < 3; ++i) {
        placeTwips(Label4[i], labels[i], 6000);
        placeTwips(Text3[i], boxes[i], 5960, 1700, 270);
    }
    // Down the right edge: 记账 (the posted state over it), receipt choice, save, modify, delete,
    // restore, query, print, close.
    QPushButton* column[9] = {Command2,    Command1[6], Command1[5], Command1[4], Command1[3],
                              Command1[2], Command1[7], Command1[1], Command1[0]};
    // For purchase the column is at 11460 - 1380 = 10080 twips. The buttons are 560 apart from
    // 360, so close lands at 4840. CBD takes the posting button's own place.
    const int right_ = kind_.outerTwips.width() - 1380;
    for (int i = 0; i < 9; ++i)
        placeTwips(column[i], right_, 360 + i * 560, 1185, 405);
    placeTwips(CBD, right_, 360, 1185, 405);
    growWith(MFG, QSize(twips(kind_.outerTwips.width()), twips(kind_.outerTwips.height())));
    placeAtTopLeftOnShow(QSize(twips(kind_.outerTwips.width()), twips(kind_.outerTwips.height())));
}

void ReturnVoucherWindow::connectControls()
{
    setCommands({{Command1[0], [this] { closeWindow(); }},
                 {Command1[1],
                  [this] {
                      // The slip shows the return as stored under the number shown, whatever the mode.
                      shell_.printSlip(this, {SlipOrder::Slip::Return, Label3->text().trimmed().toLongLong(), kind_.kind,
                                              1, {Text3[0]->text(), Text3[1]->text(), Text3[2]->text()}});
                  }},
                 {Command1[2],
                  [this] {
                      // Only the purchase kind shows the browse caption before everything is
                      // reset.
                      if (kind_.restoreShowsBrowse)
                          showModeCaption(QStringLiteral("凭证浏览"));
                      Form_Load();
                  }},
                 {Command1[3],
                  [this] {
                      deleteVoucher();
                      // The cell editor is put away after a deletion, a refusal or a cancel alike.
                      Text2->dismiss();
                  }},
                 {Command1[4], [this] { modify(); }},
                 {Command1[5], [this] { save(); }},
                 {Command1[6], [this] { chooseReceipt(); }},
                 {Command1[7], [this] { listReturns(); }}});
    connect(Command2, &QPushButton::clicked, this, &ReturnVoucherWindow::Command2_Click);
    // The editor never stays over a cell that scrolled away.
    auto scrolled = [this] {
        const int column = MFG->currentColumn();
        // Spec is a column the user never types in, so moving there takes the editor off the typed
        // cells.
        if (MFG->currentRow() >= 0 && (column == G::Qty || column == G::Amount))
            MFG->setCurrentCell(MFG->currentRow(), G::Spec);
    };
    whenLinesScroll(MFG, scrolled);
}

void ReturnVoucherWindow::Form_Load()
{
    // The receipt side's captions, read at every reset.
    for (int i = 0; i < 3; ++i) {
        Label4[i]->setText(signatureCaption(shell_.session().VoucherCaptions, SignatureSide::Receipt, i));
        Label4[i]->adjustSize();
    }
    // Every reset starts from today's date, an empty supplier, and every box cleared and closed.
    DTPicker1->setDate(shell_.session().clock.today());
    ComboBox1->setEditText(QString());
    ComboBox1->setEnabled(false);
    for (QLineEdit* box : TextBox1) {
        box->clear();
        box->setEnabled(false);
    }
    // Only the voucher number and invoice are open for typing. The other boxes are filled from the
    // receipt or the stored return.
    TextBox1[1]->setEnabled(true);
    TextBox1[0]->setEnabled(true);

    const auto next = ReturnBook(shell_.session()).nextSystemNumber();
    // If the read fails, Label3 stays empty. modify then only changes the caption, and
    // deleteVoucher reads the empty text as number 0.
    Label3->setText(next.done() ? QString::number(next.detail) : QString());
    if (!next.done())
        report(QStringLiteral("退货单资料无法读取："), next.message);

    editing_->close();
    CBD->hide();
    step(VoucherStep::Reset);
    grid_.clear();
    editing_->showRows();
    // Posting and slips belong to other parts of the program; they open once those are there.
    Command2->setEnabled(hasReturnPosting(shell_));
    Command1[1]->setEnabled(shell_.hasSlipPrinting());
}

void ReturnVoucherWindow::Command1_Click(int index) { runCommand(index); }

void ReturnVoucherWindow::Command2_Click()
{
    // The posting window lists the unposted returns of the entry it is opened at.
    if (KindListWindow* posting = openReturnPosting(shell_))
        posting->selectKindEntry(kind_.postingEntry);
}

bool ReturnVoucherWindow::enterNew()
{
    // The numbers are read before step(Start), so a failed read leaves the window in the mode it
    // had.
    const auto next = ReturnBook(shell_.session()).proposeNumbers();
    if (!next.done()) {
        // A return started under numbers that were never read cannot be told from another.
        report(QStringLiteral("退货单编号无法读取，不能开始退货："), next.message);
        return false;
    }
    step(VoucherStep::Start);
    Label3->setText(QString::number(next.detail.systemNumber));
    editing_->close();
    grid_.clear();
    editing_->showRows();
    CBD->hide();
    // Only the voucher number is filled in here. saveNew takes its own system number inside the
    // save, so the number in Label3 is not held.
    TextBox1[0]->setText(next.detail.voucherNumber);
    return true;
}

void ReturnVoucherWindow::chooseReceipt()
{
    if (!enterNew())
        return;
    // The receipts offered are chosen by the kind's stored text and today's month. The receipt
    // list opens only when they could be read.
    const auto offered = ReturnBook(shell_.session()).receiptsToReturn(ledger::kindText(kind_.kind), shell_.session().clock.today());
    if (told(offered, QStringLiteral("入库单无法列出：")))
        FrmDjcxjg::showFilled(shell_, kind_.kind, offered.detail);
}

void ReturnVoucherWindow::startFromReceipt(ledger::Kind returnKind, const VoucherListRow& receipt)
{
    // A receipt chosen for another kind is ignored, so each window takes only its own pair.
    if (returnKind != kind_.kind)
        return;
    // Receipt lines only ever come into a new return: a window that was reopened, or that shows
    // a stored return meanwhile, starts one first.
    if (mode() != Mode::New && !enterNew())
        return;
    Text1->clear();
    // The header is filled before the lines are read, so a failed read leaves the receipt's header
    // over an empty grid.
    TextBox1[5]->setText(receipt.date);
    TextBox1[2]->setText(receipt.chequeNo);
    TextBox1[3]->setText(receipt.supplierName);
    ComboBox1->setEditText(receipt.supplierCode);
    TextBox1[4]->setText(QString::number(receipt.systemNumber));
    const auto lines = ReturnBook(shell_.session()).returnableLines(receipt.systemNumber);
    editing_->close();
    if (!lines.done()) {
        grid_.clear();
        editing_->showRows();
        report(QStringLiteral("入库单无法读取："), lines.message);
        return;
    }
    grid_.loadReceipt(lines.detail);
    editing_->showRows();
    if (!lines.detail.drawnCodes.isEmpty()) {
        const QString notice = ReturnBook::drawnNotice(lines.detail.drawnCodes);
        // Cutting off the trailing message leaves Text1 with the codes, each followed by a comma.
        // For example, codes A and B give "A,B,".
        Text1->setText(notice.left(notice.size() - ReturnBook::drawnMessage().size()));
        Msg::show(this, notice);
    }
}

void ReturnVoucherWindow::listReturns()
{
    step(VoucherStep::List);
    FrmDjcxth* list = FrmDjcxth::showList(shell_, kind_.kind);
    if (!list)
        return;
    // The old rows go first, so a failed read leaves the list empty.
    list->clearRows();
    const auto returns = ReturnBook(shell_.session()).list(ledger::kindText(kind_.kind), shell_.session().clock.today());
    if (!returns.done()) {
        report(QStringLiteral("退货单无法列出："), returns.message);
        return;
    }
    std::vector<ReturnListRow> rows;
    rows.reserve(returns.detail.size());
    for (const ReturnListLine& l : returns.detail)
        rows.push_back({l.supplierCode, l.systemNumber, l.posted, l.date, l.receiptNumber, l.voucherNumber, l.supplierName,
                        l.invoiceNo, l.kind});
    list->addRows(rows);
}

void ReturnVoucherWindow::loadForBrowse(qint64 systemNumber, ledger::EntryKind /*kind*/, bool mayChange)
{
    const auto voucher = ReturnBook(shell_.session()).load(systemNumber);
    // On failure told reports and returns false, so the window keeps whatever it showed.
    if (!told(voucher, QStringLiteral("退货单无法打开：")))
        return;
    const ReturnVoucher& v = voucher.detail;
    // A stored return is never saved as a new one: its lines carry return line IDs.
    editing_->close();
    step(VoucherStep::Show);
    // TextBox1[5] is written again below from the last line's receipt date whenever lines were
    // loaded.
    if (kind_.loadShowsReturnDate)
        TextBox1[5]->setText(v.date);
    TextBox1[1]->setText(v.invoiceNo);
    TextBox1[0]->setText(v.voucherNumber);
    TextBox1[3]->setText(v.supplierName);
    ComboBox1->setEditText(v.supplierCode);
    TextBox1[4]->setText(QString::number(v.receiptNumber));
    Label3->setText(QString::number(v.systemNumber));
    // A posted return opens 修改 and 删除 too: the books answer either with the posted refusal.
    allowChanges(mayChange);
    CBD->setVisible(kind_.showsPostedState);
    showPostedState(CBD, v.posted);
    grid_.loadReturn(v, kind_.formatReturned);
    editing_->showRows();
    if (!v.lines.empty()) {
        // The date picker takes the return date of the last loaded line. With no line, both dates
        // keep what they held.
        DTPicker1->setDate(dateFromColumn(v.lines.back().date));
        TextBox1[5]->setText(dateText(dateFromColumn(v.lines.back().receiptDate)));
    }
}

void ReturnVoucherWindow::modify()
{
    // With no system number shown, only the caption changes and the mode stays as it was.
    if (Label3->text().isEmpty()) {
        showModeCaption(QStringLiteral("凭证修改"));
        return;
    }
    step(VoucherStep::Modify);
    Command2->setEnabled(hasReturnPosting(shell_));
}

ReturnVoucherInput ReturnVoucherWindow::voucherInput() const
{
    ReturnVoucherInput v;
    // The supplier code is the combo box's text and the receipt number is the text of TextBox1[4].
    // ReturnBook's checks read both.
    v.header = {ledger::kindText(kind_.kind), TextBox1[0]->text(), TextBox1[1]->text(), ComboBox1->currentText(), TextBox1[4]->text(),
                dateText(DTPicker1->date())};
    v.lines = grid_.lines();
    return v;
}

void ReturnVoucherWindow::save()
{
    // Committing first makes a cell still being typed count in voucherInput.
    editing_->commit();
    // The first call saves a new return and the second a modified one. A failure is reported under
    // the prefix and the window stays as it is. Success resets through Form_Load.
    if (saveByMode([this] { return ReturnBook(shell_.session()).saveNew(voucherInput()); },
                   [this] { return ReturnBook(shell_.session()).saveModified(Label3->text().toLongLong(), voucherInput()); },
                   QStringLiteral("退货单未保存：")))
        Form_Load();
}

void ReturnVoucherWindow::deleteVoucher()
{
    ReturnBook book(shell_.session());
    // An empty Label3 becomes number 0 here.
    const qint64 number = Label3->text().toLongLong();
    const auto state = book.state(number);
    if (!state.done()) {
        report(QStringLiteral("退货单未删除："), state.message);
        return;
    }
    // A return still being entered has no stored line: nothing to delete, nothing to say.
    if (state.detail.lines == 0)
        return;
    // A posted return is refused before the question is asked.
    if (state.detail.posted) {
        Msg::show(this, ReturnBook::postedMessage(), MsgIcon::Exclamation);
        return;
    }
    if (Msg::show(this, ReturnBook::deleteQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // ReturnBook checks the posted state again inside its own transaction, so a return posted
    // after the question is still refused.
    const ReturnOutcome removed = book.remove(number);
    if (told(removed, QStringLiteral("退货单未删除：")))
        Form_Load();
}

} // namespace morvane
