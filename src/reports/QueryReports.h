#pragma once
#include "common/CostingMethod.h"
#include "reports/ReportBuild.h"

#include <QVariantMap>

namespace morvane {

class Database;

// The level a query report or matrix is built at, as its dialog's options offer it.
enum class MaterialLevel {
    TopLevel = 0,     // one row per top-level category
    SecondLevel = 1,  // one row per second-level category, with the top-level totals
    AllMaterials = 2, // every material, with the category rows
};

// The receipt, issue and transfer queries (RKCX_TEMP): what came in, went out or was
// transferred over the period at the level given. Each builder empties the table and fills it
// again with set statements, every value bound, and throws DbError at the first failing one;
// they are run through ReportBuild::run. Rows whose figures come to 0 stay.

// Posted receipts less posted returns to suppliers, every receipt kind.
void buildReceiptQueryAvg(Database& db, const ReportPeriod& period, MaterialLevel level);
void buildReceiptQueryFifo(Database& db, const ReportPeriod& period, MaterialLevel level);
// Posted requisitions less what the units brought back; under first-in first-out valued by the
// cost layers each issue took.
void buildIssueQueryAvg(Database& db, const ReportPeriod& period, MaterialLevel level);
void buildIssueQueryFifo(Database& db, const ReportPeriod& period, MaterialLevel level);
// Transfer receipts (under moving average less transfer returns to suppliers).
void buildTransferInAvg(Database& db, const ReportPeriod& period, MaterialLevel level);
void buildTransferInFifo(Database& db, const ReportPeriod& period, MaterialLevel level);
// Transfer issues (under moving average less their returns; under first-in first-out by layers).
void buildTransferOutAvg(Database& db, const ReportPeriod& period, MaterialLevel level);
void buildTransferOutFifo(Database& db, const ReportPeriod& period, MaterialLevel level);

// The builder the costing method selects.
ReportBuilder receiptQueryBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level);
ReportBuilder issueQueryBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level);
ReportBuilder transferInBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level);
ReportBuilder transferOutBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level);

} // namespace morvane
