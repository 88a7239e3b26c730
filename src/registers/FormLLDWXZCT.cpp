/*
 * Party picker built on SearchPicker. The table it lists comes from the constructor and can be
 * changed by openFor. The overrides list all parties or the matching ones, supply codes or names
 * as search choices, hand over a pick, and re-sort when nothing is chosen.
 */
#include "registers/FormLLDWXZCT.h"

#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "registers/Pickers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {


FormLLDWXZCT::FormLLDWXZCT(Shell& shell, PartyTable listed, QWidget* parent)
    : SearchPicker(shell,
                   Config::withChoices(PickerWindow::Unit, QStringLiteral("单位选择"), QStringLiteral("单位"),
                                       QRect(4515, 0, 7335, 5145)),
                   parent),
      listed_(listed)
{
    Combo1 = modeBox_;
    Combo2 = textBox_;
    MFG1 = grid_;
    Frame1 = make<QGroupBox>(QStringLiteral("Frame1"), QStringLiteral("单位选择"));
    // The buttons, like the search line and grid, live inside Frame1.
    Command1 = makeButton(Frame1, QStringLiteral("查 询(&F)"), QStringLiteral("Command1"));
    Command3 = makeButton(Frame1, QStringLiteral("确 认(&O)"), QStringLiteral("Command3"));
    Command2 = makeButton(Frame1, QStringLiteral("退 出(&X)"), QStringLiteral("Command2"));
    wireCommands(Command1, Command3, Command2);

    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(Combo1);
    searchLine->addWidget(Combo2, 1);
    searchLine->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    auto* inFrame = new QVBoxLayout(Frame1);
    inFrame->addLayout(searchLine);
    inFrame->addWidget(MFG1, 1);
    inFrame->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);

    Form_Load();
}

void FormLLDWXZCT::Form_Load()
{
    MFG1->setColumns({{QStringLiteral("单位编号"), 1200, Qt::AlignLeft | Qt::AlignVCenter, SortKind::Text, true},
                      {QStringLiteral("单位名称"), 1200, Qt::AlignLeft | Qt::AlignVCenter, SortKind::Text, true},
                      {QStringLiteral("   单  位  地  址"), 1900},
                      {QStringLiteral("联 系 人"), 1200},
                      {QStringLiteral("联系电话"), 1200}});
    load();
}

// The table is read at each listing, so a table set by openFor takes effect at the next search.
void FormLLDWXZCT::listAll() { list(PickListBook(session_.DbConnection).parties(listedTable())); }

void FormLLDWXZCT::listMatching(MaterialMatch match, const QString& text)
{
    MFG1->clearRows();
    list(PickListBook(session_.DbConnection).parties(listedTable(), match, text));
}

QStringList FormLLDWXZCT::choicesFor(MaterialMatch match)
{
    PickListBook book(session_.DbConnection);
    // CodeBegins offers party codes; any other match offers names.
    return match == MaterialMatch::CodeBegins ? book.partyCodes(listedTable()) : book.partyNames(listedTable());
}

void FormLLDWXZCT::list(const std::vector<PartyListing>& rows)
{
    // The row key is the untrimmed code.
    MFG1->clearRows();
    for (const PartyListing& p : rows)
        MFG1->addRow({p.code.trimmed(), p.name.trimmed(), p.address.trimmed(), p.contact.trimmed(), p.phone.trimmed()},
                     p.code);
    MFG1->clearChoice();
}

void FormLLDWXZCT::nothingChosen()
{
    // The list re-sorts by its current column's number as the sort setting (0 none, 1 and 2
    // generic, 3 and 4 numeric), keyed on that column.
    const int column = std::max(0, MFG1->currentColumn());
    // For example, a current column of 3 sorts numerically on the contact column. Column 0, or no
    // current column (clamped to 0), leaves the order unchanged.
    if (column > 0 && column <= int(SortMode::NumericDescending))
        MFG1->sortRows(column, static_cast<SortMode>(column));
}

void FormLLDWXZCT::openFor(QWidget* caller, PartyTable listed, PartyHandOver handOver)
{
    // Opening for a caller does not relist; the current rows stay until the next search.
    caller_ = caller;
    listed_ = listed;
    handOver_ = std::move(handOver);
}

void FormLLDWXZCT::pickRow(int row)
{
    // The picker closes after every pick, even when there is no caller to receive it.
    if (caller_ && handOver_)
        handOver_(MFG1->text(row, 0), MFG1->text(row, 1));
    closeWindow();
}

} // namespace morvane
