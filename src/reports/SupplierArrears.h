#pragma once
#include "reports/ReportBuild.h"

namespace morvane {

class Database;

// Supplier arrears (GYSQK_TEMP): per supplier, owed at the start, bought, paid, written off and
// owed at the end, with the "总计" row. It empties the table and fills it again; it throws
// DbError at the first failing statement.
void buildSupplierArrears(Database& db, const ReportPeriod& period);

} // namespace morvane
