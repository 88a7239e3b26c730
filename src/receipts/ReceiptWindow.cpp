/*
 * Builds the receipt voucher window that four voucher kinds share. Each kind's differences come
 * from one static ReceiptWindowKind, made by makeKind and then adjusted. The constructor makes the
 * controls, lays them out in twips, wires the commands, and calls load to reset to browse mode. A
 * voucher is the header boxes plus the ReceiptGrid model, which the GridAdapter editing_ shows in
 * MFG. loadForBrowse fills both from ReceiptBook, and voucherInput gathers them back for saving.
 * Provisional vouchers add a settle path through CorrectionBook that works on one grid line at a
 * time.
 */
#include "receipts/ReceiptWindow.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/DeferredComboBox.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "posting/CorrectionBook.h"
#include "posting/Register.h"
#include "registers/PickTarget.h"
#include "registers/PickTargets.h"
#include "registers/Pickers.h"
#include "search/FrmDjcxjg.h"
#include "shell/MonthEndGate.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace morvane {

using G = ReceiptGrid;

namespace {

// A picked material goes into the current line: code to unit, the planned-price flag into its
// hidden column, the planned price.
PickReply placeMaterial(GridLineTarget& line, const PickedMaterial& picked, const QString& moneyFormat)
{
    // Each pair maps a grid column to a field of the picked material. The table is static, so it
    // is built once and shared by every call and window.
    static const std::vector<MaterialCell> cells = {
        {G::Code, PickedField::Code}, {G::Name, PickedField::Name},                 {G::Spec, PickedField::Spec},
        {G::Unit, PickedField::Unit}, {G::PlannedFlag, PickedField::PricedAtPlan}, {G::PlannedPrice, PickedField::PlannedPrice}};
    // The floating editor and pick button are hidden only when the material was placed; otherwise
    // they stay where they are.
    if (placeOnCurrentLine(line, picked, cells, G::Code, moneyFormat)) {
        line.hideFloatingEditor();
        line.hidePickButton();
    }
    // The reply is empty whatever placeOnCurrentLine returned.
    return {};
}

// Sets what most kinds share: supplier captions, the actual-price header, no transfer header, no
// settling, closing the material picker, rounded planned amounts and the whole header shut by a
// query. The four factories then override only what differs.
ReceiptWindowKind makeKind(ledger::Kind kind, QString window, QString caption, QString title, QSize outer,
                           int postingEntry, QString topic)
{
    ReceiptWindowKind k;
    k.kind = kind;
    k.windowName = std::move(window);
    k.caption = std::move(caption);
    k.title = std::move(title);
    k.codeCaption = QStringLiteral("供应商编号：");
    k.nameCaption = QStringLiteral("供应商名称：");
    k.postCaption = QStringLiteral("记 账(&J)");
    k.helpTopic = std::move(topic);
    k.outerTwips = outer;
    k.postingEntry = postingEntry;
    k.priceCaption = QStringLiteral(" 实际单价");
    k.transferHeader = false;
    k.settles = false;
    k.closesPicker = true;
    k.roundPlannedAmount = true;
    k.queryShuts = ReceiptWindowKind::QueryShuts::Header;
    return k;
}
// The usual steps; the transfer window's header stays open when it is emptied.
VoucherSteps receiptSteps(const ReceiptWindowKind& kind)
{
    VoucherSteps steps = VoucherSteps::usual();
    // Only the transfer kind changes the usual steps.
    if (kind.transferHeader)
        steps[VoucherStep::Reset].keep({VoucherControl::Header});
    return steps;
}
} // namespace

const ReceiptWindowKind& ReceiptWindowKind::purchase()
{
    // A function-local static built by a lambda is initialised once, on first call. The reference
    // stays valid for the program's life, which kind_ needs because the window keeps only a
    // reference.
    static const ReceiptWindowKind k = [] {
        ReceiptWindowKind k = makeKind(ledger::Kind::PurchaseReceipt, QStringLiteral("FrmCgrkd"), QStringLiteral("采购入库单凭单填制"),
                                       QStringLiteral("材料采购入库凭单填制"), QSize(11880, 6450), 0, QStringLiteral("采购人库"));
        // Purchase differs only in the wider-spaced post caption and in a query that shuts
        // nothing.
        k.postCaption = QStringLiteral("记  账(&J)");
        k.queryShuts = QueryShuts::Nothing;
        return k;
    }();
    return k;
}

