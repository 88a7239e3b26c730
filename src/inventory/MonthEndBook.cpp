#include "inventory/MonthEndBook.h"
#include "ledger/Closes.h"

#include "common/OperatorRights.h"
#include "common/DateText.h"
#include "common/Database.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "common/Clock.h"
#include "common/PeriodLock.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace morvane {

namespace {

// Net quantity and value by material and price: the movements dated after the previous
// close and up to this one, added to the previous close's figures (or, for the first close, to
// the opening balances). Issues are valued by their takes from the layers they consumed. No
// line may be dated on or before a close, so this equals summing every movement since the
// opening, at the cost of one month's lines instead of the whole history.
QString fifoSnapshot(bool fromPrevious)
{
    const QString base = fromPrevious
                             ? QStringLiteral("SELECT CLBH, JCDJ AS SJDJ, JCSL AS SJSL, JCJE AS SJJE FROM XJXCYJKCB WHERE YJID = :prev")
                             : QStringLiteral("SELECT CLBH, KCDJ AS SJDJ, SUM(KCSL) AS SJSL, SUM(KCJE) AS SJJE FROM ZWCSH GROUP BY CLBH, KCDJ");
    return QStringLiteral(R"SQL(
INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE)
SELECT :id, CLBH, SJDJ, COALESCE(SUM(SJSL), 0), COALESCE(SUM(SJJE), 0) FROM (
  %1
  UNION ALL
  SELECT CLBH, SJDJ, SUM(SJSL), SUM(SJJE) FROM RKD
    WHERE %2 AND CZRQ > :since AND CZRQ <= :today GROUP BY CLBH, SJDJ
  UNION ALL
  SELECT CLBH, THDJ, -SUM(THSL), -SUM(THJE) FROM THD WHERE CZRQ > :since AND CZRQ <= :today GROUP BY CLBH, THDJ
  UNION ALL
  SELECT X.CLBH, R.SJDJ, -SUM(X.CKSL), -SUM(COALESCE(X.CKJE, R.SJDJ * X.CKSL))
    FROM LLD L JOIN XJXCSJB X ON X.CKID = L.ID JOIN RKD R ON X.RKID = R.ID
    WHERE %3 AND L.CZRQ > :since AND L.CZRQ <= :today GROUP BY X.CLBH, R.SJDJ
  UNION ALL
  SELECT X.CLBH, Z.KCDJ, -SUM(X.CKSL), -SUM(COALESCE(X.CKJE, Z.KCDJ * X.CKSL))
    FROM LLD L JOIN XJXCSJB X ON X.CKID = L.ID JOIN ZWCSH Z ON X.CSHID = Z.ID
    WHERE %3 AND L.CZRQ > :since AND L.CZRQ <= :today GROUP BY X.CLBH, Z.KCDJ
  UNION ALL
  SELECT CLBH, THDJ, SUM(THSL), SUM(THJE) FROM TKD WHERE CZRQ > :since AND CZRQ <= :today GROUP BY CLBH, THDJ
  UNION ALL
  SELECT CLBH, PDDJ, SUM(PDSL), SUM(PDJE) FROM PYK WHERE RQ > :since AND RQ <= :today GROUP BY CLBH, PDDJ
) AS A GROUP BY CLBH, SJDJ
)SQL").arg(base, ledger::voucherLine(QStringLiteral("RKD")), ledger::voucherLine(QStringLiteral("L"))).trimmed();
}

} // namespace

QString MonthEndBook::confirmation()
{
    return QStringLiteral("月结代表封存本月账目，对本月的账目只得查看不得进行修改。\r\n"
                          "月结时间是根据系统时间来确定的。\r\n"
                          "您确认要进行月结吗？");
}

MonthEndCheckResult MonthEndBook::dateRule(QDate* lastClose)
{
    MonthEndCheckResult r;
    Database& db = session_.DbConnection;
    r.newId = nextNumber(db, QStringLiteral("YJSJB"), QStringLiteral("YJID"));
    const std::optional<QDate> last = PeriodLock(db).lastClose();
    if (!last)
        return r;
    if (lastClose)
        *lastClose = *last;
    // A close dated before the last one would snapshot movements the last one holds already,
    // and the next close, built on it, would count them twice.
    const QDate today = session_.clock.today();
    if (!last->isValid() || today < *last) {
        r.kind = MonthEndCheckResult::BeforeLastClose;
        r.message = beforeLastCloseMessage();
    } else if (today == *last) {
        r.kind = MonthEndCheckResult::SameDay;
        r.message = sameDayMessage();
    }
    return r;
}

MonthEndCheckResult MonthEndBook::checkDates()
{
    QDate last;
    MonthEndCheckResult r = dateRule(&last);
    if (r.kind == MonthEndCheckResult::Ready && last.isValid() && last.daysTo(session_.clock.today()) <= 28) {
        r.kind = MonthEndCheckResult::AskInterval;
        r.message = QStringLiteral("两次月结时间间隔没有超过28天，你确实要做月结吗？");
    }
    return r;
}

