#include "inventory/RollbackBook.h"
#include "ledger/Closes.h"

#include "common/OperatorRights.h"
#include "common/DateText.h"
#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Session.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"
#include "ledger/StockBook.h"

namespace morvane {

namespace {
// What the clearing empties; the value adjustments, rental payments, the catalogue, the
// registers and the operators stay.
const char* const kClearedTables[] = {"KC",   "YJKCB",  "YJSJB",    "RKD",     "LLD",  "THD",
                                      "TKD",  "PYK",    "HZCL",     "ZWCSH",   "ZLHZ", "ZLBIAO",
                                      "XJXCYJKCB", "XJXCSJB", "CZRZ", "CLJH", "FQFSAVE", "YJCLSJCL"};
// The window opens only with the rollback right QXJZ; both its commands ask again for the
// operator, a missing rights row refusing as the menu does.
bool mayRollBack(Database& db, qint64 operatorNumber)
{
    const std::optional<OperatorRights> rights = readOperatorRights(db, operatorNumber);
    return rights && rights->has(Right::QXJZ);
}
} // namespace

Outcome<std::vector<AccountingPeriod>> RollbackBook::periods()
{
    using Result = Outcome<std::vector<AccountingPeriod>>;
    return guarded<std::vector<AccountingPeriod>>([&] {
        std::vector<AccountingPeriod> out;
        for (const CloseMark& c : readCloses(session_.DbConnection, QStringLiteral("ORDER BY YJID"))) {
            AccountingPeriod p;
            p.number = c.id;
            const QDate closed = c.date;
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
        // Cost layers cannot be unwound by clearing posted flags: the rollback serves moving
        // average alone, as its window does.
        if (session_.fifo())
            return Outcome<>::refused(fifoMessage());
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (!mayRollBack(db, session_.signOn.operatorId()))
            return Outcome<>::refused(noRightMessage());
        // The last close is read here, not taken from the window, so a close made meanwhile counts.
        const auto last = readCloses(db, QStringLiteral("ORDER BY YJID DESC LIMIT 1"));
        if (last.empty())
            return Outcome<>::refused(noCloseMessage());
        const qint64 closeId = last.front().id;

        // What the close holds carries its mark (YJID); only what no close holds was posted or
        // counted after it, whatever its date.
        // The kept rows the flags move are moved once for each table's set of lines, as posting
        // moves them: line by line through the triggers they cost more than the flags themselves.
        for (const char* table : {"RKD", "LLD", "THD", "TKD"}) {
            const QString name = QLatin1String(table);
            ledger::KeptMove kept(db, name, {QStringLiteral("JZBZ")}, QStringLiteral("YJID IS NULL AND ") + ledger::posted(name));
            db.exec(ledger::setPosted(name, QStringLiteral("ID IN (%1)").arg(ledger::KeptMove::movedLines())), {ledger::No});
            kept.finish();
        }
        db.exec(QStringLiteral("DELETE FROM PYK WHERE YJID IS NULL"));
        db.exec(QStringLiteral("DELETE FROM CLJH"));
        db.exec(QStringLiteral("DELETE FROM KC"));
        db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, JCSL, JCJE FROM YJKCB WHERE YJID = ?"),
                {closeId});

        // Value adjustments are not postings: they stay, and the rebuilt stock takes how they
        // changed since the close (saved, modified or deleted after it), each material once.
        StockBook stock(session_);
        struct Change {
            QString code;
            double amount = 0;
        };
        RowShape<Change> change{{QStringLiteral("CLBH"), &Change::code}, {QStringLiteral("SUM(JE)"), &Change::amount}};
        for (const Change& c : change.readAll(db.rows(QStringLiteral("SELECT %1 FROM (SELECT CLBH, JE FROM CLSJCL UNION ALL "
                                                                      "SELECT CLBH, -JE FROM YJCLSJCL WHERE YJID = ?) "
                                                                      "GROUP BY CLBH ORDER BY CLBH")
                                                           .arg(change.columns()),
                                                       {closeId}))) {
            const double amount = session_.roundMoney(c.amount);
            if (amount != 0)
                stock.move(c.code, 0, amount);
        }
        stock.flush();
        // A count row the close did not hold may have been taken out with its sums.
        ledger::keepCloseSums(db);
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
        if (!mayRollBack(db, operatorNumber))
            return Outcome<>::refused(noRightMessage());
        if (!verifyOperatorPassword(db, operatorNumber, *typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        for (const char* table : kClearedTables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ledger::keepCloseSums(db);
        tx.commit();
        return Outcome<>::success(clearedMessage());
    });
}

} // namespace morvane
