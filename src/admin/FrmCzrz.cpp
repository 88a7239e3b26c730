/*
 * Shows the operation log in a five-column table, with a hidden id column, and lets an authorised
 * operator clear it. FrmCzrz loads every line on construction. Its query button opens FrmCzrzCx by
 * name through the shell. FrmCzrzCx builds a LogFilter from a date range and an optional operator,
 * queries OperationLogBook, and hands the lines to the log window through openFrmCzrz, which also
 * reopens that window if it was closed. Clearing asks a question, then a password, and empties the
 * table only when the book reports success.
 */
#include "admin/FrmCzrz.h"

#include "admin/Register.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "platform/FormParts.h"
#include "platform/Buttons.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "shell/FrmMa.h"
#include "shell/Shell.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

FrmCzrz::FrmCzrz(Shell& shell)
    : WorkWindow(QStringLiteral("FrmCzrz"), QStringLiteral("操作日志浏览"), QStringLiteral("日志浏览")), shell_(shell)
{
    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, 5);
    MFG->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("   操作员"), QStringLiteral("  操作日期"),
                                    QStringLiteral("  操作时间"), QStringLiteral("       操   作   信   息")});
    // Columns 1 to 3 get 1200 twips; the message column, wider, gets 3200.
    for (int c = 1; c < 4; ++c)
        MFG->setColumnWidth(c, twips(1200));
    MFG->setColumnWidth(4, twips(3200));
    // The id stays in each row but is never shown.
    MFG->setColumnHidden(0, true);
    MFG->verticalHeader()->hide();
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG->setSelectionBehavior(QAbstractItemView::SelectRows);

    const QString captions[3] = {QStringLiteral("查 询(&F)"), QStringLiteral("清 空(&D)"), QStringLiteral("退 出(&X)")};
    for (int i = 0; i < 3; ++i)
        Command1[i] = makeButton(this, captions[i], QStringLiteral("Command1_%1").arg(i));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFG, 1);
    layout->addLayout(buttonRow({Command1[0], Command1[1], Command1[2]}));
    placeInTwips(0, 0, 7305, 5895);
    growWith(MFG);

    // The query window is opened by name through the shell rather than built here.
    connect(Command1[0], &QPushButton::clicked, this, [this] { shell_.openWindow(QStringLiteral("FrmCzrzCx")); });
    connect(Command1[1], &QPushButton::clicked, this, &FrmCzrz::clearLog);
    connect(Command1[2], &QPushButton::clicked, this, [this] { closeWindow(); });
    load();
}

void FrmCzrz::load()
{
    const auto lines = OperationLogBook(shell_.session()).all();
    // A failed read is reported, but the table is still filled with whatever detail holds.
    if (lines.hasFailed())
        report(QStringLiteral("操作日志无法读取："), lines.message);
    showLines(lines.detail);
}

void FrmCzrz::showLines(const std::vector<LogLine>& lines)
{
    // Clearing first drops the old items before the new row count is set.
    MFG->setRowCount(0);
    MFG->setRowCount(static_cast<int>(lines.size()));
    int row = 0;
    for (const LogLine& l : lines) {
        const QString cells[5] = {QString::number(l.id), l.operatorName, l.date, l.time, l.action};
        for (int c = 0; c < 5; ++c)
            MFG->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
}

void FrmCzrz::clearLog()
{
    Session& session = shell_.session();
    OperationLogBook book(session);
    // The question comes before the password prompt, so declining asks for nothing more.
    if (Msg::show(this, OperationLogBook::clearQuestion(), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const std::optional<QString> typed = PasswordPrompt(this);
    if (!typed)
        return;
    // Rows are removed only when told reports success; on failure it shows the message with this
    // prefix.
    if (told(book.clear(session.signOn.operatorId(), *typed), QStringLiteral("操作日志未能清空：")))
        MFG->setRowCount(0);
}

FrmCzrzCx::FrmCzrzCx(Shell& shell)
    : WorkWindow(QStringLiteral("FrmCzrzCx"), QStringLiteral("条件查询"), QStringLiteral("日志浏览")), shell_(shell)
{
    auto* form = new QFormLayout;
    const QDate today = shell.session().clock.today();
    for (int i = 0; i < 2; ++i) {
        Dtp[i] = makeDateBox(this, QStringLiteral("Dtp_%1").arg(i));
    }
    // The query range defaults to the ten days before today, up to today.
    Dtp[0]->setDate(today.addDays(-10));
    Dtp[1]->setDate(today);
    ComboBox1 = make<QComboBox>(QStringLiteral("ComboBox1"));
    const auto operators = OperationLogBook(shell.session()).operators();
    if (operators.hasFailed())
        report(QStringLiteral("操作员无法读取："), operators.message);
    for (const OperatorRow& op : operators.detail)
        ComboBox1->addItem(op.name, op.number);
    // No operator chosen: every operator's lines.
    ComboBox1->setCurrentIndex(-1);
    form->addRow(QStringLiteral("起始日期 ："), Dtp[0]);
    form->addRow(QStringLiteral("终止日期 ："), Dtp[1]);
    form->addRow(QStringLiteral("操 作 员 ："), ComboBox1);

    Command1[0] = makeButton(this, QStringLiteral("查 询(&F)"), QStringLiteral("Command1_0"));
    Command1[1] = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1_1"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttonRow({Command1[0], Command1[1]}));
    placeInTwips(0, 0, 4755, 2895);

    connect(Command1[0], &QPushButton::clicked, this, &FrmCzrzCx::runQuery);
    connect(Command1[1], &QPushButton::clicked, this, [this] { closeWindow(); });
}

void FrmCzrzCx::runQuery()
{
    // operatorNumber stays empty, so every operator matches, unless an operator is chosen.
    LogFilter filter{Dtp[0]->date(), Dtp[1]->date(), std::nullopt};
    if (ComboBox1->currentIndex() >= 0)
        filter.operatorNumber = ComboBox1->currentData().toLongLong();
    const auto lines = OperationLogBook(shell_.session()).query(filter);
    // On failure the log window is left as it was.
    if (!told(lines, QStringLiteral("操作日志无法读取：")))
        return;
    // The log window opens afresh when it was closed, then takes the result.
    if (FrmCzrz* log = openFrmCzrz(shell_))
        log->showLines(lines.detail);
}

} // namespace morvane
