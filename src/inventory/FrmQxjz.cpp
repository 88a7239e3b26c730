/*
 * Lists the accounting periods that the month-end closes delimit, and offers two operations on
 * them: rolling back and clearing the accounts. The constructor builds the grid and buttons,
 * connects them and calls load. load refills the grid from RollbackBook and turns both operations
 * off when there is no period. A row click turns them on again. Each operation asks a Yes/No
 * question, runs on a fresh RollbackBook over the shell's session, reports a failure or refusal,
 * then reloads the list, except that a successful clearing empties the grid and exits the program.
 */
#include "inventory/FrmQxjz.h"

#include "common/Session.h"
#include "inventory/RollbackBook.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "shell/FrmMa.h"
#include "shell/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

FrmQxjz::FrmQxjz(Shell& shell)
    : WorkWindow(QStringLiteral("FrmQxjz"), QStringLiteral("取消记账"), QStringLiteral("取消记帐")), shell_(shell)
{
    Label1 = make<QLabel>(QStringLiteral("Label1"),
                          QStringLiteral("当记帐后发现凭单等有错误时，您可以通过“取消记帐”将帐务恢复到月初状态。修改后，重新登记帐簿,"
                                         "生成报表。\n当凭单发生紊乱，不能修改可以清除上月业务。"));
    Label1->setWordWrap(true);
    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, 4);
    MFG->setHorizontalHeaderLabels({QString(), QStringLiteral("  序 号"), QStringLiteral("起始时间"), QStringLiteral("终止时间")});
    // Column 0 has an empty header and is hidden, yet load still writes an empty cell there, so
    // each cell's index in load matches its column.
    MFG->setColumnHidden(0, true);
    MFG->setColumnWidth(1, twips(1000));
    MFG->setColumnWidth(2, twips(1500));
    MFG->setColumnWidth(3, twips(1500));
    MFG->verticalHeader()->hide();
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row single selection makes currentRow name exactly one period.
    MFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);

    // The indices follow the connections below: 0 rolls back, 1 exits and 2 clears; they are
    // created in the left-to-right order that buttonRow gets.
    Command1[2] = makeButton(this, QStringLiteral("销  账(&I)"), QStringLiteral("Command1_2"));
    Command1[0] = makeButton(this, QStringLiteral("取消记账(&Q)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退   出(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttonRow({Command1[2], Command1[0], Command1[1]}));
    growWith(MFG);
    placeInTwips(0, 0, 6675, 4605);

    // The row and column arguments are dropped; MFG_Click reads the current row itself.
    connect(MFG, &QTableWidget::cellClicked, this, [this] { MFG_Click(); });
    connect(Command1[0], &QPushButton::clicked, this, &FrmQxjz::rollBack);
    connect(Command1[2], &QPushButton::clicked, this, &FrmQxjz::clearAccounts);
    connect(Command1[1], &QPushButton::clicked, this, [this] { closeWindow(); });
    // load comes last because it disables entries of Command1, which must exist by then.
    load();
}

void FrmQxjz::load()
{
    MFG->setRowCount(0);
    const auto periods = RollbackBook(shell_.session()).periods();
    // A failed read is reported, but the loop still runs over whatever detail holds, and an empty
    // detail turns the operations off below.
    if (periods.hasFailed())
        report(QStringLiteral("月结记录无法读取："), periods.message);
    for (const AccountingPeriod& p : periods.detail) {
        const int row = MFG->rowCount();
        MFG->insertRow(row);
        const QStringList cells{QString(), QString::number(p.number), p.start, p.end};
        for (int c = 0; c < cells.size(); ++c)
            MFG->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Loading never enables a button; without a close both operations stay off.
    if (periods.detail.empty()) {
        Command1[0]->setEnabled(false);
        Command1[2]->setEnabled(false);
    }
}

void FrmQxjz::MFG_Click()
{
    // A click that leaves no current row changes neither button.
    if (MFG->currentRow() < 0)
        return;
    Command1[2]->setEnabled(true);
    Command1[0]->setEnabled(true);
}

void FrmQxjz::rollBack()
{
    // Any answer but Yes returns before anything is written or reloaded.
    if (Msg::show(this, RollbackBook::rollbackQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const Outcome<> out = RollbackBook(shell_.session()).rollBack();
    // A failure and a refusal are told differently; a done outcome shows nothing here.
    if (out.hasFailed())
        report(QStringLiteral("取消记账失败，账务未做任何修改："), out.message);
    else if (out.wasRefused())
        Msg::show(this, out.message, MsgIcon::Exclamation);
    // The list is reloaded after every attempt past the question, so it shows the periods the
    // rollback left.
    load();
}

void FrmQxjz::clearAccounts()
{
    // After a No the code falls through to the reload and the disabling below.
    if (Msg::show(this, RollbackBook::clearingWarning(), MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes) {
        const std::optional<QString> typed = PasswordPrompt(this);
        // A cancelled prompt returns at once, skipping even the reload.
        if (!typed)
            return; // cancelled: everything stays as it was
        // The signed-on operator's id and the typed password go together to the book, which
        // decides whether the clearing may run.
        const Outcome<> out = RollbackBook(shell_.session()).clearAccounts(shell_.session().signOn.operatorId(), typed);
        if (out.done()) {
            MFG->setRowCount(0);
            Msg::show(this, out.message);
            // After a successful clearing the program exits, so the return skips the reload.
            shell_.exitProgram();
            return;
        }
        if (out.hasFailed())
            report(QStringLiteral("销账失败，账务未做任何修改："), out.message);
        else
            Msg::show(this, out.message, MsgIcon::Exclamation);
    }
    // After a No, a refusal or a failure the list is reloaded and rollback is turned off, while
    // the clearing button keeps the state load left it in.
    load();
    Command1[0]->setEnabled(false);
}

} // namespace morvane
