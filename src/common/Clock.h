#pragma once
#include <QDate>
#include <QTime>

namespace morvane {

// Today's date and the time of day. Voucher numbers, month-end rules and log lines depend on
// them, so everything asks a Clock and tests can fix "today".
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDate today() const override;
    QTime now() const override;
};

class FixedClock final : public Clock {
public:
    FixedClock(QDate date, QTime time) : date_(date), time_(time) {}
    QDate today() const override { return date_; }
    QTime now() const override { return time_; }
    void set(QDate date, QTime time) { date_ = date; time_ = time; }

private:
    QDate date_;
    QTime time_;
};

} // namespace morvane
