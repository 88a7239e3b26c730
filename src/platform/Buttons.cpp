#include "platform/Buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace morvane {

QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& objectName)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace morvane
