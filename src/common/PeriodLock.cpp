#include "common/PeriodLock.h"

#include "common/DateText.h"
#include "common/Database.h"

namespace morvane {

namespace {

// Every table of dated movements of the stock accounts, with its date column, and the closes.
// Supplier payments and tool rental are books of their own that a close does not freeze.
const char* const kLatestDate =
    "SELECT MAX(d) FROM ("
    "SELECT MAX(CZRQ) AS d FROM RKD "
    "UNION ALL SELECT MAX(CZRQ) FROM THD "
    "UNION ALL SELECT MAX(CZRQ) FROM LLD "
    "UNION ALL SELECT MAX(CZRQ) FROM TKD "
    "UNION ALL SELECT MAX(RQ) FROM PYK "
    "UNION ALL SELECT MAX(CZRQ) FROM CLSJCL "
    "UNION ALL SELECT MAX(YJSJ) FROM YJSJB) AS dates";

} // namespace

bool PeriodLock::hasClose()
{
    return db_.scalar(QStringLiteral("SELECT count(*) FROM YJSJB")).toLongLong() != 0;
}

std::optional<QDate> PeriodLock::lastClose()
{
    if (!hasClose())
        return std::nullopt;
    return dateFromColumn(db_.scalar(QStringLiteral("SELECT MAX(YJSJ) FROM YJSJB")));
}

bool PeriodLock::isAfterLastClose(const QDate& date)
{
    if (!date.isValid())
        return false;
    const std::optional<QDate> last = lastClose();
    return !last || (last->isValid() && date > *last);
}

MonthEndCheck PeriodLock::checkMonthEndDate(const QDate& today, QString* latestDate)
{
    QVariant latest;
    try {
        latest = db_.scalar(QString::fromLatin1(kLatestDate));
    } catch (const DbError&) {
        return MonthEndCheck::QueryFailed;
    }
    if (latest.isNull())
        return MonthEndCheck::Proceed;
    const QDate date = dateFromColumn(latest);
    if (latestDate)
        *latestDate = date.isValid() ? dateText(date) : latest.toString();
    // A date that cannot be read blocks the close rather than let it pass a movement.
    if (!date.isValid() || date >= today)
        return MonthEndCheck::TooEarly;
    return MonthEndCheck::Proceed;
}

} // namespace morvane
