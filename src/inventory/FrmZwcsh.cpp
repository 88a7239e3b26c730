/*
 * Edits the opening balances in a grid. OpeningGrid grid_ holds the rows and the mode, GridAdapter
 * editing_ draws it into MFG with the floating editor Text2 and pick button Command2, and
 * OpeningBalanceBook reads and writes them through the session. Every button goes through
 * Command1_Click by index. Add and modify set the grid's mode and enable save, and save commits
 * the editor and sends grid_.rowsToSave() to book.add or book.modify by that mode. A material
 * chosen in the picker reaches placePickedMaterial and is written onto the current line through
 * PickLine.
 */
#include "inventory/FrmZwcsh.h"

#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registers/Pickers.h"
#include "shell/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace morvane {

using OG = OpeningGrid;

// The picker writes a chosen material into the current line through this target.
class FrmZwcsh::PickLine : public GridLineTarget {
public:
    // Holds a reference to its window, which owns it through pickLine_, so it never outlives the
    // window.
    explicit PickLine(FrmZwcsh& w) : w_(w) {}
    int currentLine() const override { return w_.MFG->currentRow(); }
    // Lines are counted in the model, not in the table widget.
    int lineCount() const override { return w_.grid_.rowCount(); }
    QString cellText(int line, int column) const override { return w_.grid_.cell(line, column); }
    void setCellText(int line, int column, const QString& text) override
    {
        // A row whose material is fixed refuses every write the pick makes, not only the code.
        if (w_.grid_.materialFixed(line)) {
            // Every pick writes the code: the refusal is told once and no cell of the row changes.
            if (column == OG::Code)
                Msg::show(&w_, OpeningGrid::materialFixedMessage(), MsgIcon::Exclamation);
            return;
        }
        // The model is written first, then only that cell is redrawn.
        w_.grid_.setCell(line, column, text);
        w_.editing_->showCell(line, column);
    }
    void appendLine() override
    {
        // A new empty row means the whole grid is redrawn.
        w_.grid_.appendEmptyRow();
        w_.editing_->showRows();
    }
    // Moving to a line puts the cursor in its code column.
    void setCurrentLine(int line) override { w_.MFG->setCurrentCell(line, OG::Code); }
    void hideFloatingEditor() override { w_.Text2->dismiss(); }
    void hidePickButton() override { w_.Command2->hide(); }

private:
    FrmZwcsh& w_;
};

FrmZwcsh::FrmZwcsh(Shell& shell)
    : WorkWindow(QStringLiteral("FrmZwcsh"), QStringLiteral("帐务初始化"), QStringLiteral("帐务初始化")), shell_(shell),
      grid_(shell.session().MoneyFormat, shell.session().QtyFormat), pickLine_(std::make_unique<PickLine>(*this))
{
    // The widgets must exist before layOut and connectControls use them, and load comes last
    // because it touches the buttons, the editor and MED.
    makeControls();
    layOut();
    connectControls();
    load();
}

void FrmZwcsh::makeControls()
{
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("账务初始化数据"));
    QFont heading = Label1->font();
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignCenter);

    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, int(OG::ColumnCount));
    MFG->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("材 料 编 号"), QStringLiteral("     材 料 名 称 "),
                                    QStringLiteral("   材 料 规 格 "), QStringLiteral("记账单位"), QStringLiteral("  库存单价"),
                                    QStringLiteral("  库存数量"), QStringLiteral("  库存金额"), QString()});
    // A zero width hides its column: columns 0 and 1 and the last stay hidden, while column 2, the
    // code, is 1150 twips wide.
    const int widths[OG::ColumnCount] = {0, 0, 1150, 1850, 1650, 900, 1050, 1050, 1050, 0};
    for (int c = 0; c < OG::ColumnCount; ++c) {
        MFG->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            MFG->setColumnWidth(c, twips(widths[c]));
    }
    MFG->verticalHeader()->hide();
    // The table itself never edits; typing goes through Text2.
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);

    // The editor is made over its grid, so it is named here rather than through makeNamed.
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    Command2 = makeCellPickButton(MFG, QStringLiteral("Command2"));
    editing_ = new GridAdapter(grid_, MFG, Text2, Command2);

    // The caption index is the index Command1_Click switches on: 0 exit, 1 print, 2 delete, 3
    // modify, 4 add, 5 save, 6 restore.
    const char* captions[7] = {"退 出(&X)", "打 印(&P)", "删 除(&D)", "修 改(&G)", "增 加(&A)", "保 存(&S)", "恢 复(&H)"};
    for (int i = 0; i < 7; ++i)
        Command1[i] = makeButton(this, QString::fromUtf8(captions[i]), QStringLiteral("Command1_%1").arg(i));
    Label2 = make<QLabel>(QStringLiteral("Label2"), QStringLiteral("总金额："));
    MED = make<QLineEdit>(QStringLiteral("MED"));
    MED->setAlignment(Qt::AlignRight);
}

