#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace morvane {

class Database;

enum class MonthEndCheck { Proceed, TooEarly, QueryFailed };

// The period lock of an account set: no movement is dated on or before the last month-end
// close, and a close comes after every movement and after the close before it. Every path
// that writes a dated movement asks isAfterLastClose before it writes, inside its transaction.
class PeriodLock {
public:
    explicit PeriodLock(Database& db) : db_(db) {}

    // Whether the set has been closed at least once; throws DbError when it cannot be read.
    bool hasClose();
    // The latest close date: none before the first close, an invalid date when the stored
    // date cannot be read. Throws DbError.
    std::optional<QDate> lastClose();
    // Whether a movement may be dated `date`: after the last close, or any valid date before
    // the first close. A close date that cannot be read locks everything. Throws DbError.
    bool isAfterLastClose(const QDate& date);

    // Whether a close dated `today` may start: every dated movement (receipts, returns to
    // suppliers, issues, returns from units, stock counts, value adjustments) and the last
    // close lie before it. latestDate receives the latest of those dates.
    MonthEndCheck checkMonthEndDate(const QDate& today, QString* latestDate = nullptr);

private:
    Database& db_;
};

} // namespace morvane
