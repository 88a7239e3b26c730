#include "shell/MonthEndGuard.h"

#include "common/Session.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "platform/MessageBox.h"

namespace morvane {

MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate)
{
    return PeriodLock(session.DbConnection).checkMonthEndDate(session.clock.today(), latestDate);
}

bool monthEndExists(Session& session) { return PeriodLock(session.DbConnection).hasClose(); }

bool monthEndGateOpen(Session& session, QWidget* parent)
{
    bool exists = false;
    try {
        exists = monthEndExists(session);
    } catch (const DbError&) {
        exists = false; // an unreadable count counts as no close
    }
    if (!exists)
        Msg::show(parent, QStringLiteral("请选做月结处理！！！"), MsgIcon::Exclamation);
    return exists;
}

} // namespace morvane
