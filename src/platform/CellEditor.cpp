#include "platform/CellEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolButton>

namespace morvane {

CellEditor::CellEditor(QTableWidget* grid) : QLineEdit(grid->viewport()), grid_(grid)
{
    setFrame(false);
    hide();
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (row_ >= 0)
            emit edited(row_, column_, text);
    });
    // An open editor stays over its cell when the grid is resized or its columns or rows are.
    grid->viewport()->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &CellEditor::follow);
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, &CellEditor::follow);
}

CellEditor::CellEditor(QTableWidget* grid, const QString& name) : CellEditor(grid) { setObjectName(name); }

QToolButton* makeCellPickButton(QTableWidget* grid, const QString& name)
{
    auto* button = new QToolButton(grid->viewport());
    button->setObjectName(name);
    button->setText(QStringLiteral("…"));
    return button;
}

void CellEditor::setRightInset(int pixels)
{
    rightInset_ = pixels;
    follow();
}

void CellEditor::follow()
{
    if (row_ < 0 || isHidden())
        return;
    const QRect cell = grid_->visualRect(grid_->model()->index(row_, column_));
    setGeometry(cell.adjusted(0, 0, -rightInset_, 0));
    emit followed(cell);
}

bool CellEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The editor lives on the grid's viewport, so that is its parent; the grid itself is not
    // asked, since events still reach the viewport while the grid is being destroyed.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        follow();
    return QLineEdit::eventFilter(watched, event);
}

void CellEditor::placeOver(int row, int column)
{
    row_ = row;
    column_ = column;
    rightInset_ = 0;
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
    rightInset_ = 0;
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