const ReceiptWindowKind& ReceiptWindowKind::transfer()
{
    static const ReceiptWindowKind k = [] {
        ReceiptWindowKind k = makeKind(ledger::Kind::TransferReceipt, QStringLiteral("FrmDbrkd"), QStringLiteral("调拨入库单凭单填制"),
                                       QStringLiteral("材料调拨入库凭单填制"), QSize(11880, 6465), 1, ledger::kindText(ledger::Kind::TransferReceipt));
        // Transfer swaps the party captions for the sending unit's, leaves the material picker
        // open on close, keeps planned amounts unrounded and shuts date, unit pick and number on a
        // query.
        k.codeCaption = QStringLiteral("调拨单位编号：");
        k.nameCaption = QStringLiteral("调拨单位名称：");
        k.transferHeader = true;
        k.closesPicker = false;
        k.roundPlannedAmount = false;
        k.queryShuts = QueryShuts::DateUnitNumber;
        return k;
    }();
    return k;
}

const ReceiptWindowKind& ReceiptWindowKind::provisional()
{
    static const ReceiptWindowKind k = [] {
        ReceiptWindowKind k = makeKind(ledger::Kind::ProvisionalReceipt, QStringLiteral("FrmZgrkd"), QStringLiteral("材料暂估入库凭单填制"),
                                       QStringLiteral("材料暂估入库凭单填制"), QSize(11760, 6660), 2, ledger::kindText(ledger::Kind::ProvisionalReceipt));
        // Provisional relabels the price column and turns on settling. That shows the settle
        // button and lets a posted voucher's lines open in browse mode.
        k.priceCaption = QStringLiteral(" 暂估单价");
        k.settles = true;
        return k;
    }();
    return k;
}

const ReceiptWindowKind& ReceiptWindowKind::clientSupplied()
{
    // Client-supplied keeps every makeKind default, with posting entry 3.
    static const ReceiptWindowKind k = makeKind(
        ledger::Kind::ClientSupplied, QStringLiteral("FrmJgrkd"), QStringLiteral("甲方供给入库凭单填制"), QStringLiteral("甲方供给入库凭单填制"),
        QSize(11880, 6435), 3,
        QStringLiteral("甲方供给入库"));
    return k;
}

// A supplier from the picker goes into the two header boxes.
class ReceiptVoucherWindow::PickSupplier : public PartyBoxesTarget {
public:
    explicit PickSupplier(ReceiptVoucherWindow& w) : w_(w) {}
    // Both boxes are disabled, so setText is the only way they are filled; Text1[1] holds the code
    // and Text1[0] the name.
    void setPartyCode(const QString& text) override { w_.Text1[1]->setText(text); }
    void setPartyName(const QString& text) override { w_.Text1[0]->setText(text); }

private:
    ReceiptVoucherWindow& w_;
};

// grid_ is constructed before pickSupplier_, and the unit lookup captures the session by
// reference, so the shell's session must outlive the window.
ReceiptVoucherWindow::ReceiptVoucherWindow(Shell& shell, const ReceiptWindowKind& kind)
    : VoucherWindow(kind.windowName, kind.caption, kind.helpTopic, receiptSteps(kind)), shell_(shell), kind_(kind),
      grid_(shell.session().MoneyFormat, shell.session().QtyFormat,
            [&session = shell.session()](const QString& code) -> std::optional<QString> {
                // A unit that cannot be read opens no list, as a material without one.
                try {
                    // A fresh ReceiptBook is made for each lookup; a DbError is treated as no
                    // conversion unit.
                    return ReceiptBook(session).conversionUnit(code);
                } catch (const DbError&) {
                    return std::nullopt;
                }
            }),
      pickSupplier_(std::make_unique<PickSupplier>(*this))
{
    // makeControls must run first: layOut, connectControls, setLines and pickLine_ all use its
    // widgets, and editing_ is created inside it.
    makeControls();
    layOut();
    connectControls();
    setModeLabel(Label5);
    setControls({.header = Frame3, .add = Command1[6], .save = Command1[5], .modify = Command1[4], .remove = Command1[3]});
    setLines(grid_, *editing_, MFG, [this] { grid_.startNew(); });
    setMonthEndGate([this] { return monthEndGateOpen(shell_.session(), this); });
    // A material from the picker goes into the current line.
    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFG, Text2, Command2);
    // Runs last, so the window opens in browse mode with an empty header and the next system
    // number.
    load();
}

