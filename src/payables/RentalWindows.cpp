/*
 * Provides the rental voucher window (Forzl) and the rental return window (Forhz). Each window
 * lays out its controls in twips and wires its button column, then drives which buttons are
 * enabled through a VoucherSteps table: Reset when built, Start for a new sheet, Modify, and List
 * when its list opens. The lines live in a RentalGrid or RentalReturnGrid, shown on the MFG table
 * through a GridAdapter with a floating CellEditor. The lists call the static loaders, which open
 * the window and show a stored sheet. The recorded `loadedVoucher_` or `loadedReturn_` then
 * decides whether save replaces that sheet and what remove deletes.
 */
#include "payables/RentalWindows.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "payables/RentalRegister.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace morvane {

namespace {

// This is the caption of the message boxes shown for a missing field.
const QString kPrompt = QStringLiteral("提示");
const QString kSaveFailed = QStringLiteral("保存失败：");
const QString kDeleteFailed = QStringLiteral("删除失败：");

// The table starts with no rows, one column per header, and every column the same width in twips.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers, int widthTwips)
{
    // The table is named MFG.
    auto* grid = makeNamed<QTableWidget>(parent, QStringLiteral("MFG"), 0, int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        grid->setColumnWidth(c, twips(widthTwips));
    VoucherWindow::setUpLineTable(grid);
    return grid;
}

using C = VoucherControl;

// A rental window opens ready for a new sheet with nothing yet to save, change or delete;
// what it shows comes from its list, which opens 修改 and 删除.
VoucherSteps rentalSteps()
{
    // Reset starts new with Save, Modify and Delete off. Start turns Save on, and Modify turns
    // Save on in modify mode. List, which is browsing, turns Modify and Delete on.
    VoucherSteps s;
    s[VoucherStep::Reset].mode = VoucherMode::New;
    s[VoucherStep::Reset].off({C::Save, C::Modify, C::Delete});
    s[VoucherStep::Start].mode = VoucherMode::New;
    s[VoucherStep::Start].on({C::Save});
    s[VoucherStep::Modify].mode = VoucherMode::Modify;
    s[VoucherStep::Modify].on({C::Save});
    s[VoucherStep::List].mode = VoucherMode::Browse;
    s[VoucherStep::List].on({C::Modify, C::Delete});
    return s;
}

// The return window: choosing a rental opens 修改, not 删除; 修改 opens 删除; the list opens
// the three.
VoucherSteps rentalReturnSteps()
{
    // Copying the rental table keeps Reset unchanged for returns.
    VoucherSteps s = rentalSteps();
    s[VoucherStep::Start].on({C::Modify}).off({C::Delete});
    // The step is emptied first, so the Save that the rental table turns on at Modify is not
    // carried over.
    s[VoucherStep::Modify] = {};
    s[VoucherStep::Modify].mode = VoucherMode::Modify;
    s[VoucherStep::Modify].on({C::Modify, C::Delete});
    // After the list opens, Save, Modify and Delete are all on.
    s[VoucherStep::List].on({C::Save});
    return s;
}

// The buttons Command1 down the right side, the first choosing what the sheet holds; index 6
// is none.
void makeButtonColumn(VoucherWindow* window, QPushButton* (&buttons)[8], const char* first, int left, int top)
{
    // The top advances 560 twips for each button in the table, so button 7 sits straight under
    // button 5. For example, with a top of 680, button 0 is at 680, button 5 at 3480 and button 7
    // at 4040.
    const std::pair<int, const char*> captions[] = {{0, first},          {1, "保  存(&S)"}, {2, "修 改(&G)"}, {3, "删 除(&D)"},
                                                    {4, "恢 复(&R)"}, {5, "查 询(&F)"},  {7, "退 出(&X)"}};
    // Slot 6 is set to null, so no entry of the array is left unset.
    buttons[6] = nullptr;
    for (const auto& [i, caption] : captions) {
        buttons[i] = makeButton(window, QString::fromUtf8(caption), QStringLiteral("Command1_%1").arg(i));
        placeTwips(buttons[i], left, top, 1215, 420);
        top += 560;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Forzl

Forzl::Forzl(Shell& shell)
    : VoucherWindow(QStringLiteral("Forzl"), QStringLiteral("租 赁 凭 单 添 制"), {}, rentalSteps()), shell_(shell),
      grid_(shell.session().MoneyFormat, shell.session().QtyFormat)
{
    // The controls must exist before they are connected, and connected before fillNames. That way,
    // filling the combo boxes runs the code-copying handlers.
    makeControls();
    connectControls();
    setControls({.add = Command1[0], .save = Command1[1], .modify = Command1[2], .remove = Command1[3]});
    // The date starts at the session clock's day.
    DTP->setDate(shell_.session().clock.today());
    fillNames();
    // clearLines needs editing_, which makeControls creates.
    clearLines();
    // The step runs last, so the buttons start as Reset sets them.
    step(VoucherStep::Reset);
}

Forzl::~Forzl() = default;

void Forzl::makeControls()
{
    Frame1 = makeBackgroundFrame(this, QSize(11160, 6600));
    Label1 = makeVoucherTitle(this, QStringLiteral("租 赁 凭 单 添 制"), true);
    placeTwips(Label1, 3000, 150, 4500, 400);

    // Only six of the label slots get text; slots 2, 3 and 6 are set to null just below.
    const std::pair<int, const char*> labels[] = {{0, "租  赁  日  期："}, {1, "租赁单据编号："}, {4, "租赁供应商编号："},
                                                  {5, "租赁供应商名称："}, {7, "耗料单位编号："}, {8, "耗料单位名称："}};
    for (QLabel*& l : Label2)
        l = nullptr;
    for (const auto& [i, text] : labels)
        Label2[i] = make<QLabel>(QStringLiteral("Label2_%1").arg(i), QString::fromUtf8(text));
    DTP = makeDateBox(this, QStringLiteral("DTP"));
    // By index, the text boxes are lessor code, unit code and voucher number.
    for (int i = 0; i < 3; ++i) {
        TextBox1[i] = make<QLineEdit>(QStringLiteral("TextBox1_%1").arg(i));
        // Codes and the number are the window's to fill, never typed.
        TextBox1[i]->setEnabled(false);
    }
    for (int i = 0; i < 2; ++i)
        ComboBox1[i] = make<QComboBox>(QStringLiteral("ComboBox1_%1").arg(i));

    // Left column: date, lessor code, unit code; right column: number, lessor name, unit name.
    placeTwips(Label2[0], 240, 720);
    placeTwips(DTP, 1800, 680, 2400, 300);
    placeTwips(Label2[1], 5040, 720);
    // The voucher number box is TextBox1[2], placed to the right of its label.
    placeTwips(TextBox1[2], 6600, 680, 2400, 300);
    placeTwips(Label2[4], 240, 1140);
    placeTwips(TextBox1[0], 1800, 1100, 2400, 300);
    placeTwips(Label2[5], 5040, 1140);
    placeTwips(ComboBox1[0], 6600, 1100, 2400, 300);
    placeTwips(Label2[7], 240, 1560);
    placeTwips(TextBox1[1], 1800, 1520, 2400, 300);
    placeTwips(Label2[8], 5040, 1560);
    placeTwips(ComboBox1[1], 6600, 1520, 2400, 300);

    Frame2 = make<QFrame>(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::Box);
    placeTwips(Frame2, 120, 2000, 9360, 4400);
    MFG = makeGrid(Frame2, {QString(), QString(), QString(), QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"),
                            QStringLiteral(" 材料规格"), QStringLiteral(" 记帐单位"), QStringLiteral(" 租赁数量"),
                            QStringLiteral("租赁单价"), QStringLiteral(" 押金")},
                   1350);
    // The first three columns are hidden, and column 1 among them keeps the line ID.
    for (int c = 0; c < 3; ++c)
        MFG->setColumnHidden(c, true);
    placeTwips(MFG, 60, 60, 9240, 4280);
    // The floating controls lie over the grid's cells, so they are children of its viewport.
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    Command2 = makeCellPickButton(MFG, QStringLiteral("Command2"));
    // editing_ ties the controller, the table, the floating editor and the pick button together,
    // and pickLine_ uses the same four to place picked materials.
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2);
    pickLine_ = std::make_unique<ControllerLineTarget>(grid_, *editing_, MFG, Text2, Command2);

    // The button column starts at 9720 twips from the left and 680 from the top.
    makeButtonColumn(this, Command1, "增   加(&A)", 9720, 680);
    growWith(MFG, QSize(twips(11160), twips(6600)));
    placeAtTopLeftOnShow(QSize(twips(11160), twips(6600)));
}

void Forzl::connectControls()
{
    connect(Command1[0], &QPushButton::clicked, this, &Forzl::addVoucher);
    connect(Command1[1], &QPushButton::clicked, this, &Forzl::save);
    connect(Command1[2], &QPushButton::clicked, this, &Forzl::modify);
    connect(Command1[3], &QPushButton::clicked, this, &Forzl::remove);
    connect(Command1[4], &QPushButton::clicked, this, &Forzl::restore);
    connect(Command1[5], &QPushButton::clicked, this, &Forzl::query);
    connect(Command1[7], &QPushButton::clicked, this, &Forzl::closeWindow);
    // The pick button asks for the material picker, whose callback places the choice, and then
    // both floating controls are hidden.
    connect(Command2, &QToolButton::clicked, this, [this] {
        Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); });
        Command2->hide();
        Text2->hide();
    });
    // The code is the chosen entry's own; no entry chosen, no code.
    for (int i = 0; i < 2; ++i)
        connect(ComboBox1[i], &QComboBox::currentIndexChanged, this,
                [this, i](int index) { TextBox1[i]->setText(index < 0 ? QString() : ComboBox1[i]->itemData(index).toString()); });
    // Scrolling closes the editor, so it is not left floating over a cell that has moved away.
    auto scrolled = [this] { editing_->close(); };
    whenLinesScroll(MFG, scrolled);
}

