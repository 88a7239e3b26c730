/*
 * Supplier register window. The constructor creates the controls, lays them out, connects them and
 * calls Form_Load, which blanks and colours every box, enters Browse and refills the list. A
 * RecordEditor driven by kSupplierStates decides which boxes and buttons are enabled in each
 * state, and enter applies that choice. Picking a list item loads one supplier into the boxes
 * (Shown). Add and Modify open the boxes, and Save dispatches on the last entry state. Every
 * SupplierBook outcome passes through told, and a successful change reloads the window through
 * Form_Load. Database errors thrown by SupplierBook are caught and reported in the window.
 */
#include "registers/FormGYSSZ.h"

#include "common/FailureText.h"

#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/FormParts.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QString kNotice = QStringLiteral("提示窗口");

// Boxes by index: label and column, the index order being the order Enter moves through.
const char* const kLabels[13] = {"编    号", "名    称", "初始欠款", "注册编号", "开户银行", "联系电话", "邮政编码",
                                 "法人代表", "主供产品", "银行帐号", "注册地点", "单位地址", "备    注"};
// Box indices match kLabels and the Text1 array. Enter moves from box i to box i + 1, so the enum
// order is also the entry order.
enum Box { BH, MC, CSQK, ZCBH, KHYH, LXDH, YZBM, FR, ZGCP, KHZH, ZCDD, DZ, BZ };

using State = RecordEditor::State;
using Control = RecordEditor::Control;
using enum RecordEditor::Enable;
// Boxes, 增加, 修改, 删除, 保存.
constexpr RecordEditor::Table kSupplierStates{{
    {Off, On, Off, Off, Off}, // Browse
    {Off, Off, On, On, Keep}, // Shown
    {On, On, Off, Off, On},   // NewEntry
    {On, Off, On, Off, On},   // Modify
}};
} // namespace

// Form_Load paints every box in this colour. Add uses the window's own base colour, and Modify
// uses white.
QColor FormGYSSZ::closedColour() { return QColor(128, 255, 255); }
QColor FormGYSSZ::modifyColour() { return QColor(Qt::white); }

FormGYSSZ::FormGYSSZ(Shell& shell, QWidget* parent)
    : WorkWindow(QStringLiteral("FormGYSSZ"), QStringLiteral("供应商操作"), QStringLiteral("供应商设置"), parent),
      shell_(shell), session_(shell.session()), editor_(kSupplierStates)
{
    // The controls must exist before layOut and connectControls use them. Form_Load comes last
    // because it fills and enables them.
    fitFrameOnShow();
    makeControls();
    layOut();
    connectControls();
    Form_Load();
}

void FormGYSSZ::makeControls()
{
    List1 = make<QTreeWidget>(QStringLiteral("List1"));
    List1->setColumnCount(2);
    List1->setHeaderHidden(true);
    List1->setRootIsDecorated(false);
    List1->setColumnWidth(0, 40); // 30 points
    List1->setColumnWidth(1, 133); // 100 points

    for (int i = 0; i < 13; ++i) {
        QWidget* box;
        const QString name = QStringLiteral("Text1_%1").arg(i);
        // Only the one-line boxes get the Enter filter; the remark box is a MemoEdit and is left
        // unfiltered.
        if (i == BZ) {
            auto* memo = make<MemoEdit>(name);
            memo->setFixedHeight(54);
            box = memo;
        } else {
            box = make<QLineEdit>(name);
            box->installEventFilter(this);
        }
        SelectAllOnFocus::install(box);
        Text1[i] = box;
    }
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("供应商资料"));
    // Frame3 sits inside Frame1 and holds code, name and initial debt in a borderless grid.
    Frame3 = makeNamed<QWidget>(Frame1, QStringLiteral("Frame3"));
    Frame2 = make<QWidget>(QStringLiteral("Frame2"));

    Command1 = makeButton(this, QStringLiteral("增加(&A)"), QStringLiteral("Command1"));
    Command3 = makeButton(this, QStringLiteral("修改(&G)"), QStringLiteral("Command3"));
    Command2 = makeButton(this, QStringLiteral("删除(&D)"), QStringLiteral("Command2"));
    Command4 = makeButton(this, QStringLiteral("取消(&Q)"), QStringLiteral("Command4"));
    Command7 = makeButton(this, QStringLiteral("打印(&P)"), QStringLiteral("Command7"));
    Command6 = makeButton(this, QStringLiteral("保存(&S)"), QStringLiteral("Command6"));
    Command5 = makeButton(this, QStringLiteral("退出(&X)"), QStringLiteral("Command5"));
}

