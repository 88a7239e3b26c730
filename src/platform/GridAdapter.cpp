/*
 * Connects a GridController to a QTableWidget and the window's floating CellEditor, optional pick
 * button and optional drop-down list. A change of current cell runs leave() on the old cell and
 * enterCell() on the new one. enterCell asks the controller whether to open the list, the pick
 * button with a disabled editor, an enabled editor or nothing. Every change, whether typed, chosen
 * or left, goes to the controller first and is then mirrored back by showRow, so the table shows
 * only the controller's text. filling_ marks a refill, so moving the current cell during showRows
 * enters and leaves nothing.
 */
#include "platform/GridAdapter.h"

#include "platform/CellEditor.h"
#include "platform/GridController.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

namespace morvane {

GridAdapter::GridAdapter(GridController& grid, QTableWidget* table, CellEditor* editor, QAbstractButton* pickButton,
                         QComboBox* list)
    : QObject(table), grid_(grid), table_(table), editor_(editor), button_(pickButton), list_(list)
{
    // Each key is checked against the column the editor covers at the moment the key is pressed.
    editor_->setKeyFilter([this](QChar key) { return grid_.acceptsKey(editor_->column(), key); });
    editor_->setNavigationKeys(grid_.navigationKeys());
    if (button_)
        button_->hide();
    if (list_) {
        list_->hide();
        // Only a choice of the user writes the cell; filling the list writes nothing.
        connect(list_, &QComboBox::activated, this, [this](int index) {
            if (listRow_ < 0 || !list_)
                return;
            grid_.chosen(listRow_, listColumn_, list_->itemText(index));
            showRow(listRow_);
        });
    }

    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int prevRow, int prevColumn) {
        if (filling_)
            return;
        // Leave runs before enter, so the row of the cell left already shows the controller's
        // result when the next cell opens.
        leave(prevRow, prevColumn);
        enterCell(row, column);
    });
    // Clicking the cell that is already current changes no current cell, so this is what reopens
    // it.
    connect(table_, &QTableWidget::cellClicked, this, &GridAdapter::enterCell);
    connect(editor_, &CellEditor::edited, this, [this](int row, int column, const QString& text) {
        grid_.typed(row, column, text);
        showRow(row);
    });
    // The pick button and the list stay with their cell as the editor does, also while the
    // window is hidden for a moment (a work window hides itself while it maximizes or restores,
    // and its columns are fitted to the new size before it shows again).
    connect(editor_, &CellEditor::followed, this, [this](const QRect& cell) {
        if (button_ && !button_->isHidden())
            placeButton(cell);
    });
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, &GridAdapter::placeList);
    connect(table_->verticalHeader(), &QHeaderView::sectionResized, this, &GridAdapter::placeList);
    connect(editor_, &CellEditor::navigate, this, [this](int key) {
        // When the controller keeps the same cell, its text is selected instead of the cursor
        // moving.
        const auto [row, column] = grid_.move(editor_->row(), editor_->column(), key);
        if (row == editor_->row() && column == editor_->column())
            editor_->selectAll();
        else
            table_->setCurrentCell(row, column);
    });
}

void GridAdapter::placeButton(const QRect& cell)
{
    // A square as tall as the cell at its right edge: a cell spanning x 0 to 99 and 22 high puts
    // the button at x 78 to 99.
    if (button_)
        button_->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
}

void GridAdapter::showCell(int row, int column)
{
    if (row < 0 || row >= table_->rowCount() || column < 0 || column >= table_->columnCount())
        return;
    QTableWidgetItem* it = table_->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        table_->setItem(row, column, it);
    }
    it->setText(grid_.cell(row, column));
    // Only figure columns get an alignment set here; other cells keep the alignment they had.
    if (grid_.column(column).figure)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void GridAdapter::showRow(int row)
{
    for (int c = 0; c < grid_.columnCount(); ++c)
        showCell(row, c);
}

void GridAdapter::showRows()
{
    filling_ = true;
    const int current = table_->currentRow();
    // Rows beyond the controller's count are removed, and showCell creates items for new rows.
    table_->setRowCount(grid_.rowCount());
    for (int r = 0; r < grid_.rowCount(); ++r)
        showRow(r);
    // The current row is set again only while it still exists.
    if (current >= 0 && current < grid_.rowCount())
        table_->setCurrentCell(current, std::max(table_->currentColumn(), 0));
    filling_ = false;
}

void GridAdapter::leave(int row, int column)
{
    // Both are -1 on the first entry into the table, when there is no previous cell.
    if (row < 0 || column < 0)
        return;
    grid_.left(row, column);
    showRow(row);
}

void GridAdapter::placeList()
{
    if (list_ && !list_->isHidden() && listRow_ >= 0)
        list_->setGeometry(table_->visualRect(table_->model()->index(listRow_, listColumn_)));
}

void GridAdapter::hideList()
{
    if (list_)
        list_->hide();
    listRow_ = listColumn_ = -1;
}

bool GridAdapter::openList(int row, int column)
{
    const std::optional<QStringList> choices = grid_.choices(row, column);
    if (!choices)
        return false;
    list_->clear();
    list_->addItems(*choices);
    // Text not among the choices gives an index of -1, so the list shows no current entry.
    list_->setCurrentIndex(int(choices->indexOf(grid_.cell(row, column))));
    list_->setGeometry(table_->visualRect(table_->model()->index(row, column)));
    listRow_ = row;
    listColumn_ = column;
    grid_.listOpened(row, column);
    showRow(row);
    list_->show();
    list_->raise();
    return true;
}

void GridAdapter::enterCell(int row, int column)
{
    if (button_)
        button_->hide();
    if (list_ && grid_.listable(row, column)) {
        editor_->dismiss();
        if (!openList(row, column))
            hideList(); // nothing to choose: the cell keeps its text
        return;
    }
    hideList();
    if (grid_.pickable(row, column)) {
        // The code is never typed: the editor stands disabled beside the pick button.
        const QRect cell = table_->visualRect(table_->model()->index(row, column));
        editor_->placeDisabledOver(row, column);
        if (!button_)
            return;
        // Narrows the editor from the right by the cell's height, which is the width of the square
        // button.
        editor_->setRightInset(cell.height());
        placeButton(cell);
        button_->show();
        button_->raise();
        return;
    }
    if (!grid_.editable(row, column)) {
        editor_->dismiss();
        return;
    }
    // Re-entering the cell that the enabled editor already covers leaves the editor where it is.
    const bool open = editor_->isVisible() && editor_->isEnabled() && editor_->row() == row && editor_->column() == column;
    editor_->setEnabled(true);
    if (!open)
        editor_->placeOver(row, column);
}

void GridAdapter::commit()
{
    // A hidden, disabled or unplaced editor has nothing to commit, so a pick cell's disabled
    // editor is never written.
    if (!editor_->isVisible() || !editor_->isEnabled() || editor_->row() < 0)
        return;
    grid_.typed(editor_->row(), editor_->column(), editor_->text());
    showRow(editor_->row());
}

void GridAdapter::close()
{
    editor_->dismiss();
    if (button_)
        button_->hide();
    hideList();
}

} // namespace morvane
