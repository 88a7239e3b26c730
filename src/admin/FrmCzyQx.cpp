/*
 * Edits operators and their permission boxes through OperatorBook, using two pieces of state.
 * mode_ is 0 when browsing, 1 when adding and 2 when changing. shown_ is the number of the
 * operator last read into the boxes, or 0 when none is shown. load() rebuilds the list and returns
 * to browsing, and a list click reads one operator into the boxes. add() and modify() unlock boxes
 * and set the mode, and save() writes according to that mode and calls load() again on success;
 * modify and delete must first pass the password rule.
 */
#include "admin/FrmCzyQx.h"

#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FormParts.h"
#include "platform/MessageBox.h"
#include "shell/FrmMa.h"
#include "shell/Shell.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvane {

FrmCzyQx::FrmCzyQx(Shell& shell)
    : WorkWindow(QStringLiteral("FrmCzyQx"), QStringLiteral("操作员设置"), QStringLiteral("操作员设置")), shell_(shell)
{
    ListBox1 = make<QTreeWidget>(QStringLiteral("ListBox1"));
    // Column 0 holds the operator number, which ListBox1_Click reads back as the key; column 1
    // holds the name.
    ListBox1->setColumnCount(2);
    ListBox1->setHeaderHidden(true);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setColumnWidth(0, 40);

    SSTab1 = make<QTabWidget>(QStringLiteral("SSTab1"));
    auto* data = new QWidget;
    auto* grid = new QGridLayout(data);
    const QString captions[4] = {QStringLiteral("编    号："), QStringLiteral("操 作 员："), QStringLiteral("电    话："),
                                 QStringLiteral("操作密码：")};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(makeNamed<QLabel>(data, QStringLiteral("Label1_%1").arg(i), captions[i]), i, 0);
        Text1[i] = makeNamed<QLineEdit>(data, QStringLiteral("Text1_%1").arg(i));
        SelectAllOnFocus::install(Text1[i]);
        grid->addWidget(Text1[i], i, 1);
    }
    Text1[3]->setEchoMode(QLineEdit::Password);
    Text1[3]->setPlaceholderText(QStringLiteral("留空则不改密码"));
    grid->setRowStretch(4, 1);
    // Enter moves on to the next box; the password box keeps the focus.
    for (int i = 0; i < 3; ++i)
        connect(Text1[i], &QLineEdit::returnPressed, this, [this, i] {
            // The target box is skipped while it is disabled, as in browsing, where every box is
            // locked.
            if (Text1[i + 1]->isEnabled())
                Text1[i + 1]->setFocus();
        });
    SSTab1->addTab(data, QStringLiteral("操作员信息"));

    auto* rights = new QWidget;
    auto* checks = new QGridLayout(rights);
    for (const RightBox& b : rightBoxes()) {
        Check[b.box] = makeNamed<QCheckBox>(rights, QStringLiteral("Check_%1").arg(b.box), QString::fromUtf8(b.caption));
        // The boxes are laid out two per row by box number, so box 7 goes to row 3, column 1.
        checks->addWidget(Check[b.box], b.box / 2, b.box % 2);
    }
    SSTab1->addTab(rights, QStringLiteral("操作权限"));

    const QString buttons[5] = {QStringLiteral("增 加(&A)"), QStringLiteral("修 改(&G)"), QStringLiteral("删 除(&D)"),
                                QStringLiteral("退 出(&X)"), QStringLiteral("保 存(&S)")};
    for (int i = 0; i < 5; ++i)
        Command1[i] = makeButton(this, buttons[i], QStringLiteral("Command1_%1").arg(i));

    auto* top = new QHBoxLayout;
    top->addWidget(ListBox1, 1);
    top->addWidget(SSTab1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    // Save (index 4) sits before exit (index 3) in the row, while the array keeps the form's
    // numbering.
    layout->addLayout(buttonRow({Command1[0], Command1[1], Command1[2], Command1[4], Command1[3]}));
    placeInTwips(0, 0, 9705, 6225);

    connect(ListBox1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListBox1_Click(ListBox1->indexOfTopLevelItem(item)); });
    connect(Command1[0], &QPushButton::clicked, this, &FrmCzyQx::add);
    connect(Command1[1], &QPushButton::clicked, this, &FrmCzyQx::modify);
    connect(Command1[2], &QPushButton::clicked, this, &FrmCzyQx::remove);
    connect(Command1[3], &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(Command1[4], &QPushButton::clicked, this, &FrmCzyQx::save);
    load();
}

void FrmCzyQx::setBoxesEnabled(bool numberBox, bool otherBoxes, bool checks)
{
    Text1[0]->setEnabled(numberBox);
    for (int i = 1; i < 4; ++i)
        Text1[i]->setEnabled(otherBoxes);
    for (QCheckBox* c : Check)
        c->setEnabled(checks);
}

void FrmCzyQx::clearBoxes()
{
    for (QLineEdit* t : Text1)
        t->clear();
    for (QCheckBox* c : Check)
        c->setChecked(false);
}