void FormGYSSZ::layOut()
{
    auto label = [this](int i) { return new QLabel(QString::fromUtf8(kLabels[i]), this); };
    // Frame1 holds code, name and debt beside phone, postcode and legal representative. Below them
    // come registration number and main products, then bank and account, each spanning three
    // columns. Frame2 holds place, address and remark.
    auto* f3 = new QGridLayout(Frame3);
    f3->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (int i : {BH, MC, CSQK}) {
        f3->addWidget(label(i), row, 0);
        f3->addWidget(Text1[i], row++, 1);
    }
    auto* beside = new QGridLayout;
    row = 0;
    for (int i : {LXDH, YZBM, FR}) {
        beside->addWidget(label(i), row, 0);
        beside->addWidget(Text1[i], row++, 1);
    }
    auto* below = new QGridLayout;
    below->addWidget(label(ZCBH), 0, 0);
    below->addWidget(Text1[ZCBH], 0, 1);
    below->addWidget(label(ZGCP), 0, 2);
    below->addWidget(Text1[ZGCP], 0, 3);
    below->addWidget(label(KHYH), 1, 0);
    below->addWidget(Text1[KHYH], 1, 1, 1, 3);
    below->addWidget(label(KHZH), 2, 0);
    below->addWidget(Text1[KHZH], 2, 1, 1, 3);
    auto* upper = new QHBoxLayout;
    upper->addWidget(Frame3);
    upper->addLayout(beside);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addLayout(upper);
    f1->addLayout(below);

    auto* f2 = new QGridLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    row = 0;
    for (int i : {ZCDD, DZ, BZ}) {
        auto* l = label(i);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        f2->addWidget(l, row, 0);
        f2->addWidget(Text1[i], row++, 1);
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command3, Command2, Command4, Command7, Command6, Command5})
        buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame1);
    right->addWidget(Frame2);
    auto* top = new QHBoxLayout;
    // The list takes two parts of the width and the boxes five.
    top->addWidget(List1, 2);
    top->addLayout(right, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void FormGYSSZ::connectControls()
{
    connect(Command1, &QPushButton::clicked, this, &FormGYSSZ::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormGYSSZ::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormGYSSZ::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &FormGYSSZ::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &FormGYSSZ::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &FormGYSSZ::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &FormGYSSZ::Command7_Click);
    // A click reloads the clicked supplier even when it is already current. Keyboard moves arrive
    // through currentItemChanged, which is ignored while fillList rebuilds the list, so clearing
    // or refilling the list loads nothing.
    connect(List1, &QTreeWidget::itemClicked, this, [this] { List1_Click(); });
    connect(List1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !listing_)
            List1_Click();
    });
}

