/*
 * Builds the category dialog and runs it in one of two modes. showForAdd or showForBrowse fills
 * the boxes and the hidden parent code. In Add mode, save adds the category through CatalogueBook
 * and asks zdbh for the next code under the same parent. In Rename mode, save renames the category
 * and closes the window. modify switches a browsed category into Rename mode. The text boxes pass
 * through eventFilter, which selects their text on focus and calls checkCodePrefix when focus
 * leaves. Closing the window unlocks the catalogue window.
 */
#include "catalogue/FrmLADD.h"

#include "catalogue/CatalogueBook.h"
#include "catalogue/FrmClsz.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "shell/Shell.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace morvane {

FrmLADD::FrmLADD(Shell& shell, FrmClsz* catalogue, QWidget* parent)
    : WorkWindow(QStringLiteral("FrmLADD"), QStringLiteral("类别设置"), QStringLiteral("材料设置"), parent),
      shell_(shell), catalogue_(catalogue)
{
    // Captions pair with Text1 by index: 0 is the code, 1 the name and 2 the parent's name. The
    // grid below shows them in the order 2, 0, 1.
    const char* captions[3] = {"类别编码：", "类别名称：", "所属类别："};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = make<QLabel>(QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(captions[i]));
        Text1[i] = make<QLineEdit>(QStringLiteral("Text1_%1").arg(i));
        // Each text box is watched by eventFilter, which selects its text on focus and checks the
        // code against the parent when focus leaves.
        Text1[i]->installEventFilter(this);
        Label1[i]->setBuddy(Text1[i]);
    }
    // Holds the parent's code for save and checkCodePrefix. Only showForAdd and showForBrowse fill
    // it.
    Text2 = make<QLineEdit>(QStringLiteral("Text2"));
    Text2->hide();
    Command1[0] = makeButton(this, QStringLiteral("保 存 (&S)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("修 改 (&G)"), QStringLiteral("Command1_1"));
    Command1[2] = makeButton(this, QStringLiteral("退 出 (&X)"), QStringLiteral("Command1_2"));

    auto* fields = new QGridLayout;
    fields->addWidget(Label1[2], 0, 0);
    fields->addWidget(Text1[2], 0, 1);
    fields->addWidget(Label1[0], 1, 0);
    fields->addWidget(Text1[0], 1, 1);
    fields->addWidget(Label1[1], 2, 0);
    fields->addWidget(Text1[1], 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttonRow({Command1[0], Command1[1], Command1[2]}));

    // Loaded state: adding, name first.
    Text1[2]->setEnabled(false);
    // Code and parent are filled by the numbering and the caller, so only the name box takes
    // typing in the loaded state.
    Text1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    // Tab goes from the name box straight to the buttons because the other two boxes start
    // disabled.
    setTabOrder(Text1[1], Command1[0]);
    setTabOrder(Command1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[2]);
    // Giving the window focus puts the caret in the name box.
    setFocusProxy(Text1[1]);

    // Enter moves to the next box only if that box is enabled. With parent (2) disabled, Enter in
    // the name box (1) does nothing, and Enter in box 2 has no next box.
    for (int i = 0; i < 3; ++i)
        connect(Text1[i], &QLineEdit::returnPressed, this, [this, i] {
            if (i + 1 < 3 && Text1[i + 1]->isEnabled())
                Text1[i + 1]->setFocus();
        });
    connect(Command1[0], &QPushButton::clicked, this, &FrmLADD::save);
    connect(Command1[1], &QPushButton::clicked, this, &FrmLADD::modify);
    connect(Command1[2], &QPushButton::clicked, this, &FrmLADD::closeWindow);
    // The size is given in twips, converted by twips(), and the window is placed top-left when
    // shown.
    placeAtTopLeftOnShow(QSize(twips(5730), twips(3060)));
}

void FrmLADD::showForAdd(const QString& parentName, const QString& parentCode, const QString& proposedCode)
{
    mode_ = Mode::Add;
    Text1[2]->setText(parentName);
    Text2->setText(parentCode);
    Text1[0]->setText(proposedCode);
    Text1[1]->setFocus();
}

void FrmLADD::showForBrowse(const QString& code, const QString& name, const QString& parentName, const QString& parentCode)
{
    Text1[0]->setText(code);
    Text1[1]->setText(name);
    Text1[2]->setText(parentName);
    Text2->setText(parentCode);
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(true);
    Text1[0]->setEnabled(false);
    Text1[1]->setEnabled(false);
    Command1[1]->setFocus();
}

void FrmLADD::zdbh(const QString& parentCode)
{
    try {
        // If the parent has no free code left, the code box is cleared and a warning is shown. On
        // a database error the code box keeps whatever it held.
        const CodeProposal proposal = CatalogueBook(shell_.session()).proposeCategoryCode(parentCode);
        if (proposal.isProposed()) {
            Text1[0]->setText(proposal.code);
            return;
        }
        Text1[0]->clear();
        Msg::show(this, parentFullMessage(), MsgIcon::Exclamation);
    } catch (const DbError& e) {
        report(QStringLiteral("材料信息读取失败："), e);
    }
}

void FrmLADD::save()
{
    // All three values are read before the mode is checked. The rename branch uses the code that
    // showForBrowse set.
    CatalogueBook book(shell_.session());
    const QString code = Text1[0]->text();
    const QString name = Text1[1]->text();
    const QString parentCode = Text2->text();
    if (mode_ == Mode::Add) {
        // Both code and name must be non-empty before anything is written.
        if (code.isEmpty() || name.isEmpty()) {
            Msg::show(this, QStringLiteral("编号和名称不允许为空！"), MsgIcon::Exclamation);
            return;
        }
        const CatalogueOutcome outcome = book.addCategory({code, parentCode, name});
        // On refusal the boxes are kept as they are, so the user can correct the name and save
        // again.
        if (!outcome.done()) {
            Msg::show(this, outcome.message, MsgIcon::Exclamation);
            return;
        }
        // catalogue_ is a QPointer, so this is skipped once the catalogue window has gone, while
        // the database add still stands.
        if (catalogue_) {
            catalogue_->addNode(parentCode, code, name, QString());
            catalogue_->refreshGrid();
        }
        // The name is cleared and zdbh refills the code, so the next save adds a sibling under the
        // same parent.
        Text1[1]->clear();
        Text1[1]->setFocus();
        // Ready for the next category under the same parent.
        zdbh(parentCode);
        return;
    }
    // Only the name is checked here because the code cannot be edited in this mode.
    if (name.isEmpty()) {
        Msg::show(this, QStringLiteral("名称不允许为空！"), MsgIcon::Exclamation);
        return;
    }
    const CatalogueOutcome outcome = book.renameCategory(code, name);
    if (!outcome.done()) {
        Msg::show(this, outcome.message, MsgIcon::Exclamation);
        Text1[1]->setFocus();
        return;
    }
    if (catalogue_) {
        // After a rename the catalogue is reloaded and its grid refreshed before this window
        // closes.
        catalogue_->SX_Click();
        catalogue_->refreshGrid();
    }
    closeWindow();
}

void FrmLADD::modify()
{
    // Swaps the enabled buttons, unlocks the name box and sets Rename, so the next save renames
    // instead of adding.
    Command1[0]->setEnabled(true);
    Command1[1]->setEnabled(false);
    Text1[1]->setEnabled(true);
    Text1[1]->setFocus();
    mode_ = Mode::Rename;
}

void FrmLADD::checkCodePrefix()
{
    // The code box is filled by the numbering; this only warns of a code left outside its parent.
    const QString code = Text1[0]->text();
    const QString parentCode = Text2->text();
    // warning_ is set while the message is up, so a focus change caused by the message box does
    // not raise the warning again. Empty codes, an empty parent and the root parent are not
    // checked.
    if (warning_ || code.isEmpty() || parentCode.isEmpty() || parentCode == RootParentCode)
        return;
    const CodeFit fit = codeFit(code, parentCode);
    if (fit == CodeFit::Fits)
        return;
    warning_ = true;
    Msg::show(this, codeFitMessage(fit, parentCode), MsgIcon::Exclamation);
    warning_ = false;
    // Focus returns to the code box only if it is enabled. The constructor disables it, so
    // normally focus stays where it went.
    if (Text1[0]->isEnabled())
        Text1[0]->setFocus();
}

bool FrmLADD::eventFilter(QObject* watched, QEvent* event)
{
    for (QLineEdit* box : Text1) {
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn) {
            // Selecting is deferred until the focus event has been handled, and skipped if focus
            // has already moved on by then.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
        } else if (event->type() == QEvent::FocusOut && isVisible())
            checkCodePrefix();
    }
    // The filter never consumes an event; each one continues to the base class.
    return WorkWindow::eventFilter(watched, event);
}

void FrmLADD::closeEvent(QCloseEvent* event)
{
    // The base class decides whether the close is accepted, and the catalogue is unlocked only if
    // it is.
    WorkWindow::closeEvent(event);
    if (event->isAccepted() && catalogue_)
        catalogue_->setLocked(false);
}

} // namespace morvane
