/*
 * Implements the login dialog and the operator chooser it opens. FrmXtdl collects the date,
 * operator name and password, lets Enter walk the fields, and asks LoginBook to check the pair; on
 * success it signs on and accepts. FrmCZY lists operators from the database and writes the chosen
 * name and number back into the login's fields. It remembers the clicked row in a static that
 * lasts across openings. Closing the login any way other than a successful login goes through the
 * exit confirmation.
 */
#include "shell/FrmXtdl.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "shell/LoginBook.h"
#include "shell/Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

// -1 means no row yet; writeBack treats it, or any index outside the current table, as no choice.
int FrmCZY::SelectedRow = -1;

FrmXtdl::FrmXtdl(Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell)
{
    setObjectName(QStringLiteral("FrmXtdl"));
    setWindowTitle(QStringLiteral("系统登录"));
    setModal(true);
    Command1[0] = nullptr;

    const char* labels[3] = {"登录日期(&D)：", "操 作 员(&U)：", "口    令(&P)："};
    auto* grid = new QGridLayout;
    // There are four fields but only three labels: Text1[3] holds the operator number and sits
    // beside the "…" button on the operator row.
    for (int i = 0; i < 4; ++i) {
        Text1[i] = makeNamed<QLineEdit>(this, QStringLiteral("Text1_%1").arg(i));
        Text1[i]->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        Label1[i] = makeNamed<QLabel>(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i]));
        Label1[i]->setBuddy(Text1[i]);
        grid->addWidget(Label1[i], i, 0);
        grid->addWidget(Text1[i], i, 1);
    }
    Text1[2]->setEchoMode(QLineEdit::Password);
    // The operator number is written only by the chooser and shown for reference.
    Text1[3]->setReadOnly(true);
    Text1[3]->setFocusPolicy(Qt::NoFocus);
    Text1[3]->setMaximumWidth(60);
    Command1[1] = makeNamed<QPushButton>(this, QStringLiteral("Command1_1"), QStringLiteral("…"));
    Command1[1]->setAutoDefault(false);
    Command1[1]->setMaximumWidth(30);
    grid->addWidget(Command1[1], 1, 2);
    grid->addWidget(Text1[3], 1, 3);

    Command2[0] = makeButton(this, QStringLiteral("确  定(&Q)"), QStringLiteral("Command2_0"));
    Command2[1] = makeButton(this, QStringLiteral("退  出(&X)"), QStringLiteral("Command2_1"));
    // Enter on a focused button presses it; Enter in the fields only moves on.
    for (auto* b : Command2)
        b->setAutoDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({Command2[0], Command2[1]}));
    setFixedSize(360, twips(2820));

    // The login date starts as today's date from the session clock.
    Text1[0]->setText(dateText(shell_.session().clock.today()));
    // Focus starts on the operator name, since the date is already filled in.
    Text1[1]->setFocus();
    setHelpKeyword(this, QStringLiteral("登陆"));

    connect(Command2[0], &QPushButton::clicked, this, &FrmXtdl::login);
    connect(Command2[1], &QPushButton::clicked, this, &FrmXtdl::leaveProgram);
    connect(Command1[1], &QPushButton::clicked, this, &FrmXtdl::chooseOperator);
}

bool FrmXtdl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on field by field and stops at the login button without pressing it.
            if (watched == Text1[0])
                Text1[1]->setFocus();
            else if (watched == Text1[1])
                Text1[2]->setFocus();
            else if (watched == Text1[2])
                Command2[0]->setFocus();
            // Enter is swallowed for every watched field, including Text1[3], so it never reaches
            // the dialog's default button. Once the login button has focus, it takes the next
            // Enter itself.
            return true;
        }
    }
    // Other events and other keys follow the normal path.
    return QDialog::eventFilter(watched, event);
}

void FrmXtdl::login()
{
    const QString name = Text1[1]->text();
    const QString password = Text1[2]->text();
    LoginBook book(shell_.session());
    const LoginResult result = book.check(name, password);
    // Each refusal returns with the dialog still open. An empty field offers OK and Cancel, and a
    // wrong password puts the cursor back in the password field with its text selected for
    // retyping.
    switch (result.status) {
    case LoginStatus::EmptyField:
        Msg::show(this, result.message(), MsgIcon::Exclamation, MsgButtons::OkCancel);
        return;
    case LoginStatus::NoSuchOperator:
    case LoginStatus::Failed:
        Msg::show(this, result.message(), MsgIcon::Exclamation);
        return;
    case LoginStatus::WrongPassword:
        Msg::show(this, result.message(), MsgIcon::Information);
        Text1[2]->setFocus();
        Text1[2]->selectAll();
        return;
    case LoginStatus::Accepted: break;
    }
    // Reached after Accepted. The message is shown first, then the operator is signed on and their
    // number is shown in Text1[3] before the dialog closes.
    Msg::show(this, result.message(), MsgIcon::Exclamation);
    book.signOn(name, result.operatorNumber);
    Text1[3]->setText(QString::number(result.operatorNumber));
    accept();
}

