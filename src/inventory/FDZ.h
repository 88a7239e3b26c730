#pragma once
#include "registers/PickTargets.h"
#include "inventory/ValueAdjustmentGrid.h"
#include "platform/DatedLinesWindow.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace morvane {

class CellEditor;
class ControllerLineTarget;
class GridAdapter;
class Shell;

// The value adjustments of one date: listed, new lines entered with materials from the picker,
// listed lines changed or deleted, each save moving the stock values with them.
class FDZ : public DatedLinesWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    explicit FDZ(Shell& shell);
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;
    ~FDZ() override;

    void load();       // the opening steps, also 恢复 and the end of a new-line save
    void fillList();   // the adjustments of the date shown
    void Command1_Click(int index);

    const ValueAdjustmentGrid& grid() const { return grid_; }

private:
    void addLines();
    void modifyLines();
    void save();
    void deleteLine();
    void setModeCaption(const QString& caption);

    Shell& shell_;
    ValueAdjustmentGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
};

} // namespace morvane
