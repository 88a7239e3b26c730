/*
 * Windows for supplier payments and write-offs, their list and its condition window, and for rent:
 * paying a lessor, a rent report, the rent payment list and its condition window.
 * SupplierPaymentBook and RentBook do the reading and writing. The windows pass typed text to them
 * and show results through told, which reports any unsuccessful outcome. A condition window opens
 * its list (again, if it was closed), queries, hands the rows to the list's showRows and closes
 * itself. The supplier list remembers which table it shows, and its condition window asks that
 * table.
 */
#include "payables/PaymentWindows.h"

#include "common/DateText.h"
#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "payables/PaymentRegister.h"
#include "platform/MessageBox.h"
#include "registers/SupplierBook.h"
#include "shell/FrmMa.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace morvane {

namespace {

// Passed as the third WorkWindow argument by the three supplier payment windows only; the rent
// windows pass none.
const QString kPaymentTopic = QStringLiteral("供应商付款");

// The supplier register as a choice-only list: the name shown, the code kept with it. With a
// blank first entry the choice can be taken back.
void fillSuppliers(WorkWindow* window, Session& session, QComboBox* box, bool blankFirst)
{
    // Blocked so clearing, refilling and the final index change fire no currentIndexChanged, and
    // no balance or rent figures are computed while the list is rebuilt.
    const QSignalBlocker quiet(box);
    box->clear();
    // The blank entry carries an empty code, the same value chosenCode gives for no choice.
    if (blankFirst)
        box->addItem(QString(), QString());
    // A read failure is reported and the box keeps only the entries added before it.
    try {
        for (const SupplierEntry& s : SupplierBook(session.DbConnection, session.MoneyFormat).list())
            box->addItem(s.name, s.code);
    } catch (const DbError& e) {
        window->report(QStringLiteral("供应商无法读取："), e);
    }
    // Without a blank entry, index -1 leaves nothing chosen, so the user's first pick always
    // changes the index and fires the handler.
    box->setCurrentIndex(blankFirst ? 0 : -1);
}

// Index -1 gives an empty code, as the blank entry does.
QString chosenCode(const QComboBox* box) { return box->currentIndex() < 0 ? QString() : box->currentData().toString(); }

// A box for figures the book computes: the user can read them but not type into them.
QLineEdit* figureBox(WorkWindow* window, const QString& name)
{
    auto* box = window->make<QLineEdit>(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    return box;
}

// A list row is deleted after a Yes and the signed-on operator's password. A cancelled prompt
// leaves the delete button as it was; every other answer disables it, so a further delete
// needs a new click on a row.
template <class Remove>
void deleteUnderPassword(WorkWindow* window, FlexGrid* grid, QPushButton* deleteButton, const QString& question,
                         Remove&& remove)
{
    // A list refreshed after the click has no selection. The button is then only switched off.
    const int row = grid->selectedRow();
    if (row < 0) {
        deleteButton->setEnabled(false);
        return;
    }
    // Any answer other than Yes, including closing the box, ends here with the button off.
    if (Msg::show(window, question, MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes) {
        deleteButton->setEnabled(false);
        return;
    }
    const std::optional<QString> typed = PasswordPrompt(window);
    if (!typed)
        return;
    // The key is the payment id stored with the row by showRows. Checking the typed password is
    // left to the callback's book.
    const Outcome<> removed = remove(grid->rowKey(row).toLongLong(), *typed);
    // Only a successful removal drops the row from the grid. A refusal or failure is reported and
    // the row stays.
    if (window->told(removed, QStringLiteral("删除失败：")))
        grid->removeRow(row);
    // Runs on both branches, so another delete needs a new row click.
    grid->clearChoice();
    deleteButton->setEnabled(false);
}

// A list of payments: the hidden key columns and the supplier's name, then the payment's figures.
std::vector<GridColumn> paymentColumns(const QStringList& figures)
{
    // The first three columns have width 0 and stay hidden. Rows must give their values in this
    // order, then the figures in the order passed. For example, four figures make eight columns,
    // and the supplier list's addRow passes eight values.
    const Qt::Alignment centre = Qt::AlignCenter;
    std::vector<GridColumn> columns{{QString(), 0, centre},
                                    {QStringLiteral("ID"), 0, centre},
                                    {QStringLiteral("供应商编号"), 0, centre},
                                    {QStringLiteral("供应商名称"), 2450, centre}};
    for (const QString& figure : figures)
        columns.push_back({figure, 1100, centre});
    return columns;
}

// The two dates of a period side by side, "至" between them, in a frame of their own.
QGroupBox* dateRangeFrame(QWidget* parent, const QString& caption, const QString& objectName, QDateEdit* from, QDateEdit* to)
{
    // The group box owns the row layout; addWidget reparents both date edits into the frame.
    auto* frame = new QGroupBox(caption, parent);
    if (!objectName.isEmpty())
        frame->setObjectName(objectName);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), frame));
    row->addWidget(to);
    return frame;
}