void FrmZwcsh::layOut()
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label2);
    bottom->addWidget(MED);
    bottom->addStretch();
    // Shown left to right in a different order from the indices: add, modify, delete, save,
    // restore, print, exit.
    for (int i : {4, 3, 2, 5, 6, 1, 0})
        bottom->addWidget(Command1[i]);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MFG, 1);
    layout->addLayout(bottom);
    resize(twips(10995), twips(5865));
    growWith(MFG);
}

void FrmZwcsh::connectControls()
{
    for (int i = 0; i < 7; ++i)
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    // A row click enables delete and modify; save keeps its state.
    connect(MFG, &QTableWidget::cellClicked, this, [this] {
        Command1[2]->setEnabled(true);
        Command1[3]->setEnabled(true);
    });
    connect(MFG->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The editor is dismissed before sorting, so no open value stays over a row that has
        // moved.
        Text2->dismiss();
        grid_.sortBy(column);
        editing_->showRows();
    });
    connect(Command2, &QToolButton::clicked, this, [this] {
        // The picker calls back into placePickedMaterial with the chosen material.
        Pickers::showMaterialPicker(shell_, this, [this](const PickedMaterial& m) { return placePickedMaterial(m); });
    });
}

FrmZwcsh::~FrmZwcsh() = default;

void FrmZwcsh::showTotal()
{
    // MED only displays the total and is never typed into.
    MED->setEnabled(false);
    QVariant total;
    try {
        total = OpeningBalanceBook(shell_.session()).total();
    } catch (const DbError& e) {
        // A total that could not be read is not shown as nothing entered.
        MED->clear();
        report(QStringLiteral("期初总金额无法读取："), e);
        return;
    }
    // A null total shows as a bare 0; any other total is shown in the money format after a yen
    // sign.
    MED->setText(total.isNull() ? QStringLiteral("0")
                                : QStringLiteral("￥") + formatTo(total.toDouble(), shell_.session().MoneyFormat));
}

void FrmZwcsh::load()
{
    std::vector<OpeningRow> rows;
    // On a failed read rows stays empty, so grid_.load below clears the grid instead of keeping
    // old rows.
    bool read = true;
    try {
        rows = OpeningBalanceBook(shell_.session()).list();
    } catch (const DbError& e) {
        read = false;
        report(QStringLiteral("期初数据无法读取："), e);
    }
    grid_.load(rows);
    Text2->dismiss();
    Command2->hide();
    editing_->showRows();
    // Delete, modify and save stay off until a row click or an add or modify, and print is on only
    // when the shell can export reports.
    Command1[2]->setEnabled(false);
    Command1[3]->setEnabled(false);
    Command1[5]->setEnabled(false);
    Command1[1]->setEnabled(shell_.hasReportExport());
    if (read) {
        showTotal();
    } else {
        // The failure has been told once; no total stands for balances that were not read.
        MED->clear();
        MED->setEnabled(false);
    }
}

void FrmZwcsh::Command1_Click(int index)
{
    switch (index) {
    case 0: closeWindow(); return;
    case 1: {
        qint64 count = 0;
        try {
            // The rows are counted before the export, so a failed read or a count of zero stops
            // it.
            count = OpeningBalanceBook(shell_.session()).count();
        } catch (const DbError& e) {
            report(QStringLiteral("期初数据无法读取："), e);
            return;
        }
        if (count == 0) {
            Msg::show(this, QStringLiteral("没有记录"));
            return;
        }
        shell_.exportReport(this, ReportRequest(QStringLiteral("ZWCSH"), 6, 4, 1));
        return;
    }
    case 2: deleteRow(); return;
    case 3: modify(); return;
    case 4: add(); return;
    case 5: save(); return;
    case 6: load(); return;
    default: return;
    }
}

