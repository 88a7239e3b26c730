/*
 * Works out what the account set owes one supplier and records, lists and deletes the payments and
 * write-offs set against that debt. readBalance adds up the opening amount, owing receipts,
 * returns, write-offs and payments for one supplier code. record reads the balance again inside
 * its transaction before inserting, so an amount that exceeds the rest is refused. tableName picks
 * FQFSAVE or HZCL for the list and delete statements.
 */
#include "payables/SupplierPaymentBook.h"

#include "common/OperatorRights.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "ledger/SupplierLines.h"

namespace morvane {

namespace {

// The receipts that make a debt: purchases and provisional receipts, posted and not reversed;
// while a rollback has left a reversal's counter unposted, the reversed line is still owed.
QString owingReceipts()
{
    // The caller binds the supplier code to the placeholder; the rest of the condition comes from
    // the ledger's shared receipt test, so the balance uses the same rule as other readers of RKD.
    return QStringLiteral("FROM RKD WHERE GYSBH = ? AND %1").arg(ledger::owingReceipt(QStringLiteral("RKD")));
}

QString tableName(PaymentTable table)
{
    // Any value other than Payments falls to the write-off table.
    return table == PaymentTable::Payments ? QStringLiteral("FQFSAVE") : QStringLiteral("HZCL");
}

// What the owing receipts add up to: the amounts received and what was paid with them.
struct OwingSums {
    double received = 0, paid = 0;
};

const RowShape<OwingSums>& owingSums()
{
    // Built once on first use; COALESCE turns the SUM over no rows into 0 instead of NULL.
    static const RowShape<OwingSums> shape = RowShape<OwingSums>()
        .real(QStringLiteral("COALESCE(SUM(SJJE), 0)"), &OwingSums::received)
        .real(QStringLiteral("COALESCE(SUM(YFJE), 0)"), &OwingSums::paid);
    return shape;
}

SupplierBalance readBalance(Database& db, const Session& session, const QString& code)
{
    const double opening = db.scalar(QStringLiteral("SELECT COALESCE(SUM(CSQK), 0) FROM GYS WHERE BH = ?"), {code}).toDouble();
    // An aggregate without GROUP BY always yields exactly one row, so front() always has a row to
    // read.
    const OwingSums receipts =
        owingSums().readAll(db, QStringLiteral("SELECT %1 ").arg(owingSums().columns()) + owingReceipts(), {code}).front();
    const double returns = db.scalar(QStringLiteral("SELECT COALESCE(SUM(THJE), 0) FROM THD WHERE GYSBH = ? AND ") +
                                         ledger::owingReturn(QStringLiteral("THD")),
                                     {code})
                               .toDouble();
    const double writtenOff =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(JE), 0) FROM HZCL WHERE GYSBH = ?"), {code}).toDouble();
    const double payments =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(JE), 0) FROM FQFSAVE WHERE GYSBH = ?"), {code}).toDouble();

    SupplierBalance b;
    // With opening 100, received 500, returns 50 and write-offs 20, owed is 530; with payments 200
    // and 100 paid on receipts, paid is 300 and the rest 230.
    b.owed = session.roundMoney(opening + receipts.received - returns - writtenOff);
    b.paid = session.roundMoney(payments + receipts.paid);
    // From the figures as shown, so the rest always agrees with the two boxes above it.
    b.rest = session.roundMoney(b.owed - b.paid);
    return b;
}

// A payment or write-off row under P, its supplier under G.
const RowShape<PaymentRow>& paymentRow()
{
    static const RowShape<PaymentRow> shape = RowShape<PaymentRow>()
        .integer(QStringLiteral("P.ID"), &PaymentRow::id).text(QStringLiteral("P.GYSBH"), &PaymentRow::supplierCode)
        .text(QStringLiteral("G.MC"), &PaymentRow::supplierName).dateText(QStringLiteral("P.RQ"), &PaymentRow::date)
        .real(QStringLiteral("P.JE"), &PaymentRow::amount).text(QStringLiteral("P.ZPH"), &PaymentRow::cheque)
        .text(QStringLiteral("P.BZ"), &PaymentRow::memo);
    return shape;
}

} // namespace

Outcome<SupplierBalance> SupplierPaymentBook::balance(const QString& supplierCode)
{
    return guarded<SupplierBalance>([&] {
        return Outcome<SupplierBalance>::success({}, readBalance(session_.DbConnection, session_, supplierCode));
    });
}

