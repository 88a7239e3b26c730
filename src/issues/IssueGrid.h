#pragma once
#include "issues/IssueBook.h"
#include "platform/GridController.h"

#include <QString>
#include <functional>
#include <optional>

namespace morvane {

// The line grid of an issue voucher: the stocked material picked into the code cell, the
// conversion unit chosen from the material's one, price, quantity and remark typed. While the
// line has a price the amount follows the quantity. Nothing opens while a voucher is only shown.
class IssueGrid : public GridController {
public:
    enum Column {
        Id = 0, Code = 1, Name = 2, Spec = 3, Unit = 4, ConversionUnit = 5, Price = 6, StockQty = 7,
        StockAmount = 8, Qty = 9, Amount = 10, Factor = 11, Remark = 12,
    };
    static constexpr int ColumnCount = 13;

    // A material's conversion unit and factor; nothing when it has none (or a factor of 0).
    using UnitLookup = std::function<std::optional<QString>(const QString& code)>;
    using FactorLookup = std::function<std::optional<double>(const QString& code)>;

    IssueGrid(QString moneyFormat, QString qtyFormat, UnitLookup unitOf = {}, FactorLookup factorOf = {});

    void setEditing(bool editing) { editing_ = editing; }
    bool editing() const { return editing_; }

    void load(const IssueVoucher& voucher);
    void startNew(); // one empty line
    void clear() { clearRows(); }

    bool editable(int row, int column) const override { return editing_ && GridController::editable(row, column); }
    bool pickable(int row, int column) const override { return editing_ && GridController::pickable(row, column); }
    bool listable(int row, int column) const override { return editing_ && GridController::listable(row, column); }
    std::optional<QStringList> choices(int row, int column) const override;
    // The price turns into the price per conversion unit once; choosing again changes nothing more.
    void chosen(int row, int column, const QString& text) override;
    // The editor stays where the user put it: Enter moves nowhere.
    QList<int> navigationKeys() const override { return {}; }

    // Each key: with a price above 0, the amount follows a typed quantity.
    void typed(int row, int column, const QString& text) override;

    // Whether the line has a price above 0: only then do its amount and the total follow typing.
    bool priced(int row) const { return val(row, Price) > 0; }
    // The voucher total: the amounts of all lines, as money.
    QString total() const;
    // The lines as the book takes them, numbers as shown.
    std::vector<IssueVoucherInput::Line> lines() const;

private:
    double val(int row, int column) const { return value(row, column).value_or(0); }

    UnitLookup unitOf_;
    FactorLookup factorOf_;
    bool editing_ = false;
};

} // namespace morvane