bool FormGYSSZ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The loop stops at 12 because the remark, the last box, has no next box. For example,
            // Enter in the name box (1) moves to initial debt (2).
            for (int i = 0; i < 12; ++i) {
                if (Text1[i] == watched) {
                    if (Text1[i + 1]->isEnabled())
                        Text1[i + 1]->setFocus(Qt::TabFocusReason);
                    // Enter is consumed even when the next box is disabled, in which case the
                    // focus stays where it is.
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormGYSSZ::colourBox(QWidget* box, const QColor& colour)
{
    // The base colour is set for every palette group so that disabled boxes show it too.
    QPalette p = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    box->setPalette(p);
}

void FormGYSSZ::enter(RecordEditor::State state)
{
    editor_.enter(state);
    // The code box stays disabled in every state, whatever the table says, which is why the loop
    // starts at 1.
    Text1[BH]->setEnabled(false); // the code is proposed, never typed
    for (int i = 1; i < 13; ++i)
        Text1[i]->setEnabled(editor_.enabled(Control::Boxes));
    Command1->setEnabled(editor_.enabled(Control::Add));
    Command3->setEnabled(editor_.enabled(Control::Modify));
    Command2->setEnabled(editor_.enabled(Control::Delete));
    Command6->setEnabled(editor_.enabled(Control::Save));
}

void FormGYSSZ::Form_Load()
{
    for (QWidget* box : Text1) {
        setBoxText(box, QString());
        colourBox(box, closedColour());
    }
    enter(State::Browse);
    // Print depends only on report export; enter never touches Print, Cancel or Exit.
    Command7->setEnabled(shell_.hasReportExport());
    fillList();
}

void FormGYSSZ::fillList()
{
    // This flag mutes the currentItemChanged handler while the list is cleared and refilled.
    listing_ = true;
    List1->clear();
    try {
        for (const SupplierEntry& s : SupplierBook(session_.DbConnection, session_.MoneyFormat).list())
            new QTreeWidgetItem(List1, QStringList{s.code, s.name});
    } catch (const DbError& e) {
        report(QStringLiteral("供应商无法读取："), e);
    }
    listing_ = false;
}

void FormGYSSZ::List1_Click()
{
    QTreeWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    std::optional<Supplier> s;
    try {
        s = SupplierBook(session_.DbConnection, session_.MoneyFormat).find(item->text(0));
    } catch (const DbError& e) {
        report(QStringLiteral("供应商无法读取："), e);
        return;
    }
    // When no supplier matches the code, the boxes and state are left as they were.
    if (!s)
        return;
    // The initial debt shows blank when the supplier has none set.
    const QString values[13] = {s->code,
                                s->name,
                                s->amountOwedSet ? formatTo(s->amountOwed, session_.MoneyFormat) : QString(),
                                s->registrationNo,
                                s->bank,
                                s->phone,
                                s->postcode,
                                s->legalRepresentative,
                                s->mainProducts,
                                s->bankAccount,
                                s->registeredPlace,
                                s->address,
                                s->remark};
    for (int i = 0; i < 13; ++i)
        setBoxText(Text1[i], values[i]);
    enter(State::Shown);
}

void FormGYSSZ::Command1_Click()
{
    // Boxes 1 to 12 are cleared and take the window's base colour; the code box keeps the closed
    // colour.
    for (int i = 1; i < 13; ++i) {
        setBoxText(Text1[i], QString());
        colourBox(Text1[i], palette().color(QPalette::Active, QPalette::Base));
    }
    enter(State::NewEntry);
    try {
        // If the next code cannot be found, the code box stays blank and the window still remains
        // in NewEntry.
        setBoxText(Text1[BH], SupplierBook(session_.DbConnection, session_.MoneyFormat).nextCode());
    } catch (const DbError& e) {
        report(QStringLiteral("供应商编号无法确定："), e);
    }
    Text1[MC]->setFocus();
}

void FormGYSSZ::Command3_Click()
{
    // Modify keeps the shown values and only recolours and opens the boxes.
    for (int i = 1; i < 13; ++i)
        colourBox(Text1[i], modifyColour());
    enter(State::Modify);
}

Supplier FormGYSSZ::supplierInBoxes() const
{
    Supplier s;
    s.code = boxText(Text1[BH]);
    s.name = boxText(Text1[MC]);
    s.amountOwed = SupplierBook::amountFromText(boxText(Text1[CSQK]), session_.MoneyFormat);
    // This is marked as set even when the debt box is empty; amountFromText decides what an empty
    // text becomes.
    s.amountOwedSet = true;
    s.registrationNo = boxText(Text1[ZCBH]);
    s.bank = boxText(Text1[KHYH]);
    s.phone = boxText(Text1[LXDH]);
    s.postcode = boxText(Text1[YZBM]);
    s.legalRepresentative = boxText(Text1[FR]);
    s.mainProducts = boxText(Text1[ZGCP]);
    s.bankAccount = boxText(Text1[KHZH]);
    s.registeredPlace = boxText(Text1[ZCDD]);
    s.address = boxText(Text1[DZ]);
    s.remark = boxText(Text1[BZ]);
    return s;
}

void FormGYSSZ::Command6_Click()
{
    // Save acts only when the last entered state is NewEntry or Modify; in any other state it does
    // nothing.
    if (editor_.lastEntry() == State::NewEntry)
        saveNew();
    else if (editor_.lastEntry() == State::Modify)
        saveModification();
}

bool FormGYSSZ::told(const SupplierOutcome& outcome)
{
    // A true result means the save or delete stops here, and the boxes keep what was typed.
    if (outcome.hasFailed()) {
        // The entry stays as typed; the next code is proposed only after a save went through.
        // The database refusing a repeated value keeps the window's own words; any other
        // failure says what it was.
        if (outcome.message == failureText(FailureCause::Duplicate))
            Msg::show(this, QStringLiteral("发生错误----名称或编号重复！！！\n请重新输入！！！"), MsgIcon::None, MsgButtons::Ok,
                      kNotice);
        else
            report(QStringLiteral("供应商没有保存："), outcome.message);
        return true;
    }
    // A refusal shows the book's message and moves the focus to the name or debt box when the
    // refusal names that field.
    if (outcome.wasRefused()) {
        Msg::show(this, outcome.message, MsgIcon::None, MsgButtons::Ok, kNotice);
        if (outcome.detail == SupplierField::Name)
            Text1[MC]->setFocus();
        else if (outcome.detail == SupplierField::Amount)
            Text1[CSQK]->setFocus();
        return true;
    }
    return false;
}

void FormGYSSZ::saveNew()
{
    SupplierBook book(session_.DbConnection, session_.MoneyFormat);
    const Supplier s = supplierInBoxes();
    try {
        // The check runs before the debt question, so the question is asked only for an entry the
        // book accepts.
        if (told(book.checkNew(s)))
            return;
    } catch (const DbError& e) {
        report(QStringLiteral("供应商没有保存："), e);
        return;
    }
    // With the debt box empty, Yes returns to that box without saving; No saves with the debt left
    // empty.
    if (boxText(Text1[CSQK]).isEmpty() &&
        Msg::show(this, QStringLiteral("是否输入供应商初始欠款！！"), MsgIcon::Exclamation, MsgButtons::YesNo) ==
            MsgAnswer::Yes) {
        Text1[CSQK]->setFocus();
        return;
    }
    if (told(book.insert(s)))
        return;
    // Form_Load refreshes the list and returns to Browse. Command1_Click then opens the next new
    // entry with the next code already proposed.
    Form_Load();
    Command1_Click();
}

void FormGYSSZ::saveModification()
{
    if (told(SupplierBook(session_.DbConnection, session_.MoneyFormat).update(supplierInBoxes())))
        return;
    // After a successful change the window reloads into Browse with blank boxes.
    Form_Load();
}

void FormGYSSZ::Command2_Click()
{
    const QString code = boxText(Text1[BH]);
    // A blank code means no supplier is shown, as after Form_Load.
    if (code.isEmpty()) {
        Msg::show(this, QStringLiteral("请选中记录！"), MsgIcon::Exclamation);
        return;
    }
    if (Msg::show(this, QStringLiteral("你确实要删除这个供应商吗？"), MsgIcon::None, MsgButtons::YesNo,
                  QStringLiteral("提示窗口！！！")) != MsgAnswer::Yes)
        return;
    const SupplierOutcome removed = SupplierBook(session_.DbConnection, session_.MoneyFormat).remove(code);
    if (removed.hasFailed()) {
        report(QStringLiteral("供应商没有删除："), removed.message);
        return;
    }
    if (removed.wasRefused()) {
        Msg::show(this, removed.message, MsgIcon::None, MsgButtons::Ok, kNotice);
        return;
    }
    Form_Load();
}

// Cancel discards any typing by reloading the whole window.
void FormGYSSZ::Command4_Click() { Form_Load(); }

void FormGYSSZ::Command5_Click() { closeWindow(); }

void FormGYSSZ::Command7_Click()
{
    if (shell_.hasReportExport())
        shell_.exportReport(this, ReportRequest(QStringLiteral("GYS"), 6, 2, 1));
}

} // namespace morvane
