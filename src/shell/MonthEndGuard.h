#pragma once
#include <QString>

namespace morvane {

class Session;

enum class MonthEndCheck { Proceed, TooEarly, QueryFailed };

// Before a month-end close: the latest receipt date, issue date, stock-count date and the
// last close must all lie before today, since the close is dated today.
MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate = nullptr);

// Whether the open account set has a month-end close; throws DbError when it cannot be read.
bool monthEndExists(Session& session);

} // namespace morvane