void enableOnRowClick(FlexGrid* grid, QPushButton* deleteButton)
{
    // Only enables. Disabling is left to deleteUnderPassword and the lists' showRows. The row
    // check ignores clicks that fall outside the current rows.
    QObject::connect(grid, &QTableWidget::cellClicked, deleteButton, [grid, deleteButton](int row, int) {
        if (row >= 0 && row < grid->rowCount())
            deleteButton->setEnabled(true);
    });
}

// Captions are UTF-8 literals and keep their & shortcut marks.
QPushButton* button(QWidget* parent, const char* caption, const QString& name)
{
    return makeButton(parent, QString::fromUtf8(caption), name);
}

} // namespace

// ---- FrmGYSQK ---------------------------------------------------------------------------------

FrmGYSQK::FrmGYSQK(Shell& shell) : WorkWindow(QStringLiteral("FrmGYSQK"), QStringLiteral("供应商还款"), kPaymentTopic), shell_(shell)
{
    DTPicker1 = makeDateBox(this, QStringLiteral("DTPicker1"), shell.session().clock.today());
    // Text1 1, 3 and 5 hold paid, remaining and owed as read-only figures. Text1 0 is the cheque
    // number, 2 the amount and 4 the memo, matching the form rows below.
    for (int i = 0; i < 6; ++i)
        Text1[i] = (i == 1 || i == 3 || i == 5) ? figureBox(this, QStringLiteral("Text1_%1").arg(i))
                                                : make<QLineEdit>(QStringLiteral("Text1_%1").arg(i));
    Text1[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The amount is tidied on focus-out by eventFilter.
    Text1[2]->installEventFilter(this);
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    Command4 = button(this, "坏帐处理(&H)", QStringLiteral("Command4"));
    Command1 = button(this, "支 付(&O)", QStringLiteral("Command1"));
    Command3 = button(this, "查 询(&F)", QStringLiteral("Command3"));
    Command2 = button(this, "退 出(&X)", QStringLiteral("Command2"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("付款日期："), DTPicker1);
    form->addRow(QStringLiteral("支 票 号："), Text1[0]);
    form->addRow(QStringLiteral("供 应 商："), ComboBox1);
    form->addRow(QStringLiteral("共拖欠该供应商"), Text1[5]);
    form->addRow(QStringLiteral("已付该供应商"), Text1[1]);
    form->addRow(QStringLiteral("还剩款项"), Text1[3]);
    form->addRow(QStringLiteral("此次支付/处理款项"), Text1[2]);
    form->addRow(QStringLiteral("摘     要"), Text1[4]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({Command4, Command1, Command3, Command2}));
    placeInTwips(0, 0, 6570, 4740);

    // Index -1 means nothing is chosen, and no balance is asked for.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            showBalance();
    });
    connect(Command1, &QPushButton::clicked, this, &FrmGYSQK::pay);
    connect(Command4, &QPushButton::clicked, this, &FrmGYSQK::writeOff);
    connect(Command3, &QPushButton::clicked, this, &FrmGYSQK::openList);
    connect(Command2, &QPushButton::clicked, this, &FrmGYSQK::closeWindow);
    // Runs after the connections; fillSuppliers blocks signals, so loading computes no balance.
    load();
}

// Clears every box, refills the suppliers with none chosen, and keeps the pay button off until an
// unsettled balance is shown.
void FrmGYSQK::load()
{
    for (QLineEdit* box : Text1)
        box->clear();
    fillSuppliers(this, shell_.session(), ComboBox1, false);
    Command1->setEnabled(false);
    DTPicker1->setDate(shell_.session().clock.today());
}

