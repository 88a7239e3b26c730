#pragma once
#include "common/PeriodLock.h"

#include <QString>

namespace morvane {

class Session;

// The shell's side of the period lock, kept in the inventory books (PeriodLock): before a
// month-end close every dated movement and the last close must lie before today.
MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate = nullptr);

// Whether the open account set has a month-end close; throws DbError when it cannot be read.
bool monthEndExists(Session& session);

} // namespace morvane
