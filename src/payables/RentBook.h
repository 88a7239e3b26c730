#pragma once
#include "common/Outcome.h"
#include "common/QueryStatement.h"
#include "common/TypedNumber.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// What a lessor is owed up to a cut-off date. Without any rental line at all there are no
// figures (the window shows empty boxes).
struct RentOwed {
    bool anyLines = false;
    double charged = 0; // rent of the lessor's lines up to the cut-off, unrounded
    double paid = 0;    // rental payments entered up to the cut-off
    double rest = 0;    // from the two figures as shown (plainText)
};

// A rental payment as the window holds it.
struct RentPaymentInput {
    QString lessorCode; // empty when no lessor was chosen
    QString amountText;
    QString memo;
};

// The conditions of the rental payment query: an empty text adds no condition.
struct RentPaymentConditions {
    std::optional<QDate> from, to;
    QString lessorName; // exact, without regard to case: lessors of one name are all matched
    QString memo;       // exact, without regard to case
};

// One stored rental payment (ZLHK) with its lessor's name.
struct RentPaymentRow {
    qint64 id = 0;
    QString lessorCode, lessorName;
    QString date; // "yyyy-MM-dd"
    double amount = 0;
    QString memo;
};

// The rent of rented tools and what was paid of it. The rent is never stored: every run of the
// rent rule empties the work table ZL_TEMP and fills it for all lessors, and the last run owns it.
class RentBook {
public:
    explicit RentBook(Session& session) : session_(session) {}

    static QString noLessorMessage() { return QStringLiteral("请正确选择供应商"); }
    static QString wrongAmountMessage() { return QStringLiteral("您输入的金额错误,请认真核对"); }
    static QString reversedPeriodMessage() { return QStringLiteral("起始时间不允许 大于终止时间!"); }
    static QString deleteQuestion() { return QStringLiteral("您确定要删除该笔还款吗？"); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误！不允许删除！"); }
    static NumberField amountField() { return {QStringLiteral("此次还款"), NumberField::Sign::Positive}; }

    // The rent rule from start to end into ZL_TEMP, in one transaction; answers the rows written.
    Outcome<qint64> rebuild(const QDate& start, const QDate& end);
    // Rebuilds the rent from the earliest rental date up to the cut-off, then sums the lessor's
    // rent and the payments entered up to the cut-off. Without rental lines ZL_TEMP is emptied.
    Outcome<RentOwed> owed(const QString& lessorCode, const QDate& cutoff);
    // Stores a payment dated today; refused without a lessor or a positive amount.
    Outcome<qint64> pay(const RentPaymentInput& input);
    // The rental report: ZL_TEMP emptied first, then refused when start is after end; else the
    // rent of the lines rented in the period with one subtotal row per tool, in one transaction.
    Outcome<qint64> report(const QDate& start, const QDate& end);

    static QueryStatement paymentsStatement(const RentPaymentConditions& conditions);
    // Only payments whose lessor is in the register; by lessor code.
    Outcome<std::vector<RentPaymentRow>> payments(const RentPaymentConditions& conditions = {});
    // Deletes one payment after the signed-on operator's password.
    Outcome<> removePayment(qint64 id, const QString& typedPassword);

private:
    qint64 writeRent(const QDate& start, const QDate& end);

    Session& session_;
};

} // namespace morvane
