#pragma once
#include <QString>
#include <optional>

namespace morvane {

class Session;

// What the close asks or refuses before it writes anything.
struct MonthEndCheckResult {
    enum Kind { Ready, SameDay, AskInterval, Unposted };
    Kind kind = Ready;
    QString message;   // the refusal or the question
    qint64 newId = 1;  // the number the close will get
};

struct MonthEndResult {
    bool ok = false;
    qint64 closeId = 0;
    QString error;
};

// The month-end close: the close record (YJSJB), the stock snapshot (YJKCB) and, by first-in
// first-out, the stock by material and price (XJXCYJKCB), dated today and written together.
class MonthEndBook {
public:
    explicit MonthEndBook(Session& session) : session_(session) {}

    static QString confirmation();
    static QString doneMessage() { return QStringLiteral("月结结束！！！"); }

    // The date checks: the same day refused, 28 days or less asked.
    MonthEndCheckResult checkDates();
    // The first table that still has unposted lines, if any.
    std::optional<QString> unpostedMessage();
    // Writes the close in one transaction; a failure writes nothing.
    MonthEndResult close();

private:
    Session& session_;
};

} // namespace morvane