void FrmGYSQK::showBalance()
{
    // Cleared first, so an empty pick or a failed calculation leaves no figures from the previous
    // supplier. Typed cheque, amount and memo go too.
    for (QLineEdit* box : Text1)
        box->clear();
    const QString code = chosenCode(ComboBox1);
    if (code.isEmpty())
        return;
    const auto balance = SupplierPaymentBook(shell_.session()).balance(code);
    if (!told(balance, QStringLiteral("欠款无法计算：")))
        return;
    const QString& pattern = shell_.session().MoneyFormat;
    Text1[5]->setText(formatTo(balance.detail.owed, pattern));
    Text1[1]->setText(formatTo(balance.detail.paid, pattern));
    Text1[3]->setText(formatTo(balance.detail.rest, pattern));
    // A settled supplier gets the book's settled text in the amount box, and paying is switched
    // off.
    if (balance.detail.settled()) {
        Text1[2]->setText(SupplierPaymentBook::settledText());
        Command1->setEnabled(false);
    } else {
        Command1->setEnabled(true);
    }
}

void FrmGYSQK::pay() { record(PaymentTable::Payments); }

void FrmGYSQK::writeOff() { record(PaymentTable::WriteOffs); }

void FrmGYSQK::record(PaymentTable table)
{
    // The amount goes as typed; parsing and checking it belongs to the book.
    const PaymentInput input{chosenCode(ComboBox1), Text1[2]->text(), Text1[0]->text(), Text1[4]->text(), DTPicker1->date()};
    SupplierPaymentBook book(shell_.session());
    const auto out = table == PaymentTable::Payments ? book.pay(input) : book.writeOff(input);
    // On success, load clears everything, including the supplier choice.
    if (told(out, QStringLiteral("付款保存失败："))) {
        load();
        return;
    }
    // A refusal clears the amount for retyping. Other failures keep all input as typed.
    if (out.wasRefused()) {
        Text1[2]->clear();
        Text1[2]->setFocus();
    }
}

// Lists every payment, not write-offs. This window closes only when the list could be opened.
void FrmGYSQK::openList()
{
    FrmGysqkcxjg* list = openFrmGysqkcxjg(shell_);
    if (!list)
        return;
    list->listAll(PaymentTable::Payments);
    closeWindow();
}

bool FrmGYSQK::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the amount writes a number with four decimals; other text stays as it is.
    if (watched == Text1[2] && event->type() == QEvent::FocusOut) {
        // For example, "12.5" becomes "12.5000". Text that does not parse, or an empty box, is
        // left alone.
        const TypedNumber n = parseTypedNumber(Text1[2]->text(), {QString(), NumberField::Sign::Any, 1e11, false});
        if (n.ok && !n.empty)
            Text1[2]->setText(formatTo(n.value, QStringLiteral("0.0000")));
    }
    // The base filter still sees every event, so focus handling goes on as usual.
    return WorkWindow::eventFilter(watched, event);
}

// ---- FrmGysqkcxjg -----------------------------------------------------------------------------

