/*
 * Builds the column list that a voucher line's material figures are selected by, reads those
 * figures back from a result row, and looks up a material's catalogue names. materialLineColumns
 * and readMaterialLine must agree position by position: the eleven columns are joined in the same
 * order that readMaterialLine reads indexes 0 to 10, so reordering one without the other shifts
 * every field.
 */
#include "ledger/MaterialLine.h"

#include "common/RowShape.h"

namespace morvane {

QString materialLineColumns(const ledger::VoucherTable& table, const QString& line, const QString& material)
{
    using ledger::column;
    // A column the table lacks, such as a supplier return's paid or remark, comes back from
    // column() as NULL, so the list always has eleven entries and the read indexes stay fixed.
    return QStringList{column(line, "CLBH"),
                       column(material, "CLMC"),
                       column(material, "CLGG"),
                       column(material, "JZDW"),
                       column(material, "JJFS"),
                       column(material, "JHDJ"),
                       column(line, table.price),
                       column(line, table.qty),
                       column(line, table.amount),
                       column(line, table.paid),
                       column(line, table.remark)}
        .join(QStringLiteral(", "));
}

MaterialLine readMaterialLine(const Row& row, int first)
{
    auto at = [&](int i) { return row.value(first + i); };
    MaterialLine l;
    l.code = at(0).toString();
    l.name = at(1).toString();
    l.specification = at(2).toString();
    l.unit = at(3).toString();
    // JJFS is read as a number, so any nonzero value marks planned pricing and a NULL reads as 0,
    // matching the flag tests in VoucherTables.
    l.plannedPricing = at(4).toLongLong() != 0;
    l.plannedPrice = at(5).toDouble();
    l.price = at(6).toDouble();
    l.qty = at(7).toDouble();
    l.amount = at(8).toDouble();
    l.paid = at(9).toDouble();
    l.remark = at(10).toString();
    return l;
}

std::optional<MaterialNames> lookUpMaterial(Database& db, const QString& code)
{
    const RowShape<MaterialNames> names{{QStringLiteral("CLMC"), &MaterialNames::name}, {QStringLiteral("CLGG"), &MaterialNames::spec}};
    // COLLATE NOCASE matches the code in any letter case, and the ORDER BY puts an exact-case
    // match first, so LIMIT 1 keeps that one; the code is bound twice, once for each placeholder.
    const std::vector<MaterialNames> found =
        names.readAll(db, QStringLiteral("SELECT %1 FROM CLJBXXB WHERE CLBH = ? COLLATE NOCASE "
                                         "ORDER BY CASE WHEN CLBH = ? THEN 0 ELSE 1 END, CLBH LIMIT 1")
                              .arg(names.columns()),
                      {code, code});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace morvane
