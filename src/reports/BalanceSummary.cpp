/*
 * Builds the receipt-issue-balance summary in JXCHZ_TEMP from one select per costing method. Under
 * moving average the select sums every material's balances into its catalogue parent; under
 * first-in first-out it sums the movements the same way. writeJxcSummary then empties the table,
 * inserts those rows, adds the top-level totals and drops rows without a quantity. The Rows
 * functions return the select, its values and its columns, so a report over several sets can run
 * the same statement.
 */
#include "reports/BalanceReports.h"

#include "common/Database.h"
#include "reports/BalanceMovements.h"
#include "reports/CategoryRows.h"

// The receipt-issue-balance summaries: a row per second-level category, then the top-level
// totals, under either costing method.
namespace morvane {

using reportsql::exec;
using namespace balance;

// The summaries group their materials by the parent each material's catalogue row names.
BalanceRows jxcSummaryAvgRows(Database& db, const ReportPeriod& period, const UnitPlaces& units, BalanceStart start)
{
    // FirstDay passes no close, so the balances sum from the first day and no close number is
    // bound.
    const std::optional<SnapshotClose> close =
        start == BalanceStart::LastClose ? averageStartClose(db, period.start) : std::nullopt;
    BalanceRows rows;
    // X.PK is the material's parent, so each group is one category; the select's columns are CLBH,
    // CLMC, then kBalanceColumns, matching rows.columns.
    rows.sql = QStringLiteral("SELECT P.CLBH, P.CLMC, %1 FROM (%2) X JOIN CLJBXXB P ON P.CLBH = X.PK GROUP BY P.CLBH, P.CLMC")
                   .arg(sumsOf(kBalanceColumns, QStringLiteral("X.")), averageBalances(kAnyScope, averageStartFrom(db, close)));
    rows.values = detailValues(period, units, {}, {}, close);
    rows.columns = QStringList{QStringLiteral("CLBH"), QStringLiteral("CLMC")} + kBalanceColumns;
    return rows;
}

namespace {
// Writes a summary's category rows into JXCHZ_TEMP with their parents' totals, and the grand
// total where one is asked for.
void writeJxcSummary(Database& db, const BalanceRows& rows, const QStringList& figures, bool grandTotal)
{
    const QString table = QStringLiteral("JXCHZ_TEMP");
    exec(db, QStringLiteral("DELETE FROM JXCHZ_TEMP"));
    // The insert names rows.columns as its column list, so that list must keep the select's order.
    exec(db, QStringLiteral("INSERT INTO JXCHZ_TEMP (%1) ").arg(rows.columns.join(QStringLiteral(", "))) + rows.sql,
         rows.values);
    // The parent totals go in first because the grand total sums the rows whose category is
    // top-level, and those are these totals.
    insertParentRows(db, table, figures, QStringLiteral(" 合计"), Over::Categories);
    if (grandTotal)
        insertGrandRow(db, table, figures, QStringLiteral("全部材料 总计"), Over::TopLevel);
    exec(db, kDeleteEmptyBalance.arg(table));
}
} // namespace

void buildJxcSummaryAvg(Database& db, const ReportPeriod& period, const UnitPlaces& units, BalanceStart start)
{
    writeJxcSummary(db, jxcSummaryAvgRows(db, period, units, start), kBalanceColumns, true);
}

BalanceRows jxcSummaryFifoRows(Database& db, const ReportPeriod& period, const UnitPlaces& units, BalanceStart start)
{
    const std::optional<SnapshotClose> close =
        start == BalanceStart::LastClose ? fifoStartClose(db, period.start) : std::nullopt;
    BalanceRows rows;
    // The movements name the material as M.K. Its catalogue row C gives the parent SJBH, which P
    // joins for the grouping. Without a price, the value adjustments stay out, matching
    // kFifoColumns.
    rows.sql = QStringLiteral("SELECT P.CLBH, P.CLMC, %1 FROM (%2) M "
                              "JOIN CLJBXXB C ON C.CLBH = M.K JOIN CLJBXXB P ON P.CLBH = C.SJBH GROUP BY P.CLBH, P.CLMC")
                   .arg(sumsOf(kFifoColumns, QStringLiteral("M.")), fifoMovements(false, close.has_value()));
    rows.values = detailValues(period, units, {}, {}, close);
    rows.columns = QStringList{QStringLiteral("CLBH"), QStringLiteral("CLMC")} + kFifoColumns;
    return rows;
}

void buildJxcSummaryFifo(Database& db, const ReportPeriod& period, const UnitPlaces& units, BalanceStart start)
{
    // No grand total is written under first-in first-out.
    writeJxcSummary(db, jxcSummaryFifoRows(db, period, units, start), kFifoColumns, false);
}

} // namespace morvane
