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

// The two tables of what was given to suppliers: payments (FQFSAVE) and bad-debt write-offs
// (HZCL).
enum class PaymentTable { Payments, WriteOffs };

// What the account set owes one supplier, each figure rounded through the amount pattern as
// the window shows it; the rest is taken from the two rounded figures.
struct SupplierBalance {
    double owed = 0; // opening amount + posted purchases - posted returns - write-offs
    double paid = 0; // payments + amounts paid on the posted purchase receipts
    double rest = 0;
    bool settled() const { return rest == 0; }
};

// A payment or a write-off as the window holds it: the chosen supplier's code (empty when
// none was chosen), the amount as typed and the date picked.
struct PaymentInput {
    QString supplierCode;
    QString amountText;
    QString cheque; // payments only: a write-off stores no cheque number
    QString memo;
    QDate date;
};

// The conditions of the repayment query. An empty text adds no condition; without dates the
// whole table is listed.
struct PaymentConditions {
    std::optional<QDate> from, to;
    QString cheque;       // exact, without regard to case
    QString memo;         // exact, without regard to case
    QString supplierCode; // the chosen supplier's code
};

// One stored payment or write-off with its supplier's name.
struct PaymentRow {
    qint64 id = 0;
    QString supplierCode, supplierName;
    QString date; // "yyyy-MM-dd"
    double amount = 0;
    QString cheque, memo;
};

// Payments and write-offs against what is owed to a supplier. Neither is checked against the
// month-end close, which freezes the stock only.
class SupplierPaymentBook {
public:
    explicit SupplierPaymentBook(Session& session) : session_(session) {}

    static QString wrongAmountMessage() { return QStringLiteral("对不起,您所输入的金额有误,请认真核对!"); }
    static QString settledText() { return QStringLiteral("该供应商欠款已付清！"); }
    static QString deleteQuestion() { return QStringLiteral("您确定要删除该笔还款吗？"); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误！不允许删除！"); }
    static NumberField amountField() { return {QStringLiteral("此次支付/处理款项"), NumberField::Sign::Positive}; }

    Outcome<SupplierBalance> balance(const QString& supplierCode);

    // Refused with the wrong-amount message when the amount is not a positive number or
    // exceeds the rest, the balance being read again inside the transaction.
    Outcome<qint64> pay(const PaymentInput& input);
    Outcome<qint64> writeOff(const PaymentInput& input);

    static QueryStatement listStatement(PaymentTable table, const PaymentConditions& conditions);
    // Only rows whose supplier is still in the register; by ID.
    Outcome<std::vector<PaymentRow>> list(PaymentTable table, const PaymentConditions& conditions = {});
    // Deletes one row after the signed-on operator's password.
    Outcome<> remove(PaymentTable table, qint64 id, const QString& typedPassword);

private:
    Outcome<qint64> record(PaymentTable table, const PaymentInput& input);

    Session& session_;
};

} // namespace morvane
