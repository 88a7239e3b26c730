#include "common/DateText.h"
#include "search/VoucherSearchWindow.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/DeferredComboBox.h"
#include "platform/MessageBox.h"
#include "registers/PickTarget.h"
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

#include <algorithm>
#include <map>

namespace morvane {

namespace {
using Control = ConditionBox::Control;

const QString kListFailure = QStringLiteral("查询条件的列表无法读取：");
const QString kSearchFailure = QStringLiteral("查询未完成：");
const char* const kMaterialCaptions[3] = {"材料编号", "材料名称", "材料规格"};
constexpr int kBoxHeight = 300;
constexpr int kPickLeft = 6240;
constexpr int kButtonTop = 2700, kButtonHeight = 405;

void refuseTyping(QLineEdit* box, Control control)
{
    if (control == Control::ReadOnlyText)
        box->setReadOnly(true);
    else if (control == Control::DisabledText)
        box->setEnabled(false);
}

QWidget* makeBox(QWidget* parent, const ConditionBox& b)
{
    if (b.control == Control::List || b.control == Control::EditableList) {
        // A list given no source is filled by its window like any drop-down.
        auto* list = makeNamed<DeferredComboBox>(parent, b.name);
        if (b.control == Control::EditableList) {
            // Completes typed text from its list; the text need not be in the list.
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
        }
        list->setCurrentIndex(-1);
        return list;
    }
    auto* text = makeNamed<QLineEdit>(parent, b.name);
    refuseTyping(text, b.control);
    return text;
}

void place(QWidget* label, QWidget* box, const TwipColumn& column, int top, const TwipPlacement& p)
{
    placeTwips(label, column.labelLeft, top + p.labelDown, column.labelWidth, p.labelHeight);
    placeTwips(box, column.boxLeft, top, column.boxWidth, kBoxHeight);
}

void fill(QComboBox* box, const QStringList& items)
{
    box->addItems(items);
    box->setCurrentIndex(-1); // the box starts empty: no condition
}

// A list of a read shared by several boxes, or none when the read failed.
template <class Lists> auto listOf(std::function<const Outcome<Lists>&()> read, QStringList Lists::*list)
{
    return [read = std::move(read), list] { return read().detail.*list; };
}
} // namespace

VoucherSearchWindow::VoucherSearchWindow(Shell& shell, const VoucherSearchKind& kind)
    : WorkWindow(kind.windowName, kind.caption, kind.helpTopic), shell_(shell), kind_(kind),
      book_(shell.session().DbConnection)
{
    makeControls();
    if (kind_.placement)
        placeControls(*kind_.placement);
    else
        layOutInGrid();
    WorkWindow::placeInTwips(0, 0, kind_.widthTwips, kind_.heightTwips);

    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(Command2, &QPushButton::clicked, this, &VoucherSearchWindow::Command2_Click);
    connect(TextBox2[0], &QLineEdit::returnPressed, this, &VoucherSearchWindow::lookUpMaterial);

    pickMaterial_ = std::make_unique<LineEditMaterialBoxes>(TextBox2[0], TextBox2[1], TextBox2[2]);
}

VoucherSearchWindow::~VoucherSearchWindow() = default;

void VoucherSearchWindow::makeControls()
{
    std::map<int, QString> captions;
    for (const ConditionBox& b : kind_.boxes)
        captions[b.label] = b.caption;
    for (int i = 0; i < 3; ++i)
        captions[kind_.materialLabel + i] = QString::fromUtf8(kMaterialCaptions[i]);
    std::fill(std::begin(Label1), std::end(Label1), nullptr);
    for (const auto& [number, caption] : captions)
        Label1[number] = make<QLabel>(QStringLiteral("Label1_%1").arg(number), caption);

    // The controls are made in the order the user tabs through them: a window laid out in
    // twips starts at its dates, the grid ends with them.
    auto makeDates = [this] {
        dateFrame_ = make<QGroupBox>(kind_.dateFrameName, QStringLiteral("查询日期"));
        Label2 = makeNamed<QLabel>(dateFrame_, QStringLiteral("Label2"), QStringLiteral("起始日期"));
        Label3 = makeNamed<QLabel>(dateFrame_, QStringLiteral("Label3"), QStringLiteral("终止日期"));
        DTPicker1 = makeDateBox(dateFrame_, QStringLiteral("DTPicker1"));
        DTPicker2 = makeDateBox(dateFrame_, QStringLiteral("DTPicker2"));
    };
    if (kind_.placement)
        makeDates();
    for (const ConditionBox& b : kind_.boxes)
        boxes_.push_back(makeBox(this, b));
    for (int i = 0; i < 3; ++i)
        TextBox2[i] = make<QLineEdit>(QStringLiteral("TextBox2_%1").arg(i));
    refuseTyping(TextBox2[1], kind_.materialNames);
    refuseTyping(TextBox2[2], kind_.materialNames);
    Command2 = makeButton(this, QStringLiteral("…"), QStringLiteral("Command2"));
    if (!kind_.placement)
        makeDates();

    Command1[0] = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));

    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (!kind_.boxes[i].shown) {
            boxes_[i]->hide();
            Label1[kind_.boxes[i].label]->hide();
        }
}

