/*
 * Builds the stock count window: a frame of query conditions, a picture, the grid MFG1 shown and
 * edited through editing_ over grid_, and save and exit buttons. load reads the whole stock list
 * through StockCountBook, refills grid_ and resets the conditions to an unconditional query.
 * Command3_Click turns the conditions into a StockQuery and refills grid_ with its result.
 * Command2_Click checks grid_, books its lines and reloads on success. Each of these dismisses the
 * cell editor Text3 before grid_ is refilled or read.
 */
#include "inventory/FormKCPD.h"

#include "common/Database.h"
#include "common/TypedNumber.h"
#include "common/Session.h"
#include "inventory/StockCountBook.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "shell/Shell.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvane {

using SG = StockCountGrid;

// grid_ takes the session's first in first out allocator and its money and quantity formats.
FormKCPD::FormKCPD(Shell& shell)
    : WorkWindow(QStringLiteral("FormKCPD"), QStringLiteral("材料库存盘点"), QStringLiteral("库存盘点")),
      shell_(shell), grid_(shell.session().fifo(), shell.session().MoneyFormat, shell.session().QtyFormat)
{
    Frame2 = make<QGroupBox>(QStringLiteral("Frame2"), QStringLiteral("选择条件"));
    Combo1 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("无条件查询"), QStringLiteral("按材料编号查询"), QStringLiteral("按材料名称查询")});
    Combo2 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    // The empty first entry means no comparison: Command3_Click then leaves that value unread.
    const QStringList comparisons{QString(), QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<"),
                                  QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    Label1 = new QLabel(QStringLiteral("库存数量"), Frame2);
    Combo3 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo3"));
    Combo3->addItems(comparisons);
    Text1 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text1"));
    Label2 = new QLabel(QStringLiteral("库存金额"), Frame2);
    Combo4 = makeNamed<QComboBox>(Frame2, QStringLiteral("Combo4"));
    Combo4->addItems(comparisons);
    Text2 = makeNamed<QLineEdit>(Frame2, QStringLiteral("Text2"));
    Command3 = makeButton(Frame2, QStringLiteral("查 询(&F)"), QStringLiteral("Command3"));
    auto* conditions = new QGridLayout(Frame2);
    conditions->addWidget(Combo1, 0, 0);
    conditions->addWidget(Combo2, 0, 1, 1, 3);
    conditions->addWidget(Command3, 0, 4);
    conditions->addWidget(Label1, 1, 0);
    conditions->addWidget(Combo3, 1, 1);
    conditions->addWidget(Text1, 1, 2);
    conditions->addWidget(Label2, 2, 0);
    conditions->addWidget(Combo4, 2, 1);
    conditions->addWidget(Text2, 2, 2);

    Image1 = make<QLabel>(QStringLiteral("Image1"));
    Image1->setPixmap(Pictures::pixmap(QString::fromLatin1(Pictures::ButtonWorkLog)));

    MFG1 = make<QTableWidget>(QStringLiteral("MFG1"), 0, grid_.columnCount());
    // Headers and widths follow the grid's column count. Eight columns take the headers chosen by
    // true and 1200-twip columns; any other count takes 1300.
    MFG1->setHorizontalHeaderLabels(SG::headers(grid_.columnCount() == 8));
    for (int c = 0; c < grid_.columnCount(); ++c)
        MFG1->setColumnWidth(c, twips(grid_.columnCount() == 8 ? 1200 : 1300));
    // The code column stays in the grid but is not shown.
    MFG1->setColumnHidden(SG::Code, true);
    MFG1->verticalHeader()->hide();
    // The table's own editors are off; typing goes through Text3, which editing_ ties to grid_ and
    // MFG1.
    MFG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG1->setSelectionMode(QAbstractItemView::SingleSelection);
    Text3 = new CellEditor(MFG1, QStringLiteral("Text3"));
    editing_ = new GridAdapter(grid_, MFG1, Text3);

    Command2 = makeButton(this, QStringLiteral("保 存(&S)"), QStringLiteral("Command2"));
    Command1 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command1"));
    auto* top = new QHBoxLayout;
    top->addWidget(Frame2, 1);
    top->addWidget(Image1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MFG1, 1);
    layout->addLayout(buttonRow({Command2, Command1}));
    growWith(MFG1);
    resize(twips(8640), twips(8370));

    connect(Combo1, &QComboBox::activated, this, &FormKCPD::Combo1_Click);
    connect(Command3, &QPushButton::clicked, this, &FormKCPD::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &FormKCPD::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { closeWindow(); });
    // load runs last, once every widget and connection exists, because it calls Combo1_Click.
    load();
}