ReceiptVoucherWindow::~ReceiptVoucherWindow() = default;

void ReceiptVoucherWindow::makeControls()
{
    // The window's size comes from the kind's outerTwips.
    makeBackgroundFrame(this, kind_.outerTwips);
    Label1 = makeVoucherTitle(this, kind_.title, true);
    Label5 = makeModeCaption(this, QRect(10440, 120, 1140, 555));
    Label2[6] = make<QLabel>(QStringLiteral("Label2_6"), QStringLiteral("系统编号："));
    Label3 = make<QLabel>(QStringLiteral("Label3"));

    Frame3 = make<QFrame>(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    const char* headerCaptions[6] = {"凭单日期：", "原始单号：", "发 票 号：", "支  票  号：", nullptr, nullptr};
    for (int i = 0; i < 4; ++i)
        Label2[i] = makeNamed<QLabel>(Frame3, QStringLiteral("Label2_%1").arg(i), QString::fromUtf8(headerCaptions[i]));
    Label2[4] = makeNamed<QLabel>(Frame3, QStringLiteral("Label2_4"), kind_.codeCaption);
    Label2[5] = makeNamed<QLabel>(Frame3, QStringLiteral("Label2_5"), kind_.nameCaption);
    MaskEdBox1 = makeNamed<QLineEdit>(Frame3, QStringLiteral("MaskEdBox1"));
    Combo2 = makeNamed<DeferredComboBox>(Frame3, QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 2; ++i) {
        Text1[i] = makeNamed<QLineEdit>(Frame3, QStringLiteral("Text1_%1").arg(i));
        // Disabled at creation; PickSupplier and loadForBrowse still write to them through
        // setText.
        Text1[i]->setEnabled(false); // filled only by the supplier pick and the loading
    }
    Text1[1]->setStyleSheet(QStringLiteral("background: rgb(192, 255, 255);"));
    Command4 = makeNamed<QToolButton>(Frame3, QStringLiteral("Command4"));
    Command4->setText(QStringLiteral("…"));
    // Only indices 1 and 2 exist, and every other use of TextBox1 touches just those two.
    TextBox1[0] = nullptr;
    for (int i = 1; i < 3; ++i)
        TextBox1[i] = makeNamed<QLineEdit>(Frame3, QStringLiteral("TextBox1_%1").arg(i));

    auto* frame2 = make<QFrame>(QStringLiteral("Frame2"));
    frame2->setGeometry(twips(120), twips(2190), twips(9855), twips(3525));
    // The column count comes from G::ColumnCount, so the 16 header labels below line up with the
    // Column enum.
    MFG = makeNamed<QTableWidget>(frame2, QStringLiteral("MFG"), 0, int(G::ColumnCount));
    MFG->setGeometry(twips(60), twips(120), twips(9765), twips(3345));
    MFG->setHorizontalHeaderLabels({QString(), QString(), QString(), QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"),
                                    QStringLiteral(" 材料规格"), QStringLiteral(" 记账单位"), QStringLiteral(" 换算单位"),
                                    QStringLiteral(" 计划单价"), kind_.priceCaption, QStringLiteral("  数  量"),
                                    QStringLiteral(" 计划金额"), QStringLiteral("实际金额"), QStringLiteral("已付金额"),
                                    QStringLiteral("   备注"), QStringLiteral("zjbz")});
    for (int c = 0; c < G::ColumnCount; ++c) {
        // Key, Id and PlannedFlag (0 to 2) and Settled (15) are hidden. For example, c = 3 (Code)
        // is shown at 1050 twips wide.
        const bool hidden = c <= G::PlannedFlag || c == G::Settled;
        MFG->setColumnHidden(c, hidden);
        if (!hidden)
            MFG->setColumnWidth(c, twips(1050));
    }
    setUpLineTable(MFG);
    MFG->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(165, 228, 227); }"));

    // The floating controls lie over the grid's cells, so they are children of its viewport.
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    Combo1 = makeNamed<QComboBox>(MFG->viewport(), QStringLiteral("Combo1"));
    Command2 = makeCellPickButton(MFG, QStringLiteral("Command2"));
    // Ties grid_ to MFG and the three floating controls. It is made after them because it takes
    // their pointers.
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2, Combo1);

    makeSignatures(Label4, Text3, true);
    // The signature captions come from the session's voucher captions, receipt side, index 0 to 2.
    for (int i = 0; i < 3; ++i)
        Label4[i]->setText(signatureCaption(shell_.session().VoucherCaptions, SignatureSide::Receipt, i));

    const char* buttons[9] = {"退 出(&X)", "打 印(&P)", "恢 复(&H)", "删 除(&D)", "修 改(&G)",
                              "保 存(&S)", "增 加(&A)", "查 询(&F)", "追 加(&Z)"};
    // The array index is each button's identity: setCommands, setControls and layOut all refer to
    // Command1 by index, from 0 (exit) to 8 (append).
    for (int i = 0; i < 9; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(buttons[i]), QStringLiteral("Command1_%1").arg(i));
    Command3 = makeButton(this, kind_.postCaption, QStringLiteral("Command3"));
    // CBD is never shown. Its checked state is the posted flag, read by linesEditable and save.
    CBD = makeButton(this, QStringLiteral("未记账"), QStringLiteral("CBD"));
    CBD->setCheckable(true);
    CBD->hide();
    // Command1[8], the settle button, exists only for a kind that settles.
    if (!kind_.settles)
        Command1[8]->hide();

    if (kind_.transferHeader) {
        // The sending unit's date, cheque and pick open only with a voucher being entered.
        MaskEdBox1->setEnabled(false);
        TextBox1[2]->setEnabled(false);
        Command4->setEnabled(false);
    }
}

