#pragma once
#include "common/CostingMethod.h"
#include "reports/ReportBuild.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace morvane {

class Database;

// The builders of the receipt-issue-balance detail and summary. Each empties its work table and
// fills it again with set statements; every value is bound. They throw DbError at the first
// failing statement and are run through ReportBuild::run, which keeps the old rows when one fails.

// Where the detail's and the summary's sums start: from the snapshot of the latest month-end close before the
// period, reading only the lines it does not hold, or from the first day of the books. Both give
// the same figures; the second reads every line and is kept to check the first.
enum class BalanceStart { LastClose, FirstDay };

// Receipt-issue-balance detail (JXCMX_TEMP): one row per material (per material and layer price
// under first-in first-out), then the category rows. level1/level2: the chosen top-level and
// second-level category codes, empty when none.
void buildJxcDetailAvg(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                       const QString& level2, BalanceStart start = BalanceStart::LastClose);
void buildJxcDetailFifo(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                        const QString& level2, BalanceStart start = BalanceStart::LastClose);
ReportBuilder jxcDetailBuilder(CostingMethod method, const ReportPeriod& period, const UnitPlaces& units,
                               const QString& level1, const QString& level2,
                               BalanceStart start = BalanceStart::LastClose);

// What a builder selects before its category rows, run on the set itself: the first-in first-out
// detail's rows per material and price (CLBH, CLMC, CLGG, JZDW, DJ and the figures) or a
// summary's per category (CLBH, CLMC and the figures), the figures SYSL, SYJE, RKSL, RKJE,
// LLSL1 ... LLJE3, LLSL, LLJE, BYSL, BYJE, and under moving average YJE, KJE. A report over
// several sets reads a set through these, so that its rows enter that report exactly as they
// enter the set's own.
struct BalanceRows {
    QString sql;
    QVariantMap values;
    QStringList columns; // of the select, in order
};
// postedInPeriod: the period's receipts, returns and issues count posted lines only, as the
// detail over several sets counts them; the set's own detail counts every line saved.
BalanceRows jxcDetailFifoRows(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                              const QString& level2, BalanceStart start = BalanceStart::LastClose,
                              bool postedInPeriod = false);
BalanceRows jxcSummaryFifoRows(Database& db, const ReportPeriod& period, const UnitPlaces& units,
                               BalanceStart start = BalanceStart::LastClose);
BalanceRows jxcSummaryAvgRows(Database& db, const ReportPeriod& period, const UnitPlaces& units,
                              BalanceStart start = BalanceStart::LastClose);

// Receipt-issue-balance summary (JXCHZ_TEMP): one row per second-level category, then the
// top-level totals (and, under moving average, the grand total).
void buildJxcSummaryAvg(Database& db, const ReportPeriod& period, const UnitPlaces& units,
                        BalanceStart start = BalanceStart::LastClose);
void buildJxcSummaryFifo(Database& db, const ReportPeriod& period, const UnitPlaces& units,
                         BalanceStart start = BalanceStart::LastClose);
ReportBuilder jxcSummaryBuilder(CostingMethod method, const ReportPeriod& period, const UnitPlaces& units,
                                BalanceStart start = BalanceStart::LastClose);

} // namespace morvane
