/*
 * Builds the conditional account query window and runs it. Combo1 starts with no kind chosen.
 * Choosing a kind applies kindControls, which enables the dates, the condition frame and the
 * pickers, and clears every condition box. The supplier, unit and material pickers write names
 * into visible boxes and codes into hidden or disabled ones through the LineEdit*Boxes helpers.
 * Editing or emptying a name keeps those codes consistent. Command1 checks the kind and the date
 * order, then runs AccountQueryBook::run with conditionsFor(kind, boxes()) and hands a successful
 * block to the result sink.
 */
#include "queries/FormTJCXCT.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/ReportDialogParts.h"
#include "queries/AccountQueryBook.h"
#include "queries/QueryDates.h"
#include "registers/PickTarget.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace morvane {

namespace {
// One background shared by the window and all its group boxes.
const QString BackColour = QStringLiteral("background-color: #A5E4E3;"); // &HE3E4A5

// The "…" tool button used by each of the three pickers.
QToolButton* pickButton(QWidget* parent, const QString& name)
{
    auto* b = makeNamed<QToolButton>(parent, name);
    b->setText(QStringLiteral("…"));
    return b;
}
} // namespace

FormTJCXCT::FormTJCXCT(Shell& shell, ResultSink results)
    : WorkWindow(QStringLiteral("FormTJCXCT"), QStringLiteral("账务条件查询"), QStringLiteral("品名查询")), shell_(shell),
      results_(std::move(results))
{
    // Needed so the stylesheet background also paints the window's own area, not only its group
    // boxes.
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("FormTJCXCT, QGroupBox { %1 }").arg(BackColour));

    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("选择帐类"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox::title { color: #C00000; }"));
    placeTwips(Frame1, 120, 60, 2700, 660);
    Combo1 = makeNamed<QComboBox>(Frame1, QStringLiteral("Combo1"));
    Combo1->addItems(accountKindNames());
    // An index of -1 leaves the text empty, so Command1 refuses to run until the user chooses a
    // kind.
    Combo1->setCurrentIndex(-1);
    placeTwips(Combo1, 120, 240, 2460, 300);

    Frame3 = make<QGroupBox>(QStringLiteral("Frame3"), QStringLiteral("选择日期"));
    placeTwips(Frame3, 2940, 60, 3360, 1020);
    const QueryDates dates = makeQueryDates(Frame3, 1080, 2100);
    DTP1 = dates.from;
    DTP2 = dates.to;

    // The condition frame: two columns of four rows. The material boxes stand over its right
    // column but belong to the window, so disabling the frame leaves them usable.
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择条件"));
    placeTwips(Frame2, 120, 1140, 6180, 2040);
    Label8 = makeNamed<QLabel>(Frame2, QStringLiteral("Label8"), QStringLiteral("单据编号"));
    Text7 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text7"));
    auto* label3 = makeNamed<QLabel>(Frame2, QStringLiteral("Label3"), QStringLiteral("供 应 商"));
    Text1 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text1"));
    Command3 = pickButton(Frame2, QStringLiteral("Command3"));
    auto* label4 = makeNamed<QLabel>(Frame2, QStringLiteral("Label4"), QStringLiteral("耗料单位"));
    Text2 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text2"));
    Command4 = pickButton(Frame2, QStringLiteral("Command4"));
    auto* label6 = makeNamed<QLabel>(Frame2, QStringLiteral("Label6"), QStringLiteral("施工部位"));
    Combo3 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo3"));
    auto* label5_1 = makeNamed<QLabel>(Frame2, QStringLiteral("Label5_1"), QStringLiteral("材料编号"));
    auto* label5_0 = makeNamed<QLabel>(Frame2, QStringLiteral("Label5_0"), QStringLiteral("材料名称"));
    auto* label5_2 = makeNamed<QLabel>(Frame2, QStringLiteral("Label5_2"), QStringLiteral("材料规格"));
    Text8 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text8"));
    auto* label7 = makeNamed<QLabel>(Frame2, QStringLiteral("Label7"), QStringLiteral("栋 /楼号"));
    Combo4 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo4"));
    // Editable with NoInsert: the user may type a part or building that is not listed, and it is
    // read through currentText without being added to the list.
    for (QComboBox* box : {Combo3, Combo4}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    // One row per left-column condition: each label sits 60 twips below its box top, boxes sit at
    // 1020 with a width of 1680, and buttons sit at 2700. For example, the supplier row at 720
    // puts its label at 780.
    const struct { QWidget* label; QWidget* box; QWidget* button; int top; } rows[] = {
        {Label8, Text7, nullptr, 300}, {label3, Text1, Command3, 720}, {label4, Text2, Command4, 1140},
        {label6, Combo3, nullptr, 1560},
    };
    for (const auto& row : rows) {
        placeTwips(row.label, 120, row.top + 60);
        placeTwips(row.box, 1020, row.top, 1680, 300);
        if (row.button)
            placeTwips(row.button, 2700, row.top, 300, 300);
    }
    placeTwips(label5_1, 3180, 360);
    placeTwips(label5_0, 3180, 780);
    placeTwips(label5_2, 3180, 1200);
    placeTwips(Text8, 4080, 1140, 1980, 300);
    placeTwips(label7, 3180, 1620);
    placeTwips(Combo4, 4080, 1560, 1980, 300);
    // The specification is never typed; only the material picker fills it.
    Text8->setEnabled(false);

    // These sit in window coordinates, where the frame's origin is at 120,1140. Text6's top of
    // 1440 is frame row 300, beside label5_1 at 360, and Text3 at 4200,1860 is frame 4080,720,
    // beside label5_0.
    Text6 = make<QLineEdit>(QStringLiteral("Text6"));
    Text6->setEnabled(false);
    placeTwips(Text6, 4200, 1440, 1980, 300);
    Text3 = make<QLineEdit>(QStringLiteral("Text3"));
    placeTwips(Text3, 4200, 1860, 1680, 300);
    Command5 = pickButton(this, QStringLiteral("Command5"));
    placeTwips(Command5, 5880, 1860, 300, 300);
    // Every key pressed in the material name box goes through eventFilter.
    Text3->installEventFilter(this);

    // The chosen codes: hidden behind the frame, filled by the pickers, read by the run.
    Text4 = make<QLineEdit>(QStringLiteral("Text4"));
    Text5 = make<QLineEdit>(QStringLiteral("Text5"));
    for (QLineEdit* code : {Text4, Text5}) {
        code->setReadOnly(true);
        code->hide();
    }

    Command1 = makeButton(this, QStringLiteral("查询(&F)"), QStringLiteral("Command1"));
    placeTwips(Command1, 3480, 3300, 1200, 405);
    Command2 = makeButton(this, QStringLiteral("退出(&X)"), QStringLiteral("Command2"));
    placeTwips(Command2, 4920, 3300, 1200, 405);
    // The order matters. Raising the frame puts it over the hidden code boxes, and the three
    // material controls are raised after it so they stay on top of the frame they overlap.
    Frame2->raise();
    Text6->raise();
    Text3->raise();
    Command5->raise();
    placeInTwips(0, 0, 6435, 4290);

    // Emptying a name box empties its code, so each pick writes the name first.
    pickSupplier_ = std::make_unique<LineEditPartyBoxes>(Text4, Text1);
    pickUnit_ = std::make_unique<LineEditPartyBoxes>(Text5, Text2);
    // Emptying the name box empties code and specification, so a pick writes the name first.
    pickMaterial_ = std::make_unique<LineEditMaterialBoxes>(Text6, Text3, Text8, LineEditMaterialBoxes::Order::NameFirst);

    // activated fires only on a user's choice, so the -1 index set in the constructor does not
    // trigger Combo1_Click.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // Emptying a name drops its code; editing it to another text keeps the code.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            Text4->clear();
    });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            Text5->clear();
    });
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The eventFilter clears Text3 on any key, so this also drops the picked code and
        // specification.
        if (t.isEmpty()) {
            Text6->clear();
            Text8->clear();
        }
    });
    connect(Command3, &QToolButton::clicked, this,
            [this] {
                // The picker reports a code and name, and pickSupplier_ writes them into Text4 and
                // Text1 in its own order.
                Pickers::showUnitPicker(shell_, this, PartyTable::Suppliers,
                                        [this](const QString& code, const QString& name) { pickSupplier_->take(code, name); });
            });
    connect(Command4, &QToolButton::clicked, this,
            [this] {
                Pickers::showUnitPicker(shell_, this, PartyTable::Units,
                                        [this](const QString& code, const QString& name) { pickUnit_->take(code, name); });
            });
    connect(Command5, &QToolButton::clicked, this,
            [this] {
                // The material picker closes after a pick, and the reply from placePickedMaterial
                // is returned to it.
                Pickers::showMaterialPicker(
                    shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); },
                    Pickers::AfterPick::Closes);
            });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

