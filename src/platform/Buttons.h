#pragma once
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace morvane {

// A command button named as its control ("Command1_0"), that Enter does not press unless it
// has the focus.
QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& objectName);
// The usual row of buttons at the bottom right of a dialog.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// A list with its buttons in a column down its right side, from the top.
QHBoxLayout* besideButtonColumn(QWidget* list, std::initializer_list<QPushButton*> buttons);

} // namespace morvane