Outcome<qint64> SupplierPaymentBook::pay(const PaymentInput& input) { return record(PaymentTable::Payments, input); }

Outcome<qint64> SupplierPaymentBook::writeOff(const PaymentInput& input) { return record(PaymentTable::WriteOffs, input); }

Outcome<qint64> SupplierPaymentBook::record(PaymentTable table, const PaymentInput& input)
{
    // The right is checked before the amount is parsed, so an operator without it sees the
    // refusal, not an amount message.
    if (const std::optional<QString> no = refusalForRight(session_, Right::GYSHK))
        return Outcome<qint64>::refused(*no);
    const TypedNumber amount = parseTypedNumber(input.amountText, amountField());
    // A typed amount that rounds to zero or below is refused by the test under it, like one that
    // does not parse.
    const double stored = amount.ok ? session_.roundMoney(amount.value) : 0;
    // No supplier chosen: no rest to pay against.
    if (!amount.ok || stored <= 0 || input.supplierCode.isEmpty() || !input.date.isValid())
        return Outcome<qint64>::refused(wrongAmountMessage());
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // Read again under the transaction so a payment saved since the window showed its balance
        // is counted: with a rest of 230, typing 250 is refused.
        if (readBalance(db, session_, input.supplierCode).rest < amount.value)
            return Outcome<qint64>::refused(wrongAmountMessage());
        const qint64 id =
            table == PaymentTable::Payments
                ? db.insert(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, ZPH, BZ, RQ) VALUES (?, ?, ?, ?, ?)"),
                            {input.supplierCode, stored, input.cheque, input.memo, dateText(input.date)})
                : db.insert(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, BZ, RQ) VALUES (?, ?, ?, ?)"),
                            {input.supplierCode, stored, input.memo, dateText(input.date)});
        tx.commit();
        return Outcome<qint64>::success({}, id);
    });
}

QueryStatement SupplierPaymentBook::listStatement(PaymentTable table, const PaymentConditions& c)
{
    const QString t = tableName(table);
    QueryStatement q;
    // WHERE 1 = 1 lets every condition below be appended with AND; the values are pushed in the
    // same order as their placeholders.
    q.sql = QStringLiteral("SELECT %1 FROM %2 P INNER JOIN GYS G ON G.BH = P.GYSBH WHERE 1 = 1")
                .arg(paymentRow().columns(), t);
    // Both date bounds are inclusive.
    if (c.from) {
        q.sql += QStringLiteral(" AND P.RQ >= ?");
        q.values << dateText(*c.from);
    }
    if (c.to) {
        q.sql += QStringLiteral(" AND P.RQ <= ?");
        q.values << dateText(*c.to);
    }
    if (!c.cheque.isEmpty()) {
        q.sql += QStringLiteral(" AND P.ZPH = ? COLLATE NOCASE");
        q.values << c.cheque;
    }
    if (!c.memo.isEmpty()) {
        q.sql += QStringLiteral(" AND P.BZ = ? COLLATE NOCASE");
        q.values << c.memo;
    }
    if (!c.supplierCode.isEmpty()) {
        q.sql += QStringLiteral(" AND P.GYSBH = ?");
        q.values << c.supplierCode;
    }
    // Ordering by ID lists the rows in the order they were inserted.
    q.sql += QStringLiteral(" ORDER BY P.ID");
    return q;
}

Outcome<std::vector<PaymentRow>> SupplierPaymentBook::list(PaymentTable table, const PaymentConditions& conditions)
{
    const QueryStatement q = listStatement(table, conditions);
    return readRows<PaymentRow>(session_.DbConnection, q.sql, q.values,
                               [](const Row& r) { return paymentRow().read(r); });
}

Outcome<> SupplierPaymentBook::remove(PaymentTable table, qint64 id, const QString& typedPassword)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::GYSHK))
        return Outcome<>::refused(*no);
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        // The password is checked before the transaction opens, so a wrong password touches
        // nothing.
        if (!verifyOperatorPassword(db, session_.signOn.operatorId(), typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        Transaction tx(db);
        // The table name comes only from tableName, never from input; the ID is bound as a value.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableName(table)), {id});
        tx.commit();
        return Outcome<>::success();
    });
}

} // namespace morvane