FrmGysqkcxjg::FrmGysqkcxjg(Shell& shell)
    : WorkWindow(QStringLiteral("FrmGysqkcxjg"), QStringLiteral("还款情况"), kPaymentTopic), shell_(shell)
{
    MFG = make<FlexGrid>(QStringLiteral("MFG"));
    // The four figures fill columns 4 to 7: date, amount, cheque and memo.
    MFG->setColumns(paymentColumns({QStringLiteral("付款日期"), QStringLiteral("付款金额"), QStringLiteral("  支票号"),
                                    QStringLiteral("摘      要")}));
    Option1[0] = make<QRadioButton>(QStringLiteral("Option1_0"), QStringLiteral("支付款项"));
    Option1[1] = make<QRadioButton>(QStringLiteral("Option1_1"), QStringLiteral("坏帐处理"));
    Option1[0]->setChecked(true);
    Command1[0] = button(this, "退 出(&X)", QStringLiteral("Command1_0"));
    Command1[1] = button(this, "删 除(&D)", QStringLiteral("Command1_1"));
    Command1[2] = button(this, "查 询(&F)", QStringLiteral("Command1_2"));
    // Stays off until a row is clicked.
    Command1[1]->setEnabled(false);

    auto* options = new QHBoxLayout;
    options->addWidget(Option1[0]);
    options->addWidget(Option1[1]);
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(options);
    layout->addLayout(buttonRow({Command1[2], Command1[1], Command1[0]}));
    placeInTwips(0, 0, 8235, 5700);
    growWith(MFG);

    // Clicking an option lists that whole table.
    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::clicked, this,
                [this, i] { listAll(i == 0 ? PaymentTable::Payments : PaymentTable::WriteOffs); });
    enableOnRowClick(MFG, Command1[1]);
    connect(Command1[0], &QPushButton::clicked, this, &FrmGysqkcxjg::closeWindow);
    connect(Command1[1], &QPushButton::clicked, this, &FrmGysqkcxjg::deleteRow);
    // The condition window reads table() back from this list to know which table to query.
    connect(Command1[2], &QPushButton::clicked, this, [this] { shell_.openWindow(QStringLiteral("FrmGysqkcx")); });
}

// Shown rows, table_ and the checked option always agree. setChecked does not emit clicked, so
// checking the option here does not trigger a second listing.
void FrmGysqkcxjg::showRows(PaymentTable table, const std::vector<PaymentRow>& rows)
{
    table_ = table;
    Option1[table == PaymentTable::Payments ? 0 : 1]->setChecked(true);
    MFG->clearRows();
    const QString& pattern = shell_.session().MoneyFormat;
    for (const PaymentRow& r : rows)
        MFG->addRow({QString(), QString::number(r.id), r.supplierCode, r.supplierName, r.date, formatTo(r.amount, pattern),
                     r.cheque, r.memo},
                    r.id);
    // A fresh list has no chosen row to delete.
    MFG->clearChoice();
    Command1[1]->setEnabled(false);
}

// A read failure leaves the previous rows and table_ as they were.
void FrmGysqkcxjg::listAll(PaymentTable table)
{
    const auto rows = SupplierPaymentBook(shell_.session()).list(table);
    if (!told(rows, QStringLiteral("还款情况无法读取：")))
        return;
    showRows(table, rows.detail);
}

// Deletes from table_, the table whose rows are shown. The book lives on the stack for the
// synchronous call, which the lambda uses by reference.
void FrmGysqkcxjg::deleteRow()
{
    SupplierPaymentBook book(shell_.session());
    deleteUnderPassword(this, MFG, Command1[1], SupplierPaymentBook::deleteQuestion(),
                        [&](qint64 id, const QString& typed) { return book.remove(table_, id, typed); });
}

// ---- FrmGysqkcx -------------------------------------------------------------------------------

FrmGysqkcx::FrmGysqkcx(Shell& shell) : WorkWindow(QStringLiteral("FrmGysqkcx"), QStringLiteral("条件查询"), kPaymentTopic), shell_(shell)
{
    const QDate today = shell.session().clock.today();
    // The period defaults to the first of the current month up to today.
    DTPicker1[0] = makeDateBox(this, QStringLiteral("DTPicker1_0"), firstOfMonth(today));
    DTPicker1[1] = makeDateBox(this, QStringLiteral("DTPicker1_1"), today);
    for (int i = 0; i < 2; ++i)
        Text1[i] = make<QLineEdit>(QStringLiteral("Text1_%1").arg(i));
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    // A blank first entry lets the query leave the supplier open.
    fillSuppliers(this, shell.session(), ComboBox1, true);
    Command1[0] = button(this, "退 出(&X)", QStringLiteral("Command1_0"));
    Command1[1] = button(this, "查 询(&F)", QStringLiteral("Command1_1"));

    auto* range = dateRangeFrame(this, QStringLiteral("查询日期"), QString(), DTPicker1[0], DTPicker1[1]);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("支票号："), Text1[0]);
    form->addRow(QStringLiteral("摘 要："), Text1[1]);
    form->addRow(QStringLiteral("供应商："), ComboBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addLayout(form);
    layout->addLayout(buttonRow({Command1[1], Command1[0]}));
    placeInTwips(0, 0, 5280, 3735);

    connect(Command1[0], &QPushButton::clicked, this, &FrmGysqkcx::closeWindow);
    connect(Command1[1], &QPushButton::clicked, this, &FrmGysqkcx::runQuery);
}

