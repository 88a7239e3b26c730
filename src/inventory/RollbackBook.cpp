#include "inventory/RollbackBook.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Session.h"
#include "ledger/VoucherTables.h"
#include "ledger/StockBook.h"

namespace morvane {

namespace {
// What the clearing empties; the value adjustments, rental payments, the catalogue, the
// registers and the operators stay.
const char* const kClearedTables[] = {"KC",   "YJKCB",  "YJSJB",    "RKD",     "LLD",  "THD",
                                      "TKD",  "PYK",    "HZCL",     "ZWCSH",   "ZLHZ", "ZLBIAO",
                                      "XJXCYJKCB", "XJXCSJB", "CZRZ", "CLJH", "FQFSAVE"};
} // namespace

Outcome<std::vector<AccountingPeriod>> RollbackBook::periods()
{
    using Result = Outcome<std::vector<AccountingPeriod>>;
    return guarded<std::vector<AccountingPeriod>>([&] {
        std::vector<AccountingPeriod> out;
        for (const Row& r : session_.DbConnection.rows(QStringLiteral("SELECT YJID, YJSJ FROM YJSJB ORDER BY YJID"))) {
            AccountingPeriod p;
            p.number = r.at(0).toLongLong();
            const QDate closed = dateFromColumn(r.at(1));
            p.end = dateText(closed);
            // The first period starts on the first day of its close's month.
            p.start = out.empty() ? QStringLiteral("%1-%2-01").arg(closed.year()).arg(closed.month()) : out.back().end;
            out.push_back(p);
        }
        if (!out.empty())
            out.push_back({out.back().number + 1, out.back().end, QString()});
        return Result::success({}, out);
    });
}

Outcome<> RollbackBook::rollBack()
{
    return guarded([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The last close is read here, not taken from the window, so a close made meanwhile counts.
        const auto last = db.rows(QStringLiteral("SELECT YJID, YJSJ FROM YJSJB ORDER BY YJID DESC LIMIT 1"));
        if (last.empty())
            return Outcome<>::refused(noCloseMessage());
        const qint64 closeId = last.front().at(0).toLongLong();
        const QString closed = dateText(dateFromColumn(last.front().at(1)));

        for (const char* table : {"RKD", "LLD", "THD", "TKD"}) {
            const QString name = QLatin1String(table);
            db.exec(QStringLiteral("UPDATE %1 SET JZBZ = ? WHERE CZRQ >= ? AND %2").arg(name, ledger::posted(name)),
                    {ledger::No, closed});
        }
        if (session_.fifo()) {
            // The takes of the issues that are unposted again, and the layers that posting the
            // returns from units made, would otherwise be counted twice when they are posted again.
            db.exec(QStringLiteral("DELETE FROM XJXCSJB WHERE CKID IN (SELECT ID FROM LLD WHERE CZRQ >= ?)"), {closed});
            db.exec(QStringLiteral("DELETE FROM RKD WHERE XTBH IS NULL AND CZRQ >= ?"), {closed});
        }
        db.exec(QStringLiteral("DELETE FROM PYK WHERE RQ >= ?"), {closed});
        db.exec(QStringLiteral("DELETE FROM CLJH"));
        db.exec(QStringLiteral("DELETE FROM KC"));
        db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, JCSL, JCJE FROM YJKCB WHERE YJID = ?"),
                {closeId});

        // Value adjustments are not postings: they stay and count in the rebuilt stock.
        StockBook stock(session_);
        for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, JE FROM CLSJCL WHERE CZRQ > ? ORDER BY ID"), {closed}))
            stock.move(r.at(0).toString(), 0, r.at(1).toDouble());
        stock.flush();
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> RollbackBook::clearAccounts(qint64 operatorNumber, const std::optional<QString>& typedPassword)
{
    return guarded([&] {
        if (!typedPassword)
            return Outcome<>::refused(QString());
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (!verifyOperatorPassword(db, operatorNumber, *typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        for (const char* table : kClearedTables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        tx.commit();
        return Outcome<>::success(clearedMessage());
    });
}

} // namespace morvane