void Forzl::fillNames()
{
    RentalBook book(shell_.session());
    const auto lessors = book.lessors();
    const auto units = book.units();
    // If either read fails, the lessors' message goes first. Both combo boxes then stay empty and
    // clearNames is not reached.
    if (!lessors.done() || !units.done()) {
        report(QStringLiteral("供应商和领料单位无法读取："), lessors.done() ? units.message : lessors.message);
        return;
    }
    for (const RentalParty& p : lessors.detail)
        ComboBox1[0]->addItem(p.name, p.code);
    for (const RentalParty& p : units.detail)
        ComboBox1[1]->addItem(p.name, p.code);
    // Adding to an empty combo box chooses its first entry and fills the code box through the
    // handler; clearNames undoes that.
    clearNames();
}

void Forzl::clearNames()
{
    for (QComboBox* box : ComboBox1)
        box->setCurrentIndex(-1);
    for (int i = 0; i < 2; ++i)
        TextBox1[i]->clear();
}

void Forzl::clearLines()
{
    // The sheet stops counting as a stored voucher, so a later save writes a new one and remove
    // deletes nothing.
    loadedVoucher_ = 0;
    // The editor is closed before its rows go.
    editing_->close();
    grid_.clearRows();
    editing_->showRows();
}

void Forzl::proposeNumber()
{
    // If the read fails, the number box is emptied, and save then refuses with the no-number
    // message until a number is proposed.
    const auto next = RentalBook(shell_.session()).proposeVoucherNumber();
    if (!next.done()) {
        TextBox1[2]->clear();
        report(QStringLiteral("租赁单据编号无法读取："), next.message);
        return;
    }
    TextBox1[2]->setText(QString::number(next.detail));
}

