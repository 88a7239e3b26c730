#pragma once
#include "registers/PickTargets.h"
#include "inventory/ValueAdjustmentGrid.h"
#include "platform/DatedLinesWindow.h"

#include <memory>

namespace morvane {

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

    void load() override; // the opening steps, also 恢复 and the end of a save of new lines
    void fillList() override; // the adjustments of the date shown

    const ValueAdjustmentGrid& grid() const { return grid_; }

private:
    void addLines() override;
    void modifyLines() override;
    void saveLines() override;
    void deleteLine() override;
    // The grid takes the window's mode: what it lets be typed follows it.
    void setLinesEditable(bool editable) override;

    Shell& shell_;
    ValueAdjustmentGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
};

} // namespace morvane
