/*
 * Edits the consuming units through a list of units, boxes for one unit's code, name, address,
 * contact, phone and remark, and a row of buttons. A RecordEditor built from the kUnitStates table
 * decides which boxes and buttons are enabled in each state; enter() applies that and switches the
 * first button between add and save. Clicking an entry loads its unit into the boxes (Shown), and
 * 增加 or 修改 move to NewEntry or Modify. The same first button then saves through UnitBook, and
 * Form_Load returns everything to Browse with a refilled list.
 */
#include "registers/FrmLldw.h"

#include "common/Database.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/FormParts.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
const QString kAdd = QStringLiteral("增加(&A)");
const QString kSave = QStringLiteral("保存(&S)");
// The data role that stores each entry's unit code; List1_Click reads it back.
constexpr int CodeRole = Qt::UserRole + 1;

using State = RecordEditor::State;
using Control = RecordEditor::Control;
using enum RecordEditor::Enable;
// Boxes, 增加/保存 (one button), 修改, 删除, and no separate save button.
constexpr RecordEditor::Table kUnitStates{{
    {Off, On, Off, Off, Off}, // Browse
    {Off, Off, On, On, Off},  // Shown
    {On, On, Off, Off, Off},  // NewEntry
    {On, On, Off, Off, Off},  // Modify
}};
} // namespace

// kUnitStates rows follow Browse, Shown, NewEntry, Modify. For example, Shown enables only 修改 and
// 删除, while both entering states enable the boxes and the add/save button.
FrmLldw::FrmLldw(Shell& shell, QWidget* parent)
    : WorkWindow(QStringLiteral("FrmLldw"), QStringLiteral("耗料单位设置"), QStringLiteral("耗料单位设置"), parent),
      shell_(shell), session_(shell.session()), editor_(kUnitStates)
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    List1 = new QListWidget(Frame2);
    List1->setObjectName(QStringLiteral("List1"));
    auto* listLayout = new QVBoxLayout(Frame2);
    listLayout->addWidget(List1);

    Frame3 = new QGroupBox(QStringLiteral("耗料单位资料"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // Boxes 0 and 1 sit in Frame3; boxes 2 to 5 are parented to the window and laid out below the
    // frame. Box 5 is the remark, limited to UnitBook::RemarkLength.
    for (int i = 0; i < 6; ++i) {
        QWidget* box;
        if (i == 5) {
            auto* memo = new MemoEdit(this);
            memo->setMaxLength(UnitBook::RemarkLength);
            memo->setFixedHeight(60);
            box = memo;
        } else {
            box = new QLineEdit(i < 2 ? static_cast<QWidget*>(Frame3) : this);
        }
        box->setObjectName(QStringLiteral("TextBox1_%1").arg(i));
        SelectAllOnFocus::install(box);
        TextBox1[i] = box;
    }
    static const char* const labels[6] = {"编  号：", "名  称：", "地  址：", "联系人：", "电  话：", "备  注："};
    auto* frameLayout = new QGridLayout(Frame3);
    for (int i = 0; i < 2; ++i) {
        frameLayout->addWidget(new QLabel(QString::fromUtf8(labels[i]), Frame3), i, 0);
        frameLayout->addWidget(TextBox1[i], i, 1);
    }
    auto* details = new QGridLayout;
    for (int i = 2; i < 6; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        details->addWidget(label, i - 2, 0);
        details->addWidget(TextBox1[i], i - 2, 1);
    }
    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addLayout(details);
    right->addStretch();

    static const char* const captions[6] = {"增加(&A)", "修改(&G)", "删除(&D)", "打印(&P)", "退出(&X)", "取消(&Q)"};
    for (int i = 0; i < 6; ++i) {
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    auto* buttons = new QHBoxLayout;
    // 取消 (index 5) follows 删除, and 打印 and 退出 stand apart after a gap.
    for (int i : {0, 1, 2, 5})
        buttons->addWidget(Command1[i]);
    buttons->addSpacing(24);
    buttons->addWidget(Command1[3]);
    buttons->addWidget(Command1[4]);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame2, 2);
    top->addLayout(right, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // Changing the current entry also loads it, except while fillList rebuilds the list, which
    // changes the current item as it clears and adds entries.
    connect(List1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !listing_)
            List1_Click();
    });

    placeInTwips(0, 0, 7095, 5955);
    Form_Load();
}

void FrmLldw::enter(RecordEditor::State state)
{
    editor_.enter(state);
    TextBox1[0]->setEnabled(false); // the code is proposed, never typed
    for (int i = 1; i < 6; ++i)
        TextBox1[i]->setEnabled(editor_.enabled(Control::Boxes));
    Command1[0]->setEnabled(editor_.enabled(Control::Add));
    Command1[1]->setEnabled(editor_.enabled(Control::Modify));
    Command1[2]->setEnabled(editor_.enabled(Control::Delete));
    // A shown unit leaves the caption as it was.
    if (state == State::Browse)
        Command1[0]->setText(kAdd);
    else if (editor_.entering())
        Command1[0]->setText(kSave);
}

void FrmLldw::Form_Load()
{
    // Printing is available only when the shell has report export.
    Command1[3]->setEnabled(shell_.hasReportExport());
    for (QWidget* box : TextBox1)
        setBoxText(box, QString());
    enter(State::Browse);
    fillList();
}

