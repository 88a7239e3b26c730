#pragma once
#include "platform/WorkWindow.h"

class QLabel;
class QPushButton;

namespace morvane {

class FlexGrid;
class Shell;

// The result window of the material query: the heading row of its grid and the total.
class FormCLCXJG : public WorkWindow {
    Q_OBJECT
public:
    explicit FormCLCXJG(Shell& shell, QWidget* parent = nullptr);

    static QStringList headings();

    FlexGrid* MFG1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command10; // choose the conditions again
    QPushButton* Command11; // help
    QPushButton* Command4;  // exit
    QPushButton* Command7;  // print

    // Empties the grid down to its heading row.
    void Form_Load();

private:
    Shell& shell_;
};

} // namespace morvane
