/*
 * FormLLDTX is the entry window for both issue kinds, requisition and transfer issue, each
 * described by an IssueWindowKind that supplies the kind code, window name, captions and unit
 * label. It builds its controls in twips, wires the buttons to the VoucherWindow steps (Reset,
 * Start, Modify, List, Show) and hands every read and save to a fresh IssueBook on the shell's
 * session. IssueGrid holds the line data while the GridAdapter floats the cell editor, pick button
 * and list box over MFGM. The stocked-material and unit pickers write back into the current line
 * and the header through target objects. After a successful save the window reloads and starts the
 * next voucher.
 */
#include "issues/IssueWindow.h"

#include "posting/Register.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "issues/FormPDCX.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/DeferredComboBox.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/PickTarget.h"
#include "registers/PickTargets.h"
#include "registers/Pickers.h"
#include "shell/MonthEndGate.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace morvane {

using G = IssueGrid;

namespace {

// A stocked material goes into the current line: code to unit, the stock as the list shows it,
// and under moving average its average price.
PickReply placeStockedMaterial(GridLineTarget& line, const PickedMaterial& picked, const Session& session)
{
    // The column mapping is the same for every pick, so it is built once and shared.
    static const std::vector<MaterialCell> cells = {
        {G::Code, PickedField::Code}, {G::Name, PickedField::Name}, {G::Spec, PickedField::Spec}, {G::Unit, PickedField::Unit}};
    // The stock is copied as the picker showed it, so the line's stock cells match what the user
    // chose from.
    const double qty = picked.shownStockQty;
    const double amount = picked.shownStockAmount;
    placeOnCurrentLine(line, picked, cells, G::Code, session.MoneyFormat, [&](int r) {
        line.setCellText(r, G::StockQty, formatTo(qty, session.QtyFormat));
        line.setCellText(r, G::StockAmount, formatTo(amount, session.MoneyFormat));
        // Only under moving average is a price filled, as amount over quantity: 40 in stock worth
        // 1000.00 gives 25.00. A zero quantity leaves the price untouched instead of dividing by
        // zero.
        if (session.CostingMode == CostingMovingAverage && qty != 0)
            line.setCellText(r, G::Price, formatTo(amount / qty, session.MoneyFormat));
    });
    return {};
}
IssueWindowKind makeKind(ledger::Kind kind, const char* window, const char* caption, const char* unit,
                         const char* heading)
{
    return {ledger::issueCode(kind),
            kind,
            QString::fromUtf8(window),
            QString::fromUtf8(caption),
            QString::fromUtf8(unit),
            QString::fromUtf8(heading)};
}

// The usual steps; the window empty still offers 增加, and 查询 shuts the header.
VoucherSteps issueSteps()
{
    VoucherSteps steps = VoucherSteps::usual();
    // Reset and Show also enable 增加, so a new voucher can start from an empty window or from a
    // browsed one.
    steps[VoucherStep::Reset].on({VoucherControl::Add});
    steps[VoucherStep::Show].on({VoucherControl::Add});
    // The List step is replaced outright: of the usual settings it keeps only the header being
    // shut.
    steps[VoucherStep::List] = {};
    steps[VoucherStep::List].off({VoucherControl::Header});
    return steps;
}
} // namespace

const IssueWindowKind& IssueWindowKind::requisition()
{
    // Both kinds are function-local statics, built on first use, so the references handed out stay
    // valid for the rest of the run.
    static const IssueWindowKind k = makeKind(ledger::Kind::Requisition, "FormLLDTX", "领料出库单", "耗料单位", "材料领料出库凭单填制");
    return k;
}

const IssueWindowKind& IssueWindowKind::transfer()
{
    static const IssueWindowKind k = makeKind(ledger::Kind::TransferIssue, "FormDBCKDTX", "调拨出库单", "调拨单位", "材料调拨出库凭单填制");
    return k;
}

// Any code other than 1, including 0, gives the transfer kind.
const IssueWindowKind& IssueWindowKind::of(int code) { return code == 1 ? requisition() : transfer(); }

