#include "platform/CellEditor.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace morvane {

CellEditor::CellEditor(QTableWidget* grid) : QLineEdit(grid->viewport()), grid_(grid)
{
    setFrame(false);
    hide();
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (row_ >= 0)
            emit edited(row_, column_, text);
    });
}

void CellEditor::placeOver(int row, int column)
{
    row_ = row;
    column_ = column;
    const QTableWidgetItem* item = grid_->item(row, column);
    setText(item ? item->text() : QString());
    setGeometry(grid_->visualRect(grid_->model()->index(row, column)));
    show();
    raise();
    setFocus();
    selectAll();
}

void CellEditor::placeDisabledOver(int row, int column)
{
    handFocusToGrid();
    setEnabled(false);
    placeOver(row, column);
}

void CellEditor::handFocusToGrid()
{
    if (window()->focusWidget() == this)
        grid_->setFocus();
}

void CellEditor::dismiss()
{
    handFocusToGrid();
    hide();
    clear();
    row_ = column_ = -1;
}

void CellEditor::keyPressEvent(QKeyEvent* event)
{
    if (navigationKeys_.contains(event->key())) {
        emit navigate(event->key());
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && filter_ && !filter_(text.at(0)))
        return; // a key the filter refuses never reaches the text
    QLineEdit::keyPressEvent(event);
}

} // namespace morvane
