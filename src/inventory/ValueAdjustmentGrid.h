#pragma once
#include "inventory/ValueAdjustmentBook.h"
#include "platform/GridController.h"

#include <optional>
#include <vector>

namespace morvane {

// The line grid of the value adjustment window. Each line keeps the ID of the adjustment it
// stands for in its hidden column, so that a save finds the stored row by it, never by the
// line's place. The material comes from the picker only; the amount and the remark are typed.
class ValueAdjustmentGrid : public GridController {
public:
    enum Column { Id = 0, Code = 1, Name = 2, Spec = 3, Unit = 4, StockAmount = 5, Amount = 6, Remark = 7 };
    static constexpr int ColumnCount = 8;
    enum class Mode { Browse, New, Modify };

    ValueAdjustmentGrid(QString moneyFormat, QString qtyFormat);

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }

    void load(const std::vector<ListedAdjustment>& listed);
    void startNew(); // one empty line

    bool editable(int row, int column) const override
    {
        return mode_ != Mode::Browse && GridController::editable(row, column);
    }
    bool pickable(int row, int column) const override
    {
        return mode_ != Mode::Browse && GridController::pickable(row, column);
    }
    // The amount takes a sign as well.
    bool acceptsKey(int column, QChar key) const override
    {
        if (column == Amount)
            return acceptsNumberKey(key) || key == u'-';
        return GridController::acceptsKey(column, key);
    }

    // The first line with a material but without its stock amount, counted from 1.
    std::optional<int> incompleteLine() const;
    // The lines with a material, as the book takes them.
    std::vector<AdjustmentEntry> entries() const;
    qint64 id(int row) const { return cell(row, Id).toLongLong(); }

private:
    Mode mode_ = Mode::Browse;
};

} // namespace morvane
