/*
 * Stocked-material picker built on SearchPicker. The constructor takes the base's mode box, text
 * box and grid, adds a label and three buttons, then loads. The overrides list stocked materials
 * at load, list leaf materials on a search and supply search choices; the private list routine
 * fills the grid and keeps each listing by code. openFor sets the caller and hand-over callback,
 * and reopened clears them. A pick is checked against the shown stock before anything is handed
 * over.
 */
#include "registers/FormCLXZCT.h"

#include "registers/PickTarget.h"

#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "platform/Buttons.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "registers/Pickers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace morvane {


FormCLXZCT::FormCLXZCT(Shell& shell, QWidget* parent)
    : SearchPicker(shell,
                   Config::withChoices(PickerWindow::StockedMaterial, QStringLiteral("出库材料选择"), QStringLiteral("材料"),
                                       QRect(4320, 0, 7560, 4065)),
                   parent)
{
    Combo1 = modeBox_;
    Combo2 = textBox_;
    MFG1 = grid_;
    Label1 = make<QLabel>(QStringLiteral("Label1"), QStringLiteral("查询条件："));
    Command1 = makeButton(this, QStringLiteral("查询(&F)"), QStringLiteral("Command1"));
    Command3 = makeButton(this, QStringLiteral("确 认(&O)"), QStringLiteral("Command3"));
    Command2 = makeButton(this, QStringLiteral("退 出(&X)"), QStringLiteral("Command2"));
    wireCommands(Command1, Command3, Command2);
    connect(MFG1->horizontalHeader(), &QHeaderView::sectionClicked, this, &FormCLXZCT::MFG1_Click);

    layOutBesideList(Label1, {Command1, Command3, Command2});

    Form_Load();
}

void FormCLXZCT::Form_Load()
{
    std::vector<GridColumn> columns;
    // There are eleven columns of 1000 twips each. Columns 9 and 10 repeat the planned price and
    // unit.
    for (const char* caption : {"材料编号", "材料名称", "规格型号", "计量单位", "计划单价", "库存数量", "库存金额",
                                "换算单位", "换算系数", "计划单价", "计量单位"})
        columns.push_back({QString::fromUtf8(caption), 1000});
    // Columns 7 to 10 get zero width but stay in every row; pickRow reads the conversion unit and
    // factor back from columns 7 and 8.
    for (int hidden : {7, 8, 9, 10})
        columns[size_t(hidden)].widthTwips = 0;
    for (int key : {0, 1, 2}) // a material is told by its code, name and specification
        columns[size_t(key)].whole = true;
    MFG1->setColumns(columns);
    load();
}

void FormCLXZCT::listAll() { list(PickListBook(session_.DbConnection).stockedMaterials()); }

void FormCLXZCT::listMatching(MaterialMatch match, const QString& text)
{
    MFG1->clearRows();
    // A search lists leaf materials, not only the stocked ones, so rows whose stock quantity is
    // null show blank stock cells.
    list(PickListBook(session_.DbConnection).leafMaterials(match, text));
}

QStringList FormCLXZCT::choicesFor(MaterialMatch match)
{
    PickListBook book(session_.DbConnection);
    // CodeBegins offers every leaf code; any other match offers the names.
    return match == MaterialMatch::CodeBegins ? book.leafMaterialCodes() : book.leafMaterialNames();
}

void FormCLXZCT::list(const std::vector<MaterialListing>& rows)
{
    const QString& money = session_.MoneyFormat;
    // Repainting is held off while the grid is refilled row by row and is turned back on at the
    // end.
    MFG1->setUpdatesEnabled(false);
    MFG1->clearRows();
    listed_.clear();
    for (const MaterialListing& m : rows) {
        // The key is the untrimmed code, the same value given as the row key below, so pickRow's
        // lookup by rowKey finds this listing. With a repeated code, the later listing replaces
        // the earlier one.
        listed_.insert(m.code, m);
        // A null stock quantity blanks both the quantity and amount cells. A null planned price
        // blanks both planned-price cells.
        const bool inStock = !m.stockQty.isNull();
        const QString planned = m.plannedPrice.isNull() ? QString() : formatTo(m.plannedPrice.toDouble(), money);
        MFG1->addRow({m.code.trimmed(), m.name.trimmed(), m.grade.trimmed(), m.unit.trimmed(), planned,
                      inStock ? formatTo(m.stockQty.toDouble(), session_.QtyFormat) : QString(),
                      inStock ? formatTo(m.stockAmount.toDouble(), money) : QString(), m.conversionUnit.trimmed(),
                      m.conversionFactor.isNull() ? QString() : plainText(m.conversionFactor.toDouble()),
                      planned, m.unit.trimmed()},
                     m.code);
    }
    // No row stays chosen after a refill.
    MFG1->clearChoice();
    MFG1->setUpdatesEnabled(true);
}

void FormCLXZCT::MFG1_Click(int column) { sortByCaptionWhileNoneChosen(column); }

void FormCLXZCT::openFor(QWidget* caller, MaterialHandOver handOver)
{
    caller_ = caller;
    handOver_ = std::move(handOver);
}

void FormCLXZCT::reopened(const WindowArgs&)
{
    // Whoever opens the list last owns its picks; a caller claims them again after opening.
    caller_ = nullptr;
    handOver_ = nullptr;
}

void FormCLXZCT::pickRow(int row)
{
    auto refuse = [this](const QString& text, const QString& title) {
        Msg::show(this, text, MsgIcon::None, MsgButtons::Ok, title.isEmpty() ? Msg::programTitle() : title);
    };
    // Nothing at or below zero leaves the stock, whoever asked.
    const double shownQty = jetVal(MFG1->text(row, 5));
    // This test comes before the caller check, so a pick with no caller still refuses stock at or
    // below zero. For example, a shown quantity of 0.00 reads as 0 and is refused.
    if (shownQty <= 0) {
        refuse(QStringLiteral("材料的库存数量小于或等于零！不能出库"), QStringLiteral("提示窗口"));
        return;
    }
    // Without a caller or hand-over the pick does nothing more, and the picker stays open.
    if (!caller_ || !handOver_)
        return;
    // If the row key is not in listed_, value() yields a default listing.
    PickedMaterial picked = pickedFromRow(*MFG1, row, 0, listed_.value(MFG1->rowKey(row).toString()));
    picked.conversionUnit = MFG1->text(row, 7);
    picked.conversionFactor = MFG1->text(row, 8);
    // The issue line takes the stock as the list shows it, rounded to the shown formats.
    picked.shownStockQty = shownQty;
    picked.shownStockAmount = jetVal(MFG1->text(row, 6));
    // The receiving window may refuse the pick; its refusal text is shown, and an empty title
    // falls back to the program title inside refuse.
    const PickReply reply = handOver_(picked);
    if (!reply.refusal.isEmpty())
        refuse(reply.refusal, reply.refusalTitle);
}

} // namespace morvane
