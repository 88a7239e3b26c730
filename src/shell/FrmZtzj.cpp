/*
 * Builds the modal new-account-set dialog as three tabs (set name and password, administrator,
 * set-up date) and turns its fields into a NewAccountSet when the finish button is pressed. The
 * constructor asks AccountSetBook for a proposed number once and warns when that number's folder
 * already existed. CreateAccountSet checks the set with validate, then asks for the costing method
 * through FrmXzms, then calls create. Any refusal, whether from the book or from a database error,
 * goes through one lambda that shows the message and returns the user to the tab of the field
 * concerned. On success the new row is kept for created() and the dialog is accepted.
 */
#include "shell/FrmZtzj.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/WorkWindow.h"
#include "shell/FrmXzms.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Each edit gets the object name Text1_<index>, with the same index as its slot in Text1; password
// fields echo masked characters.
QLineEdit* makeField(QWidget* parent, int index, bool password)
{
    auto* e = makeNamed<QLineEdit>(parent, QStringLiteral("Text1_%1").arg(index));
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The hints take the object names of the Text1 slots left null, and are mouse-selectable wrapping
// labels rather than edits.
QLabel* hint(QWidget* parent, int index, const QString& text)
{
    auto* h = makeNamed<QLabel>(parent, QStringLiteral("Text1_%1").arg(index), text);
    h->setWordWrap(true);
    h->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    h->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return h;
}
} // namespace

FrmZtzj::FrmZtzj(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("FrmZtzj"));
    setWindowTitle(QStringLiteral("账套信息"));
    setModal(true);

    SSTab1 = makeNamed<QTabWidget>(this, QStringLiteral("SSTab1"));

    auto* tab0 = new QWidget;
    Text1[0] = makeField(tab0, 0, false);
    // The number is only proposed, never typed; CreateAccountSet reads it back from here, and a
    // Number refusal rewrites it.
    Text1[0]->setReadOnly(true);
    Text1[1] = makeField(tab0, 1, false);
    Text1[7] = makeField(tab0, 7, true);
    Text1[2] = nullptr;
    NameHint = hint(tab0, 2, QStringLiteral("请输入账套名称，名称中不要有空格，也不能与其他账套重名。"));
    auto* form0 = new QFormLayout(tab0);
    form0->addRow(QStringLiteral("账套编号："), Text1[0]);
    form0->addRow(QStringLiteral("账套名称："), Text1[1]);
    form0->addRow(QStringLiteral("账套密码："), Text1[7]);
    form0->addRow(NameHint);
    SSTab1->addTab(tab0, QStringLiteral("账套名称"));

    auto* tab1 = new QWidget;
    Text1[3] = makeField(tab1, 3, false);
    Text1[4] = makeField(tab1, 4, true);
    Text1[5] = makeField(tab1, 5, true);
    Text1[6] = nullptr;
    OperatorHint = hint(tab1, 6,
                        QStringLiteral("请输入系统管理员（系统的第一个用户）的姓名、口令和口令验证，登录时将核对口令；"
                                       "姓名不填时沿用原来的系统管理员姓名，口令必须填写。"));
    auto* form1 = new QFormLayout(tab1);
    form1->addRow(QStringLiteral("操 作 员："), Text1[3]);
    form1->addRow(QStringLiteral("口    令："), Text1[4]);
    form1->addRow(QStringLiteral("口令验证："), Text1[5]);
    form1->addRow(OperatorHint);
    SSTab1->addTab(tab1, QStringLiteral("操作员设置"));

    auto* tab2 = new QWidget;
    DTP = makeDateBox(tab2, QStringLiteral("DTP"));
    auto* form2 = new QFormLayout(tab2);
    form2->addRow(QStringLiteral("创建日期："), DTP);
    SSTab1->addTab(tab2, QStringLiteral("创建日期"));

    Command1[0] = makeButton(this, QStringLiteral("完  成(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退  出(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    // Wide and tall enough for the hints to show whole.
    setFixedSize(440, 320);

    connect(Command1[0], &QPushButton::clicked, this, &FrmZtzj::CreateAccountSet);
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::reject);

    // The number is proposed once, when the window opens.
    try {
        const NumberProposal proposal = AccountSetBook(session_).proposeNumber();
        Text1[0]->setText(QString::number(proposal.number));
        // When several numbers were found taken, only the first is named in the warning, next to
        // the number finally proposed.
        if (!proposal.taken.empty())
            Msg::show(this,
                      QStringLiteral("账套编号 %1 的文件夹已经存在，已改用编号 %2。")
                          .arg(proposal.taken.front())
                          .arg(proposal.number),
                      MsgIcon::Exclamation);
    } catch (const DbError& e) {
        // On a database error the number field stays empty and the dialog still opens.
        reportFailure(this, QStringLiteral("账套编号无法确定："), e);
    }
    // The set-up date defaults to today as given by the session clock.
    DTP->setDate(session_.clock.today());
    SSTab1->setCurrentIndex(0);
}

