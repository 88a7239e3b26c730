#include "reports/BalanceReports.h"

#include "common/Database.h"
#include "common/PlannerHints.h"
#include "ledger/VoucherTables.h"
#include "reports/BalanceMovements.h"
#include "reports/CategoryRows.h"

#include <string>
#include <string_view>

// The receipt-issue-balance detail under moving average: a row per material with its reference
// price, then the category rows.
namespace morvane {

using reportsql::exec;
using namespace balance;

namespace {

// The detail's category and total rows, each summed over the rows it covers.
void finishDetail(Database& db, const QString& level1, const QString& level2)
{
    const QString table = QStringLiteral("JXCMX_TEMP");
    exec(db, kDeleteEmptyBalance.arg(table));
    const CategoryLabels labels = detailLabels(false, level1, level2);
    insertParentRows(db, table, kBalanceColumns, labels.second, Over::Leaves);
    if (labels.topRows)
        insertParentRows(db, table, kBalanceColumns, labels.top, Over::Categories);
    if (!labels.grand.isEmpty())
        insertGrandRow(db, table, kBalanceColumns, labels.grand, Over::Leaves);
    exec(db, kDeleteEmptyBalance.arg(table));
}

// The mean posted receipt price of every material that has one, into the work table JXCMX_DJ.
// Each price is added as often as posted lines carry it, in the order of the index on code,
// posted flag and price: the very additions, in the very order, of a sum over the lines read
// through that index, so the mean is the same to the last bit without reading every line.
void averageReceiptPrices(Database& db)
{
    exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS JXCMX_DJ (CLBH TEXT PRIMARY KEY, DJ REAL)"));
    exec(db, QStringLiteral("DELETE FROM JXCMX_DJ"));
    BulkInsert out(db, QStringLiteral("INSERT INTO JXCMX_DJ (CLBH, DJ) VALUES (?, ?)"));
    RowReader prices(db, QStringLiteral("SELECT CLBH, SJDJ, N FROM RKDDJ ORDER BY CLBH, JZBZ, SJDJ"));
    std::string material;
    double sum = 0;
    qint64 lines = 0;
    const auto write = [&] {
        if (lines == 0)
            return;
        out.bindUtf8(1, material);
        out.bind(2, sum / double(lines));
        out.insertRow();
    };
    while (prices.next()) {
        const std::string_view code = prices.utf8(0);
        if (code != material) {
            write();
            material.assign(code);
            sum = 0;
            lines = 0;
        }
        const double price = prices.real(1);
        const qint64 times = prices.integer(2);
        for (qint64 i = 0; i < times; ++i)
            sum += price;
        lines += times;
    }
    write();
}

} // namespace

void buildJxcDetailAvg(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                       const QString& level2, BalanceStart start)
{
    exec(db, QStringLiteral("DELETE FROM JXCMX_TEMP"));
    const std::optional<SnapshotClose> close =
        start == BalanceStart::LastClose ? averageStartClose(db, period.start) : std::nullopt;
    const QVariantMap values = detailValues(period, units, level1, level2, close);
    // DJ: the plain average of the posted receipt prices, or the planned price of a planned-price
    // material that has any receipt line.
    averageReceiptPrices(db);
    const QString average = QStringLiteral("(SELECT D.DJ FROM JXCMX_DJ D WHERE D.CLBH = X.CLBH)");
    exec(db,
         QStringLiteral("INSERT INTO JXCMX_TEMP (CLBH, CLMC, CLGG, JZDW, DJ, %1) "
                        "SELECT X.CLBH, X.CLMC, X.CLGG, X.JZDW, "
                        "CASE WHEN EXISTS (SELECT 1 FROM %5 WHERE P.CLBH = X.CLBH) "
                        "THEN %4 END, %2 FROM (%3) X")
             .arg(kBalanceColumns.join(QStringLiteral(", ")),
                  QStringLiteral("X.") + kBalanceColumns.join(QStringLiteral(", X.")),
                  averageBalances(detailScope(level1, level2), averageStartFrom(db, close)),
                  ledger::priceOf(average, QStringLiteral("X")),
                  planner::readThrough(planner::ReceiptPrices, QStringLiteral("P"))),
         values);
    finishDetail(db, level1, level2);
}

} // namespace morvane
