/*
 * Edits one material of the catalogue in three states: Add fills a proposed code under a category,
 * Browse shows a stored row read-only, and Modify unlocks the fields of a browsed row. Saving
 * reads the fields into a MaterialInput, checks required fields and numbers, then adds or modifies
 * through CatalogueBook and updates the FrmClsz tree and grid when one was given. The hidden Text2
 * carries the parent category code through every state, and the code box is checked against it on
 * leaving the box and again on save. Closing unlocks the catalogue window.
 */
#include "catalogue/FrmCLADD.h"

#include "catalogue/DeleteCode.h"
#include "catalogue/FormTT.h"
#include "catalogue/FrmClsz.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Yellow marks the category and code boxes, cyan the conversion and planned-value boxes.
const QString kYellow = QStringLiteral("QLineEdit { background-color: rgb(255, 255, 225); }");
const QString kCyan = QStringLiteral("QLineEdit { background-color: rgb(225, 255, 255); }");

QString numberText(const QVariant& value, const QString& pattern)
{
    // A null value gives an empty box rather than a formatted zero.
    return value.isNull() ? QString() : formatTo(value.toDouble(), pattern);
}
} // namespace

FrmCLADD::FrmCLADD(Shell& shell, FrmClsz* catalogue, QWidget* parent)
    : WorkWindow(QStringLiteral("FrmCLADD"), QStringLiteral("材料设置"), QStringLiteral("材料设置"), parent),
      shell_(shell), catalogue_(catalogue)
{
    makeControls();
    layOut();
    connectControls();
    placeAtTopLeftOnShow(QSize(twips(8010), twips(6480)));

    // Loaded state: adding, priced at the actual price; the pricing method is chosen only under
    // the moving average.
    Text1[0]->setEnabled(false);
    Option1[1]->setChecked(true);
    // Under FIFO costing the pricing choice is locked at its default, the actual price.
    Frame3->setEnabled(shell_.session().CostingMode != CostingFifo);
    // Modify applies only to a browsed material, so it starts disabled.
    Command1[1]->setEnabled(false);
    // Only a stored material can be deleted.
    Command2->setEnabled(false);
}

