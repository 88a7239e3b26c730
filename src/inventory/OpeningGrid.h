#pragma once
#include "inventory/OpeningBalanceBook.h"
#include "platform/GridController.h"

#include <QString>
#include <vector>

namespace morvane {

// The opening-balance grid: price, quantity and amount typed per material, the amount or the
// price worked out while typing, Enter on from the amount to the next row's price, and the
// material picked into the code cell. Browse, add and modify decide what opens.
class OpeningGrid : public GridController {
public:
    enum Column { Key = 0, Id = 1, Code = 2, Name = 3, Spec = 4, Unit = 5, Price = 6, Qty = 7, Amount = 8, Planned = 9 };
    static constexpr int ColumnCount = 10;
    enum class Mode { Browse, Adding, Modifying };

    OpeningGrid(QString moneyFormat, QString qtyFormat);

    Mode mode() const { return mode_; }

    void load(const std::vector<OpeningRow>& stored);
    void startAdding();                 // an empty grid with one empty row
    void startModifying() { mode_ = Mode::Modifying; }

    // Nothing opens while browsing; a price is typed for a material valued at its actual price,
    // and, when modifying, any price.
    bool editable(int row, int column) const override;
    bool pickable(int row, int column) const override { return mode_ != Mode::Browse && GridController::pickable(row, column); }
    // While modifying, a stored row keeps its material: the save never changes it, so a pick
    // into it is refused rather than shown and lost.
    bool materialFixed(int row) const { return mode_ == Mode::Modifying && !cell(row, Id).isEmpty(); }
    static QString materialFixedMessage() { return QStringLiteral("修改状态下不能更换已保存行的材料，请删除后重新增加！"); }
    // The cell takes the text and the amount or the price follows.
    void typed(int row, int column, const QString& text) override;

    void sortBy(int column, bool ascending = true);

    // The rows to save: in add mode up to the last row holding a material, in modify mode all
    // stored rows.
    std::vector<OpeningRowInput> rowsToSave() const;

private:
    Mode mode_ = Mode::Browse;
};

} // namespace morvane