void ReceiptVoucherWindow::layOut()
{
    // Every placement is in twips, the same unit as outerTwips.
    placeTwips(Label1, 3780, 420, 3000, 330);
    placeTwips(Label2[6], 10470, 720);
    placeTwips(Label3, 11430, 720, 600, 240);
    placeTwips(Frame3, 120, 780, 9855, 1455);
    placeTwips(Label2[0], 270, 255);
    placeTwips(MaskEdBox1, 1200, 240, 1995, 270);
    placeTwips(Label2[4], 4800, 240);
    placeTwips(Text1[1], 6000, 210, 1905, 270);
    placeTwips(Label2[1], 270, 705);
    // Wide enough for a whole proposed number ("2026-11-05 - 1001") beside the drop-down button.
    placeTwips(Combo2, 1170, 630, 3000, 300);
    placeTwips(Label2[5], 4800, 720);
    placeTwips(Text1[0], 5970, 660, 3375, 270);
    placeTwips(Command4, 9360, 660, 270, 270);
    placeTwips(Label2[2], 270, 1140);
    placeTwips(TextBox1[1], 1170, 1095, 1995, 270);
    placeTwips(Label2[3], 4800, 1140);
    placeTwips(TextBox1[2], 5970, 1095, 3645, 270);
    // The three signature label and box pairs share one row near the foot of the window.
    const int labels[3] = {360, 3675, 7080}, boxes[3] = {1320, 4680, 8160}, widths[3] = {1695, 1695, 1815};
    for (int i = 0; i < 3; ++i) {
        placeTwips(Label4[i], labels[i], 5805);
        placeTwips(Text3[i], boxes[i], 5760, widths[i], 270);
    }
    // The button column, top to bottom; the settle button heads it where there is one, below the
    // mode caption and the system number, the column closing up to make room for it.
    struct Place { QPushButton* button; int top, settlingTop; };
    // Each button has two tops. For example, Command3 sits at 960 normally and at 1440 for the
    // provisional kind, leaving 1020 for the settle button above it.
    const Place places[] = {{Command1[8], 510, 1020},  {Command3, 960, 1440},    {Command1[6], 1410, 1860},
                            {Command1[5], 1830, 2280}, {Command1[4], 2520, 2850}, {Command1[3], 2940, 3270},
                            {Command1[2], 3630, 3840}, {Command1[7], 4050, 4260}, {Command1[1], 4800, 4890},
                            {Command1[0], 5220, 5310}};
    for (const Place& p : places)
        placeTwips(p.button, 10410, kind_.settles ? p.settlingTop : p.top, 1185, 405);
    // CBD takes Command3's slot, but it stays hidden.
    placeTwips(CBD, 10410, kind_.settles ? 1440 : 960, 1185, 405);
    // The grid grows with the window beyond its outer size.
    growWith(MFG, QSize(twips(kind_.outerTwips.width()), twips(kind_.outerTwips.height())));
    placeAtTopLeftOnShow(QSize(twips(kind_.outerTwips.width()), twips(kind_.outerTwips.height())));
}

