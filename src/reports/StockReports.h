#pragma once
#include "common/CostingMethod.h"

#include <QString>

namespace morvane {

class Database;

// The stock as the books hold it and as it was counted. Each builder empties its work table and
// fills it again; it throws DbError at the first failing statement.

// Stock list (KCPD_TEMP) from the stock table, at the level chosen.
enum class StockListLevel { TopLevel = 0, SecondLevel = 1, AllMaterials = 2 };
void buildStockList(Database& db, StockListLevel level);

// Stock-count statistics (PD_TEMP) as at the end date, under the set's costing method.
void buildStockCountStats(Database& db, const QString& endDate, CostingMethod method);

} // namespace morvane