void FrmLldw::fillList()
{
    // listing_ keeps List1_Click from running during the rebuild, so a refill during an entry does
    // not switch the editor to Shown.
    listing_ = true;
    List1->clear();
    try {
        for (const UnitEntry& u : UnitBook(session_.DbConnection).list()) {
            // Entries read as the code, two spaces, then the name; the code is also stored under
            // CodeRole.
            auto* item = new QListWidgetItem(u.code + QStringLiteral("  ") + u.name, List1);
            item->setData(CodeRole, u.code);
        }
    } catch (const DbError& e) {
        // On a read error, the list keeps the entries added before the error.
        report(QStringLiteral("耗料单位无法读取："), e);
    }
    listing_ = false;
}

void FrmLldw::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    // The entry carries its unit's code, so it finds its unit whatever the order.
    std::optional<Unit> unit;
    try {
        unit = UnitBook(session_.DbConnection).find(item->data(CodeRole).toString());
    } catch (const DbError& e) {
        report(QStringLiteral("耗料单位无法读取："), e);
        return;
    }
    // A code no longer in the register leaves the boxes as they were.
    if (!unit)
        return;
    const QString values[6] = {unit->code, unit->name, unit->address, unit->contact, unit->phone, unit->remark};
    for (int i = 0; i < 6; ++i)
        setBoxText(TextBox1[i], values[i]);
    enter(State::Shown);
}

void FrmLldw::Command1_Click(int index)
{
    switch (index) {
    case 0:
        // The first button saves while a new entry or a modification is open, and otherwise starts
        // a new entry.
        if (editor_.entering())
            saveUnit();
        else
            addUnit();
        return;
    case 1: modifyUnit(); return;
    case 2: deleteUnit(); return;
    case 3:
        if (shell_.hasReportExport())
            shell_.exportReport(this, ReportRequest(QStringLiteral("LLDW"), 5, 3, 1));
        return;
    case 4: closeWindow(); return;
    // 取消 discards the entry by reloading the form.
    case 5: Form_Load(); return;
    default: return;
    }
}

void FrmLldw::proposeCode()
{
    // On an error, the code box keeps whatever it held before.
    try {
        setBoxText(TextBox1[0], UnitBook(session_.DbConnection).nextCode());
    } catch (const DbError& e) {
        report(QStringLiteral("单位编号无法确定："), e);
    }
}

void FrmLldw::addUnit()
{
    enter(State::NewEntry);
    TextBox1[1]->setFocus();
    proposeCode();
}

void FrmLldw::modifyUnit()
{
    enter(State::Modify);
    TextBox1[1]->setFocus();
}

Unit FrmLldw::unitInBoxes() const
{
    return Unit{boxText(TextBox1[0]), boxText(TextBox1[1]), boxText(TextBox1[2]),
                boxText(TextBox1[3]), boxText(TextBox1[4]), boxText(TextBox1[5])};
}

QString FrmLldw::CheckUnitFields(int mode)
{
    UnitBook book(session_.DbConnection);
    // Mode 1 checks a new unit and any other mode checks a modification; an empty string means the
    // unit passed.
    return mode == 1 ? book.checkNew(unitInBoxes()) : book.checkModify(unitInBoxes());
}

void FrmLldw::saveUnit()
{
    // lastEntry tells whether the open entry came from 修改; anything else is saved as an insert.
    const bool modifying = editor_.lastEntry() == State::Modify;
    try {
        const QString refusal = CheckUnitFields(modifying ? 2 : 1);
        if (!refusal.isEmpty()) {
            Msg::show(this, refusal);
            return;
        }
    } catch (const DbError& e) {
        report(QStringLiteral("耗料单位没有保存："), e);
        return;
    }
    UnitBook book(session_.DbConnection);
    const RegisterOutcome outcome = modifying ? book.update(unitInBoxes()) : book.insert(unitInBoxes());
    // After a refusal or failure the entry stays as typed, so nothing is lost.
    if (outcome.hasFailed()) {
        report(QStringLiteral("耗料单位没有保存："), outcome.message);
        return;
    }
    if (outcome.wasRefused()) {
        Msg::show(this, outcome.message);
        return;
    }
    // A modification ends the entry and returns to Browse with a fresh list.
    if (modifying) {
        Form_Load();
        return;
    }
    // After an insert the editor stays in NewEntry: the boxes empty, the list gains the new unit
    // and the next code is proposed, so units can be entered one after another.
    for (QWidget* box : TextBox1)
        setBoxText(box, QString());
    TextBox1[1]->setFocus();
    fillList();
    proposeCode();
}

void FrmLldw::deleteUnit()
{
    // Deletes the unit whose code is in box 0.
    const RegisterOutcome outcome = UnitBook(session_.DbConnection).remove(boxText(TextBox1[0]));
    if (outcome.hasFailed()) {
        report(QStringLiteral("耗料单位没有删除："), outcome.message);
        return;
    }
    if (outcome.wasRefused())
        Msg::show(this, outcome.message);
    // Both a deletion and a refusal return to Browse; only a failure keeps the boxes as they are.
    Form_Load();
}

} // namespace morvane
