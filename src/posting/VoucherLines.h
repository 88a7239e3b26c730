#pragma once
#include "common/Database.h"
#include "common/Outcome.h"
#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"

#include <functional>
#include <vector>

namespace morvane {

// The lines of one voucher as the posting and correction windows list them: each line's ID and
// its material figures, the catalogue row joined under C by `joins`, then `extras`, which
// `finish` reads from the column it is given. `conditions` narrows the lines (empty for all).
// Line is a struct with `id` and `material`.
template <class Line>
Outcome<std::vector<Line>> readVoucherLines(Database& db, const ledger::VoucherTable& table, const QString& alias,
                                            const QString& joins, const QString& extras, const QString& conditions,
                                            qint64 systemNumber,
                                            const std::function<void(Line&, const Row&, int)>& finish = {})
{
    QString columns = QStringLiteral("%1.ID, %2").arg(alias, materialLineColumns(table, alias));
    if (!extras.isEmpty())
        columns += QStringLiteral(", ") + extras;
    QString sql = QStringLiteral("SELECT %1 FROM %2 %3 %4 WHERE %3.XTBH = ?")
                      .arg(columns, QLatin1String(table.name), alias, joins);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" AND ") + conditions;
    sql += QStringLiteral(" ORDER BY %1.ID").arg(alias);
    return readRows<Line>(db, sql, {systemNumber}, [&](const Row& r) {
        Line l;
        l.id = r.at(0).toLongLong();
        l.material = readMaterialLine(r, 1);
        if (finish)
            finish(l, r, 1 + MaterialLineColumnCount);
        return l;
    });
}

} // namespace morvane
