#pragma once
#include "inventory/StockCountGrid.h"
#include "platform/WorkWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class CellEditor;
class GridAdapter;
class Shell;

// The stock count: the book stock listed and filtered, the counted quantities (and, by first in
// first out, the prices of surpluses) typed in, and the differences booked.
class FormKCPD : public WorkWindow {
    Q_OBJECT
public:
    explicit FormKCPD(Shell& shell);

    void load();
    void Combo1_Click(int index);
    void Command3_Click(); // query
    void Command2_Click(); // book

    QGroupBox* Frame2;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QComboBox* Combo4;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QTableWidget* MFG1;
    CellEditor* Text3;

    const StockCountGrid& grid() const { return grid_; }

private:
    void showRows();

    Shell& shell_;
    StockCountGrid grid_;
    GridAdapter* editing_ = nullptr;
};

} // namespace morvane
