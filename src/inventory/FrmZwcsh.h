#pragma once
#include "inventory/OpeningGrid.h"
#include "platform/WorkWindow.h"
#include "registers/PickTarget.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace morvane {

class CellEditor;
class GridAdapter;
class Shell;

// The opening balances of a new account set: price, quantity and amount per material, entered
// in a grid whose materials come from the material picker.
class FrmZwcsh : public WorkWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    explicit FrmZwcsh(Shell& shell);
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;
    ~FrmZwcsh() override;

    void load();
    void Command1_Click(int index);
    const OpeningGrid& grid() const { return grid_; }

    QLabel* Label1;
    QLabel* Label2;
    QTableWidget* MFG;
    CellEditor* Text2;
    QToolButton* Command2;
    QPushButton* Command1[7];
    QLineEdit* MED;

private:
    class PickLine;
    void makeControls();
    void layOut();
    void connectControls();
    void showTotal();
    void deleteRow();
    void modify();
    void add();
    void save();

    Shell& shell_;
    OpeningGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<PickLine> pickLine_;
};

} // namespace morvane