FormTJCXCT::~FormTJCXCT() = default;

PickReply FormTJCXCT::placePickedMaterial(const PickedMaterial& m) { return pickMaterial_->take(m); }

void FormTJCXCT::load()
{
    const QDate today = shell_.session().clock.today();
    DTP1->setDate(today.addDays(-10));
    DTP2->setDate(today);
    Pickers::releasePicker(shell_, PickerWindow::Unit);
    AccountQueryBook book(shell_.session());
    // The lists of parts and building numbers are read once per opening; one that cannot be
    // read stays empty.
    Combo3->clear();
    // Each list is cleared first, so reopening does not duplicate entries.
    if (const auto parts = book.constructionParts(); parts.done())
        Combo3->addItems(parts.detail);
    Combo4->clear();
    if (const auto buildings = book.buildingNumbers(); buildings.done())
        Combo4->addItems(buildings.detail);
    // addItems on an editable combo shows the first entry; blanking the edit text stops boxes()
    // from reading that entry as a condition.
    for (QComboBox* box : {Combo3, Combo4})
        box->setEditText(QString());
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        box->clear();
    // Stays disabled until a chosen kind enables it.
    Frame2->setEnabled(false);
}

void FormTJCXCT::Combo1_Click()
{
    // An index of -1 or one with no kind gives nullopt, and the controls stay as they are.
    const std::optional<AccountKind> kind = AccountKind::atIndex(Combo1->currentIndex());
    if (!kind)
        return;
    const KindControls c = kindControls(*kind);
    DTP1->setEnabled(c.dates);
    DTP2->setEnabled(c.dates);
    // When a kind gives no caption, Label8 keeps the previous kind's caption.
    if (c.voucherCaption)
        Label8->setText(*c.voucherCaption);
    Frame2->setEnabled(c.conditionFrame);
    Command3->setEnabled(c.supplier);
    Command4->setEnabled(c.unit);
    // When the kind leaves this unset, the material button keeps its previous enabled state.
    if (c.material)
        Command5->setEnabled(*c.material);
    Combo3->setEnabled(c.partAndBuilding);
    Combo4->setEnabled(c.partAndBuilding);
    // Every choice of a kind drops the voucher number and the chosen supplier, unit and material.
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        box->clear();
}