void VoucherSearchWindow::layOutInGrid()
{
    // Each box on the row of its caption's number; the material's code with the picker button.
    auto* boxes = new QGridLayout;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const int row = kind_.boxes[i].label;
        boxes->addWidget(Label1[row], row, 0);
        boxes->addWidget(boxes_[i], row, 1);
    }
    Command2->setFixedWidth(28);
    auto* material = new QHBoxLayout;
    material->addWidget(TextBox2[0], 1);
    material->addWidget(Command2);
    const int m = kind_.materialLabel;
    boxes->addWidget(Label1[m], m, 0);
    boxes->addLayout(material, m, 1);
    for (int i = 1; i < 3; ++i) {
        boxes->addWidget(Label1[m + i], m + i, 0);
        boxes->addWidget(TextBox2[i], m + i, 1);
    }
    boxes->setColumnStretch(1, 1);

    auto* dates = new QGridLayout(dateFrame_);
    dates->addWidget(Label2, 0, 0);
    dates->addWidget(DTPicker1, 0, 1);
    dates->addWidget(Label3, 1, 0);
    dates->addWidget(DTPicker2, 1, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(dateFrame_);
    side->addStretch(1);
    top->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
}

void VoucherSearchWindow::placeControls(const TwipPlacement& p)
{
    // The dates along the top; below them the conditions on the left, one row per caption
    // number from the first, and the material on the right; the buttons at the bottom right.
    placeTwips(dateFrame_, 120, 60, 6480, p.frameHeight);
    place(Label2, DTPicker1, p.fromDate, p.dateTop, p);
    place(Label3, DTPicker2, p.toDate, p.dateTop, p);
    int first = kind_.materialLabel;
    for (const ConditionBox& b : kind_.boxes)
        first = std::min(first, b.label);
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const int label = kind_.boxes[i].label;
        place(Label1[label], boxes_[i], p.conditions, p.firstTop + (label - first) * p.rowStep, p);
    }
    for (int i = 0; i < 3; ++i)
        place(Label1[kind_.materialLabel + i], TextBox2[i], p.material, p.firstTop + i * p.rowStep, p);
    placeTwips(Command2, kPickLeft, p.firstTop, kBoxHeight, kBoxHeight);
    placeTwips(Command1[0], p.searchLeft, kButtonTop, p.buttonWidth, kButtonHeight);
    placeTwips(Command1[1], p.closeLeft, kButtonTop, p.buttonWidth, kButtonHeight);
}

QWidget* VoucherSearchWindow::boxNamed(const QString& name) const
{
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        if (kind_.boxes[i].name == name)
            return boxes_[i];
    Q_ASSERT_X(false, "VoucherSearchWindow::box", "the kind has no such box");
    return nullptr;
}

void VoucherSearchWindow::load()
{
    const QDate today = shell_.session().clock.today();
    DTPicker2->setDate(today);
    const Outcome<QDate> start = book_.defaultStart(today);
    DTPicker1->setDate(start.done() ? start.detail : firstOfMonth(today));
    fillLists(start);
}

void VoucherSearchWindow::lookUpMaterial()
{
    const auto found = book_.material(TextBox2[0]->text());
    if (!found.done()) {
        if (!kind_.quietLookUp)
            report(QStringLiteral("材料无法读取："), found.message);
        return;
    }
    // A code not in the catalogue leaves the name and specification as they were.
    if (found.detail) {
        TextBox2[1]->setText(found.detail->name);
        TextBox2[2]->setText(found.detail->spec);
    }
}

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

void VoucherSearchWindow::Command2_Click()
{
    // A pick closes the list, except for the unit return condition, which keeps it open.
    Pickers::showMaterialPicker(
        shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); },
        kind_.pickerStaysOpen ? Pickers::AfterPick::StaysOpen : Pickers::AfterPick::Closes);
}

PickReply VoucherSearchWindow::placePickedMaterial(const PickedMaterial& m) { return pickMaterial_->take(m); }

SupplierVoucherSearch::SupplierVoucherSearch(Shell& shell, const VoucherSearchKind& kind,
                                             std::optional<ledger::Kind> voucherKind)
    : VoucherSearchWindow(shell, kind), voucherKind_(voucherKind)
{
    Frame2 = dateFrame();
    TextBox1 = box<QLineEdit>(QStringLiteral("TextBox1"));
    for (int i = 0; i < 4; ++i)
        ComboBox1[i] = box<DeferredComboBox>(QStringLiteral("ComboBox1_%1").arg(i));
    connect(ComboBox1[0], &QComboBox::currentTextChanged, this, &SupplierVoucherSearch::supplierChanged);
    load();
}

void SupplierVoucherSearch::reopened(const WindowArgs& args)
{
    // The lists stay those filled at the opening; the search follows the new kind.
    if (args.voucherKind)
        voucherKind_ = args.voucherKind;
}