// The unit picker writes the chosen unit's code and name into the header.
class FormLLDTX::PickUnit : public PartyBoxesTarget {
public:
    explicit PickUnit(FormLLDTX& w) : w_(w) {}
    // The code goes into the hidden Text3, which the save reads as the unit code; the name goes
    // into the visible Text1.
    void setPartyCode(const QString& text) override { w_.Text3->setText(text); }
    void setPartyName(const QString& text) override { w_.Text1->setText(text); }

private:
    FormLLDTX& w_;
};

FormLLDTX::FormLLDTX(Shell& shell, const IssueWindowKind& kind)
    : VoucherWindow(kind.windowName, kind.caption, QStringLiteral("出库业务"), issueSteps()), shell_(shell), kind_(kind),
      grid_(
          shell.session().MoneyFormat, shell.session().QtyFormat,
          [&session = shell.session()](const QString& code) -> std::optional<QString> {
              // A material that cannot be read offers no unit, as one without a unit.
              try {
                  // A new IssueBook is made for each lookup; a database error is swallowed, so the
                  // grid treats the material as having no unit, and the factor lookup below
                  // likewise makes chosen() do nothing.
                  return IssueBook(session).conversionUnit(code);
              } catch (const DbError&) {
                  return std::nullopt;
              }
          },
          [&session = shell.session()](const QString& code) -> std::optional<double> {
              try {
                  return IssueBook(session).conversionFactor(code);
              } catch (const DbError&) {
                  return std::nullopt;
              }
          }),
      pickUnit_(std::make_unique<PickUnit>(*this))
{
    // The controls must exist first: setControls, setLines and the pick target take pointers made
    // in makeControls, editing_ included, and load() at the end fills the boxes.
    makeControls();
    setModeLabel(Label5);
    setControls({.header = Frame2, .add = Command9, .save = Command1, .modify = Command8, .remove = Command5});
    setLines(grid_, *editing_, MFGM, [this] { grid_.startNew(); });
    setMonthEndGate([this] { return monthEndGateOpen(shell_.session(), this); });
    // The stocked-material picker writes a chosen material into the current line.
    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFGM, Text2, Command2);
    connectControls();
    load();
}

FormLLDTX::~FormLLDTX() = default;