void FrmCLADD::makeControls()
{
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("输入材料名称"));
    const char* captions[10] = {"所属类别：", "材料编号：", "材料名称：", "材料规格：", "计量单位：",
                                "换算单位：", "换算系数：", "计划数量：", "计划单价：", "计划金额："};
    for (int i = 0; i < 10; ++i)
        Label1[i] = makeNamed<QLabel>(Frame1, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));
    for (int i = 0; i < 8; ++i) {
        Text1[i] = makeNamed<QLineEdit>(Frame1, QStringLiteral("Text1_%1").arg(i));
        // Each text box goes through eventFilter, which selects its text on focus and checks the
        // code box on leaving it.
        Text1[i]->installEventFilter(this);
        Label1[i]->setBuddy(Text1[i]);
    }
    for (int i = 0; i < 2; ++i) {
        MaskEdBox1[i] = makeNamed<QLineEdit>(Frame1, QStringLiteral("MaskEdBox1_%1").arg(i));
        MaskEdBox1[i]->setAlignment(Qt::AlignRight);
        // MaskEdBox1[0] is the planned price and MaskEdBox1[1] the planned amount.
        Label1[8 + i]->setBuddy(MaskEdBox1[i]);
    }
    // The amount is worked out from price and quantity and never stored.
    MaskEdBox1[1]->setReadOnly(true);
    Text2 = make<QLineEdit>(QStringLiteral("Text2"));
    // Text2 holds the parent code and is never shown; input reads the parent code from it.
    Text2->hide();
    for (QLineEdit* e : {Text1[0], Text1[1]})
        e->setStyleSheet(kYellow);
    for (QLineEdit* e : {Text1[5], Text1[6], Text1[7], MaskEdBox1[0], MaskEdBox1[1]})
        e->setStyleSheet(kCyan);

    Frame3 = makeNamed<QGroupBox>(Frame1, QStringLiteral("Frame3"), QStringLiteral("计价方式"));
    Option1[0] = makeNamed<QRadioButton>(Frame3, QStringLiteral("Option1_0"), QStringLiteral("计划单价"));
    Option1[1] = makeNamed<QRadioButton>(Frame3, QStringLiteral("Option1_1"), QStringLiteral("实际单价"));

    Image1 = makeNamed<PictureLabel>(Frame1, QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("点击图片选择特殊符号"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFixedSize(40, 32);
    // The label shows two sample symbols as text and opens the picker when clicked.
    Image1->setText(QStringLiteral("φ∠"));
    QFont symbols = Image1->font();
    symbols.setPointSize(symbols.pointSize() + 3);
    symbols.setBold(true);
    Image1->setFont(symbols);

    Command1[0] = makeButton(this, QStringLiteral("保 存 (&S)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("修 改 (&G)"), QStringLiteral("Command1_1"));
    Command1[2] = makeButton(this, QStringLiteral("退 出 (&X)"), QStringLiteral("Command1_2"));
    Command2 = makeButton(this, QStringLiteral("删 除 (&D)"), QStringLiteral("Command2"));
}

void FrmCLADD::layOut()
{
    auto* options = new QHBoxLayout(Frame3);
    options->addWidget(Option1[0]);
    options->addStretch();
    options->addWidget(Option1[1]);

    auto* grid = new QGridLayout(Frame1);
    // Each field goes one column to the right of its caption; the name field spans three columns
    // to fill its row.
    auto place = [grid](int row, int column, QLabel* label, QWidget* field, int span = 1) {
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    place(0, 0, Label1[0], Text1[0]);
    place(0, 2, Label1[1], Text1[1]);
    place(1, 0, Label1[2], Text1[2], 3);
    place(2, 0, Label1[3], Text1[3]);
    place(2, 2, Label1[4], Text1[4]);
    place(3, 0, Label1[5], Text1[5]);
    place(3, 2, Label1[6], Text1[6]);
    grid->addWidget(Frame3, 4, 0, 1, 4);
    place(5, 0, Label1[8], MaskEdBox1[0]);
    place(5, 2, Label1[7], Text1[7]);
    place(6, 0, Label1[9], MaskEdBox1[1]);
    grid->addWidget(Image1, 6, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The stretch below the last row keeps the fields packed at the top when the window grows.
    grid->setRowStretch(7, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    buttons->addWidget(Command1[2]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    // Tab starts at the name and the planned price, the fields most often typed, before the
    // category and code.
    QWidget* tabOrder[] = {Text1[2], MaskEdBox1[0], MaskEdBox1[1], Option1[0], Option1[1], Text1[0], Text1[1],
                           Text1[3], Text1[4],       Text1[5],      Text1[6],   Text1[7],   Command1[0], Command1[1],
                           Command1[2], Command2};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void FrmCLADD::connectControls()
{
    for (int i = 0; i < 8; ++i) {
        connect(Text1[i], &QLineEdit::returnPressed, this, [this, i] {
            // Return moves to the next text box only if it is enabled; on the last box, or before
            // a disabled one, focus stays.
            if (i + 1 < 8 && Text1[i + 1]->isEnabled())
                Text1[i + 1]->setFocus();
        });
        // Every text box triggers the amount update, although only the quantity box affects it.
        connect(Text1[i], &QLineEdit::textEdited, this, &FrmCLADD::updatePlannedAmount);
    }
    connect(MaskEdBox1[0], &QLineEdit::textEdited, this, &FrmCLADD::updatePlannedAmount);
    connect(Command1[0], &QPushButton::clicked, this, &FrmCLADD::save);
    connect(Command1[1], &QPushButton::clicked, this, &FrmCLADD::modify);
    connect(Command1[2], &QPushButton::clicked, this, &FrmCLADD::closeWindow);
    connect(Command2, &QPushButton::clicked, this, &FrmCLADD::deleteMaterial);
    connect(Image1, &PictureLabel::clicked, this, &FrmCLADD::pickSymbol);
}

void FrmCLADD::showForAdd(const QString& parentName, const QString& parentCode, const QString& proposedCode, bool focusName)
{
    // The fields are not re-enabled here; they keep whatever state the window was last left in.
    state_ = State::Add;
    Text1[0]->setText(parentName);
    Text1[1]->setText(proposedCode);
    // The parent code goes into the hidden box so the code prefix checks and the save read it.
    Text2->setText(parentCode);
    if (focusName)
        Text1[2]->setFocus();
}

void FrmCLADD::showForBrowse(const CatalogueRow& row, const QString& parentName)
{
    const Session& session = shell_.session();
    Text2->setText(row.SJBH);
    Text1[0]->setText(parentName);
    Text1[1]->setText(row.CLBH);
    Text1[2]->setText(row.CLMC);
    Text1[3]->setText(row.CLGG);
    MaskEdBox1[0]->setText(numberText(row.JHDJ, session.MoneyFormat));
    // The amount is empty only when both price and quantity are null; with one null it counts as
    // 0, so a price of 2.5 and no quantity shows 0 in the money format.
    MaskEdBox1[1]->setText(row.JHDJ.isNull() && row.JHSL.isNull()
                               ? QString()
                               : formatTo(row.JHDJ.toDouble() * row.JHSL.toDouble(), session.MoneyFormat));
    Text1[4]->setText(row.JZDW);
    Text1[5]->setText(row.HSDW);
    Text1[6]->setText(numberText(row.HSXS, QStringLiteral("0.0000")));
    // The planned quantity is shown with the amount pattern, as the catalogue always showed it.
    Text1[7]->setText(numberText(row.JHSL, session.MoneyFormat));
    // A true JJFS checks the planned-price option, false the actual-price option.
    Option1[row.JJFS ? 0 : 1]->setChecked(true);
    // These three texts are compared by input when saving a modification, to tell which numbers
    // were left unchanged.
    shownNumbers_ = {Text1[6]->text(), MaskEdBox1[0]->text(), Text1[7]->text()};

    // All boxes are disabled in Browse, including the category and code.
    for (QLineEdit* e : Text1) {
        e->deselect();
        e->setEnabled(false);
    }
    for (QLineEdit* e : MaskEdBox1)
        e->setEnabled(false);
    for (QRadioButton* o : Option1)
        o->setEnabled(false);
    Command1[1]->setEnabled(true);
    Command1[0]->setEnabled(false);
    Command2->setEnabled(true);
    // The state changes after the fields are filled, so nothing during the filling sees Browse.
    state_ = State::Browse;
    Command1[1]->setFocus();
}

void FrmCLADD::setFieldsEnabled(bool enabled)
{
    // Starts at 2: the category and code stay disabled, so a modification never changes the code.
    for (int i = 2; i < 8; ++i)
        Text1[i]->setEnabled(enabled);
    for (QLineEdit* e : MaskEdBox1)
        e->setEnabled(enabled);
    for (QRadioButton* o : Option1)
        o->setEnabled(enabled);
}

void FrmCLADD::modify()
{
    // Modify is reached only from Browse, since the Modify button is enabled only there.
    state_ = State::Modify;
    setFieldsEnabled(true);
    Text1[2]->setFocus();
    Command1[0]->setEnabled(true);
    Command1[1]->setEnabled(false);
}

MaterialInput FrmCLADD::input() const
{
    MaterialInput in;
    in.code = Text1[1]->text();
    in.parentCode = Text2->text();
    in.name = Text1[2]->text();
    in.grade = Text1[3]->text();
    in.unit = Text1[4]->text();
    in.conversionUnit = Text1[5]->text();
    in.factor = Text1[6]->text();
    in.plannedQuantity = Text1[7]->text();
    in.plannedPrice = MaskEdBox1[0]->text();
    // Planned pricing is true when the first option is checked.
    in.plannedPricing = Option1[0]->isChecked();
    // A shown number left as it was is not read back: the shown text is rounded, the stored value is not.
    if (state_ == State::Modify)
        in.untouched = {in.factor == shownNumbers_[0], in.plannedPrice == shownNumbers_[1],
                        in.plannedQuantity == shownNumbers_[2]};
    return in;
}

// Maps a field named by a failed check to the box that shows it; None and unmapped fields give
// null, and callers then move no focus.
QLineEdit* FrmCLADD::fieldBox(MaterialField field) const
{
    switch (field) {
    case MaterialField::Code: return Text1[1];
    case MaterialField::Name: return Text1[2];
    case MaterialField::Specification: return Text1[3];
    case MaterialField::Unit: return Text1[4];
    case MaterialField::PlannedPrice: return MaskEdBox1[0];
    case MaterialField::Factor: return Text1[6];
    case MaterialField::PlannedQuantity: return Text1[7];
    case MaterialField::None: break;
    }
    return nullptr;
}

void FrmCLADD::clbhzd()
{
    try {
        // The book proposes from the hidden parent code and the code typed so far, so a typed code
        // may be kept rather than replaced.
        const CodeProposal proposal =
            CatalogueBook(shell_.session()).proposeNextMaterialCode(Text2->text(), Text1[1]->text());
        switch (proposal.status) {
        case CodeProposal::Status::Proposed: Text1[1]->setText(proposal.code); break;
        case CodeProposal::Status::Kept: break;
        case CodeProposal::Status::ParentFull:
            // With every child code taken the box is emptied, so a stale code cannot be saved.
            Text1[1]->clear();
            Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
            break;
        }
    } catch (const DbError& e) {
        // A read failure is reported and the code box is left as it was.
        report(QStringLiteral("材料信息读取失败："), e);
    }
}

void FrmCLADD::save()
{
    const MaterialInput in = input();
    // The order is required fields, then readable numbers, then the add or modify steps with their
    // own checks; each refusal shows one message and stops.
    const MaterialFieldCheck fields = CheckMaterialFields(in);
    if (!fields.complete()) {
        // Focus moves only to an enabled box, since a disabled one cannot take it.
        if (QLineEdit* box = fieldBox(fields.focus); box && box->isEnabled())
            box->setFocus();
        Msg::show(this, fields.message, MsgIcon::Exclamation);
        return;
    }
    // A number that does not read is refused before any question is asked.
    if (const MaterialNumbers numbers = readMaterialNumbers(in); !numbers.ok()) {
        if (QLineEdit* box = fieldBox(numbers.field); box && box->isEnabled())
            box->setFocus();
        Msg::show(this, numbers.message, MsgIcon::Exclamation);
        return;
    }
    if (state_ == State::Modify)
        modifyMaterial(in);
    else
        addMaterial(in);
}

bool FrmCLADD::checkCodePrefix()
{
    // Modify and Browse keep a stored code, so only a new code is checked.
    if (state_ != State::Add)
        return true;
    const CodeFit fit = codeFit(Text1[1]->text(), Text2->text());
    // An empty code is told by the required-field check.
    if (fit == CodeFit::Fits || fit == CodeFit::Empty)
        return true;
    // warning_ stops eventFilter from checking again while the message box and the new proposal
    // move focus out of the code box.
    warning_ = true;
    Msg::show(this, codeFitMessage(fit, Text2->text()), MsgIcon::Exclamation);
    // After the refusal a new code is proposed, so the box holds a fitting code or is empty.
    clbhzd();
    warning_ = false;
    Text1[1]->setFocus();
    return false;
}

bool FrmCLADD::confirmSameName(CatalogueBook& book, const MaterialInput& in, const QString& question)
{
    QString category;
    try {
        // The material itself does not count as a namesake.
        category = book.sameNameCategory(in.name, in.grade, in.code);
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
        // A failed lookup returns false, so the save stops without asking.
        return false;
    }
    // No namesake category proceeds without a question; otherwise only a Yes proceeds.
    return category.isEmpty() ||
           Msg::show(this, QStringLiteral("该材料已经在") + category + question, MsgIcon::Exclamation, MsgButtons::YesNo) ==
               MsgAnswer::Yes;
}

void FrmCLADD::addMaterial(const MaterialInput& in)
{
    // The prefix is checked first, so a misplaced code never reaches the book.
    if (!checkCodePrefix())
        return;
    CatalogueBook book(shell_.session());
    const CatalogueOutcome codeCheck = book.checkNewMaterialCode(in);
    if (!codeCheck.done()) {
        Msg::show(this, codeCheck.message, MsgIcon::Exclamation);
        Text1[1]->setFocus();
        return;
    }
    if (!confirmSameName(book, in, QStringLiteral("中存在！你是否添加！")))
        return;
    const CatalogueOutcome outcome = book.addMaterial(in);
    if (!outcome.done()) {
        Msg::show(this, outcome.message, MsgIcon::Exclamation);
        return;
    }
    if (catalogue_) {
        // The new node goes under its parent in the tree, with its name and grade.
        catalogue_->addNode(in.parentCode, in.code, in.name, in.grade);
        catalogue_->refreshGrid();
    }
    // The next code is proposed under the same category, so several materials can be added in a
    // row.
    clbhzd();
    // Category, code and the pricing option are kept; name, grade, unit, conversion, quantity,
    // price and amount are cleared.
    for (int i = 2; i < 8; ++i)
        Text1[i]->clear();
    for (QLineEdit* e : MaskEdBox1)
        e->clear();
    Text1[2]->setFocus();
}

void FrmCLADD::modifyMaterial(const MaterialInput& in)
{
    CatalogueBook book(shell_.session());
    if (!confirmSameName(book, in, QStringLiteral("中存在！你是否添加或修改！")))
        return;
    const CatalogueOutcome outcome = book.modifyMaterial(in);
    if (!outcome.done()) {
        Msg::show(this, outcome.message, MsgIcon::Exclamation);
        return;
    }
    if (catalogue_) {
        // The tree is refreshed whole, since a modified name or grade changes its node's text.
        catalogue_->SX_Click();
        catalogue_->refreshGrid();
    }
    closeWindow();
}

void FrmCLADD::deleteMaterial()
{
    // In Add there is no stored material to delete.
    if (state_ == State::Add)
        return;
    const QString code = Text1[1]->text();
    // deleteCodeAsked shows its own refusals and question; false leaves the window open and the
    // tree untouched.
    if (!deleteCodeAsked(this, shell_.session(), code))
        return;
    if (catalogue_) {
        catalogue_->removeNode(code);
        catalogue_->refreshGrid();
    }
    closeWindow();
}

void FrmCLADD::pickSymbol()
{
    // Symbols are picked only while Save is enabled, that is while adding or modifying.
    if (!Command1[0]->isEnabled())
        return;
    // The box frame marks the image while the picker is open and is removed when it closes.
    Image1->setFrameShape(QFrame::Box);
    // The picker appends to Text1[3], the specification box.
    FormTT picker(Text1[3], this);
    Dialogs::exec(picker);
    Image1->setFrameShape(QFrame::NoFrame);
}

void FrmCLADD::updatePlannedAmount()
{
    // Each box is read with the parsing rule of its own field, so a value that the save would
    // refuse also blanks the amount.
    const TypedNumber price = parseTypedNumber(MaskEdBox1[0]->text(), materialNumberRule(MaterialField::PlannedPrice));
    const TypedNumber qty = parseTypedNumber(Text1[7]->text(), materialNumberRule(MaterialField::PlannedQuantity));
    // While either does not read as a number the amount is unknown and shown empty; an empty
    // field counts as 0.
    MaskEdBox1[1]->setText(price.ok && qty.ok ? formatTo(price.value * qty.value, shell_.session().MoneyFormat) : QString());
}

bool FrmCLADD::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        // Selecting is deferred to the event loop so it happens after the focus change is
        // complete; the hasFocus test skips it if focus has already moved on.
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                box->selectAll();
        });
    }
    // Only a real leave of the enabled code box checks it, and never while a warning is already
    // showing.
    if (watched == Text1[1] && event->type() == QEvent::FocusOut && !warning_ && Text1[1]->isEnabled()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The widget receiving focus tells where the user went; a target outside the dialog skips
        // the check.
        QWidget* next = QApplication::focusWidget();
        // Save checks the code itself, and leaving by Exit needs no warning.
        const bool withinDialog = next && isAncestorOf(next) && next != Command1[0] && next != Command1[2];
        // Focus lost to another window or a popup is not a leave of the box, so no warning is
        // shown.
        if (withinDialog && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkCodePrefix();
    }
    return WorkWindow::eventFilter(watched, event);
}

void FrmCLADD::closeEvent(QCloseEvent* event)
{
    WorkWindow::closeEvent(event);
    // The catalogue is unlocked only when the close is accepted; a refused close leaves it locked.
    if (event->isAccepted() && catalogue_)
        catalogue_->setLocked(false);
}

} // namespace morvane