std::optional<QString> MonthEndBook::unpostedMessage()
{
    const std::pair<const char*, const char*> tables[] = {
        {"RKD", "入库数据还有未登帐数据，不能月结！"},
        {"THD", "入库退货数据还有未登帐数据，不能月结！"},
        {"LLD", "出库数据还有未登帐数据，不能月结！"},
        {"TKD", "出库退货数据还有未登帐数据，不能月结！"},
    };
    for (const auto& [table, message] : tables) {
        const QString name = QString::fromLatin1(table);
        // Each way a flag is clear is looked up in the flag's index, where the one condition over
        // both would read the whole index of a table that is all posted.
        QStringList lookups;
        for (const QString& clear : ledger::unpostedLookups(name))
            lookups << QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3").arg(name, clear, ledger::unposted(name));
        const QVariant any =
            session_.DbConnection.scalar(lookups.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1"));
        if (!any.isNull())
            return QString::fromUtf8(message);
    }
    return std::nullopt;
}

void MonthEndBook::holdWhatStockHolds(qint64 closeId)
{
    // KC holds every posted line and count row, whatever its date: the close marks them as its
    // own, and keeps the value adjustments as they stand, so a rollback to it undoes only what
    // came after.
    Database& db = session_.DbConnection;
    for (const char* table : {"RKD", "LLD", "THD", "TKD"}) {
        const QString name = QLatin1String(table);
        // The unheld rows are picked through the index of the close that holds each row, so the
        // table is not read whole however SQLite estimates the rows without a close.
        db.exec(QStringLiteral("UPDATE %1 SET YJID = ? WHERE ID IN (SELECT U.ID FROM %1 U WHERE U.YJID IS NULL) AND %2")
                    .arg(name, ledger::posted(name)),
                {closeId});
    }
    db.exec(QStringLiteral("UPDATE PYK SET YJID = ? WHERE YJID IS NULL"), {closeId});
    db.exec(QStringLiteral("DELETE FROM YJCLSJCL WHERE YJID = ?"), {closeId});
    db.exec(QStringLiteral("INSERT INTO YJCLSJCL (YJID, CLBH, JE) SELECT ?, CLBH, SUM(JE) FROM CLSJCL GROUP BY CLBH"),
            {closeId});
}

MonthEndResult MonthEndBook::close()
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::YJCL))
        return MonthEndResult::refused(*no);
    Database& db = session_.DbConnection;
    const QString today = dateText(session_.clock.today());
    try {
        Transaction tx(db);
        // The window asked these before; another copy of the program may have closed or saved
        // since, so they are asked again where the writes cannot be overtaken.
        const MonthEndCheckResult rule = dateRule(nullptr);
        if (rule.kind != MonthEndCheckResult::Ready)
            return MonthEndResult::refused(rule.message, {0, rule.kind});
        if (const auto unposted = unpostedMessage())
            return MonthEndResult::refused(*unposted, {0, MonthEndCheckResult::Unposted});
        const qint64 id = rule.newId;
        if (session_.CostingMode == CostingFifo) {
            // Carry the latest close forward when it has its snapshot; otherwise start from the
            // opening balances and take every movement.
            qint64 previous = 0;
            QString since = QStringLiteral("0000-00-00");
            const auto latest = readCloses(db, QStringLiteral("ORDER BY YJSJ DESC, YJID DESC LIMIT 1"));
            if (!latest.empty()) {
                const qint64 prev = latest.front().id;
                if (db.scalar(QStringLiteral("SELECT 1 FROM XJXCYJKCB WHERE YJID = ? LIMIT 1"), {prev}).isValid()) {
                    previous = prev;
                    since = dateText(latest.front().date);
                }
            }
            QSqlQuery q = db.prepare(fifoSnapshot(previous != 0));
            q.bindValue(QStringLiteral(":id"), id);
            if (previous != 0)
                q.bindValue(QStringLiteral(":prev"), previous);
            q.bindValue(QStringLiteral(":since"), since);
            q.bindValue(QStringLiteral(":today"), today);
            if (!q.exec())
                throw databaseFailure(q.lastError(), q.lastQuery());
        }
        db.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (?, ?)"), {id, today});
        db.exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) SELECT ?, CLBH, SUM(KCSL), SUM(KCJE) FROM KC "
                               "GROUP BY CLBH"),
                {id});
        holdWhatStockHolds(id);
        // The sums a report from this close goes on from, made once here.
        ledger::keepCloseSums(db);
        tx.commit();
        return MonthEndResult::success({}, {id});
    } catch (const DbError& e) {
        return MonthEndResult::failed(QStringLiteral("月结失败，未做任何修改：%1").arg(e.message()));
    }
}

} // namespace morvane