// An unchosen or blank supplier gives an empty code. Cheque and memo texts go as typed.
PaymentConditions FrmGysqkcx::conditions() const
{
    return {DTPicker1[0]->date(), DTPicker1[1]->date(), Text1[0]->text(), Text1[1]->text(), chosenCode(ComboBox1)};
}

// The list's table is read first, so the query asks for payments or write-offs as the list shows
// them.
void FrmGysqkcx::runQuery()
{
    // The list opens again when it was closed; its option says which table is asked.
    FrmGysqkcxjg* list = openFrmGysqkcxjg(shell_);
    if (!list)
        return;
    const PaymentTable table = list->table();
    const auto rows = SupplierPaymentBook(shell_.session()).list(table, conditions());
    // A failed query keeps this window open and the list's old rows.
    if (!told(rows, QStringLiteral("还款情况无法查询：")))
        return;
    list->showRows(table, rows.detail);
    closeWindow();
}

// ---- Fzlhk ------------------------------------------------------------------------------------

Fzlhk::Fzlhk(Shell& shell) : WorkWindow(QStringLiteral("Fzlhk"), QStringLiteral("租赁还款")), shell_(shell)
{
    // This date is the cut-off for the rent owed.
    DTPicker1 = makeDateBox(this, QStringLiteral("DTPicker1"), shell.session().clock.today());
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    // Text1 0 to 2 show charged, paid and remaining as read-only figures. Text1 3 is the amount
    // and Text1 4 the memo.
    for (int i = 0; i < 5; ++i)
        Text1[i] = i < 3 ? figureBox(this, QStringLiteral("Text1_%1").arg(i)) : make<QLineEdit>(QStringLiteral("Text1_%1").arg(i));
    // Digits and the point only; the parser has the last word when paying.
    Text1[3]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Text1[3]));
    Command3 = button(this, "查 询(&F)", QStringLiteral("Command3"));
    Command1 = button(this, "支 付(&O)", QStringLiteral("Command1"));
    Command2 = button(this, "退 出(&X)", QStringLiteral("Command2"));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("截止日期："), DTPicker1);
    top->addRow(QStringLiteral("供 应 商："), ComboBox1);
    auto* boxes = new QFormLayout;
    const char* captions[5] = {"共拖欠该供应商:", "已付该供应商:", "还剩款项:", "此次还款:", "摘     要:"};
    for (int i = 0; i < 5; ++i)
        boxes->addRow(QString::fromUtf8(captions[i]), Text1[i]);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(boxes, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);
    placeInTwips(0, 0, 6045, 4725);

    // Index -1 means nothing is chosen, so nothing is computed.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            showOwed();
    });
    // A new cut-off takes back the lessor: its figures come when it is chosen again.
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] {
        // Blocked so resetting the choice does not run showOwed.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(-1);
    });
    // Checked on every edit, typing and clearing alike.
    connect(Text1[3], &QLineEdit::textChanged, this, &Fzlhk::checkAmount);
    connect(Command1, &QPushButton::clicked, this, &Fzlhk::pay);
    connect(Command2, &QPushButton::clicked, this, &Fzlhk::closeWindow);
    // This window closes only when the list could be opened.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (openFzlhkcx(shell_))
            closeWindow();
    });
    load();
}

// Resetting rest_ makes checkAmount compare against 0. With no rent shown, any positive amount,
// for example "5", is refused and cleared.
void Fzlhk::emptyBoxes()
{
    for (QLineEdit* box : Text1)
        box->clear();
    rest_.reset();
}

void Fzlhk::load()
{
    emptyBoxes();
    fillSuppliers(this, shell_.session(), ComboBox1, false);
    {
        // Blocked so resetting the date does not run the dateChanged handler, which would reset
        // the supplier choice again.
        const QSignalBlocker quiet(DTPicker1);
        DTPicker1->setDate(shell_.session().clock.today());
    }
    // Asked with no supplier chosen: the empty code still reaches the book, and any lines it finds
    // leave the boxes as emptied.
    showOwed();
}

