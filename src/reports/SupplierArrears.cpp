#include "reports/SupplierArrears.h"

#include "common/Database.h"
#include "ledger/SupplierLines.h"

namespace morvane {

using reportsql::exec;

void buildSupplierArrears(Database& db, const ReportPeriod& period)
{
    exec(db, QStringLiteral("DELETE FROM GYSQK_TEMP"));
    // Per supplier the parts of each column; a part dated before the start feeds the opening,
    // one in the range the range's column, and every part up to the end the closing.
    // A reversed line and its counter line each count at their own amount, not left out as in owingReceipt.
    const QString purchases = ledger::postedPurchaseLine(QStringLiteral("R"));
    const QString returns = ledger::owingReturn(QStringLiteral("H"));
    exec(db,
         QStringLiteral(
             "INSERT INTO GYSQK_TEMP (GYSBH, GYSMC, ZGCP, SYJE, BYQK, BYHK, BYJE, HZ) "
             "SELECT G.BH, G.MC, G.ZGCP, S.SY, S.QK, S.HK, S.CL, S.HZ FROM GYS G LEFT JOIN ("
             " SELECT B, SUM(SY) AS SY, SUM(QK) AS QK, SUM(HK) AS HK, SUM(CL) AS CL, SUM(HZ) AS HZ FROM ("
             "  SELECT BH AS B, CSQK AS SY, NULL AS QK, NULL AS HK, CSQK AS CL, NULL AS HZ FROM GYS"
             "  UNION ALL SELECT R.GYSBH, CASE WHEN R.CZRQ < :sd THEN R.SJJE END, CASE WHEN R.CZRQ >= :sd THEN R.SJJE END,"
             "   NULL, R.SJJE, NULL FROM RKD R WHERE %1 AND R.CZRQ <= :ed"
             "  UNION ALL SELECT R.GYSBH, CASE WHEN R.CZRQ < :sd THEN -R.YFJE END, NULL,"
             "   CASE WHEN R.CZRQ >= :sd THEN R.YFJE END, -R.YFJE, NULL FROM RKD R WHERE %1 AND R.CZRQ <= :ed"
             "  UNION ALL SELECT H.GYSBH, CASE WHEN H.CZRQ < :sd THEN -H.THJE END, CASE WHEN H.CZRQ >= :sd THEN -H.THJE END,"
             "   NULL, -H.THJE, NULL FROM THD H WHERE %2 AND H.CZRQ <= :ed"
             "  UNION ALL SELECT F.GYSBH, CASE WHEN F.RQ < :sd THEN -F.JE END, NULL, CASE WHEN F.RQ >= :sd THEN F.JE END,"
             "   -F.JE, NULL FROM FQFSAVE F WHERE F.RQ <= :ed"
             "  UNION ALL SELECT W.GYSBH, CASE WHEN W.RQ < :sd THEN -W.JE END, NULL, NULL, -W.JE,"
             "   CASE WHEN W.RQ >= :sd THEN W.JE END FROM HZCL W WHERE W.RQ <= :ed"
             " ) A GROUP BY B) S ON S.B = G.BH")
             .arg(purchases, returns),
         {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}});
    exec(db, QStringLiteral("INSERT INTO GYSQK_TEMP (SYJE, BYQK, BYHK, BYJE, HZ, GYSMC) "
                            "SELECT SUM(SYJE), SUM(BYQK), SUM(BYHK), SUM(BYJE), SUM(HZ), '总计' FROM GYSQK_TEMP"));
    exec(db, QStringLiteral("DELETE FROM GYSQK_TEMP WHERE (SYJE IS NULL OR SYJE = 0) AND (BYJE IS NULL OR BYJE = 0) "
                            "AND (BYQK IS NULL OR BYQK = 0) AND (BYHK IS NULL OR BYHK = 0)"));
}

} // namespace morvane