void SupplierVoucherSearch::fillLists(const Outcome<QDate>& start)
{
    // The lists follow the kind of the window that opened the result list, the kind it had at
    // the opening. The numbers, and the suppliers that have receipts, are read when a list is
    // first opened or typed into: on big books the numbers are tens of thousands.
    const std::optional<ledger::Kind> voucherKind = voucherKind_;
    QString failure = start.done() ? QString() : start.message;
    if (receipts()) {
        ComboBox1[0]->setItemSource([this, voucherKind] {
            const auto suppliers = book().receiptSuppliers(voucherKind);
            if (!suppliers.done())
                report(kListFailure, suppliers.message);
            std::vector<DeferredComboBox::Item> items;
            for (const SupplierChoice& s : suppliers.detail)
                items.push_back({s.name, s.code});
            return items;
        });
    } else {
        const Outcome<QStringList> codes = book().supplierCodes();
        fill(ComboBox1[0], codes.detail);
        if (!codes.done())
            failure = codes.message;
    }

    const std::function<const Outcome<OfferedNumbers>&()> numbers =
        sharedRead<Outcome<OfferedNumbers>>([this, voucherKind, receipts = receipts()] {
            auto read = receipts ? book().receiptNumbers(voucherKind) : book().returnNumbers();
            if (!read.done())
                report(kListFailure, read.message);
            return read;
        });
    ComboBox1[1]->setSource(listOf(numbers, &OfferedNumbers::invoiceNumbers));
    ComboBox1[2]->setSource(listOf(numbers, &OfferedNumbers::voucherNumbers));
    if (receipts()) // returns have no cheque
        ComboBox1[3]->setSource(listOf(numbers, &OfferedNumbers::chequeNumbers));

    // The window stays usable with what could be read; the user learns what could not.
    if (!failure.isEmpty())
        report(kListFailure, failure);
}

void SupplierVoucherSearch::supplierChanged()
{
    DeferredComboBox* box = ComboBox1[0];
    const QString text = box->currentText();
    if (text.isEmpty()) {
        TextBox1->clear();
        return;
    }
    if (receipts()) {
        // The code of the listed name chosen or completed. A name not in the list is kept as
        // the condition: the search then finds no voucher rather than every supplier's.
        box->ensureLoaded();
        int i = box->currentIndex();
        if (i < 0 || box->itemText(i) != text)
            i = box->findText(text, Qt::MatchFixedString);
        TextBox1->setText(i >= 0 ? box->itemData(i).toString() : text);
        return;
    }
    const Outcome<QString> name = book().supplierName(text);
    if (!name.done()) {
        TextBox1->clear();
        report(kListFailure, name.message);
        return;
    }
    TextBox1->setText(name.detail);
}

VoucherConditions SupplierVoucherSearch::conditions() const
{
    VoucherConditions c;
    c.kind = voucherKind_;
    if (receipts())
        c.supplierCode = TextBox1->text();
    else if (!TextBox1->text().isEmpty()) // a code that names no supplier sets no condition
        c.supplierCode = ComboBox1[0]->currentText();
    c.invoiceNo = ComboBox1[1]->currentText();
    c.voucherNumber = ComboBox1[2]->currentText();
    if (receipts())
        c.chequeNo = ComboBox1[3]->currentText();
    c.materialCode = TextBox2[0]->text();
    c.from = DTPicker1->date();
    c.to = DTPicker2->date();
    return c;
}

void SupplierVoucherSearch::search()
{
    const VoucherConditions c = conditions();
    if (receipts())
        searchReceipts(c);
    else
        searchReturns(c);
}

void SupplierVoucherSearch::searchReceipts(const VoucherConditions& conditions)
{
    // A refused range is the user's to mend; a failure leaves both windows as they were.
    const auto found = book().searchReceipts(conditions);
    if (!told(found, kSearchFailure))
        return;
    FrmDjcxjg* list = FrmDjcxjg::showList(shell(), voucherKind_);
    if (!list)
        return;
    // The receipt list closed itself to open this window, so the rows come under its header; an
    // entry window that has filled it again since keeps its rows above them.
    std::vector<VoucherListRow> rows;
    for (const FoundReceipt& r : found.detail)
        rows.push_back({r.supplierCode, r.systemNumber, r.posted, r.date, r.voucherNumber, r.supplierName, r.invoiceNo,
                        r.chequeNo, r.kind});
    list->addRows(rows);
    closeWindow();
}

void SupplierVoucherSearch::searchReturns(const VoucherConditions& conditions)
{
    const auto found = book().searchReturns(conditions);
    if (!told(found, kSearchFailure))
        return;
    FrmDjcxth* list = FrmDjcxth::showList(shell(), voucherKind_);
    if (!list)
        return;
    // The return list stayed open beside this window: the search replaces its rows.
    list->clearRows();
    std::vector<ReturnListRow> rows;
    for (const FoundReturn& r : found.detail)
        rows.push_back({r.supplierCode, r.systemNumber, r.posted, r.date, r.receiptNumber.toLongLong(), r.voucherNumber,
                        r.supplierName, r.invoiceNo, r.kind});
    list->addRows(rows);
    closeWindow();
}

} // namespace morvane
