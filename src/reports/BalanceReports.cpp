/*
 * Picks, for the costing method in force, the builder a report run calls later with its database.
 * The period, units, categories and start are captured by value, so the returned builder holds its
 * own copies of them.
 */
#include "reports/BalanceReports.h"

#include "common/Database.h"

namespace morvane {

// The builder of each report is the one of the costing method in force.
ReportBuilder jxcDetailBuilder(CostingMethod method, const ReportPeriod& period, const UnitPlaces& units,
                               const QString& level1, const QString& level2, BalanceStart start)
{
    // Any method other than CostingFifo gets the moving-average builder.
    if (method == CostingFifo)
        return [=](Database& db) { buildJxcDetailFifo(db, period, units, level1, level2, start); };
    return [=](Database& db) { buildJxcDetailAvg(db, period, units, level1, level2, start); };
}

ReportBuilder jxcSummaryBuilder(CostingMethod method, const ReportPeriod& period, const UnitPlaces& units,
                                BalanceStart start)
{
    if (method == CostingFifo)
        return [=](Database& db) { buildJxcSummaryFifo(db, period, units, start); };
    return [=](Database& db) { buildJxcSummaryAvg(db, period, units, start); };
}

} // namespace morvane
