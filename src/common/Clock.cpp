/*
 * Gives SystemClock the system's local date and time of day.
 */
#include "common/Clock.h"

namespace morvane {

QDate SystemClock::today() const { return QDate::currentDate(); }
QTime SystemClock::now() const { return QTime::currentTime(); }

} // namespace morvane