void Forzl::addVoucher()
{
    // The new sheet gets one empty row, with the cursor on its code cell, which only a pick fills.
    step(VoucherStep::Start);
    clearLines();
    grid_.appendEmptyRow();
    editing_->showRows();
    MFG->setCurrentCell(0, RentalGrid::Code);
    clearNames();
    proposeNumber();
}

RentalInput Forzl::input() const
{
    // The number box is not part of the input. A replacement names the stored voucher through
    // loadedVoucher_ instead.
    RentalInput v;
    v.dateText = dateText(DTP->date());
    v.lessorCode = TextBox1[0]->text();
    v.unitCode = TextBox1[1]->text();
    v.lines = grid_.lines();
    return v;
}

void Forzl::save()
{
    // Text still in the cell editor goes into the grid first, so the lines that are saved include
    // it.
    editing_->commit();
    // The checks run in the order number, lessor, unit, and the first one missing stops the save
    // with its message.
    if (TextBox1[2]->text().trimmed().isEmpty()) {
        Msg::show(this, RentalBook::noNumberMessage(), MsgIcon::Critical, MsgButtons::Ok, kPrompt);
        return;
    }
    if (TextBox1[0]->text().trimmed().isEmpty()) {
        Msg::show(this, RentalBook::noLessorMessage(), MsgIcon::None, MsgButtons::Ok, kPrompt);
        return;
    }
    if (TextBox1[1]->text().trimmed().isEmpty()) {
        Msg::show(this, RentalBook::noUnitMessage(), MsgIcon::None, MsgButtons::Ok, kPrompt);
        return;
    }
    // In browse mode nothing is written, but the sheet is still cleared and a new number proposed.
    if (mode() != VoucherMode::Browse) {
        RentalBook book(shell_.session());
        // Only a stored voucher shown is replaced; changing a new one saves it as new, under a
        // number of its own.
        const bool replacing = loadedVoucher_ != 0 && loadedVoucher_ == TextBox1[2]->text().toLongLong();
        // Nothing was written: the window keeps what it shows.
        if (!saveByMode([&] { return book.saveVoucher(input()); },
                        [&] { return replacing ? book.replaceVoucher(loadedVoucher_, input()) : book.saveVoucher(input()); },
                        kSaveFailed))
            return;
    }
    // Once the save has succeeded, the window starts over with an empty sheet, no names and a
    // fresh number.
    clearLines();
    clearNames();
    proposeNumber();
}

