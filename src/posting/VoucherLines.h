#pragma once
#include "common/Database.h"
#include "common/Outcome.h"
#include "common/RowShape.h"
#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"

#include <functional>
#include <vector>

namespace morvane {

// The lines of one voucher as the posting and correction windows list them: each line's ID and
// its material figures, the catalogue row joined under C by `joins`, then the columns `extras`
// adds to the declaration; `finish` touches each line once read. `conditions` narrows the lines
// (empty for all). Line is a struct with `id` and `material`.
template <class Line>
Outcome<std::vector<Line>> readVoucherLines(Database& db, const ledger::VoucherTable& table, const QString& alias,
                                            const QString& joins, const QString& conditions, qint64 systemNumber,
                                            const std::function<void(RowShape<Line>&)>& extras = {},
                                            const std::function<void(Line&)>& finish = {})
{
    RowShape<Line> shape;
    shape.integer(alias + QStringLiteral(".ID"), &Line::id);
    materialLineBlock(shape, &Line::material, table, alias);
    if (extras)
        extras(shape);
    QString sql = QStringLiteral("SELECT %1 FROM %2 %3 %4 WHERE %3.XTBH = ?")
                      .arg(shape.columns(), QLatin1String(table.name), alias, joins);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" AND ") + conditions;
    sql += QStringLiteral(" ORDER BY %1.ID").arg(alias);
    return readRows<Line>(db, sql, {systemNumber}, [&](const Row& r) {
        Line l = shape.read(r);
        if (finish)
            finish(l);
        return l;
    });
}

} // namespace morvane
