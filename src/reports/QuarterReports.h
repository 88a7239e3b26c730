#pragma once
#include "reports/ReportBuild.h"

#include <QDate>

namespace morvane {

class Database;

// The quarter between two month-end closes: from the day after the earlier close to the later
// close, so a line dated on a close day belongs to the quarter that close ended. The same close
// given twice is the one day of that close.
ReportPeriod quarterPeriod(const QDate& earlierClose, const QDate& laterClose);
// Quarterly purchase statistics (RKCX_TEMP): posted receipts of the quarter per category. It
// throws DbError at the first failing statement.
void buildQuarterPurchases(Database& db, const ReportPeriod& period);

} // namespace morvane
