#pragma once
#include "common/PeriodLock.h"

#include <QString>

class QWidget;

namespace morvane {

class Session;

// The shell's side of the period lock, kept in the inventory books (PeriodLock): before a
// month-end close every dated movement and the last close must lie before today.
MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate = nullptr);

// Whether the open account set has a month-end close; throws DbError when it cannot be read.
bool monthEndExists(Session& session);

// The voucher windows open (and reset) only once a month-end close exists: without one, or when
// that cannot be read, "请选做月结处理！！！" is shown and the answer is false.
bool monthEndGateOpen(Session& session, QWidget* parent);

} // namespace morvane
