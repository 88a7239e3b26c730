/*
 * Turns a picked material or party into text in a caller's controls. pickedFromRow reads a
 * material from a picker's grid row, and materialFieldText turns one of its fields into cell text.
 * placeOnCurrentLine writes those texts through the GridLineTarget interface, which
 * TableLineTarget maps onto a plain QTableWidget and ControllerLineTarget onto a GridController
 * whose GridAdapter redraws each changed cell. The widgets are held in QPointer members, so every
 * method skips a control once it has been deleted.
 */
#include "registers/PickTarget.h"

#include "common/NumberFormat.h"

#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "registers/PickListBook.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"

#include <QLineEdit>
#include <QTableWidget>

namespace morvane {

// The four text fields come from consecutive cells: with firstColumn 1, code is column 1, name 2,
// specification 3 and unit 4. The price is converted even when the listing holds none, so
// hasPlannedPrice is what tells a real price from an absent one.
PickedMaterial pickedFromRow(const FlexGrid& grid, int row, int firstColumn, const MaterialListing& listing)
{
    PickedMaterial picked;
    picked.line.code = grid.text(row, firstColumn);
    picked.line.name = grid.text(row, firstColumn + 1);
    picked.line.specification = grid.text(row, firstColumn + 2);
    picked.line.unit = grid.text(row, firstColumn + 3);
    picked.line.plannedPricing = listing.pricedAtPlan;
    picked.hasPlannedPrice = !listing.plannedPrice.isNull();
    picked.line.plannedPrice = listing.plannedPrice.toDouble();
    return picked;
}

TableLineTarget::TableLineTarget(QTableWidget* grid, QWidget* floatingEditor, QWidget* pickButton)
    : grid_(grid), editor_(floatingEditor), button_(pickButton)
{
}

int TableLineTarget::currentLine() const { return grid_ ? grid_->currentRow() : -1; }

int TableLineTarget::lineCount() const { return grid_ ? grid_->rowCount() : 0; }

QString TableLineTarget::cellText(int line, int column) const
{
    const QTableWidgetItem* it = grid_ ? grid_->item(line, column) : nullptr;
    return it ? it->text() : QString();
}

void TableLineTarget::setCellText(int line, int column, const QString& text)
{
    // Out-of-range cells are ignored. A cell that was never set has no item, so one is created and
    // handed to the table before its text is set.
    if (!grid_ || line < 0 || line >= grid_->rowCount() || column < 0 || column >= grid_->columnCount())
        return;
    QTableWidgetItem* it = grid_->item(line, column);
    if (!it) {
        it = new QTableWidgetItem;
        grid_->setItem(line, column, it);
    }
    it->setText(text);
}

void TableLineTarget::appendLine()
{
    if (grid_)
        grid_->insertRow(grid_->rowCount());
}

void TableLineTarget::setCurrentLine(int line)
{
    // The current column is kept; when no column is current (-1) it falls back to column 0.
    if (grid_ && line >= 0 && line < grid_->rowCount())
        grid_->setCurrentCell(line, std::max(0, grid_->currentColumn()));
}

void TableLineTarget::hideFloatingEditor()
{
    if (editor_)
        editor_->hide();
}

void TableLineTarget::hidePickButton()
{
    if (button_)
        button_->hide();
}

void TableLineTarget::lowerPickButton()
{
    if (!button_ || !grid_)
        return;
    // With no current row the height of row 0 is used.
    const int row = std::max(0, grid_->currentRow());
    button_->move(button_->x(), button_->y() + grid_->rowHeight(row));
}

LineEditMaterialBoxes::LineEditMaterialBoxes(QLineEdit* code, QLineEdit* name, QLineEdit* grade, Order order)
    : code_(code), name_(name), spec_(grade), order_(order)
{
}

// Null boxes are skipped. With NameFirst the name box is set before the code, so whatever reacts
// to the name box changing runs before the code and specification arrive. The reply is always
// empty, so this target never refuses a pick.
PickReply LineEditMaterialBoxes::take(const PickedMaterial& picked)
{
    auto put = [](QLineEdit* box, const QString& text) {
        if (box)
            box->setText(text);
    };
    if (order_ == Order::NameFirst) {
        put(name_, picked.line.name);
        put(code_, picked.line.code);
    } else {
        put(code_, picked.line.code);
        put(name_, picked.line.name);
    }
    put(spec_, picked.line.specification);
    return {};
}

QString materialFieldText(const PickedMaterial& picked, PickedField field, const QString& moneyFormat)
{
    switch (field) {
    case PickedField::Code:
        return picked.line.code;
    case PickedField::Name:
        return picked.line.name;
    case PickedField::Spec:
        return picked.line.specification;
    case PickedField::Unit:
        return picked.line.unit;
    case PickedField::PlannedPrice:
        // Without a planned price the cell gets empty text rather than a formatted zero.
        return picked.hasPlannedPrice ? formatTo(picked.line.plannedPrice, moneyFormat) : QString();
    case PickedField::PricedAtPlan:
        // The grids keep the flag as the catalogue's boolean text.
        return picked.line.plannedPricing ? QStringLiteral("True") : QStringLiteral("False");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

bool hasCurrentLine(const GridLineTarget& line)
{
    const int r = line.currentLine();
    return r >= 0 && r < line.lineCount();
}

bool placeOnCurrentLine(GridLineTarget& line, const PickedMaterial& picked, const std::vector<MaterialCell>& cells,
                        int emptyTestColumn, const QString& moneyFormat, const std::function<void(int line)>& alsoWrite)
{
    if (!hasCurrentLine(line))
        return false;
    const int r = line.currentLine();
    const bool empty = emptyTestColumn < 0 || line.cellText(r, emptyTestColumn).isEmpty();
    for (const MaterialCell& c : cells)
        line.setCellText(r, c.column, materialFieldText(picked, c.field, moneyFormat));
    if (alsoWrite)
        alsoWrite(r);
    if (empty) {
        line.appendLine();
        line.setCurrentLine(r + 1);
    }
    return true;
}

LineEditPartyBoxes::LineEditPartyBoxes(QLineEdit* code, QLineEdit* name) : code_(code), name_(name) {}

void LineEditPartyBoxes::setPartyCode(const QString& text)
{
    if (code_)
        code_->setText(text);
}

void LineEditPartyBoxes::take(const QString& code, const QString& name)
{
    // The name goes in before the code.
    setPartyName(name);
    setPartyCode(code);
}

void LineEditPartyBoxes::setPartyName(const QString& text)
{
    if (name_)
        name_->setText(text);
}

ControllerLineTarget::ControllerLineTarget(GridController& grid, GridAdapter& shown, QTableWidget* table,
                                           CellEditor* editor, QWidget* pickButton)
    : grid_(grid), shown_(shown), table_(table), editor_(editor), button_(pickButton)
{
}

int ControllerLineTarget::currentLine() const { return table_ ? table_->currentRow() : -1; }
// The row count comes from the controller's rows, while the current line comes from the displayed
// table.
int ControllerLineTarget::lineCount() const { return grid_.rowCount(); }
QString ControllerLineTarget::cellText(int line, int column) const { return grid_.cell(line, column); }

void ControllerLineTarget::setCellText(int line, int column, const QString& text)
{
    // The value goes into the controller, and the adapter then redraws that one cell so the table
    // shows it.
    grid_.setCell(line, column, text);
    shown_.showCell(line, column);
}

void ControllerLineTarget::appendLine()
{
    grid_.appendEmptyRow();
    // After the controller adds its row, the adapter lays out the rows again so the new line
    // appears.
    shown_.showRows();
}

void ControllerLineTarget::setCurrentLine(int line)
{
    if (table_)
        table_->setCurrentCell(line, std::max(0, table_->currentColumn()));
}

void ControllerLineTarget::hideFloatingEditor()
{
    if (editor_)
        editor_->dismiss();
}

void ControllerLineTarget::hidePickButton()
{
    if (button_)
        button_->hide();
}

void ControllerLineTarget::lowerPickButton()
{
    if (!button_ || !table_)
        return;
    const int row = std::max(0, table_->currentRow());
    button_->move(button_->x(), button_->y() + table_->rowHeight(row));
}

} // namespace morvane