void Fzlhk::showOwed()
{
    const QString code = chosenCode(ComboBox1);
    const auto owed = RentBook(shell_.session()).owed(code, DTPicker1->date());
    if (!told(owed, QStringLiteral("租金计算失败：")))
        return;
    // The line check comes before the code check, so a failed or empty result clears the boxes
    // even for a chosen lessor.
    if (!owed.detail.anyLines) {
        emptyBoxes();
        return;
    }
    if (code.isEmpty())
        return;
    // Rent figures show in plain form, not the money pattern.
    Text1[0]->setText(plainText(owed.detail.charged));
    Text1[1]->setText(plainText(owed.detail.paid));
    Text1[2]->setText(plainText(owed.detail.rest));
    // Kept as a number so checkAmount need not parse the read-only box.
    rest_ = owed.detail.rest;
    Text1[3]->clear();
    Text1[4]->clear();
}

void Fzlhk::checkAmount()
{
    // Clearing the box below emits textChanged again; the flag stops that nested call. The flag
    // also covers any edit while the message box is open.
    if (checking_)
        return;
    const TypedNumber n = parseTypedNumber(Text1[3]->text(), {QString(), NumberField::Sign::Any, 1e11, false});
    // An empty rest box counts as 0.
    if (!n.ok || n.empty || n.value <= rest_.value_or(0))
        return;
    checking_ = true;
    Msg::show(this, RentBook::wrongAmountMessage(), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("提示"));
    Text1[3]->clear();
    checking_ = false;
}

void Fzlhk::pay()
{
    // The book gets the amount as text and decides on it. Any unsuccessful outcome keeps the input
    // as typed.
    const auto out = RentBook(shell_.session()).pay({chosenCode(ComboBox1), Text1[3]->text(), Text1[4]->text()});
    if (told(out, QStringLiteral("付款保存失败：")))
        load();
}

// ---- Fzlbb ------------------------------------------------------------------------------------

