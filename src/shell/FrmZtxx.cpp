/*
 * Lists the account sets in a table and lets the user create, delete or open one, or quit the
 * program. Rows come from AccountSetBook. A newly created set is appended without rereading the
 * list, and a deleted one is removed only after the book reports success. Opening hands the chosen
 * number and name to Shell, which opens and presents the set. When the window was shown without
 * modality, it also starts the login itself. Escape and the close box go through the exit
 * confirmation.
 */
#include "shell/FrmZtxx.h"

#include "common/Database.h"
#include "common/Session.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "shell/AccountSetBook.h"
#include "shell/FrmMa.h"
#include "shell/FrmZtzj.h"
#include "shell/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

FrmZtxx::FrmZtxx(Shell& shell, bool modal, QWidget* parent) : QDialog(parent), shell_(shell), modal_(modal)
{
    setObjectName(QStringLiteral("FrmZtxx"));
    setWindowTitle(QStringLiteral("选择账套"));
    setModal(modal);

    // Column 0 is hidden and empty. Columns 1 to 3 hold the number, name and set-up date, and the
    // handlers below read the number and name back from columns 1 and 2.
    MFG = makeNamed<QTableWidget>(this, QStringLiteral("MFG"), 0, 4);
    MFG->setHorizontalHeaderLabels({QString(), QStringLiteral("   账套编号"), QStringLiteral("账  套  名  称"),
                                    QStringLiteral("   建账日期")});
    MFG->setColumnHidden(0, true);
    MFG->setColumnWidth(1, twips(1500));
    MFG->setColumnWidth(2, twips(2000));
    MFG->setColumnWidth(3, twips(1500));
    MFG->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignCenter);
    MFG->horizontalHeader()->setStretchLastSection(true);
    MFG->verticalHeader()->hide();
    MFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const char* captions[4] = {"新建账套(&N)", "删除账套(&D)", "确    定(&Q)", "退出系统(&X)"};
    auto* buttons = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Command1[i] = makeNamed<QPushButton>(this, QStringLiteral("Command1_%1").arg(i), QString::fromUtf8(captions[i]));
        // No button becomes the default when it takes focus, so Enter alone does not trigger New
        // or Delete.
        Command1[i]->setAutoDefault(false);
        buttons->addWidget(Command1[i]);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttons);
    setFixedSize(twips(5600) + 140, 300);

    connect(Command1[0], &QPushButton::clicked, this, &FrmZtxx::newAccountSet);
    connect(Command1[1], &QPushButton::clicked, this, &FrmZtxx::DeleteAccountSet);
    connect(Command1[2], &QPushButton::clicked, this, &FrmZtxx::OpenAccountSet);
    connect(Command1[3], &QPushButton::clicked, this, &FrmZtxx::leaveProgram);
    connect(MFG, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0)
            OpenAccountSet();
    });

    fillList();
}

void FrmZtxx::fillList()
{
    // The table is emptied first so that calling this again does not duplicate rows. A read error
    // keeps the rows added before it.
    MFG->setRowCount(0);
    try {
        for (const AccountSetRow& row : AccountSetBook(shell_.session()).list())
            appendRow(row);
    } catch (const DbError& e) {
        reportFailure(this, QStringLiteral("账套列表无法读取："), e);
    }
}

void FrmZtxx::appendRow(const AccountSetRow& row)
{
    const int r = MFG->rowCount();
    MFG->insertRow(r);
    MFG->setItem(r, 0, new QTableWidgetItem(QString()));
    auto* number = new QTableWidgetItem(QString::number(row.number));
    number->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MFG->setItem(r, 1, number);
    auto* name = new QTableWidgetItem(row.name);
    name->setTextAlignment(Qt::AlignCenter);
    MFG->setItem(r, 2, name);
    auto* date = new QTableWidgetItem(row.setupDate);
    date->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MFG->setItem(r, 3, date);
}

void FrmZtxx::newAccountSet()
{
    FrmZtzj dialog(shell_.session(), this);
    // The row is added only if the dialog was accepted and reports a created set.
    if (Dialogs::exec(dialog) == QDialog::Accepted && dialog.created())
        appendRow(*dialog.created());
}

void FrmZtxx::OpenAccountSet()
{
    const int row = MFG->currentRow();
    if (row < 0)
        return;
    // The number is parsed from the cell text; text that is not a number gives 0.
    const qint64 number = MFG->item(row, 1)->text().toLongLong();
    const QString name = MFG->item(row, 2)->text();
    QString error;
    const auto opened = shell_.openAccountSet(this, number, name, &error);
    if (!opened) {
        Msg::show(this, error, MsgIcon::Exclamation);
        return;
    }
    // A set whose database a cut-short restore left aside was brought back: the user is told.
    if (!opened->notice.isEmpty())
        Msg::show(this, opened->notice, MsgIcon::Exclamation);
    // The set is presented before this window closes.
    shell_.presentOpenedSet(*opened);
    accept();
    // At start-up nobody waits for this window, so it hands over to the login itself.
    if (!modal_)
        shell_.runLogin();
}

void FrmZtxx::DeleteAccountSet()
{
    const int row = MFG->currentRow();
    if (row < 0)
        return;
    // Three steps in order: this confirmation, the password prompt, then remove, which receives
    // the typed password.
    if (Msg::show(this, QStringLiteral("账套一旦删除，所有数据都将丢失，你确定要删除吗？"), MsgIcon::Exclamation,
                  MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const auto password = PasswordPrompt(this);
    // A cancelled prompt ends the deletion silently.
    if (!password)
        return;
    const qint64 number = MFG->item(row, 1)->text().toLongLong();
    const DeleteOutcome outcome = AccountSetBook(shell_.session()).remove(number, *password);
    // A failure is reported as an error and a refusal as a plain message; in both cases the row
    // stays.
    if (outcome.hasFailed()) {
        reportFailure(this, QStringLiteral("账套没有删除："), outcome.message);
        return;
    }
    if (outcome.wasRefused()) {
        Msg::show(this, outcome.message);
        return;
    }
    // The row is removed only after success, so the table keeps matching the book.
    MFG->removeRow(row);
}

void FrmZtxx::leaveProgram()
{
    if (Msg::show(this, QStringLiteral("您确认要退出本系统吗?"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Both connections are closed before the window is dismissed.
    shell_.session().DbConnection.close();
    shell_.session().RootConnection.close();
    // done is used rather than reject, because reject here is overridden to come back to this
    // method.
    done(QDialog::Rejected);
    shell_.exitProgram();
}

void FrmZtxx::reject()
{
    leaveProgram();
}

} // namespace morvane
