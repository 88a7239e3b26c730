#include "search/VoucherSearchWindow.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "registers/Pickers.h"
#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QString kTopic = QStringLiteral("条件查询");
const QString kListFailure = QStringLiteral("查询条件的列表无法读取：");
const QString kSearchFailure = QStringLiteral("查询未完成：");

QComboBox* conditionCombo(QWidget* parent, int index)
{
    // Completes typed text from its list; the text need not be in the list.
    auto* box = makeNamed<QComboBox>(parent, QStringLiteral("ComboBox1_%1").arg(index));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCurrentIndex(-1);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const QString& name)
{
    auto* edit = makeNamed<QDateEdit>(parent, name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

void fill(QComboBox* box, const QStringList& items)
{
    box->addItems(items);
    box->setCurrentIndex(-1); // the box starts empty: no condition
}
} // namespace

const VoucherSearchKind& VoucherSearchKind::receipts()
{
    static const VoucherSearchKind k{QStringLiteral("FrmDjcx"), Vouchers::Receipts, true, true, false,
                                     MaterialCaller::ReceiptSearch, 6825, 4050};
    return k;
}

const VoucherSearchKind& VoucherSearchKind::returns()
{
    static const VoucherSearchKind k{QStringLiteral("FrmThdcx"), Vouchers::Returns, false, false, true,
                                     MaterialCaller::ReturnSearch, 6795, 4005};
    return k;
}

VoucherSearchWindow::VoucherSearchWindow(Shell& shell, const VoucherSearchKind& kind)
    : WorkWindow(kind.windowName, kTopic, kTopic), shell_(shell), kind_(kind), book_(shell.session().DbConnection)
{
    makeControls();
    layOut();

    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(Command2, &QPushButton::clicked, this, &VoucherSearchWindow::Command2_Click);
    connect(ComboBox1[0], &QComboBox::currentTextChanged, this, &VoucherSearchWindow::supplierChanged);
    connect(TextBox2[0], &QLineEdit::returnPressed, this, &VoucherSearchWindow::lookUpMaterial);

    Pickers::of(shell_).attachMaterialBoxes(kind_.materialCaller, this, this);
    placeInTwips(0, 0, kind_.widthTwips, kind_.heightTwips);
    Form_Load();
}

void VoucherSearchWindow::makeControls()
{
    const char* captions[9] = {nullptr,      "供应商编号", "供应商名称", "原始单据号", "发票编号",
                               "支 票 号", "材料编号",   "材料名称",   "材料规格"};
    Label1[0] = nullptr;
    for (int i = 1; i < 9; ++i)
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));

    TextBox1 = make<QLineEdit>(QStringLiteral("TextBox1"));
    TextBox1->setEnabled(false); // filled only from the supplier combo
    for (int i = 0; i < 4; ++i)
        ComboBox1[i] = conditionCombo(this, i);
    for (int i = 0; i < 3; ++i)
        TextBox2[i] = make<QLineEdit>(QStringLiteral("TextBox2_%1").arg(i));
    TextBox2[1]->setEnabled(false);
    TextBox2[2]->setEnabled(false);
    Command2 = makeButton(this, QStringLiteral("…"), QStringLiteral("Command2"));
    Command2->setFixedWidth(28);

    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("查询日期"));
    Label2 = makeNamed<QLabel>(Frame2, QStringLiteral("Label2"), QStringLiteral("起始日期"));
    Label3 = makeNamed<QLabel>(Frame2, QStringLiteral("Label3"), QStringLiteral("终止日期"));
    DTPicker1 = datePicker(Frame2, QStringLiteral("DTPicker1"));
    DTPicker2 = datePicker(Frame2, QStringLiteral("DTPicker2"));

    Command1[0] = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));
}