void ReceiptVoucherWindow::connectControls()
{
    // Binds each Command1 index to its action; Command1_Click runs the same actions by index
    // through runCommand.
    setCommands({{Command1[0], [this] { closeWindow(); }},
                 {Command1[1], [this] { printSlip(); }},
                 {Command1[2],
                  [this] {
                      // The browse caption is shown first. The reset itself runs only when the
                      // month-end gate passes; otherwise the content stays as it is.
                      showModeCaption(QStringLiteral("凭证浏览"));
                      if (monthEndGatePassed())
                          load();
                  }},
                 {Command1[3], [this] { deleteLine(); }},
                 {Command1[4], [this] { modify(); }},
                 {Command1[5], [this] { save(); }},
                 {Command1[6], [this] { startNew(); }},
                 {Command1[7], [this] { listVouchers(); }},
                 {Command1[8], [this] { settle(); }}});
    connect(Command2, &QToolButton::clicked, this, [this] {
        // The picked material goes through placePickedMaterial, the same path the
        // MaterialPickCaller interface uses.
        Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); });
    });
    connect(Command4, &QToolButton::clicked, this, [this] {
        Pickers::showSupplierPicker(shell_, this, [this](const QString& code, const QString& name) {
            // The name is set before the code.
            pickSupplier_->setPartyName(name);
            pickSupplier_->setPartyCode(code);
        });
    });
    // Command3 is enabled in load only when receipt posting exists. A null window from
    // openReceiptPosting selects nothing.
    connect(Command3, &QPushButton::clicked, this, [this] {
        // The posting window lists the unposted vouchers of the entry it is opened at.
        if (KindListWindow* posting = openReceiptPosting(shell_))
            posting->selectKindEntry(kind_.postingEntry);
    });
    // A floating control is never left over a cell that scrolled away.
    auto scrolled = [this] {
        // Moves the current cell to Spec when it stood on Code or anywhere from ConversionUnit to
        // Remark. For example, column 9 (Price) on row 2 becomes column 5 on row 2.
        const int column = MFG->currentColumn();
        if (MFG->currentRow() >= 0 && (column == G::Code || (column >= G::ConversionUnit && column <= G::Remark)))
            MFG->setCurrentCell(MFG->currentRow(), G::Spec);
        Command2->hide();
    };
    whenLinesScroll(MFG, scrolled);
    if (kind_.settles) {
        // A loaded line not yet settled may be settled; a settled one not; a new line leaves the button be.
        connect(MFG, &QTableWidget::cellClicked, this, [this](int row) {
            // Settled holds the text "True" or "False". Any other text, such as the empty cell of
            // a new line, leaves the button as it was.
            const QString settled = grid_.cell(row, G::Settled);
            if (settled == QStringLiteral("False"))
                Command1[8]->setEnabled(true);
            else if (settled == QStringLiteral("True"))
                Command1[8]->setEnabled(false);
        });
    }
    // Lets eventFilter see the date box lose focus.
    MaskEdBox1->installEventFilter(this);
}

bool ReceiptVoucherWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event always passes on to the base afterwards, so a bad date shows its message without
    // keeping focus in the box.
    if (watched == MaskEdBox1 && event->type() == QEvent::FocusOut)
        checkDate();
    return WorkWindow::eventFilter(watched, event);
}

void ReceiptVoucherWindow::checkDate()
{
    // An invalid date leaves the typed text in place; a valid one is rewritten in dateText's
    // format.
    const QDate date = parseDate(MaskEdBox1->text());
    if (!date.isValid()) {
        Msg::show(this, QStringLiteral("时间格式错误！"), MsgIcon::Exclamation);
        return;
    }
    MaskEdBox1->setText(dateText(date));
}

void ReceiptVoucherWindow::closeEvent(QCloseEvent* event)
{
    // closesPicker is false only for the transfer kind, whose material picker outlives the window.
    if (kind_.closesPicker)
        Pickers::closePicker(shell_, PickerWindow::Material);
    WorkWindow::closeEvent(event);
}