void Forzl::remove()
{
    editing_->close();
    // Both answers end by clearing the sheet, except when Yes returns early on an empty grid or a
    // failed delete.
    const MsgAnswer answer = Msg::show(this, QStringLiteral("您确定要删除本租赁小票吗,一旦删除将不能还原??"),
                                       MsgIcon::Exclamation, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes) {
        // With no lines, Yes leaves the sheet as it is.
        if (grid_.rowCount() == 0)
            return;
        // Only the stored voucher shown goes, never a number merely proposed.
        if (loadedVoucher_ != 0 && !told(RentalBook(shell_.session()).removeVoucher(loadedVoucher_), kDeleteFailed))
            return;
    }
    clearLines();
    clearNames();
}

// Modify only changes the step, which enables Save in modify mode.
void Forzl::modify() { step(VoucherStep::Modify); }

// Restore also empties the number box without proposing a new one, so save refuses until 增加 is
// pressed.
void Forzl::restore()
{
    TextBox1[2]->clear();
    clearNames();
    clearLines();
}

void Forzl::query()
{
    editing_->close();
    // The List step comes before the list opens in pick mode 1, which loads a choice back into
    // this window.
    step(VoucherStep::List);
    openFzl(shell_, 1);
}

Forzl* Forzl::loadVoucher(Shell& shell, const RentalListRow& row)
{
    // This returns null, and shows nothing, when the window cannot be opened.
    Forzl* window = openForzl(shell);
    if (window)
        window->showVoucher(row);
    return window;
}

void Forzl::showVoucher(const RentalListRow& row)
{
    // Clearing first resets loadedVoucher_, so a failed read leaves an empty sheet that is not
    // marked as stored.
    clearLines();
    const auto lines = RentalBook(shell_.session()).voucherLines(row.number);
    if (!lines.done()) {
        report(QStringLiteral("租赁单无法打开："), lines.message);
        return;
    }
    for (int i = 0; i < 2; ++i)
        ComboBox1[i]->setCurrentIndex(ComboBox1[i]->findData(i == 0 ? row.lessorCode : row.unitCode));
    TextBox1[0]->setText(row.lessorCode);
    TextBox1[1]->setText(row.unitCode);
    TextBox1[2]->setText(QString::number(row.number));
    DTP->setDate(parseDate(row.date));
    grid_.load(lines.detail);
    editing_->showRows();
    // The voucher is marked as loaded only after its lines were shown.
    loadedVoucher_ = row.number;
}

// ---------------------------------------------------------------------------------------------
// Forhz

Forhz::Forhz(Shell& shell)
    : VoucherWindow(QStringLiteral("Forhz"), QStringLiteral("还租业务处理"), QStringLiteral("还租业务"), rentalReturnSteps()),
      shell_(shell), grid_(shell.session().MoneyFormat, shell.session().QtyFormat)
{
    makeControls();
    connectControls();
    setControls({.add = Command1[0], .save = Command1[1], .modify = Command1[2], .remove = Command1[3]});
    // The step comes before the date is set. Setting the date runs showDays, which does nothing
    // while the rental date box is empty.
    step(VoucherStep::Reset);
    DTPicker1->setDate(shell_.session().clock.today());
}

