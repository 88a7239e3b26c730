#pragma once
#include "payables/RentalBook.h"
#include "platform/GridController.h"

#include <vector>

namespace morvane {

// The lines of a rental voucher: the material only by pick, the quantity, daily rate and
// deposit typed (digits and the point) and written through their patterns at every key.
// Hidden column 1 keeps a stored line's ID, so a changed voucher updates its lines in place.
class RentalGrid : public GridController {
public:
    enum Column { Id = 1, Code = 3, Name = 4, Spec = 5, Unit = 6, Qty = 7, Rate = 8, Deposit = 9 };
    static constexpr int ColumnCount = 10;

    RentalGrid(QString moneyFormat, QString qtyFormat);

    // Whether the number cells open for typing (a new voucher, a voucher being changed).
    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    void load(const std::vector<RentalLine>& lines);
    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    // Enter is no key of this grid: it neither moves nor types.
    QList<int> navigationKeys() const override { return {}; }
    void typed(int row, int column, const QString& text) override;

    // The rows that name a material, as the book takes them.
    std::vector<RentalInput::Line> lines() const;

private:
    bool editing_ = true;
};

// The lines of a return of rented tools: what was rented and is still out, and the quantity
// given back typed in whole numbers, never above what is still out.
class RentalReturnGrid : public GridController {
public:
    enum Column {
        Id = 1, Code = 3, Name = 4, Spec = 5, Unit = 6, Rented = 7, Rate = 8, Deposit = 9, Remaining = 10, Due = 11,
        Returned = 12, Amount = 13,
    };
    static constexpr int ColumnCount = 14;

    RentalReturnGrid(QString moneyFormat, QString qtyFormat);

    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    // A stored return shows its own quantities and amounts; a new one leaves them to be typed.
    void load(const std::vector<RentalReturnLine>& lines, bool stored);
    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    QList<int> navigationKeys() const override { return {}; }
    // Digits, Enter and Backspace; everything else is dropped.
    bool acceptsKey(int column, QChar key) const override;
    // A quantity above what is still out empties the cell and is told once (takeOverLimit).
    void typed(int row, int column, const QString& text) override;
    bool takeOverLimit()
    {
        const bool over = overLimit_;
        overLimit_ = false;
        return over;
    }

    std::vector<RentalReturnInput::Line> lines() const;

private:
    bool editing_ = true;
    bool overLimit_ = false;
};

} // namespace morvane
