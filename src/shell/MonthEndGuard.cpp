/*
 * Binds the period-lock checks to the session's open set connection and clock, building a fresh
 * PeriodLock for each call.
 */
#include "shell/MonthEndGuard.h"

#include "common/Session.h"
#include "common/Clock.h"

namespace morvane {

MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate)
{
    return PeriodLock(session.DbConnection).checkMonthEndDate(session.clock.today(), latestDate);
}

bool monthEndExists(Session& session) { return PeriodLock(session.DbConnection).hasClose(); }

} // namespace morvane