void FrmCzyQx::load()
{
    SSTab1->setCurrentIndex(0);
    ListBox1->clear();
    const auto operators = OperatorBook(shell_.session()).list();
    // A failed read is reported, the rows that came back are still listed, and the reset below
    // runs either way.
    if (operators.hasFailed())
        report(QStringLiteral("操作员无法读取："), operators.message);
    for (const OperatorRow& op : operators.detail)
        ListBox1->addTopLevelItem(new QTreeWidgetItem({QString::number(op.number), op.name}));
    // With no current item and shown_ at 0, modify() and remove() return at once.
    ListBox1->setCurrentItem(nullptr);
    clearBoxes();
    setBoxesEnabled(false, false, false);
    Command1[1]->setEnabled(false);
    Command1[2]->setEnabled(false);
    Command1[4]->setEnabled(false);
    mode_ = 0;
    shown_ = 0;
    // Under first-in first-out there is no rollback to grant.
    Check[9]->setVisible(!shell_.session().fifo());
}

void FrmCzyQx::ListBox1_Click(int row)
{
    QTreeWidgetItem* item = ListBox1->topLevelItem(row);
    if (!item)
        return;
    // A click while adding or changing drops what was typed and returns to browsing.
    if (mode_ != 0) {
        mode_ = 0;
        Command1[4]->setEnabled(false);
    }
    const qint64 number = item->text(0).toLongLong();
    const auto shown = OperatorBook(shell_.session()).show(number);
    // On a failed read the boxes and shown_ keep what they held before.
    if (!told(shown, QStringLiteral("操作员无法读取：")))
        return;
    shown_ = number;
    Text1[0]->setText(QString::number(shown.detail.number));
    Text1[1]->setText(shown.detail.name);
    Text1[2]->setText(shown.detail.phone);
    // The stored password is never read back, so the box starts empty; when changing, an empty box
    // keeps the old password.
    Text1[3]->clear();
    for (int i = 0; i < RightCount; ++i)
        Check[i]->setChecked(shown.detail.ticks[static_cast<size_t>(i)]);
    setBoxesEnabled(false, false, false);
    // Operator 1 can be viewed but not changed or deleted, and OperatorBook refuses it as well.
    Command1[1]->setEnabled(number != 1);
    Command1[2]->setEnabled(number != 1);
}

void FrmCzyQx::add()
{
    SSTab1->setCurrentIndex(0);
    clearBoxes();
    setBoxesEnabled(true, true, true);
    Command1[4]->setEnabled(true);
    const auto next = OperatorBook(shell_.session()).nextNumber();
    if (!told(next, QStringLiteral("操作员编号无法读取：")))
        return;
    // The proposed number is one above the highest existing one; it stays editable, and add()
    // checks it again.
    Text1[0]->setText(QString::number(next.detail));
    shown_ = 0;
    mode_ = 1;
}

bool FrmCzyQx::passwordRulePasses(bool forDelete)
{
    // When passwordAsked is false for the signed-on operator, no prompt is shown at all.
    if (!OperatorBook::passwordAsked(shell_.session().signOn.operatorId()))
        return true;
    const std::optional<QString> typed = PasswordPrompt(this);
    if (!typed)
        return false; // cancelled: nothing said
    // The typed text is checked against the shown operator's password, not the signed-on
    // operator's; forDelete picks the wording of the refusal.
    const Outcome<> checked = OperatorBook(shell_.session()).checkPassword(shown_, *typed, forDelete);
    return told(checked, QStringLiteral("操作员密码无法读取："));
}

void FrmCzyQx::modify()
{
    // shown_ of 0 means nothing is shown and 1 is the protected operator, so both cases end here
    // without a message.
    if (shown_ <= 1 || !passwordRulePasses(false))
        return;
    // The number box stays locked because change() writes to shown_ and ignores the typed number.
    setBoxesEnabled(false, true, true);
    Text1[3]->clear();
    Text1[1]->setFocus();
    Command1[4]->setEnabled(true);
    mode_ = 2;
}

void FrmCzyQx::remove()
{
    if (shown_ <= 1 || !passwordRulePasses(true))
        return;
    // Reloading resets the boxes and the mode, so the deleted operator's data does not linger.
    if (told(OperatorBook(shell_.session()).remove(shown_), QStringLiteral("操作员未能删除：")))
        load();
}

OperatorInput FrmCzyQx::inputFromBoxes() const
{
    OperatorInput in;
    // The number goes as text; add() parses it, and change() does not use it.
    in.numberText = Text1[0]->text();
    in.name = Text1[1]->text();
    in.phone = Text1[2]->text();
    in.password = Text1[3]->text();
    for (int i = 0; i < RightCount; ++i)
        in.ticks[static_cast<size_t>(i)] = Check[i]->isChecked();
    return in;
}

void FrmCzyQx::save()
{
    OperatorBook book(shell_.session());
    // In browsing (mode 0) nothing is written, and the save button is disabled then anyway.
    if (mode_ == 1) {
        if (told(book.add(inputFromBoxes()), QStringLiteral("操作员未能保存：")))
            load();
    } else if (mode_ == 2) {
        // The write goes to shown_, the operator read by the last click.
        if (told(book.change(shown_, inputFromBoxes()), QStringLiteral("操作员未能保存：")))
            load();
    }
}

} // namespace morvane