// Browse mode gives false unless the kind settles and CBD is checked; every other mode gives true.
bool ReceiptVoucherWindow::linesEditable(VoucherMode mode) const
{
    // A posted provisional voucher's lines open in browse mode too: the settlement reads the
    // corrected line from them.
    return mode != Mode::Browse || (kind_.settles && CBD->isChecked());
}

void ReceiptVoucherWindow::closeEditors()
{
    // Closes any floating editor through the adapter without committing its text.
    editing_->close();
}

void ReceiptVoucherWindow::load()
{
    // The date box starts at the session clock's today.
    MaskEdBox1->setText(dateText(shell_.session().clock.today()));
    for (QLineEdit* box : {Text1[0], Text1[1], TextBox1[1], TextBox1[2]})
        box->clear();

    // Tens of thousands of numbers on big books: read when the list is opened or typed into.
    Combo2->setEditText(QString());
    // The lambda captures the kind text by value and runs only when the list is opened or typed
    // into. On a failed read it reports the message and still returns whatever detail came back.
    Combo2->setSource([this, kind = ledger::kindText(kind_.kind)] {
        const auto numbers = ReceiptBook(shell_.session()).voucherNumbers(kind);
        if (!numbers.done())
            report(QStringLiteral("入库单资料无法读取："), numbers.message);
        return numbers.detail;
    });

    // On a failed read Label3 is left empty, which modify treats as having no voucher.
    const auto next = ReceiptBook(shell_.session()).nextSystemNumber();
    Label3->setText(next.done() ? QString::number(next.detail) : QString());
    if (!next.done())
        report(QStringLiteral("入库单资料无法读取："), next.message);

    grid_.clear();
    editing_->close();
    editing_->showRows();
    // Hides the settle button and unchecks CBD, so linesEditable returns false for browse until a
    // posted provisional voucher is loaded.
    Command1[8]->hide();
    CBD->hide();
    CBD->setChecked(false); // no voucher shown, none posted
    step(VoucherStep::Reset);
    // Posting and slips belong to other parts of the program; they open once those are there.
    Command3->setEnabled(hasReceiptPosting(shell_));
    Command1[1]->setEnabled(shell_.hasSlipPrinting());
    // Frees the supplier picker for another caller.
    Pickers::releasePicker(shell_, PickerWindow::Supplier);
}

// Runs the action setCommands bound to this index.
void ReceiptVoucherWindow::Command1_Click(int index) { runCommand(index); }

// Label3's text is trimmed and read with toLongLong; an empty number gives 0. The three signature
// texts go with the order.
void ReceiptVoucherWindow::printSlip()
{
    // The slip shows the voucher as stored under the number shown, whatever the mode.
    shell_.printSlip(this, {SlipOrder::Slip::Voucher, Label3->text().trimmed().toLongLong(), kind_.kind, 1,
                            {Text3[0]->text(), Text3[1]->text(), Text3[2]->text()}});
}

// The supplier boxes are cleared only when a line was actually deleted and row 0 then has no
// material code. The cell editor is dismissed in every case.
void ReceiptVoucherWindow::deleteLine()
{
    // Without a material left, the supplier goes too.
    if (deleteCurrentLine() != LineDeletion::NoLine && grid_.cell(0, G::Code).isEmpty()) {
        Text1[0]->clear();
        Text1[1]->clear();
    }
    Text2->dismiss();
}

void ReceiptVoucherWindow::modify()
{
    // Without a voucher number there is nothing to change: the caption alone says 修改.
    if (Label3->text().isEmpty())
        showModeCaption(QStringLiteral("凭证修改"));
    else
        step(VoucherStep::Modify);
    Text2->dismiss();
    // The header opens in both branches. The transfer kind also reopens the date box and unit pick
    // that it keeps shut otherwise.
    Frame3->setEnabled(true);
    if (kind_.transferHeader) {
        MaskEdBox1->setEnabled(true);
        Command4->setEnabled(true);
    }
}