void VoucherSearchWindow::layOut()
{
    // The supplier's code and name keep their rows; which of the two is the combo depends on
    // the kind.
    QWidget* codeBox = kind_.supplierByName ? static_cast<QWidget*>(TextBox1) : ComboBox1[0];
    QWidget* nameBox = kind_.supplierByName ? static_cast<QWidget*>(ComboBox1[0]) : TextBox1;

    auto* material = new QHBoxLayout;
    material->addWidget(TextBox2[0], 1);
    material->addWidget(Command2);

    auto* boxes = new QGridLayout;
    const std::pair<int, QWidget*> rows[] = {{1, codeBox},      {2, nameBox},      {3, ComboBox1[2]}, {4, ComboBox1[1]},
                                             {5, ComboBox1[3]}, {7, TextBox2[1]}, {8, TextBox2[2]}};
    for (const auto& [label, box] : rows) {
        boxes->addWidget(Label1[label], label, 0);
        boxes->addWidget(box, label, 1);
    }
    boxes->addWidget(Label1[6], 6, 0);
    boxes->addLayout(material, 6, 1);
    boxes->setColumnStretch(1, 1);

    if (!kind_.chequeCondition) {
        Label1[5]->hide();
        ComboBox1[3]->hide();
    }

    auto* dates = new QGridLayout(Frame2);
    dates->addWidget(Label2, 0, 0);
    dates->addWidget(DTPicker1, 0, 1);
    dates->addWidget(Label3, 1, 0);
    dates->addWidget(DTPicker2, 1, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(Frame2);
    side->addStretch(1);
    top->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
}

void VoucherSearchWindow::Form_Load()
{
    const QDate today = shell_.session().clock.today();
    DTPicker2->setDate(today);
    const Outcome<QDate> start = book_.defaultStart(today);
    DTPicker1->setDate(start.done() ? start.detail : QDate(today.year(), today.month(), 1));

    // The lists follow the kind of the window that opened the result list.
    const QString voucherKind = shell_.session().VoucherKind;
    QString failure = start.done() ? QString() : start.message;
    if (kind_.supplierByName) {
        const auto suppliers = book_.receiptSuppliers(voucherKind);
        for (const SupplierChoice& s : suppliers.detail)
            ComboBox1[0]->addItem(s.name, s.code);
        if (!suppliers.done())
            failure = suppliers.message;
    } else {
        const Outcome<QStringList> codes = book_.supplierCodes();
        fill(ComboBox1[0], codes.detail);
        if (!codes.done())
            failure = codes.message;
    }
    ComboBox1[0]->setCurrentIndex(-1);

    const Outcome<OfferedNumbers> numbers =
        kind_.vouchers == VoucherSearchKind::Vouchers::Receipts ? book_.receiptNumbers(voucherKind) : book_.returnNumbers();
    fill(ComboBox1[1], numbers.detail.invoiceNumbers);
    fill(ComboBox1[2], numbers.detail.voucherNumbers);
    if (kind_.chequeCondition)
        fill(ComboBox1[3], numbers.detail.chequeNumbers);
    if (!numbers.done())
        failure = numbers.message;

    // The window stays usable with what could be read; the user learns what could not.
    if (!failure.isEmpty())
        report(kListFailure, failure);
}

void VoucherSearchWindow::supplierChanged()
{
    QComboBox* box = ComboBox1[0];
    const QString text = box->currentText();
    if (text.isEmpty()) {
        TextBox1->clear();
        return;
    }
    if (kind_.supplierByName) {
        // The code of the listed name chosen or completed. A name not in the list is kept as
        // the condition: the search then finds no voucher rather than every supplier's.
        int i = box->currentIndex();
        if (i < 0 || box->itemText(i) != text)
            i = box->findText(text, Qt::MatchFixedString);
        TextBox1->setText(i >= 0 ? box->itemData(i).toString() : text);
        return;
    }
    const Outcome<QString> name = book_.supplierName(text);
    if (!name.done()) {
        TextBox1->clear();
        report(kListFailure, name.message);
        return;
    }
    TextBox1->setText(name.detail);
}

void VoucherSearchWindow::lookUpMaterial()
{
    const auto found = book_.material(TextBox2[0]->text());
    if (!found.done()) {
        report(QStringLiteral("材料无法读取："), found.message);
        return;
    }
    // A code not in the catalogue leaves the name and specification as they were.
    if (found.detail) {
        TextBox2[1]->setText(found.detail->name);
        TextBox2[2]->setText(found.detail->spec);
    }
}

void VoucherSearchWindow::setMaterialCode(const QString& text) { TextBox2[0]->setText(text); }
void VoucherSearchWindow::setMaterialName(const QString& text) { TextBox2[1]->setText(text); }
void VoucherSearchWindow::setMaterialSpec(const QString& text) { TextBox2[2]->setText(text); }

void VoucherSearchWindow::Command1_Click(int index)
{
    switch (index) {
    case 0:
        search();
        break;
    case 1:
        closeWindow();
        break;
    default:
        break;
    }
}

void VoucherSearchWindow::Command2_Click() { Pickers::showMaterialPicker(shell_, kind_.materialCaller); }

VoucherConditions VoucherSearchWindow::conditions() const
{
    VoucherConditions c;
    c.kind = shell_.session().VoucherKind;
    if (kind_.supplierByName)
        c.supplierCode = TextBox1->text();
    else if (!TextBox1->text().isEmpty()) // a code that names no supplier sets no condition
        c.supplierCode = ComboBox1[0]->currentText();
    c.invoiceNo = ComboBox1[1]->currentText();
    c.voucherNumber = ComboBox1[2]->currentText();
    if (kind_.chequeCondition)
        c.chequeNo = ComboBox1[3]->currentText();
    c.materialCode = TextBox2[0]->text();
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    return c;
}

void VoucherSearchWindow::search()
{
    const VoucherConditions c = conditions();
    if (kind_.vouchers == VoucherSearchKind::Vouchers::Receipts)
        searchReceipts(c);
    else
        searchReturns(c);
}

namespace {
// A refused range is the user's to mend; a failure leaves both windows as they were.
template <class Found> bool answered(VoucherSearchWindow* window, const Outcome<Found>& found)
{
    if (found.wasRefused())
        Msg::show(window, found.message, MsgIcon::Exclamation);
    else if (found.hasFailed())
        window->report(kSearchFailure, found.message);
    return found.done();
}
} // namespace

void VoucherSearchWindow::searchReceipts(const VoucherConditions& conditions)
{
    const auto found = book_.searchReceipts(conditions);
    if (!answered(this, found))
        return;
    FrmDjcxjg* list = FrmDjcxjg::showList(shell_);
    if (!list)
        return;
    // The receipt list closed itself to open this window, so the rows come under its header; an
    // entry window that has filled it again since keeps its rows above them.
    if (kind_.replacesListedRows)
        list->clearRows();
    for (const FoundReceipt& r : found.detail)
        list->addRow({r.supplierCode, r.systemNumber, r.posted, r.date, r.voucherNumber, r.supplierName, r.invoiceNo,
                      r.chequeNo, r.kind});
    closeWindow();
}

void VoucherSearchWindow::searchReturns(const VoucherConditions& conditions)
{
    const auto found = book_.searchReturns(conditions);
    if (!answered(this, found))
        return;
    FrmDjcxth* list = FrmDjcxth::showList(shell_);
    if (!list)
        return;
    if (kind_.replacesListedRows)
        list->clearRows();
    for (const FoundReturn& r : found.detail)
        list->addRow({r.supplierCode, r.systemNumber, r.posted, r.date, r.receiptNumber.toLongLong(), r.voucherNumber,
                      r.supplierName, r.invoiceNo, r.kind});
    closeWindow();
}

} // namespace morvane
