/*
 * Small helpers that make the command buttons and the layouts dialogs arrange them in.
 */
#include "platform/Buttons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& objectName)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Without auto-default, Enter pressed in a text box of the dialog does not press this button.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The stretch comes first, pushing the buttons to the right end of the row.
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QHBoxLayout* besideButtonColumn(QWidget* list, std::initializer_list<QPushButton*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons)
        column->addWidget(b);
    // The stretch after the buttons keeps them packed at the top of the column.
    column->addStretch();
    auto* body = new QHBoxLayout;
    // Stretch factor 1 gives the list all the spare width; the column keeps its natural width.
    body->addWidget(list, 1);
    body->addLayout(column);
    return body;
}

} // namespace morvane