void FrmXtdl::leaveProgram()
{
    if (Msg::show(this, QStringLiteral("您确认要退出本系统吗?"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The base reject is called because this class's own reject leads back here and would ask the
    // question again without end.
    QDialog::reject();
    // The dialog is closed before the program is told to exit.
    shell_.exitProgram();
}

void FrmXtdl::reject()
{
    // Escape and the close box both arrive here, so they ask the same exit question as the exit
    // button.
    leaveProgram();
}

void FrmXtdl::chooseOperator()
{
    FrmCZY chooser(shell_, *this);
    Dialogs::exec(chooser);
    // Focus moves to the password field whether or not an operator was chosen.
    Text1[2]->setFocus();
}

FrmCZY::FrmCZY(Shell& shell, FrmXtdl& login) : QDialog(&login), login_(login)
{
    setObjectName(QStringLiteral("FrmCZY"));
    setHelpKeyword(this, QStringLiteral("操作员设置"));
    setWindowTitle(QStringLiteral("选择操作员"));
    setModal(true);
    // Column 0 is hidden and holds an empty item. Column 1 is the operator number and column 2 the
    // name, which writeBack reads.
    auto* grid = makeNamed<QTableWidget>(this, QStringLiteral("MFG1"), 0, 3);
    MFG1 = grid;
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("  操作员编号"), QStringLiteral("  操 作 员 姓 名")});
    grid->setColumnHidden(0, true);
    grid->setColumnWidth(1, twips(1500));
    grid->setColumnWidth(2, twips(2000));
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // On a database error, the rows already inserted stay and the chooser still opens.
    try {
        for (const OperatorRow& op : LoginBook(shell.session()).operators()) {
            const int r = grid->rowCount();
            grid->insertRow(r);
            grid->setItem(r, 0, new QTableWidgetItem);
            grid->setItem(r, 1, new QTableWidgetItem(QString::number(op.number)));
            grid->setItem(r, 2, new QTableWidgetItem(op.name));
        }
    } catch (const DbError& e) {
        reportFailure(this, QStringLiteral("操作员列表无法读取："), e);
    }

    // Index 0 is never created.
    Command1[0] = nullptr;
    Command1[1] = makeButton(this, QStringLiteral("确  定(&Q)"), QStringLiteral("Command1_1"));
    Command1[2] = makeButton(this, QStringLiteral("退  出(&X)"), QStringLiteral("Command1_2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttonRow({Command1[1], Command1[2]}));
    resize(twips(3500) + 40, 260);

    // A single click only records the row; nothing is written until OK or a double click.
    connect(grid, &QTableWidget::cellClicked, this, [](int row, int) { SelectedRow = row; });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0)
            return;
        SelectedRow = row;
        writeBack();
        accept();
    });
    // When there is no usable row, writeBack has already cleared both fields, so the name check
    // fails, the fields stay empty and the chooser remains open. Because SelectedRow outlives the
    // dialog, OK without a click uses the row index from the previous opening if it still fits the
    // table.
    connect(Command1[1], &QPushButton::clicked, this, [this] {
        writeBack();
        if (login_.Text1[1]->text().trimmed().isEmpty()) {
            login_.Text1[1]->clear();
            login_.Text1[3]->clear();
            Msg::show(this, QStringLiteral("请选择正确的操作员"));
            return;
        }
        accept();
    });
    // Exit leaves the login fields as they were.
    connect(Command1[2], &QPushButton::clicked, this, &QDialog::reject);
}

void FrmCZY::writeBack()
{
    auto* grid = static_cast<QTableWidget*>(MFG1);
    // For example, a SelectedRow of 5 kept from an earlier opening, with only 3 operators now
    // listed, clears both the name and the number.
    if (SelectedRow < 0 || SelectedRow >= grid->rowCount()) {
        login_.Text1[1]->clear();
        login_.Text1[3]->clear();
        return;
    }
    // The name goes to the operator field and the number to the read-only number field.
    login_.Text1[1]->setText(grid->item(SelectedRow, 2)->text());
    login_.Text1[3]->setText(grid->item(SelectedRow, 1)->text());
}

} // namespace morvane
