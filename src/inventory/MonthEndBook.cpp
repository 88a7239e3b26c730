#include "inventory/MonthEndBook.h"

#include "common/DateText.h"
#include "common/Database.h"
#include "common/Session.h"
#include "platform/Clock.h"

namespace morvane {

namespace {

// Net quantity and value by material and price from every movement dated up to the close;
// issues are valued by their takes from the layers they consumed.
const char* const kFifoSnapshot = R"SQL(
INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE)
SELECT ?, CLBH, SJDJ, COALESCE(SUM(SJSL), 0), COALESCE(SUM(SJJE), 0) FROM (
  SELECT CLBH, SJDJ, SUM(SJSL) AS SJSL, SUM(SJJE) AS SJJE FROM RKD
    WHERE XTBH <> 0 AND CZRQ <= ? GROUP BY CLBH, SJDJ
  UNION ALL
  SELECT CLBH, THDJ, -SUM(THSL), -SUM(THJE) FROM THD WHERE CZRQ <= ? GROUP BY CLBH, THDJ
  UNION ALL
  SELECT X.CLBH, R.SJDJ, -SUM(X.CKSL), -SUM(COALESCE(X.CKJE, R.SJDJ * X.CKSL))
    FROM XJXCSJB X JOIN LLD L ON X.CKID = L.ID JOIN RKD R ON X.RKID = R.ID
    WHERE L.XTBH <> 0 AND L.CZRQ <= ? GROUP BY X.CLBH, R.SJDJ
  UNION ALL
  SELECT X.CLBH, Z.KCDJ, -SUM(X.CKSL), -SUM(COALESCE(X.CKJE, Z.KCDJ * X.CKSL))
    FROM XJXCSJB X JOIN LLD L ON X.CKID = L.ID JOIN ZWCSH Z ON X.CSHID = Z.ID
    WHERE L.XTBH <> 0 AND L.CZRQ <= ? GROUP BY X.CLBH, Z.KCDJ
  UNION ALL
  SELECT CLBH, THDJ, SUM(THSL), SUM(THJE) FROM TKD WHERE CZRQ <= ? GROUP BY CLBH, THDJ
  UNION ALL
  SELECT CLBH, PDDJ, SUM(PDSL), SUM(PDJE) FROM PYK WHERE RQ <= ? GROUP BY CLBH, PDDJ
  UNION ALL
  SELECT CLBH, KCDJ, SUM(KCSL), SUM(KCJE) FROM ZWCSH GROUP BY CLBH, KCDJ
) AS A GROUP BY CLBH, SJDJ
)SQL";

} // namespace

QString MonthEndBook::confirmation()
{
    return QStringLiteral("月结代表封存本月账目，对本月的账目只得查看不得进行修改。\r\n"
                          "月结时间是根据系统时间来确定的。\r\n"
                          "您确认要进行月结吗？");
}

MonthEndCheckResult MonthEndBook::checkDates()
{
    MonthEndCheckResult r;
    Database& db = session_.DbConnection;
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(YJID) FROM YJSJB"));
    if (last.isNull())
        return r;
    r.newId = last.toLongLong() + 1;
    const QDate lastDate =
        dateFromColumn(db.scalar(QStringLiteral("SELECT YJSJ FROM YJSJB WHERE YJID = ?"), {last.toLongLong()}));
    const qint64 days = lastDate.isValid() ? lastDate.daysTo(session_.clock.today()) : 29;
    if (days == 0) {
        r.kind = MonthEndCheckResult::SameDay;
        r.message = QStringLiteral("今天已经做过月结，不能再做！");
    } else if (days <= 28) {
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
        const QVariant any = session_.DbConnection.scalar(
            QStringLiteral("SELECT 1 FROM %1 WHERE COALESCE(JZBZ, 0) = 0 LIMIT 1").arg(QString::fromLatin1(table)));
        if (!any.isNull())
            return QString::fromUtf8(message);
    }
    return std::nullopt;
}

MonthEndResult MonthEndBook::close()
{
    MonthEndResult r;
    Database& db = session_.DbConnection;
    const QString today = dateText(session_.clock.today());
    try {
        Transaction tx(db);
        const QVariant last = db.scalar(QStringLiteral("SELECT MAX(YJID) FROM YJSJB"));
        const qint64 id = last.isNull() ? 1 : last.toLongLong() + 1;
        if (session_.CostingMode == 1) {
            db.exec(QString::fromLatin1(kFifoSnapshot).trimmed(), {id, today, today, today, today, today, today});
        }
        db.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (?, ?)"), {id, today});
        db.exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) SELECT ?, CLBH, SUM(KCSL), SUM(KCJE) FROM KC "
                               "GROUP BY CLBH"),
                {id});
        tx.commit();
        r.ok = true;
        r.closeId = id;
    } catch (const DbError& e) {
        r.error = QStringLiteral("月结失败，未做任何修改：%1").arg(e.message());
    }
    return r;
}

} // namespace morvane