void FrmZtzj::CreateAccountSet()
{
    NewAccountSet set;
    // An empty or non-numeric number field gives 0 here.
    set.number = Text1[0]->text().toLongLong();
    set.name = Text1[1]->text();
    set.password = Text1[7]->text();
    set.operatorName = Text1[3]->text();
    set.operatorPassword = Text1[4]->text();
    set.operatorPasswordAgain = Text1[5]->text();
    set.setupDate = DTP->date();

    AccountSetBook book(session_);
    // Shared by validation and creation: shows the message, then uses detail.field to send the
    // user back. Name clears the name only when both name and set password were typed, then
    // returns to tab 0. OperatorPassword empties both password boxes on tab 1. Number puts in the
    // replacement number the book proposed, without moving focus. None only shows the message.
    auto refuse = [&](const CreateOutcome& o) {
        Msg::show(this, o.message, MsgIcon::Exclamation);
        switch (o.detail.field) {
        case NewSetField::Name:
            if (!set.name.isEmpty() && !set.password.isEmpty())
                Text1[1]->clear();
            SSTab1->setCurrentIndex(0);
            Text1[1]->setFocus();
            break;
        case NewSetField::OperatorPassword:
            Text1[4]->clear();
            Text1[5]->clear();
            SSTab1->setCurrentIndex(1);
            Text1[4]->setFocus();
            break;
        case NewSetField::Number:
            Text1[0]->setText(QString::number(o.detail.proposedNumber));
            break;
        case NewSetField::None: break;
        }
    };

    CreateOutcome check;
    try {
        check = book.validate(set);
    } catch (const DbError& e) {
        // A database error becomes a failed outcome, so it reaches the user through the same
        // refuse path as a rejected field.
        check = CreateOutcome::failed(QStringLiteral("账套创建失败：%1").arg(e.message()));
    }
    if (!check.done()) {
        refuse(check);
        return;
    }

    // The costing method is asked only after validation passes; cancelling it leaves every typed
    // field as it is and the dialog open.
    FrmXzms method(this);
    if (Dialogs::exec(method) != QDialog::Accepted)
        return;
    set.costingMode = method.chosenMode();

    CreateOutcome outcome;
    try {
        outcome = book.create(set);
    } catch (const DbError& e) {
        outcome = CreateOutcome::failed(QStringLiteral("账套创建失败：%1").arg(e.message()));
    }
    // A refused or failed create is handled like a failed validation, so the dialog stays open for
    // another try.
    if (!outcome.done()) {
        refuse(outcome);
        return;
    }
    // created() is set only on this path, so a caller tells a new set from a cancel by whether the
    // optional holds a row; the date is kept as text through dateText.
    created_ = AccountSetRow{set.number, set.name, dateText(set.setupDate)};
    accept();
}

} // namespace morvane