void FormLLDTX::makeControls()
{
    // The window's size in twips; growWith uses it later to stretch the grid with the window.
    const QSize outer(twips(11940), twips(6825));
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, 0, outer.width(), outer.height());
    // Lowered so the frame lies behind the controls made after it.
    Frame1->lower();

    Label1 = make<QLabel>(QStringLiteral("Label1"), kind_.heading);
    QFont heading(QStringLiteral("宋体"));
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    heading.setUnderline(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(twips(3600), twips(240), twips(4200), twips(360));

    Frame2 = make<QFrame>(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setGeometry(twips(120), twips(720), twips(9900), twips(1200));
    auto caption = [this](const char* name, const char* text, int left, int top) {
        auto* l = makeNamed<QLabel>(Frame2, QString::fromLatin1(name), QString::fromUtf8(text));
        l->adjustSize();
        l->move(twips(left), twips(top));
        return l;
    };
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    };
    caption("Label2_0", "单据编号", 120, 180);
    Combo1 = makeNamed<DeferredComboBox>(Frame2, QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a typed voucher number of eighteen characters.
    place(Combo1, 1020, 120, 2640, 300);
    caption("Label2_1", "凭单日期", 3780, 180);
    DTP1 = makeDateBox(Frame2, QStringLiteral("DTP1"));
    place(DTP1, 4620, 120, 1440, 300);
    caption("Label2_2", "凭证编号", 6180, 180);
    Text6 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text6"));
    Text6->setReadOnly(true);
    place(Text6, 7020, 120, 960, 300);
    caption("Label2_3", "施工部位", 120, 660);
    Combo2 = makeNamed<DeferredComboBox>(Frame2, QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    place(Combo2, 1020, 600, 1680, 300);
    // The caption is made empty and then given the kind's text, so it reads 耗料单位 or 调拨单位.
    Label4[0] = caption("Label4_0", "", 2820, 660);
    Label4[0]->setText(kind_.unitCaption);
    Label4[0]->adjustSize();
    Text1 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Wide enough for a unit's whole name ("第一项目部钢筋班组").
    place(Text1, 3720, 600, 2130, 300);
    Command3 = makeNamed<QToolButton>(Frame2, QStringLiteral("Command3"));
    Command3->setText(QStringLiteral("…"));
    place(Command3, 5850, 600, 270, 300);
    Text3 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text3"));
    // The hidden box carries the picked unit's code, which is what a save stores.
    Text3->hide();
    caption("Label2_4", "总 金 额", 6240, 660);
    Text4 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setAlignment(Qt::AlignRight);
    place(Text4, 7140, 600, 1200, 300);
    caption("Label2_5", "栋/楼号", 8460, 180);
    Combo3 = makeNamed<DeferredComboBox>(Frame2, QStringLiteral("Combo3"));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    place(Combo3, 8460, 600, 1320, 300);

    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("状态"));
    Frame3->setGeometry(twips(10200), twips(120), twips(1500), twips(555));
    Label5 = makeNamed<QLabel>(Frame3, QStringLiteral("Label5"), QStringLiteral("凭证浏览"));
    Label5->setGeometry(twips(120), twips(240), twips(1300), twips(255));

    Frame4 = make<QFrame>(QStringLiteral("Frame4"));
    Frame4->setGeometry(twips(120), twips(1980), twips(9900), twips(3900));
    MFGM = makeNamed<QTableWidget>(Frame4, QStringLiteral("MFGM"), 0, int(G::ColumnCount));
    MFGM->setGeometry(twips(60), twips(60), twips(9780), twips(3780));
    MFGM->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("材料编号"), QStringLiteral("材料名称"),
                                     QStringLiteral("材料规格"), QStringLiteral("记账单位"), QStringLiteral("换算单位"),
                                     QStringLiteral("实际单价"), QStringLiteral("库存数量"), QStringLiteral("库存金额"),
                                     QStringLiteral("出库数量"), QStringLiteral("出库金额"), QStringLiteral("换算系数"),
                                     QStringLiteral("备  注")});
    // Under first-in first-out the price and amount columns are hidden below.
    const bool fifo = shell_.session().fifo();
    for (int c = 0; c < G::ColumnCount; ++c) {
        int width = 1100;
        if (c == G::Id || c == G::Factor || (fifo && (c == G::Price || c == G::Amount)))
            width = 0; // a first-in first-out issue is costed only when it is posted
        else if (c == G::Unit)
            width = 800;
        else if (c == G::Code || c == G::ConversionUnit)
            width = 1000;
        MFGM->setColumnHidden(c, width == 0);
        if (width > 0)
            MFGM->setColumnWidth(c, twips(width));
    }
    setUpLineTable(MFGM);

    // The floating controls lie over the grid's cells, so they are children of its viewport.
    Text2 = new CellEditor(MFGM, QStringLiteral("Text2"));
    Combo4 = makeNamed<QComboBox>(MFGM->viewport(), QStringLiteral("Combo4"));
    Command2 = makeCellPickButton(MFGM, QStringLiteral("Command2"));
    // The adapter ties grid_ to the table and the three floating controls; the constructor passes
    // it to setLines and the pick target.
    editing_ = new GridAdapter(grid_, MFGM, Text2, Command2, Combo4);

    // Signature slots 0 to 2 take Label4 entries 4, 3 and 2 from left to right; Label4[0] is the
    // unit caption and Label4[1] is left null.
    const int labels[3] = {4, 3, 2}, lefts[3] = {240, 3600, 6960};
    Label4[1] = nullptr;
    for (int i = 0; i < 3; ++i) {
        const QString text = signatureCaption(shell_.session().VoucherCaptions, SignatureSide::Issue, i);
        Label4[labels[i]] = make<QLabel>(QStringLiteral("Label4_%1").arg(labels[i]), text);
        Label4[labels[i]]->adjustSize();
        Label4[labels[i]]->move(twips(lefts[i]), twips(6000));
        // The three signature boxes are passed to the printed slip as typed.
        Text7[i] = make<QLineEdit>(QStringLiteral("Text7_%1").arg(i));
        Text7[i]->setGeometry(twips(lefts[i] + 1200), twips(5955), twips(1800), twips(300));
        SelectAllOnFocus::install(Text7[i]);
    }

    struct Button { QPushButton** button; const char* caption; const char* name; int top; };
    const Button buttons[] = {
        {&Command9, "增 加(&A)", "Command9", 840},   {&Command1, "保 存(&S)", "Command1", 1320},
        {&Command8, "修  改(&G)", "Command8", 1800}, {&Command5, "删  除(&D)", "Command5", 2280},
        {&Command6, "记   账(&J)", "Command6", 2760}, {&Command7, "打 印(&P)", "Command7", 3240},
        {&Command10, "查 询(&F)", "Command10", 3720}, {&Command12, "恢 复(&H)", "Command12", 4200},
        {&Command4, "退 出(&X)", "Command4", 4680},
    };
    for (const Button& b : buttons) {
        *b.button = makeButton(this, QString::fromUtf8(b.caption), QString::fromLatin1(b.name));
        (*b.button)->setGeometry(twips(10320), twips(b.top), twips(1260), twips(405));
    }
    growWith(MFGM, outer);
    placeAtTopLeftOnShow(outer);
}

