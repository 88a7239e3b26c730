#include "shell/MonthEndGuard.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/Session.h"
#include "common/Clock.h"

namespace morvane {

MonthEndCheck checkMonthEndDate(Session& session, QString* latestDate)
{
    QVariant latest;
    try {
        latest = session.DbConnection.scalar(QStringLiteral(
            "SELECT max(d) FROM (SELECT max(CZRQ) AS d FROM RKD UNION ALL SELECT max(CZRQ) FROM LLD "
            "UNION ALL SELECT max(RQ) FROM PYK UNION ALL SELECT max(YJSJ) FROM YJSJB) AS dates"));
    } catch (const DbError&) {
        return MonthEndCheck::QueryFailed;
    }
    if (latest.isNull())
        return MonthEndCheck::Proceed;
    const QDate date = dateFromColumn(latest);
    if (latestDate)
        *latestDate = dateText(date);
    // A date that cannot be read is treated as one that blocks the close.
    if (!date.isValid() || date >= session.clock.today())
        return MonthEndCheck::TooEarly;
    return MonthEndCheck::Proceed;
}

bool monthEndExists(Session& session)
{
    return session.DbConnection.scalar(QStringLiteral("SELECT count(*) FROM YJSJB")).toLongLong() != 0;
}

} // namespace morvane
