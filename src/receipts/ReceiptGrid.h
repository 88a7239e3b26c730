#pragma once
#include "platform/GridController.h"
#include "receipts/ReceiptBook.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace morvane {

// The line grid of a receipt voucher: the material picked into the code cell, the conversion
// unit chosen from the material's one, prices, quantity, amounts and remark typed; the amounts
// follow price and quantity, and a typed amount gives the price. Nothing opens while browsing.
class ReceiptGrid : public GridController {
public:
    enum Column {
        Key = 0, Id = 1, PlannedFlag = 2, Code = 3, Name = 4, Spec = 5, Unit = 6, ConversionUnit = 7,
        PlannedPrice = 8, Price = 9, Qty = 10, PlannedAmount = 11, Amount = 12, Paid = 13, Remark = 14,
        Settled = 15, // the settled flag of a provisional-price line
    };
    static constexpr int ColumnCount = 16;

    // Reads the conversion unit of a material; nothing when it has none or is not in the catalogue.
    using UnitLookup = std::function<std::optional<QString>(const QString& code)>;

    ReceiptGrid(QString moneyFormat, QString qtyFormat, UnitLookup unitOf = {});

    // Whether the cells open for editing (new and modify mode).
    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    // The stored lines; the planned amount is written unrounded where the kind shows it so.
    void load(const ReceiptVoucher& voucher, bool roundPlannedAmount = true);
    void startNew();      // one empty line
    void clear() { clearRows(); }

    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    bool pickable(int row, int column) const override { return editing_ && GridController::pickable(row, column); }
    bool listable(int row, int column) const override { return editing_ && GridController::listable(row, column); }
    std::optional<QStringList> choices(int row, int column) const override;
    // The unit cell stays empty until the unit is chosen again: an empty cell is the unit of account.
    void listOpened(int row, int column) override { setCell(row, column, QString()); }

    // Each key: the amounts follow price and quantity; a typed amount gives the price instead.
    void typed(int row, int column, const QString& text) override;
    // Leaving a cell writes its number with its pattern and the row's amounts again.
    void left(int row, int column) override;
    // Enter goes one column to the right, every column counted; from the remark to the planned
    // price of the next line, the last line staying where it is.
    std::pair<int, int> move(int row, int column, int key) const override;

    // The lines as the books take them, numbers as shown.
    std::vector<ReceiptLineInput> lines() const;

private:
    double val(int row, int column) const; // the leading number of a cell, 0 when it has none
    void workOutAmounts(int row);

    UnitLookup unitOf_;
    bool editing_ = false;
};

} // namespace morvane