void FormLLDTX::connectControls()
{
    connect(Command9, &QPushButton::clicked, this, [this] { startNew(); });
    connect(Command1, &QPushButton::clicked, this, [this] { save(); });
    connect(Command8, &QPushButton::clicked, this, [this] { modify(); });
    connect(Command5, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(Command6, &QPushButton::clicked, this, [this] {
        // Each kind posts in a window of its own.
        shell_.openWindow(issuePostingWindow(kind_.code), WindowArgs::ofKind(kind_.code));
    });
    connect(Command10, &QPushButton::clicked, this, [this] { listVouchers(); });
    // The slip names the voucher by the system number in Text6; an empty box parses to 0.
    connect(Command7, &QPushButton::clicked, this, [this] {
        // The window shows vouchers of its own kind only, so its kind names the slip.
        shell_.printSlip(this, {SlipOrder::Slip::Voucher, Text6->text().trimmed().toLongLong(), kind_.kind, 2,
                                {Text7[0]->text(), Text7[1]->text(), Text7[2]->text()}});
    });
    connect(Command12, &QPushButton::clicked, this, [this] { restore(); });
    connect(Command4, &QPushButton::clicked, this, [this] { closeWindow(); });
    // A pick button claims the list's picks for its own window as it shows the list.
    connect(Command2, &QToolButton::clicked, this, [this] {
        Pickers::showStockPicker(shell_, this, [this](const PickedMaterial& m) {
            return placeStockedMaterial(*pickLine_, m, shell_.session());
        });
    });
    connect(Command3, &QToolButton::clicked, this, [this] {
        Pickers::showUnitPicker(shell_, this, PartyTable::Units, [this](const QString& code, const QString& name) {
            pickUnit_->setPartyCode(code);
            pickUnit_->setPartyName(name);
            // After a unit is chosen the window comes back in front of the picker.
            Pickers::bringToFront(this);
        });
    });
    connect(Text2, &CellEditor::edited, this, [this](int row, int, const QString&) {
        // The total is refreshed only when the edited line has a price above 0; an edit on an
        // unpriced line leaves the shown total as it was.
        if (grid_.priced(row))
            Text4->setText(grid_.total());
    });
    // A floating control is never left over a cell that scrolled away.
    auto scrolled = [this] { editing_->close(); };
    whenLinesScroll(MFGM, scrolled);
}

void FormLLDTX::closeEvent(QCloseEvent* event)
{
    // The stocked-material picker closes with the window, since its picks write into this window's
    // grid.
    Pickers::closePicker(shell_, PickerWindow::StockedMaterial);
    WorkWindow::closeEvent(event);
}

void FormLLDTX::load()
{
    Pickers::releasePicker(shell_, PickerWindow::Unit);
    DTP1->setDate(shell_.session().clock.today());
    // The three lists come in one read, made when the first of them is opened or typed into:
    // on big books the voucher numbers are tens of thousands.
    const auto lists = sharedRead<Outcome<IssueEntryLists>>([this, kind = kind_.code] {
        auto read = IssueBook(shell_.session()).entryLists(kind);
        if (!read.done())
            report(QStringLiteral("出库单资料无法读取："), read.message);
        return read;
    });
    for (DeferredComboBox* box : {Combo1, Combo2, Combo3})
        box->setEditText(QString());
    Combo1->setSource([lists] { return lists().detail.voucherNumbers; });
    Combo2->setSource([lists] { return lists().detail.sites; });
    Combo3->setSource([lists] { return lists().detail.buildings; });

    // The mode caption stays; the window shows nothing to edit until 增加 or a list.
    step(VoucherStep::Reset);
    grid_.clear();
    editing_->close();
    editing_->showRows();
    // The total starts at 0 in the money pattern, while startNew leaves the box empty instead.
    Text4->setText(formatTo(0, shell_.session().MoneyFormat));
    Text1->clear();
    Text3->clear();
    Text6->clear();
    Command2->setEnabled(true);
    Command12->setEnabled(true);
    Command10->setEnabled(true);
    // Posting and slips belong to other parts of the program; they open once those are there.
    Command6->setEnabled(shell_.hasWindow(issuePostingWindow(kind_.code)));
    Command7->setEnabled(shell_.hasSlipPrinting());
}

void FormLLDTX::restore()
{
    // Restoring reloads only when the month-end gate lets it through.
    if (monthEndGatePassed())
        load();
}

void FormLLDTX::startNew()
{
    // The numbers are read before anything in the window changes, so a failed read leaves the
    // window as it was.
    const auto next = IssueBook(shell_.session()).proposeNumbers();
    if (!next.done()) {
        report(QStringLiteral("单据编号无法读取，不能增加凭证："), next.message);
        return;
    }
    step(VoucherStep::Start);
    editing_->close();
    grid_.startNew();
    editing_->showRows();
    // The number shown is a proposal: the save takes the next free one inside its transaction.
    Text6->setText(QString::number(next.detail.systemNumber));
    Text1->clear();
    Text3->clear();
    Text4->clear();
    Combo2->setEditText(QString());
    Combo3->setEditText(QString());
    DTP1->setDate(shell_.session().clock.today());
    Combo1->setEditText(next.detail.voucherNumber);
}

IssueVoucherInput FormLLDTX::voucherInput() const
{
    IssueVoucherInput v;
    v.kind = kind_.code;
    // On the editable combos, currentText is whatever was typed, even when it is in no list.
    v.voucherNumber = Combo1->currentText();
    v.unitCode = Text3->text();
    // The date goes as yyyy-MM-dd; loadForBrowse parses the same pattern back.
    v.dateText = DTP1->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.site = Combo2->currentText();
    v.building = Combo3->currentText();
    v.lines = grid_.lines();
    return v;
}

void FormLLDTX::save()
{
    // A browsed voucher cannot be saved from here.
    if (mode() == Mode::Browse)
        return;
    // Committing first moves text still in the cell editor into the grid before lines() reads it.
    editing_->commit();
    editing_->close();
    // Each refusal under the caption of its own box; the window keeps every entry.
    auto refused = [this](const IssueOutcome& saved) {
        using R = IssueSaved::Refusal;
        switch (saved.detail.refusal) {
        case R::Unit:
        case R::Date: Msg::show(this, saved.message, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示窗口")); break;
        case R::NoVoucher: Msg::show(this, saved.message, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示窗口！！！")); break;
        default: Msg::show(this, saved.message, MsgIcon::Exclamation); break;
        }
    };
    // saveByMode runs saveNew or saveModified by the mode; the modification saves under the system
    // number shown in Text6. On a refusal or failure it returns false and every entry stays.
    if (!saveByMode([this] { return IssueBook(shell_.session(), reachedThrough_).saveNew(voucherInput()); },
                    [this] { return IssueBook(shell_.session(), reachedThrough_).saveModified(Text6->text().trimmed().toLongLong(), voucherInput()); },
                    QStringLiteral("出库单未保存："), refused))
        return;
    // Reloading refreshes the entry lists before the next voucher starts with freshly proposed
    // numbers.
    load();
    startNew();
}

void FormLLDTX::modify()
{
    step(VoucherStep::Modify);
    editing_->close();
    Command2->setEnabled(true);
    // The stocked-material picker adds a material through the empty line kept at the end.
    if (grid_.rowCount() == 0 || !grid_.rowEmpty(grid_.rowCount() - 1)) {
        grid_.appendEmptyRow();
        editing_->showRows();
    }
}

void FormLLDTX::deleteLine()
{
    const LineDeletion deleted = deleteCurrentLine();
    if (deleted == LineDeletion::Deleted)
        Text4->setText(grid_.total()); // the removed line's amount leaves the total
    // Without a material left, the unit goes too.
    if (deleted != LineDeletion::NoLine && grid_.cell(0, G::Spec).isEmpty()) {
        Text1->clear();
        Text3->clear();
    }
    editing_->close();
}

void FormLLDTX::listVouchers()
{
    editing_->close();
    step(VoucherStep::List);
    FormPDCX* list = FormPDCX::showList(shell_, kind_.code);
    // When no list window is shown, nothing is read.
    if (!list)
        return;
    // The list starts with the kind's vouchers dated in today's month number, of any year.
    const auto lines = IssueBook(shell_.session()).monthList(kind_.code, shell_.session().clock.today());
    if (!lines.done()) {
        report(QStringLiteral("出库单无法列出："), lines.message);
        return;
    }
    list->setRows(lines.detail);
}

void FormLLDTX::loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange)
{
    if (kind != ledger::EntryKind(kind_.kind))
        return; // the shell routes each kind to its own window
    const auto voucher = IssueBook(shell_.session()).load(systemNumber, kind_.code);
    // told reports the refusal or failure under the given caption and returns false.
    if (!told(voucher, QStringLiteral("出库单无法打开：")))
        return;
    const IssueVoucher& v = voucher.detail;
    editing_->close();
    Combo1->setEditText(v.voucherNumber);
    Text6->setText(QString::number(v.systemNumber));
    // The stored date is parsed by the same yyyy-MM-dd pattern the save writes.
    DTP1->setDate(QDate::fromString(v.date, QStringLiteral("yyyy-MM-dd")));
    Text3->setText(v.unitCode);
    Text1->setText(v.unitName);
    Combo2->setEditText(v.site);
    Combo3->setEditText(v.building);
    grid_.load(v);
    editing_->showRows();
    // The total as the books summed it, each line rounded, in the money pattern as when entered.
    Text4->setText(formatTo(v.total, shell_.session().MoneyFormat));
    Command10->setEnabled(true);
    Command6->setEnabled(shell_.hasWindow(issuePostingWindow(kind_.code)));
    // A posted voucher is browsed under its own caption, its header shut.
    step(VoucherStep::Show, v.posted ? std::optional<QString>(QStringLiteral("已记帐")) : std::nullopt);
    // Changes are allowed only when the caller permits them and the voucher is not posted; a
    // posted voucher also has its header frame disabled.
    allowChanges(mayChange && !v.posted);
    Frame2->setEnabled(!v.posted);
}

} // namespace morvane