void FrmZwcsh::deleteRow()
{
    const int row = MFG->currentRow();
    // The row is also checked against the model's row count, not only the table's selection.
    if (row < 0 || row >= grid_.rowCount()) {
        Msg::show(this, QStringLiteral("请选中记录！"), MsgIcon::Exclamation);
        return;
    }
    if (Msg::show(this, QStringLiteral("您确定要删除该记录吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // An empty Id cell, as on a line never saved, reads as 0, so such a row is only dropped from
    // the grid, with no database call.
    const qint64 id = grid_.cell(row, OG::Id).toLongLong();
    if (id > 0) {
        const OpeningOutcome o = OpeningBalanceBook(shell_.session()).remove(id);
        for (const QString& m : o.detail.told)
            Msg::show(this, m, MsgIcon::Exclamation);
        // Every told message is shown, but the row stays unless the removal is done.
        if (!o.done())
            return;
    }
    Text2->dismiss();
    grid_.removeRow(row);
    editing_->showRows();
    // The total is read again, because the removed row no longer counts in it.
    showTotal();
}

void FrmZwcsh::modify()
{
    // The row is taken before load, which redraws the grid; modify starts from the stored values
    // and then checks the row still exists after the reload.
    const int row = MFG->currentRow();
    load();
    if (row < 0 || row >= grid_.rowCount()) {
        Msg::show(this, QStringLiteral("请选中记录！"), MsgIcon::Exclamation);
        return;
    }
    MFG->setCurrentCell(row, OG::Code);
    grid_.startModifying();
    Command1[2]->setEnabled(false);
    Command1[3]->setEnabled(false);
    Command1[5]->setEnabled(true);
    // While modifying, delete and modify are off, save is on, and the pick button can be used.
    Command2->setEnabled(true);
}

void FrmZwcsh::add()
{
    grid_.startAdding();
    // The open editor is closed before the redraw, and the cursor goes to the first row's code
    // column.
    editing_->close();
    editing_->showRows();
    MFG->setCurrentCell(0, OG::Code);
    Command1[5]->setEnabled(true);
}

void FrmZwcsh::save()
{
    // A value still in the editor counts as typed into its cell.
    editing_->commit();
    // The editor is hidden before the mode check, so even in browse mode a save leaves neither
    // editor nor pick button open.
    Command2->hide();
    Text2->dismiss();
    OpeningBalanceBook book(shell_.session());
    const OG::Mode mode = grid_.mode();
    if (mode == OG::Mode::Browse)
        return;
    // Adding goes to book.add and any other non-browse mode goes to book.modify, each with the
    // rows the grid marks to save.
    const OpeningOutcome o = mode == OG::Mode::Adding ? book.add(grid_.rowsToSave()) : book.modify(grid_.rowsToSave());
    for (const QString& m : o.detail.told)
        Msg::show(this, m, MsgIcon::Exclamation);
    // A reload is done only when the book asks for it; otherwise a done save refreshes just the
    // total, and a failed one keeps the typed rows in the grid.
    if (o.detail.reload)
        load();
    else if (o.done())
        showTotal();
}

PickReply FrmZwcsh::placePickedMaterial(const PickedMaterial& m)
{
    // Code to unit, the planned price as the line's price, and the planned-price flag.
    static const std::vector<MaterialCell> cells = {
        {OG::Code, PickedField::Code}, {OG::Name, PickedField::Name},          {OG::Spec, PickedField::Spec},
        {OG::Unit, PickedField::Unit}, {OG::Price, PickedField::PlannedPrice}, {OG::Planned, PickedField::PricedAtPlan}};
    // The code column is the key column for the pick, and the money format shapes the planned
    // price written into the price cell.
    placeOnCurrentLine(*pickLine_, m, cells, OG::Code, shell_.session().MoneyFormat);
    return PickReply{};
}

} // namespace morvane