bool ReceiptVoucherWindow::startNew()
{
    // The numbers are read before anything changes, so a failed read returns false with the window
    // untouched.
    const auto next = ReceiptBook(shell_.session()).proposeNumbers();
    if (!next.done()) {
        // A voucher started under a number that was never read would join another voucher.
        report(QStringLiteral("单据编号无法读取，不能增加凭证："), next.message);
        return false;
    }
    // Once the Start step runs, the grid is reset to one empty line and shown.
    step(VoucherStep::Start);
    editing_->close();
    grid_.startNew();
    editing_->showRows();
    TextBox1[1]->clear();
    TextBox1[2]->clear();
    MaskEdBox1->setText(dateText(shell_.session().clock.today()));
    Text1[0]->clear();
    Text1[1]->clear();
    // The number box is cleared and focused, then takes the proposed voucher number below.
    Combo2->setEditText(QString());
    Combo2->setFocus();
    CBD->hide();
    // Both numbers come from the single proposeNumbers read.
    Label3->setText(QString::number(next.detail.systemNumber));
    Combo2->setEditText(next.detail.voucherNumber);
    // Re-enables the transfer header widgets that makeControls and listVouchers disable.
    if (kind_.transferHeader)
        for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox1, Combo2, TextBox1[1], TextBox1[2], Command4})
            w->setEnabled(true);
    if (kind_.settles)
        Command1[8]->hide();
    return true;
}

ReceiptVoucherInput ReceiptVoucherWindow::voucherInput() const
{
    ReceiptVoucherInput v;
    // Header order: kind text, voucher number, supplier code (Text1[1], not the name), invoice,
    // cheque, date.
    v.header = {ledger::kindText(kind_.kind), Combo2->currentText(), Text1[1]->text(), TextBox1[1]->text(), TextBox1[2]->text(),
                MaskEdBox1->text()};
    v.lines = grid_.lines();
    return v;
}

void ReceiptVoucherWindow::save()
{
    // Commits the text in the open cell editor first, so the lines read by voucherInput include
    // it.
    editing_->commit();
    closeEditors();
    Text2->clear();
    // saveByMode runs one action for a new voucher and the other for a modified one;
    // reachedThrough_ carries the re-entry right when it is set.
    const bool saved = saveByMode([this] { return ReceiptBook(shell_.session(), reachedThrough_).saveNew(voucherInput()); },
                                  [this] {
                                      // A posted voucher is refused before any database call.
                                      if (CBD->isChecked())
                                          return ReceiptOutcome::refused(ReceiptBook::postedMessage());
                                      return ReceiptBook(shell_.session(), reachedThrough_).saveModified(Label3->text().toLongLong(),
                                                                                        voucherInput());
                                  },
                                  QStringLiteral("入库单未保存："));
    // On refusal the window keeps everything as it was, so the entry is not lost.
    if (!saved)
        return;
    // After a save the window resets and starts a fresh voucher. If startNew cannot read numbers,
    // it stays at the browse reset.
    load();
    startNew();
}

void ReceiptVoucherWindow::listVouchers()
{
    closeEditors();
    step(VoucherStep::List);
    // What a query shuts depends on the kind: nothing for purchase, date, pick and number for
    // transfer, and the whole header for the rest.
    switch (kind_.queryShuts) {
    case ReceiptWindowKind::QueryShuts::Nothing: break;
    case ReceiptWindowKind::QueryShuts::DateUnitNumber:
        MaskEdBox1->setEnabled(false);
        Command4->setEnabled(false);
        Combo2->setEnabled(false);
        break;
    case ReceiptWindowKind::QueryShuts::Header: Frame3->setEnabled(false); break;
    }
    // Lists this kind's vouchers relative to the session's today. The result window opens only
    // when told reports success.
    const auto lines = ReceiptBook(shell_.session()).list(ledger::kindText(kind_.kind), shell_.session().clock.today());
    if (told(lines, QStringLiteral("入库单无法列出：")))
        FrmDjcxjg::showFilled(shell_, kind_.kind, lines.detail);
}

