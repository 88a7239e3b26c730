#pragma once
#include "issues/UnitReturnBook.h"
#include "platform/GridController.h"

#include <QString>
#include <vector>

namespace morvane {

// The line grid of a return from a unit: what was issued and already returned is shown, the
// quantity returned is typed, within what is left, and its amount follows at the line's price.
// Nothing opens while browsing.
class UnitReturnGrid : public GridController {
public:
    enum Column {
        Code = 0, Name = 1, Spec = 2, Unit = 3, Price = 4, IssuedQty = 5, IssuedAmount = 6, ReturnedBefore = 7,
        Qty = 8, Amount = 9, Id = 10,
    };
    static constexpr int ColumnCount = 11;

    UnitReturnGrid(QString moneyFormat, QString qtyFormat);

    // Whether the quantity cells open for typing (a new return, a return being changed).
    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    // The lines of an issue voucher for a new return: nothing typed yet, the ID the issue line's.
    void loadReturnable(const std::vector<UnitReturnLine>& lines);
    // A stored return: its quantities and amounts, the ID the return row's. Column 7 counts the
    // return's own rows, so the limit while typing leaves them out once.
    void loadStored(const std::vector<UnitReturnLine>& lines);
    void clear();

    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    // Enter is not a move here: the editor stays on its cell.
    QList<int> navigationKeys() const override { return {}; }

    // Each key: the quantity is taken when issued >= returned before + typed, and the amount is
    // worked out; otherwise the cell keeps what it held and overLimit() tells the window once.
    void typed(int row, int column, const QString& text) override;
    bool takeOverLimit()
    {
        const bool over = overLimit_;
        overLimit_ = false;
        return over;
    }

    // The lines as the books take them, the quantity as typed.
    std::vector<UnitReturnInput::Line> lines() const;

private:
    double figure(int row, int column) const;
    // The cells up to column 7: the material, what was issued and what was returned before.
    QStringList issuedCells(const UnitReturnLine& line) const;

    bool editing_ = false;
    bool overLimit_ = false;
    std::vector<double> own_; // a stored row's own quantity, counted in column 7
};

} // namespace morvane
