#pragma once
#include "platform/GridController.h"
#include "returns/ReturnBook.h"

#include <QString>
#include <vector>

namespace morvane {

// The line grid of a return voucher: every cell comes from the receipt or the stored return
// except the return quantity and amount, typed. The amount follows the quantity at the
// receipt price while typing; a typed amount stands until a cell of its line is left.
class ReturnGrid : public GridController {
public:
    enum Column {
        Key = 0, Id = 1, PlannedFlag = 2, Code = 3, Name = 4, Spec = 5, Unit = 6, Price = 7, Received = 8,
        ReceivedAmount = 9, Returned = 10, Qty = 11, Amount = 12,
        PlannedPrice = 13,  // hidden; its header names the amount
        PlannedAmount = 14, // hidden; its header names the unit price
    };
    static constexpr int ColumnCount = 15;

    ReturnGrid(QString moneyFormat, QString qtyFormat);

    // Whether the cells open for typing (new and modify mode).
    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    // The returnable lines of a receipt, quantity and amount left for the user.
    void loadReceipt(const ReturnableLines& lines);
    // A stored return; formatReturned false shows the quantity returned so far as a plain number.
    void loadReturn(const ReturnVoucher& voucher, bool formatReturned);
    void clear() { clearRows(); }

    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    // Each key of the quantity: the amount (and the hidden planned amount) follow it. A typed
    // amount stands.
    void typed(int row, int column, const QString& text) override;
    // Leaving any cell writes it with its pattern, then the line's amount again from price and quantity.
    void left(int row, int column) override;
    // Enter goes to the quantity of the next line; the last line stays where it is.
    std::pair<int, int> move(int row, int column, int key) const override;

    // The lines as the books take them, numbers as shown.
    std::vector<ReturnLineInput> lines() const;

private:
    QStringList receiptCells(const ReturnLine& line) const;
    double read(int row, int column) const;
    void workOutAmounts(int row);

    bool editing_ = false;
};

} // namespace morvane