void ReceiptVoucherWindow::settle()
{
    // Commits the open cell first, so the settled figures are the ones on screen.
    editing_->commit();
    const int row = MFG->currentRow();
    // Every exit path ends by disabling the settle button.
    auto done = [this] { Command1[8]->setEnabled(false); };
    if (row < 0 || row >= grid_.rowCount()) {
        Msg::show(this, QStringLiteral("请选择追加记录！"), MsgIcon::Exclamation);
        return done();
    }
    if (grid_.cell(row, G::Settled) == QStringLiteral("True")) {
        Msg::show(this, CorrectionBook::settledMessage(), MsgIcon::Exclamation);
        return done();
    }
    // The answers short-circuit: the second question is asked only after a Yes to the first. A No
    // to either ends the settle.
    if (Msg::show(this, QStringLiteral("暂估材料原始资料将被冲掉,现时追加将被入帐!您确定要进行此操作吗?"), MsgIcon::Question,
                  MsgButtons::YesNo) != MsgAnswer::Yes ||
        Msg::show(this, QStringLiteral("每次只能追加一条记录，第 %1 条记录将被追加").arg(row + 1), MsgIcon::Question,
                  MsgButtons::YesNo) != MsgAnswer::Yes)
        return done();
    // The corrected figures come from the grid as shown, plus the header's supplier code, invoice
    // and cheque.
    const SettlementInput corrected{grid_.cell(row, G::Price), grid_.cell(row, G::Qty), grid_.cell(row, G::Amount),
                                    grid_.cell(row, G::Paid), grid_.cell(row, G::ConversionUnit), grid_.cell(row, G::Remark),
                                    Text1[1]->text(), TextBox1[1]->text(), TextBox1[2]->text()};
    // The hidden Id column identifies the stored line to settle.
    const CorrectionOutcome out = CorrectionBook(shell_.session()).settleProvisionalLine(grid_.cell(row, G::Id).toLongLong(), corrected);
    if (told(out, QStringLiteral("暂估记录未追加："))) {
        // On success only the model's flag and that one row are redrawn; the other lines are left
        // as they are.
        grid_.setCell(row, G::Settled, QStringLiteral("True"));
        editing_->showRow(row);
    } else {
        // Nothing was taken: the lines show again what is stored, not the figures refused.
        showStoredLines();
    }
    done();
}

void ReceiptVoucherWindow::showStoredLines()
{
    // Reloads by Label3's number. If that read fails, the grid keeps the refused figures.
    const auto voucher = ReceiptBook(shell_.session()).load(Label3->text().toLongLong(), ledger::kindText(kind_.kind));
    if (!told(voucher, QStringLiteral("入库单无法打开：")))
        return;
    closeEditors();
    grid_.load(voucher.detail, kind_.roundPlannedAmount);
    editing_->showRows();
}

void ReceiptVoucherWindow::showPostingState(bool posted, bool mayChange)
{
    CBD->hide();
    // CBD stays hidden; showPostedState only records the posted flag in it.
    showPostedState(CBD, posted);
    // Changes are allowed only when the caller permits them and the voucher is not posted.
    allowChanges(mayChange && !posted);
    // 追加 appears with a posted provisional voucher; an unposted one leaves it as it stands.
    if (kind_.settles && posted) {
        Command1[8]->show();
        Command1[8]->setEnabled(false);
    }
}

// The kind argument is ignored; the window's own kind chooses what is loaded.
void ReceiptVoucherWindow::loadForBrowse(qint64 systemNumber, ledger::EntryKind /*kind*/, bool mayChange)
{
    // The shell routes each kind to its own window.
    const auto voucher = ReceiptBook(shell_.session()).load(systemNumber, ledger::kindText(kind_.kind));
    if (!told(voucher, QStringLiteral("入库单无法打开：")))
        return;
    const ReceiptVoucher& v = voucher.detail;
    closeEditors();
    // The Show step runs before the header and grid are filled.
    step(VoucherStep::Show);
    MaskEdBox1->setText(v.date);
    Combo2->setEditText(v.voucherNumber);
    TextBox1[1]->setText(v.invoiceNo);
    TextBox1[2]->setText(v.chequeNo);
    Text1[0]->setText(v.supplierName);
    Text1[1]->setText(v.supplierCode);
    Label3->setText(QString::number(v.systemNumber));
    showPostingState(v.posted, mayChange);
    // Editing is set before load, so a posted provisional voucher's cells open and every other
    // voucher's stay shut.
    grid_.setEditing(kind_.settles && v.posted);
    grid_.load(v, kind_.roundPlannedAmount);
    editing_->showRows();
}

PickReply ReceiptVoucherWindow::placePickedMaterial(const PickedMaterial& m)
{
    // Places the material on pickLine_'s current line, formatting the planned price with the
    // session's money pattern.
    return placeMaterial(*pickLine_, m, shell_.session().MoneyFormat);
}

} // namespace morvane