Forhz::~Forhz() = default;

void Forhz::makeControls()
{
    Frame1 = makeBackgroundFrame(this, QSize(11400, 6900));
    Label1 = makeVoucherTitle(this, QStringLiteral("还 租 业 务 处 理"), true);
    placeTwips(Label1, 3000, 150, 4500, 400);

    // By index, the boxes are lessor code, unit code, lessor name, unit name, rental date, days,
    // return number and return date.
    const char* captions[8] = {"供应商编号：", "耗料单位编号：", "供应商名称：", "领料单位名称：",
                               "租用日期：",   "租 用 天 数：",   "还租单据号：", "还租日期："};
    for (int i = 0; i < 8; ++i) {
        Label2[i] = make<QLabel>(QStringLiteral("Label2_%1").arg(i), QString::fromUtf8(captions[i]));
        TextBox1[i] = make<QLineEdit>(QStringLiteral("TextBox1_%1").arg(i));
        // Filled by the lists and the numbering, never typed.
        TextBox1[i]->setEnabled(false);
    }
    DTPicker1 = makeDateBox(this, QStringLiteral("DTPicker1"));
    // The hidden Label3 keeps the rental voucher number, which input() reads.
    Label3 = make<QLabel>(QStringLiteral("Label3"));
    Label3->hide();
    // Three columns of three rows: days, unit code, unit name; number, lessor code, lessor
    // name; rental date, return date.
    const struct {
        int label, left, top;
    } places[] = {{5, 120, 720}, {1, 120, 1140}, {3, 120, 1560}, {6, 3600, 720},
                  {0, 3600, 1140}, {2, 3600, 1560}, {4, 7080, 720}, {7, 7080, 1140}};
    for (const auto& p : places) {
        placeTwips(Label2[p.label], p.left, p.top + 40);
        // The last column ends before the buttons.
        placeTwips(TextBox1[p.label], p.left + 1380, p.top, p.left == 7080 ? 1600 : 1900, 300);
    }
    // The box under the date picker is only ever emptied.
    placeTwips(DTPicker1, 7080 + 1380, 1140, 1600, 300);
    // Return date box 7 lies under the date picker, lowered and hidden.
    TextBox1[7]->lower();
    TextBox1[7]->hide();

    auto* frame = make<QFrame>(QStringLiteral("Frame2"));
    frame->setFrameShape(QFrame::Box);
    placeTwips(frame, 120, 2000, 9840, 4700);
    MFG = makeGrid(frame, {QString(), QString(), QString(), QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"),
                           QStringLiteral(" 材料规格"), QStringLiteral(" 记帐单位"), QStringLiteral(" 租赁数量"),
                           QStringLiteral(" 租赁单价"), QStringLiteral(" 押金"), QStringLiteral(" 剩余数量"),
                           QStringLiteral("剩余金额"), QStringLiteral("归还数量"), QStringLiteral("归还金额")},
                   1050);
    // Columns 0 to 2, Due (11) and Amount (13) are hidden. That leaves Returned as the only
    // visible number column.
    for (int c : {0, 1, 2, 11, 13})
        MFG->setColumnHidden(c, true);
    placeTwips(MFG, 60, 60, 9720, 4580);
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    // This grid has no pick button, because return lines come only from the chosen rental.
    editing_ = new GridAdapter(grid_, MFG, Text2);

    makeButtonColumn(this, Command1, "租赁选择(&A)", 10080, 720);
    growWith(MFG, QSize(twips(11400), twips(6900)));
    placeAtTopLeftOnShow(QSize(twips(11400), twips(6900)));
}