// The supplier and material go in by code alone, the unit by both name and code. The dates are
// read even when disabled; conditionsFor decides which fields a kind uses.
ConditionBoxes FormTJCXCT::boxes() const
{
    ConditionBoxes b;
    b.from = DTP1->date();
    b.to = DTP2->date();
    b.voucherNumber = Text7->text();
    b.supplierCode = Text4->text();
    b.unitName = Text2->text();
    b.unitCode = Text5->text();
    b.materialCode = Text6->text();
    b.part = Combo3->currentText();
    b.building = Combo4->currentText();
    return b;
}

void FormTJCXCT::Command1_Click()
{
    const std::optional<AccountKind> kind = AccountKind::atIndex(Combo1->currentIndex());
    // Both the empty text and an index with no kind are refused the same way.
    if (Combo1->currentText().isEmpty() || !kind) {
        Msg::show(this, AccountQueryBook::noKindMessage());
        return;
    }
    // Checked for every kind, also those whose dates are disabled.
    if (DTP2->date() < DTP1->date()) {
        Msg::show(this, AccountQueryBook::dateOrderMessage(), MsgIcon::None, MsgButtons::Ok,
                  AccountQueryBook::dateOrderTitle());
        return;
    }
    // run refuses any condition the kind does not take.
    const auto block = AccountQueryBook(shell_.session()).run({*kind, conditionsFor(*kind, boxes())});
    // When told reports a failure, no rows reach the sink.
    if (!told(block, QStringLiteral("账务无法查询：")))
        return;
    if (results_)
        results_(block.detail);
}

bool FormTJCXCT::eventFilter(QObject* watched, QEvent* event)
{
    // A key pressed in the material name box clears the chosen material: a material is set
    // only through the picker.
    if (watched == Text3 && event->type() == QEvent::KeyPress) {
        // This clears even for F1 and Tab, so tabbing out of the box also drops the chosen
        // material.
        Text3->clear();
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the key, so no typed character reaches the box; F1, Tab and
        // Backtab pass on to their normal handling.
        return key != Qt::Key_F1 && key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    // Events of any other watched object go to the base filter.
    return WorkWindow::eventFilter(watched, event);
}

} // namespace morvane
