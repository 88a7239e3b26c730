#pragma once
#include "common/Database.h"
#include "common/RowShape.h"
#include "ledger/VoucherTables.h"

#include <QString>
#include <optional>

namespace morvane {

// The material figures every voucher line carries, whatever its table: the material as the
// catalogue names it, how it is valued, and the line's own price, quantity and amount.
struct MaterialLine {
    QString code;          // CLBH
    QString name;          // CLMC
    QString specification; // CLGG
    QString unit;          // JZDW
    bool plannedPricing = false; // CLJBXXB.JJFS
    double plannedPrice = 0;     // CLJBXXB.JHDJ
    double price = 0;
    double qty = 0;
    double amount = 0;
    double paid = 0; // receipts only
    QString remark;

    // The value the books carry for this line under the set's costing method: planned price
    // times quantity (moving average, a planned-price material), or the amount.
    double value(CostingMethod method) const { return ledger::valueOf(method, plannedPricing, plannedPrice, qty, amount); }
    double valuedPrice(CostingMethod method) const { return ledger::priceOf(method, plannedPricing, plannedPrice, price); }
    bool valuedAtPlan(CostingMethod method) const { return ledger::valuedAtPlan(method, plannedPricing); }
    // Without a method: the planned figures a flagged material shows, as moving average values it.
    double value() const { return value(CostingMovingAverage); }
    double valuedPrice() const { return valuedPrice(CostingMovingAverage); }
};

// The columns a MaterialLine is read from, in reading order, for a line of `table` under
// `line` joined to its catalogue row under `material`. A column the table lacks reads NULL.
QString materialLineColumns(const ledger::VoucherTable& table, const QString& line,
                            const QString& material = QStringLiteral("C"));
inline constexpr int MaterialLineColumnCount = 11;
// Reads the columns above from a row, starting at `first`.
MaterialLine readMaterialLine(const Row& row, int first = 0);

// The same columns as one block of a row declaration, read into `field`.
template <class T>
RowShape<T>& materialLineBlock(RowShape<T>& shape, MaterialLine T::*field, const ledger::VoucherTable& table,
                               const QString& line, const QString& material = QStringLiteral("C"))
{
    return shape.block(materialLineColumns(table, line, material), MaterialLineColumnCount,
                       [field](T& t, const Row& row, int first) { t.*field = readMaterialLine(row, first); });
}

// A material's name and specification as the catalogue holds them.
struct MaterialNames {
    QString name; // CLMC
    QString spec; // CLGG
};

// Looks a code up in the catalogue, a category's as well as a material's, letter case aside
// (an exact match first); nothing when no row has it. Throws DbError when the read fails.
std::optional<MaterialNames> lookUpMaterial(Database& db, const QString& code);

} // namespace morvane