void Forhz::connectControls()
{
    connect(Command1[0], &QPushButton::clicked, this, &Forhz::chooseRental);
    connect(Command1[1], &QPushButton::clicked, this, &Forhz::save);
    connect(Command1[2], &QPushButton::clicked, this, &Forhz::modify);
    connect(Command1[3], &QPushButton::clicked, this, &Forhz::remove);
    connect(Command1[4], &QPushButton::clicked, this, &Forhz::clearSheet);
    connect(Command1[5], &QPushButton::clicked, this, &Forhz::query);
    connect(Command1[7], &QPushButton::clicked, this, &Forhz::closeWindow);
    // Every change of the return date recomputes the days.
    connect(DTPicker1, &QDateEdit::dateChanged, this, &Forhz::showDays);
    // After the grid has taken the key: a quantity above what is still out is refused aloud.
    connect(Text2, &CellEditor::edited, this, [this] {
        // The flag is read in the handler as well as in save, so each over-limit entry gets one
        // message.
        if (!grid_.takeOverLimit())
            return;
        Msg::show(this, QStringLiteral("数据入录错误,请重新输入"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("警告"));
        // The editor's text is cleared along with the grid cell the handler already emptied.
        Text2->clear();
    });
    auto scrolled = [this] { editing_->close(); };
    whenLinesScroll(MFG, scrolled);
}

void Forhz::showDays()
{
    // For example, a rental on the 3rd and a return date on the 10th of the same month give 7; an
    // unreadable rental date leaves the days as they were.
    const QDate rented = parseDate(TextBox1[4]->text());
    if (rented.isValid())
        TextBox1[5]->setText(QString::number(rented.daysTo(DTPicker1->date())));
}

void Forhz::clearSheet()
{
    // The editor closes, all eight boxes empty, and the sheet stops counting as a stored return.
    editing_->close();
    grid_.clearRows();
    editing_->showRows();
    for (QLineEdit* box : TextBox1)
        box->clear();
    loadedReturn_ = 0;
}

void Forhz::chooseRental()
{
    editing_->close();
    grid_.clearRows();
    editing_->showRows();
    loadedReturn_ = 0;
    // A new return number is proposed before the list opens. If that fails, the failure is
    // reported and the list still opens.
    const auto next = RentalBook(shell_.session()).proposeReturnNumber();
    if (next.done())
        TextBox1[6]->setText(QString::number(next.detail));
    else
        report(QStringLiteral("还租单据号无法读取："), next.message);
    step(VoucherStep::Start);
    // The list opens in pick mode 2, so a choice calls showRental.
    openFzl(shell_, 2);
    // The date is reset to today after the list has opened, which recomputes the days if the date
    // changed.
    DTPicker1->setDate(shell_.session().clock.today());
}

RentalReturnInput Forhz::input() const
{
    RentalReturnInput v;
    // An empty Label3 converts to 0.
    v.rentalNumber = Label3->text().toLongLong();
    v.dateText = dateText(DTPicker1->date());
    v.lessorCode = TextBox1[0]->text();
    v.unitCode = TextBox1[1]->text();
    v.lines = grid_.lines();
    return v;
}

void Forhz::save()
{
    editing_->commit();
    // The flag is checked after commit, since committing can run typed() and raise it. The sheet
    // is kept so the entry can be retyped.
    if (grid_.takeOverLimit()) {
        Msg::show(this, QStringLiteral("数据入录错误,请重新输入"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("警告"));
        return;
    }
    editing_->close();
    // In browse mode, or when the answer is No, nothing is written, but the sheet is still cleared
    // and changes turned off.
    if (mode() != VoucherMode::Browse) {
        const MsgAnswer answer =
            Msg::show(this, QStringLiteral("您确定要保存本次还租吗?"), MsgIcon::Exclamation, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes) {
            RentalBook book(shell_.session());
            // Nothing was written: the window keeps what it shows and its mode.
            if (!saveByMode([&] { return book.saveReturn(input()); },
                            [&] {
                                // Only the stored return shown is replaced.
                                if (loadedReturn_ == 0 || loadedReturn_ != TextBox1[6]->text().toLongLong())
                                    return RentalOutcome::refused(RentalBook::noRentalMessage());
                                return book.replaceReturn(loadedReturn_, input());
                            },
                            kSaveFailed))
                return;
        }
    }
    clearSheet();
    // Changes are turned off after the sheet is cleared.
    allowChanges(false);
}

void Forhz::remove()
{
    editing_->close();
    const MsgAnswer answer = Msg::show(this, QStringLiteral("您确定要删除本还租小票吗,一旦删除将不能还原??"),
                                       MsgIcon::Exclamation, MsgButtons::YesNo);
    if (answer == MsgAnswer::Yes) {
        // With no lines, Yes leaves the sheet as it is.
        if (grid_.rowCount() == 0)
            return;
        // Only the stored return shown goes, never a number merely proposed.
        if (!told(RentalBook(shell_.session()).removeReturn(loadedReturn_), kDeleteFailed))
            return;
    }
    clearSheet();
}

void Forhz::modify() { step(VoucherStep::Modify); }

void Forhz::query()
{
    // The List step comes before the return list is opened by its registered name.
    step(VoucherStep::List);
    editing_->close();
    shell_.openWindow(QStringLiteral("ForHZCX"));
}

bool Forhz::loadRental(Shell& shell, qint64 number)
{
    Forhz* window = openForhz(shell);
    // This is false when the window cannot open or the rental cannot be shown, and the list then
    // stays open.
    return window && window->showRental(number);
}

bool Forhz::loadReturn(Shell& shell, qint64 number)
{
    Forhz* window = openForhz(shell);
    return window && window->showReturn(number);
}

bool Forhz::showRental(qint64 number)
{
    // The lines are emptied, but the header boxes keep their text until a sheet is read.
    editing_->close();
    grid_.clearRows();
    editing_->showRows();
    // Today is passed so that the book can work out the days and what is still due.
    const auto sheet = RentalBook(shell_.session()).linesForReturn(number, shell_.session().clock.today());
    // Only a real failure is reported. A sheet that is merely not done, such as a rental with
    // nothing left to return, returns false quietly.
    if (sheet.hasFailed())
        report(QStringLiteral("租赁单无法打开："), sheet.message);
    if (!sheet.done())
        return false;
    const RentalReturnSheet& s = sheet.detail;
    TextBox1[0]->setText(s.lessorCode);
    TextBox1[1]->setText(s.unitCode);
    TextBox1[2]->setText(s.lessorName);
    TextBox1[3]->setText(s.unitName);
    TextBox1[4]->setText(s.rentalDate);
    TextBox1[5]->setText(QString::number(s.days));
    Label3->setText(QString::number(s.rentalNumber));
    // The rental is loaded as not stored, so Returned and Amount start blank.
    grid_.load(s.lines, false);
    editing_->showRows();
    return true;
}

bool Forhz::showReturn(qint64 number)
{
    // Clearing first keeps loadedReturn_ at 0 until the return has been shown.
    clearSheet();
    const auto sheet = RentalBook(shell_.session()).returnLines(number, shell_.session().clock.today());
    if (sheet.hasFailed())
        report(QStringLiteral("还租单无法打开："), sheet.message);
    if (!sheet.done())
        return false;
    const RentalReturnSheet& s = sheet.detail;
    TextBox1[0]->setText(s.lessorCode);
    TextBox1[1]->setText(s.unitCode);
    TextBox1[2]->setText(s.lessorName);
    TextBox1[3]->setText(s.unitName);
    Label3->setText(QString::number(s.rentalNumber));
    TextBox1[6]->setText(QString::number(s.returnNumber));
    TextBox1[4]->setText(s.rentalDate);
    // Setting the date runs showDays with the rental date already in place, and the book's days
    // then overwrite that result.
    DTPicker1->setDate(parseDate(s.returnDate));
    TextBox1[5]->setText(QString::number(s.days));
    grid_.load(s.lines, true);
    editing_->showRows();
    // The return is marked as loaded only after it was shown, so save can replace it and remove
    // can delete it.
    loadedReturn_ = number;
    return true;
}

PickReply Forzl::placePickedMaterial(const PickedMaterial& m)
{
    // Code to unit; every pick adds a line, and the pick button follows it down.
    static const std::vector<MaterialCell> cells = {{RentalGrid::Code, PickedField::Code},
                                                    {RentalGrid::Name, PickedField::Name},
                                                    {RentalGrid::Spec, PickedField::Spec},
                                                    {RentalGrid::Unit, PickedField::Unit}};
    // The picked code, name, spec and unit go into the current line. When they are placed, the
    // pick button is lowered and hidden.
    if (placeOnCurrentLine(*pickLine_, m, cells, -1, shell_.session().MoneyFormat)) {
        pickLine_->lowerPickButton();
        pickLine_->hidePickButton();
    }
    return PickReply{};
}

} // namespace morvane
