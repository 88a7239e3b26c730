#pragma once
#include "platform/GridController.h"
#include "reports/PlanBook.h"

namespace morvane {

// The line grid of the plan entry window, without a widget. Its mode is the window's mode
// caption; each line keeps its plan's ID in the hidden first column. The material comes from the
// picker only; the quantity (digits and the point) and the remark are typed.
class PlanGrid : public GridController {
public:
    enum Column { Id = 0, Code = 1, Name = 2, Spec = 3, Unit = 4, Qty = 5, Remark = 6 };
    static constexpr int ColumnCount = 7;
    enum class Mode { Browse, New, Modify };

    explicit PlanGrid(QString qtyFormat);

    static QString caption(Mode mode);
    static Mode modeOf(const QString& caption);
    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    void load(const std::vector<PlanLine>& lines);
    void startNew(); // one empty line for the first pick

    bool editable(int row, int column) const override
    {
        return mode_ != Mode::Browse && GridController::editable(row, column);
    }
    bool pickable(int row, int column) const override
    {
        return mode_ != Mode::Browse && GridController::pickable(row, column);
    }
    // Enter moves nowhere and types nothing in the quantity.
    QList<int> navigationKeys() const override { return {}; }

    // New lines picked and not saved yet: leaving them asks first.
    bool hasUnsavedLines() const { return mode_ == Mode::New && usedRowCount() > 0; }
    // The lines up to the last one with a material, as the book takes them.
    std::vector<PlanEntry> entries() const;
    qint64 id(int row) const { return cell(row, Id).toLongLong(); }

private:
    Mode mode_ = Mode::Browse;
};

} // namespace morvane