Fzlbb::Fzlbb(Shell& shell) : WorkWindow(QStringLiteral("Fzlbb"), QStringLiteral("租赁报表")), shell_(shell)
{
    DTP1[0] = makeDateBox(this, QStringLiteral("DTP1_0"), QDate(2002, 11, 8));
    DTP1[1] = makeDateBox(this, QStringLiteral("DTP1_1"), shell.session().clock.today());
    Command1[0] = button(this, "确 定(&Q)", QStringLiteral("Command1_0"));
    Command1[1] = button(this, "退 出(&X)", QStringLiteral("Command1_1"));
    // Confirming is possible only when the shell can export reports.
    Command1[0]->setEnabled(shell.hasReportExport());

    auto* frame = dateRangeFrame(this, QStringLiteral("时间选择"), QStringLiteral("Frame3"), DTP1[0], DTP1[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    fitFrameOnShow();

    connect(Command1[0], &QPushButton::clicked, this, &Fzlbb::build);
    connect(Command1[1], &QPushButton::clicked, this, &Fzlbb::closeWindow);
}

void Fzlbb::build()
{
    const QDate start = DTP1[0]->date(), end = DTP1[1]->date();
    // The export runs only after the rent for the period has been computed successfully.
    const auto built = RentBook(shell_.session()).report(start, end);
    if (!told(built, QStringLiteral("租金计算失败：")))
        return;
    ReportRequest request(QStringLiteral("zl"), 11, 16, 1);
    request.start = start;
    request.end = end;
    shell_.exportReport(this, request);
}

// ---- Fzlhkcx ----------------------------------------------------------------------------------

Fzlhkcx::Fzlhkcx(Shell& shell) : WorkWindow(QStringLiteral("Fzlhkcx"), QStringLiteral("租赁还款查询")), shell_(shell)
{
    MFG = make<FlexGrid>(QStringLiteral("MFG"));
    // The three figures make seven columns: the hidden blank, ID and code, then the lessor's name,
    // date, amount and memo.
    MFG->setColumns(paymentColumns({QStringLiteral("还款日期"), QStringLiteral("还款金额"), QStringLiteral("摘      要")}));
    Command1[0] = button(this, "退 出(&X)", QStringLiteral("Command1_0"));
    Command1[1] = button(this, "删 除(&D)", QStringLiteral("Command1_1"));
    Command1[2] = button(this, "查 询(&F)", QStringLiteral("Command1_2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttonRow({Command1[2], Command1[1], Command1[0]}));
    placeInTwips(0, 0, 6510, 5145);
    growWith(MFG);

    enableOnRowClick(MFG, Command1[1]);
    connect(Command1[0], &QPushButton::clicked, this, &Fzlhkcx::closeWindow);
    connect(Command1[1], &QPushButton::clicked, this, &Fzlhkcx::deleteRow);
    connect(Command1[2], &QPushButton::clicked, this, [this] { shell_.openWindow(QStringLiteral("Fhkcxcx")); });

    // Every rent payment is listed on opening. A read failure is reported and the grid stays
    // empty.
    Command1[1]->setEnabled(false);
    const auto rows = RentBook(shell.session()).payments();
    if (told(rows, QStringLiteral("租赁还款无法读取：")))
        showRows(rows.detail);
}

void Fzlhkcx::showRows(const std::vector<RentPaymentRow>& rows)
{
    MFG->clearRows();
    for (const RentPaymentRow& r : rows)
        MFG->addRow({QString(), QString::number(r.id), r.lessorCode, r.lessorName, r.date, plainText(r.amount),
                     r.memo},
                    r.id);
    MFG->clearChoice();
    Command1[1]->setEnabled(false);
}

void Fzlhkcx::deleteRow()
{
    // The book lives on the stack for the synchronous call, which the lambda uses by reference.
    RentBook book(shell_.session());
    deleteUnderPassword(this, MFG, Command1[1], RentBook::deleteQuestion(),
                        [&](qint64 id, const QString& typed) { return book.removePayment(id, typed); });
}

// ---- Fhkcxcx ----------------------------------------------------------------------------------

Fhkcxcx::Fhkcxcx(Shell& shell) : WorkWindow(QStringLiteral("Fhkcxcx"), QStringLiteral("还款查询")), shell_(shell)
{
    // Both ends of the period start on the same day.
    const QDate opening(2002, 9, 20);
    DTPicker1[0] = makeDateBox(this, QStringLiteral("DTPicker1_0"), opening);
    DTPicker1[1] = makeDateBox(this, QStringLiteral("DTPicker1_1"), opening);
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    fillSuppliers(this, shell.session(), ComboBox1, true);
    // Only the memo box exists; Text1[0] stays null and must not be used.
    Text1[0] = nullptr;
    Text1[1] = make<QLineEdit>(QStringLiteral("Text1_1"));
    Command1[0] = button(this, "退 出(&X)", QStringLiteral("Command1_0"));
    Command1[1] = button(this, "查 询(&F)", QStringLiteral("Command1_1"));

    auto* frame = dateRangeFrame(this, QStringLiteral("日期选择"), QStringLiteral("Frame2"), DTPicker1[0], DTPicker1[1]);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("供应商："), ComboBox1);
    form->addRow(QStringLiteral("摘 要："), Text1[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(form);
    layout->addLayout(buttonRow({Command1[1], Command1[0]}));
    fitFrameOnShow();

    connect(Command1[0], &QPushButton::clicked, this, &Fhkcxcx::closeWindow);
    connect(Command1[1], &QPushButton::clicked, this, &Fhkcxcx::runQuery);
}

RentPaymentConditions Fhkcxcx::conditions() const
{
    // Index 0 is the blank entry. A chosen supplier goes by its shown name, not its code.
    return {DTPicker1[0]->date(), DTPicker1[1]->date(), ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString(),
            Text1[1]->text()};
}

void Fhkcxcx::runQuery()
{
    // The query runs before the list is opened. A failure keeps this window open and the list
    // untouched.
    const auto rows = RentBook(shell_.session()).payments(conditions());
    if (!told(rows, QStringLiteral("租赁还款无法查询：")))
        return;
    // The list opens again (and lists everything) when it was closed, then shows what was found.
    Fzlhkcx* list = openFzlhkcx(shell_);
    if (list)
        list->showRows(rows.detail);
    // This window closes even when the list could not be opened.
    closeWindow();
}

} // namespace morvane
