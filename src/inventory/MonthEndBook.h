#pragma once
#include "common/Outcome.h"

#include <QDate>
#include <QString>
#include <optional>

namespace morvane {

class Session;

// What the close asks or refuses before it writes anything.
struct MonthEndCheckResult {
    enum Kind { Ready, SameDay, BeforeLastClose, AskInterval, Unposted };
    Kind kind = Ready;
    QString message;   // the refusal or the question
    qint64 newId = 1;  // the number the close will get
};

struct MonthEndClose {
    qint64 closeId = 0; // the close written
    // A rule that no longer held inside the close's transaction (another copy of the program
    // closed or saved meanwhile): SameDay, BeforeLastClose or Unposted.
    MonthEndCheckResult::Kind refusal = MonthEndCheckResult::Ready;
};
using MonthEndResult = Outcome<MonthEndClose>;

// The month-end close: the close record (YJSJB), the stock snapshot (YJKCB) and, by first-in
// first-out, the stock by material and price (XJXCYJKCB), dated today and written together with
// the marks of what the snapshot holds: every posted line and count row gets the close's number
// (YJID), and the value adjustments are kept as they stand (YJCLSJCL).
class MonthEndBook {
public:
    explicit MonthEndBook(Session& session) : session_(session) {}

    static QString confirmation();
    static QString doneMessage() { return QStringLiteral("月结结束！！！"); }
    static QString sameDayMessage() { return QStringLiteral("今天已经做过月结，不能再做！"); }
    static QString beforeLastCloseMessage() { return QStringLiteral("系统日期至少大于月结日期！！！\r\n请修改系统日期！！！"); }

    // The date checks: a close on or before the last one refused, 28 days or less asked.
    MonthEndCheckResult checkDates();
    // The first table that still has unposted lines, if any.
    std::optional<QString> unpostedMessage();
    // Checks the date and the unposted lines again and writes the close, all in one
    // transaction; a refusal or a failure writes nothing.
    MonthEndResult close();

private:
    // Marks the posted lines and count rows no close holds yet as held by this one, and keeps
    // the value adjustments by material as they stand.
    void holdWhatStockHolds(qint64 closeId);
    // The refusal of a close dated today, given the last close; Ready when none applies.
    MonthEndCheckResult dateRule(QDate* lastClose);

    Session& session_;
};

} // namespace morvane
