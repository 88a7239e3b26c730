#include "registers/PickTarget.h"

#include "platform/CellEditor.h"
#include "platform/GridAdapter.h"
#include "platform/GridController.h"

#include <QLineEdit>
#include <QTableWidget>

namespace morvane {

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
    const int row = std::max(0, grid_->currentRow());
    button_->move(button_->x(), button_->y() + grid_->rowHeight(row));
}

LineEditMaterialBoxes::LineEditMaterialBoxes(QLineEdit* code, QLineEdit* name, QLineEdit* grade)
    : code_(code), name_(name), spec_(grade)
{
}

void LineEditMaterialBoxes::setMaterialCode(const QString& text)
{
    if (code_)
        code_->setText(text);
}

void LineEditMaterialBoxes::setMaterialName(const QString& text)
{
    if (name_)
        name_->setText(text);
}

void LineEditMaterialBoxes::setMaterialSpec(const QString& text)
{
    if (spec_)
        spec_->setText(text);
}

LineEditPartyBoxes::LineEditPartyBoxes(QLineEdit* code, QLineEdit* name) : code_(code), name_(name) {}

void LineEditPartyBoxes::setPartyCode(const QString& text)
{
    if (code_)
        code_->setText(text);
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
int ControllerLineTarget::lineCount() const { return grid_.rowCount(); }
QString ControllerLineTarget::cellText(int line, int column) const { return grid_.cell(line, column); }

void ControllerLineTarget::setCellText(int line, int column, const QString& text)
{
    grid_.setCell(line, column, text);
    shown_.showCell(line, column);
}

void ControllerLineTarget::appendLine()
{
    grid_.appendEmptyRow();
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
