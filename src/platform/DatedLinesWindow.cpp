/*
 * Builds the common window for one date's lines. The constructor lays out the title, the date box,
 * the project box, the grid and eight buttons from a DatedLinesLayout, and hands its voucher steps
 * to VoucherWindow. The protected helpers then bind the buttons to the derived window's add, save,
 * modify, delete, load, print and query. They also keep the cell editor off cells that scrolled
 * away and list a given day's lines.
 */
#include "platform/DatedLinesWindow.h"

#include "platform/Buttons.h"
#include "platform/CellEditor.h"
#include "platform/FormParts.h"
#include "platform/Twips.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace morvane {

namespace {
using DC = VoucherControl;

// For each voucher step, sets its mode and caption and the controls it enables or disables: Reset
// disables Save and Delete, Start and Modify enable Save, and Show disables it.
VoucherSteps datedLinesSteps()
{
    VoucherSteps s;
    s[VoucherStep::Reset].off({DC::Save, DC::Delete});
    s[VoucherStep::Start].mode = VoucherMode::New;
    s[VoucherStep::Start].caption = QStringLiteral("凭证增加");
    s[VoucherStep::Start].on({DC::Save});
    s[VoucherStep::Modify].mode = VoucherMode::Modify;
    s[VoucherStep::Modify].caption = QStringLiteral("凭证修改");
    s[VoucherStep::Modify].on({DC::Save});
    s[VoucherStep::Show].mode = VoucherMode::Browse;
    s[VoucherStep::Show].caption = QStringLiteral("凭证浏览");
    s[VoucherStep::Show].off({DC::Save});
    return s;
}
} // namespace

DatedLinesWindow::DatedLinesWindow(const QString& objectName, const QString& caption, const QString& helpTopic,
                                   const DatedLinesLayout& layout)
    : VoucherWindow(objectName, caption, helpTopic, datedLinesSteps())
{
    Label1 = make<QLabel>(QStringLiteral("Label1"), layout.title);
    QFont title(QStringLiteral("黑体"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label2[0] = make<QLabel>(QStringLiteral("Label2_0"), QStringLiteral("操作日期："));
    DTP = makeDateBox(this, QStringLiteral("DTP"));
    // A reference into Label2, so the layout's projectLabel picks which slot holds the project
    // label; slots other than 0 and that one stay null.
    QLabel*& project = Label2[layout.projectLabel];
    project = make<QLabel>(QStringLiteral("Label2_%1").arg(layout.projectLabel), QStringLiteral("工程项目："));
    Text1[0] = make<QLineEdit>(QStringLiteral("Text1_0"));
    SelectAllOnFocus::install(Text1[0]);
    Label3 = make<QLabel>(QStringLiteral("Label3"), QStringLiteral("凭证浏览"));
    setModeLabel(Label3);

    const int columns = int(layout.headers.size());
    MFG = make<QTableWidget>(QStringLiteral("MFG"), 0, columns);
    MFG->setHorizontalHeaderLabels(layout.headers);
    // Every column takes the layout's width first; the remark column is then given its own width,
    // and column 0, the ID, is hidden.
    for (int c = 0; c < columns; ++c)
        MFG->setColumnWidth(c, twips(layout.columnWidth));
    MFG->setColumnWidth(layout.remarkColumn, twips(layout.remarkWidth));
    MFG->setColumnHidden(0, true);
    MFG->verticalHeader()->hide();
    // The grid never edits in place: Text2 edits its cells, and Command2 starts hidden.
    MFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MFG->setSelectionMode(QAbstractItemView::SingleSelection);
    Text2 = new CellEditor(MFG, QStringLiteral("Text2"));
    Command2 = makeCellPickButton(MFG, QStringLiteral("Command2"));
    Command2->hide();

    for (int i = 0; i < 8; ++i)
        Command1[i] = makeButton(this, layout.captions.value(i), QStringLiteral("Command1_%1").arg(i));
    setControls({nullptr, Command1[0], Command1[1], Command1[2], Command1[3]});

    auto* header = new QGridLayout;
    header->addWidget(Label1, 0, 0, 1, 4);
    header->addWidget(Label3, 0, 4);
    header->addWidget(Label2[0], 1, 0);
    header->addWidget(DTP, 1, 1);
    header->addWidget(project, 1, 2);
    header->addWidget(Text1[0], 1, 3);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(header);
    // The right-hand column runs through buttons 0 to 4, then 7, 6 and 5, so button 5, bound to
    // closeWindow in wireCommands, stands last.
    outer->addLayout(besideButtonColumn(MFG, {Command1[0], Command1[1], Command1[2], Command1[3], Command1[4], Command1[7],
                                              Command1[6], Command1[5]}),
                     1);
    growWith(MFG);
    placeInTwips(layout.place.x(), layout.place.y(), layout.place.width(), layout.place.height());
}

// On every scroll of the grid, the editor is dismissed, the picker is hidden and the current cell
// moves to nameColumn in the same row. With no current row, only the first two happen.
void DatedLinesWindow::dismissEditorsOnScroll(int nameColumn)
{
    auto scrolled = [this, nameColumn] {
        Text2->dismiss();
        Command2->hide();
        if (MFG->currentRow() >= 0)
            MFG->setCurrentCell(MFG->currentRow(), nameColumn);
    };
    whenLinesScroll(MFG, scrolled);
}

// Buttons 0 to 3 run the line commands, 4 reloads, 5 closes, and 6 and 7 run the print and query
// the caller passes in.
void DatedLinesWindow::wireCommands(std::function<void()> print, std::function<void()> query)
{
    setCommands({
        {Command1[0], [this] { addLines(); }},
        {Command1[1], [this] { saveLines(); }},
        {Command1[2], [this] { modifyLines(); }},
        {Command1[3], [this] { deleteLine(); }},
        {Command1[4], [this] { load(); }},
        {Command1[5], [this] { closeWindow(); }},
        {Command1[6], std::move(print)},
        {Command1[7], std::move(query)},
    });
}

// Lists exactly once either way: directly when the date is unchanged, since setting the same date
// on the date box emits no change.
void DatedLinesWindow::showDay(const QString& accountSetName, const QDate& day)
{
    Text1[0]->setText(accountSetName);
    if (DTP->date() == day)
        fillList();
    else
        DTP->setDate(day); // lists the lines through its change
}

} // namespace morvane
