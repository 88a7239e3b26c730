/*
 * Provides the rental voucher list (Fzl), the return list (ForHZCX) and the rental voucher query
 * (Fchax). Each list reads all of its rows from RentalBook when it is built, and fills its grid
 * through the shared `fill`. A choice hands the row to Forzl or Forhz through their static
 * loaders, and the list stays open when loading fails. The pick mode travels in a loop: the
 * opening window passes it to Fzl, Fzl passes it to Fchax as `conditionArgs`, and Fchax passes it
 * back through `openFzl`. Fchax fills its lists from the book, builds a RentalCondition, and
 * replaces the list's rows with what `findVouchers` finds.
 */
#include "payables/RentalLists.h"

#include "common/Session.h"
#include "payables/RentalRegister.h"
#include "payables/RentalWindows.h"
#include "platform/Buttons.h"
#include "platform/Twips.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvane {

namespace {

std::vector<GridColumn> listColumns(const QString& dateHeader, const QString& numberHeader)
{
    // There are seven columns, in the same order as the values `fill` writes.
    return {{QString(), 0},
            {QStringLiteral(" 供应商编号"), 0},
            {QStringLiteral(" 供应商名称"), 2100},
            {QStringLiteral("耗料单位编号"), 0},
            {QStringLiteral("耗料单位名称"), 2100},
            {dateHeader, 1200},
            {numberHeader, 1200}};
}

void fill(FlexGrid* grid, const std::vector<RentalListRow>& rows)
{
    grid->clearRows();
    // Each row's key is its voucher number, which rowAt and ForHZCX::chosen read back through
    // rowKey.
    for (const RentalListRow& r : rows)
        grid->addRow({QString(), r.lessorCode, r.lessorName, r.unitCode, r.unitName, r.date, QString::number(r.number)},
                     r.number);
}

} // namespace

Fzl::Fzl(Shell& shell, int pickMode)
    : VoucherList(shell, QStringLiteral("Fzl"), QStringLiteral("单据查询"), QStringLiteral("Fchax"),
                  listColumns(QStringLiteral("租用日期"), QStringLiteral("租赁单据编号")), 7035, 5385),
      pickMode_(pickMode)
{
    const auto rows = RentalBook(shell.session()).vouchers();
    // On failure the message is reported and the list stays empty, but the window is still built.
    if (!rows.done()) {
        report(QStringLiteral("租赁单无法列出："), rows.message);
        return;
    }
    setRows(rows.detail);
}

void Fzl::setRows(const std::vector<RentalListRow>& rows) { fill(MFG, rows); }

RentalListRow Fzl::rowAt(int row) const
{
    // The fields come from columns 1 to 5 as text: lessor code and name, unit code and name, and
    // date. The number comes from the row key, not the text of column 6.
    return {MFG->text(row, 1), MFG->text(row, 2), MFG->text(row, 3), MFG->text(row, 4), MFG->text(row, 5),
            MFG->rowKey(row).toLongLong()};
}

void Fzl::reopened(const WindowArgs& args)
{
    // The mode changes only when a kind is given. For example, a list opened by the rental window
    // (1) and then by the return window (2) loads into the return window.
    VoucherList::reopened(args);
    if (args.kind)
        pickMode_ = args.kind;
}

void Fzl::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    switch (pickMode_) {
    case 1:
        // A null window means no voucher was loaded, so the list stays open.
        if (!Forzl::loadVoucher(shell_, rowAt(row)))
            stayOpen();
        return;
    case 2:
        // A voucher without a line to return stays in the list.
        if (!Forhz::loadRental(shell_, rowAt(row).number))
            stayOpen();
        return;
    // A list built with a mode other than 1 or 2 keeps itself open on every choice.
    default: stayOpen(); return;
    }
}

ForHZCX::ForHZCX(Shell& shell)
    : VoucherList(shell, QStringLiteral("ForHZCX"), QStringLiteral("还租查询"), QString(),
                  listColumns(QStringLiteral("还租日期"), QStringLiteral("还租单据编号")), 6930, 5040)
{
    // The return list has no conditions of its own.
    Command2->hide();
    // The rows are returns of rented tools, each row keyed by its return number.
    const auto rows = RentalBook(shell.session()).returns();
    if (!rows.done()) {
        report(QStringLiteral("还租单无法列出："), rows.message);
        return;
    }
    setRows(rows.detail);
}

void ForHZCX::setRows(const std::vector<RentalListRow>& rows) { fill(MFG, rows); }

void ForHZCX::chosen(int row, std::optional<ledger::Kind> /*voucherKind*/)
{
    // The row key is the return number that loadReturn opens.
    if (!Forhz::loadReturn(shell_, MFG->rowKey(row).toLongLong()))
        stayOpen();
}

