#include "issues/IssueBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"

namespace morvane {

struct IssueBook::Row {
    const IssueVoucherInput::Line* line;
    double price, qty, amount;
};

namespace {
using Refusal = IssueSaved::Refusal;
IssueOutcome refuse(Refusal why, const QString& message) { return IssueOutcome::refused(message, {why, 0, 0}); }
} // namespace

Outcome<IssueNumbers> IssueBook::proposeNumbers()
{
    return guarded<IssueNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        IssueNumbers n;
        n.systemNumber = nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"));
        n.voucherNumber = proposeVoucherNumber(
            db, VoucherNumberRule{QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")},
            session_.clock.today());
        tx.commit();
        return Outcome<IssueNumbers>::success({}, n);
    });
}

IssueOutcome IssueBook::check(const IssueVoucherInput& voucher, bool newVoucher, std::vector<Row>* rows)
{
    if (voucher.unitCode.isEmpty())
        return refuse(Refusal::Unit, unitMessage());
    const QDate date = parseDate(voucher.dateText);
    if (!date.isValid() || !PeriodLock(session_.DbConnection).isAfterLastClose(date))
        return refuse(Refusal::Date, dateMessage());

    // Every line but the last is checked; the last is the entry line the grid keeps below.
    QString message;
    const int count = int(voucher.lines.size());
    std::vector<TypedNumber> qtys;
    for (int i = 0; i < count; ++i) {
        const auto& line = voucher.lines[size_t(i)];
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), i + 1);
        if (i < count - 1 && (line.materialCode.isEmpty() || !qty.ok || qty.value == 0))
            message += qty.ok || line.materialCode.isEmpty() ? incompleteMessage(i + 1) : qty.message;
        qtys.push_back(qty);
    }
    if (!message.isEmpty())
        return refuse(Refusal::Lines, message);

    for (int i = 0; i < count; ++i) {
        const auto& line = voucher.lines[size_t(i)];
        // A line without material is not a line; a new voucher also drops one without quantity.
        if (line.materialCode.isEmpty() || !qtys[size_t(i)].ok || (newVoucher && qtys[size_t(i)].value <= 0))
            continue;
        const TypedNumber price = parseTypedNumber(line.priceText, priceField(), i + 1);
        const TypedNumber amount = parseTypedNumber(line.amountText, amountField(), i + 1);
        for (const TypedNumber* n : {&price, &amount})
            if (!n->ok)
                return refuse(Refusal::Lines, n->message);
        double factor = 1;
        if (!line.factorText.trimmed().isEmpty()) {
            const TypedNumber f = parseTypedNumber(line.factorText, {QStringLiteral("换算系数"), NumberField::Sign::Positive}, i + 1);
            if (!f.ok)
                return refuse(Refusal::Lines, f.message);
            factor = f.value;
        }
        rows->push_back({&line, session_.roundMoney(price.value * factor), session_.roundQty(qtys[size_t(i)].value / factor),
                         session_.roundMoney(amount.value)});
    }
    return IssueOutcome::success();
}

IssueOutcome IssueBook::write(qint64 systemNumber, const IssueVoucherInput& v, const std::vector<Row>& rows)
{
    Database& db = session_.DbConnection;
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, ZL, BZ) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString date = dateText(parseDate(v.dateText));
    for (const Row& r : rows)
        Database::run(insert, {systemNumber, v.voucherNumber, v.unitCode, date, v.site.trimmed(), v.building.trimmed(),
                               r.line->materialCode, r.price, r.qty, r.amount, QString::number(v.kind), r.line->remark});
    return IssueOutcome::success({}, {Refusal::None, systemNumber, int(rows.size())});
}

IssueOutcome IssueBook::saveNew(const IssueVoucherInput& voucher)
{
    return guarded<IssueSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<Row> rows;
        if (IssueOutcome c = check(voucher, true, &rows); !c.done())
            return c;
        const IssueOutcome out = write(nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH")), voucher, rows);
        tx.commit();
        return out;
    });
}

IssueOutcome IssueBook::saveModified(qint64 systemNumber, const IssueVoucherInput& voucher)
{
    return guarded<IssueSaved>([&] {
        if (systemNumber <= 0)
            return refuse(Refusal::NoVoucher, noVoucherMessage());
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<Row> rows;
        if (IssueOutcome c = check(voucher, false, &rows); !c.done())
            return c;
        // Posting may have happened in another window since the voucher was shown.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE XTBH = ? AND JZBZ <> 0"), {systemNumber}).toLongLong() > 0)
            return refuse(Refusal::Posted, postedMessage());
        db.exec(QStringLiteral("DELETE FROM LLD WHERE XTBH = ? AND ZJZC = 0"), {systemNumber});
        const IssueOutcome out = write(systemNumber, voucher, rows);
        tx.commit();
        return out;
    });
}

} // namespace morvane
