#include "results/QueryResultBook.h"

#include "common/NumberFormat.h"
#include "common/Session.h"

namespace morvane {

namespace {

// The number a cell shows: the value through its pattern, 0 for an empty cell.
double shownNumber(const std::optional<double>& value, const QString& pattern)
{
    return value ? roundTo(*value, pattern) : 0.0;
}

} // namespace

Outcome<qint64> QueryResultBook::copyRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt)
{
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        const QString money = normalizePattern(session_.MoneyFormat);
        const QString qty = normalizePattern(session_.QtyFormat);
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM CX_TEMP"));
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO CX_TEMP (XH, JZBZ, CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 i = 0; i < count; ++i) {
            const ResultRow& r = rowAt(i);
            Database::run(insert, {i + 1, r.posted, r.materialName, r.specification, r.unit, r.voucherNumber, r.kindText,
                                   shownNumber(r.plannedPrice, money), shownNumber(r.actualPrice, money),
                                   shownNumber(r.quantity, qty), shownNumber(r.plannedAmount, money),
                                   r.actualAmount ? formatTo(*r.actualAmount, money) : QString(),
                                   shownNumber(r.paidAmount, money), r.party, r.part, r.building, r.date});
        }
        tx.commit();
        return Outcome<qint64>::success({}, count);
    });
}

Outcome<std::vector<ExportedRow>> QueryResultBook::exportedRows()
{
    return readRows<ExportedRow>(
        session_.DbConnection,
        QStringLiteral("SELECT CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ "
                       "FROM CX_TEMP ORDER BY XH"),
        {}, [](const Row& row) {
            ExportedRow out;
            for (size_t c = 0; c < out.size() && c < size_t(row.size()); ++c)
                out[c] = row[int(c)];
            return out;
        });
}

} // namespace morvane