Fchax::Fchax(Shell& shell, int pickMode)
    : WorkWindow(QStringLiteral("Fchax"), QStringLiteral("条件查询"), QStringLiteral("条件查询")), shell_(shell),
      pickMode_(pickMode)
{
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    placeTwips(Frame1, 60, 60, 5700, 1860);
    // The four combo boxes are, by index, lessor name, voucher number, unit name and date.
    for (int i = 0; i < 4; ++i)
        ComboBox1[i] = make<QComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
    // Number and date may be typed or chosen; lessor and unit only chosen, their codes the
    // chosen entries' own.
    ComboBox1[1]->setEditable(true);
    // The date combo can take a typed date as well as a chosen one.
    ComboBox1[3]->setEditable(true);
    // The null slot keeps the indexes 1 and 2 matching the combo boxes 0 and 2 whose codes they
    // show.
    TextBox1[0] = nullptr;
    for (int i = 1; i < 3; ++i) {
        TextBox1[i] = make<QLineEdit>(QStringLiteral("TextBox1_%1").arg(i));
        TextBox1[i]->setEnabled(false);
    }
    // Each caption names its box and the box's top-left position in twips. The label goes 40 twips
    // lower and the box 1320 to the right.
    const struct {
        const char* caption;
        QWidget* box;
        int left, top;
    } rows[] = {{"租赁单据编号：", ComboBox1[1], 120, 240},  {"租赁日期：", ComboBox1[3], 2940, 240},
                {"供应商编号：", TextBox1[1], 120, 720},      {"供应商名称：", ComboBox1[0], 2940, 720},
                {"耗料单位编号：", TextBox1[2], 120, 1200},   {"耗料位单名称：", ComboBox1[2], 2940, 1200}};
    int n = 0;
    for (const auto& r : rows) {
        // Labels are named Label1_0 to Label1_5 in the order of the table.
        auto* label = make<QLabel>(QStringLiteral("Label1_%1").arg(n++), QString::fromUtf8(r.caption));
        placeTwips(label, r.left, r.top + 40);
        placeTwips(r.box, r.left + 1320, r.top, 1380, 300);
    }
    Command2[0] = makeButton(this, QStringLiteral("查  询(&F)"), QStringLiteral("Command2_0"));
    Command2[1] = makeButton(this, QStringLiteral("退  出(&X)"), QStringLiteral("Command2_1"));
    placeTwips(Command2[0], 3000, 2040, 1215, 420);
    placeTwips(Command2[1], 4440, 2040, 1215, 420);
    setFixedSize(twips(5925), twips(2820));
    placeInTwips(0, 0, 5925, 2820);

    // Choosing a lessor or unit name copies that entry's code into TextBox1[1] or TextBox1[2]; an
    // index of -1 empties the code box.
    for (int i : {0, 2})
        connect(ComboBox1[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            TextBox1[i == 0 ? 1 : 2]->setText(index < 0 ? QString() : ComboBox1[i]->itemData(index).toString());
        });
    connect(Command2[0], &QPushButton::clicked, this, &Fchax::runQuery);
    connect(Command2[1], &QPushButton::clicked, this, &Fchax::closeWindow);
    // The lists are filled after the connections exist, so that the final setCurrentIndex(-1) also
    // clears the code boxes through the signal.
    fillLists();
}

void Fchax::fillLists()
{
    RentalBook book(shell_.session());
    const auto numbers = book.numbersAndDates();
    const auto lessors = book.lessors();
    const auto units = book.units();
    // If any of the three reads fails, the first failure in the order numbers, lessors, units is
    // reported, and every list stays empty.
    if (!numbers.done() || !lessors.done() || !units.done()) {
        report(QStringLiteral("查询条件无法读取："),
               !numbers.done() ? numbers.message : (!lessors.done() ? lessors.message : units.message));
        return;
    }
    // Numbers and dates are added in pairs, so entry i of each combo box belongs to the same
    // voucher, even though each box is chosen on its own.
    for (const RentalNumberDate& n : numbers.detail) {
        ComboBox1[1]->addItem(QString::number(n.number));
        ComboBox1[3]->addItem(n.date);
    }
    for (const RentalParty& p : lessors.detail)
        ComboBox1[0]->addItem(p.name, p.code);
    for (const RentalParty& p : units.detail)
        ComboBox1[2]->addItem(p.name, p.code);
    // Nothing starts chosen. The editable boxes also lose the text the first added entry put in
    // them.
    for (QComboBox* box : ComboBox1) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

RentalCondition Fchax::condition() const
{
    // The order is number, date, lessor name, lessor code, unit name, unit code, which is the
    // order RentalCondition takes.
    return {ComboBox1[1]->currentText(), ComboBox1[3]->currentText(), ComboBox1[0]->currentText(), TextBox1[1]->text(),
            ComboBox1[2]->currentText(), TextBox1[2]->text()};
}

void Fchax::reopened(const WindowArgs& args)
{
    // A kind of 0 leaves the current mode as it was.
    if (args.kind)
        pickMode_ = args.kind;
}

void Fchax::runQuery()
{
    const auto found = RentalBook(shell_.session()).findVouchers(condition());
    if (!found.done()) {
        report(QStringLiteral("租赁单无法查询："), found.message);
        return;
    }
    // The list opens again (and lists everything) when it was closed, then shows what was found.
    Fzl* list = openFzl(shell_, pickMode_);
    if (list)
        list->setRows(found.detail);
    closeWindow();
}

} // namespace morvane