void FormKCPD::showRows()
{
    Text3->dismiss();
    editing_->showRows();
}

void FormKCPD::load()
{
    // When the read fails, the failure is reported and rows stays empty, so the grid is cleared
    // rather than left showing older rows.
    std::vector<StockListRow> rows;
    try {
        rows = StockCountBook(shell_.session()).list();
    } catch (const DbError& e) {
        reportFailure(this, QStringLiteral("库存无法读取："), e);
    }
    grid_.load(rows);
    showRows();
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so
    // Combo1_Click is called directly to set Combo2 up for index 0.
    Combo1->setCurrentIndex(0);
    Combo1_Click(0);
}

void FormKCPD::Combo1_Click(int index)
{
    Combo2->clear();
    Combo2->clearEditText();
    // Index 0 is the unconditional query: Combo2 is left empty and disabled.
    if (index == 0) {
        Combo2->setEnabled(false);
        return;
    }
    Combo2->setEnabled(true);
    try {
        Combo2->addItems(StockCountBook(shell_.session()).prefixChoices(index));
    } catch (const DbError& e) {
        // An empty list of choices would look like a catalogue without materials.
        reportFailure(this, QStringLiteral("材料无法读取："), e);
    }
    // Filling an editable combo that was empty puts its first item into the edit text; clearing it
    // again leaves no prefix preselected.
    Combo2->clearEditText();
    Combo2->setFocus();
}

void FormKCPD::Command3_Click()
{
    Text3->dismiss();
    StockQuery q;
    q.kind = Combo1->currentIndex();
    q.prefix = Combo2->currentText();
    q.qtyOperator = Combo3->currentText();
    q.amountOperator = Combo4->currentText();
    // These are only warnings: the query still runs, comparing with zero.
    if (!q.qtyOperator.isEmpty() && Text1->text().isEmpty())
        Msg::show(this, QStringLiteral("数量查询未输入数据查询条件，数量按零查询"));
    if (!q.amountOperator.isEmpty() && Text2->text().isEmpty())
        Msg::show(this, QStringLiteral("金额查询未输入金额查询条件，金额按零查询"));
    // A compared value is read as a number; an empty one compares with zero.
    auto value = [this](const QString& op, QLineEdit* box, const QString& name, double& out) {
        if (op.isEmpty())
            return true;
        NumberField field{name, NumberField::Sign::Any};
        field.required = false;
        const TypedNumber n = parseTypedNumber(box->text(), field);
        if (!n.ok) {
            Msg::show(this, n.message);
            return false;
        }
        out = n.value;
        return true;
    };
    // The amount is parsed only when the quantity parses. If either fails, its message is shown
    // and nothing is queried.
    if (!value(q.qtyOperator, Text1, Label1->text(), q.qtyValue) ||
        !value(q.amountOperator, Text2, Label2->text(), q.amountValue))
        return;
    std::vector<StockListRow> rows;
    try {
        rows = StockCountBook(shell_.session()).query(q);
    } catch (const DbError& e) {
        report(QStringLiteral("库存无法查询："), e);
    }
    // A failed query also leaves rows empty, so the grid is cleared.
    grid_.load(rows);
    showRows();
}

void FormKCPD::Command2_Click()
{
    // An empty grid has nothing to book, so nothing is checked or shown.
    if (grid_.rowCount() == 0)
        return;
    Text3->dismiss();
    // A refusal from grid_.check() stops the save before anything is written.
    if (const auto refusal = grid_.check()) {
        Msg::show(this, *refusal);
        return;
    }
    Command2->setEnabled(false);
    const CountOutcome o = StockCountBook(shell_.session()).book(grid_.lines());
    // The button is enabled again before the outcome is looked at, so it is back on after every
    // outcome.
    Command2->setEnabled(true);
    if (o.hasFailed()) {
        reportFailure(this, QString(), o.message);
        return;
    }
    if (o.wasRefused()) {
        // The date refusal is told apart only by matching its text against
        // StockCountBook::dateMessage(). It shows under its own title; other refusals show under
        // the program title.
        const bool dateRefusal = o.message == StockCountBook::dateMessage();
        Msg::show(this, o.message, MsgIcon::None, MsgButtons::Ok,
                  dateRefusal ? QStringLiteral("提示窗口！！！") : Msg::programTitle());
        return;
    }
    // After a successful booking the list is read again, and the query conditions are reset with
    // it.
    load();
}

} // namespace morvane
