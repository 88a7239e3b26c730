/*
 * Holds the fixed tables the workbook export looks things up in. The layouts are found by name and
 * give how far above the header row the date line sits and what it shows. The report kinds are
 * found by number and name a sheet, a layout and a header marker, plus either a fixed statement or
 * a function that builds one from the request and the costing method. find and layout search their
 * tables linearly and return null on a miss, and statement prefers the builder. The builders for
 * kinds 20 and 21 produce SQL over KCPD_TEMP whose merge rule differs per set.
 */
#include "output/ReportKinds.h"

#include <QStringList>

#include <cstring>
#include <iterator>

namespace morvane {

namespace {

// Each number is how many rows above the header row the date line goes, in column 3. With the
// header in row 6 and 5 here, the line lands in row 1, and when the difference falls below row 1
// no line is written. Keys are compared with strcmp, so a kind's layout name must match byte for
// byte.
const ReportLayout kLayouts[] = {
    {"供应商月度欠款报表", 2, DateLine::Period},
    {"材料出入库查询报表", 2, DateLine::Period},
    {"材料调拨查询报表", 2, DateLine::Period},
    {"租赁单据报表", 2, DateLine::Period},
    {"材料数量对比表", 2, DateLine::Period},
    {"盘点表", 3, DateLine::Day},
    {"材料进销存移动月报1", 4, DateLine::Period},
    {"材料进销存移动月报2", 3, DateLine::Period},
    {"供应商月度欠款报表1", 2, DateLine::Period},
    {"材料出入库查询报表2", 2, DateLine::Period},
    {"材料出入库查询报表3", 2, DateLine::Period},
    {"流动资产清点表", 2, DateLine::CompanyOnly},
    {"流动资产清点表1", 2, DateLine::CompanyOnly},
    {"计划数量填写资料", 2, DateLine::CompanyOnly},
    {"材料信息一览表", 2, DateLine::CompanyOnly},
    {"供应商设置一览表", 2, DateLine::CompanyOnly},
    {"领料单位设置一览表", 2, DateLine::CompanyOnly},
    {"账务初始资料", 2, DateLine::CompanyOnly},
    {"季度材料采购情况统计表", 2, DateLine::Period},
    // The reports with column-group captions.
    {"材料进销存移动月报", 5, DateLine::Period},
    {"材料进销存移动月报总", 5, DateLine::Period},
    {"出入库月度汇总", 4, DateLine::Period},
};

// Opening balances with a subtotal per parent category, a total per grandparent category and
// the grand total (code 0, so it sorts first).
const char kOpeningBalances[] =
    "SELECT clmc, clgg, jzdw, kcdj, kcsl, kcje FROM ("
    "SELECT CLJBXXB_1.CLBH, CLJBXXB_1.CLMC || ' 小计' AS clmc, CLJBXXB_1.CLGG, CLJBXXB_1.JZDW, '' AS KCDJ, "
    "SUM(ZWCSH.KCSL) AS KCSL, SUM(ZWCSH.KCJE) AS KCJE "
    "FROM CLJBXXB AS CLJBXXB_1 INNER JOIN (CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH) "
    "ON CLJBXXB_1.CLBH = CLJBXXB.SJBH "
    "GROUP BY CLJBXXB_1.CLBH, CLJBXXB_1.CLMC, CLJBXXB_1.CLGG, CLJBXXB_1.JZDW, CLJBXXB_1.JHDJ "
    "UNION ALL "
    "SELECT CLJBXXB.CLBH, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, ZWCSH.KCDJ, ZWCSH.KCSL, ZWCSH.KCJE "
    "FROM CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH "
    "UNION ALL SELECT 0 AS CLBH, '全部材料 总计' AS clmc, ' ' AS clgg, ' ' AS jzdw, ' ' AS kcdj, "
    "SUM(ZWCSH.KCSL) AS KCSL, SUM(ZWCSH.KCJE) AS KCJE FROM ZWCSH "
    "UNION ALL "
    "SELECT CLJBXXB_2.CLBH, CLJBXXB_2.CLMC || ' 合计' AS clmc, CLJBXXB_2.CLGG, CLJBXXB_2.JZDW, '' AS KCDJ, "
    "SUM(ZWCSH.KCSL) AS KCSL, SUM(ZWCSH.KCJE) AS KCJE "
    "FROM (CLJBXXB AS CLJBXXB_2 INNER JOIN CLJBXXB AS CLJBXXB_1 ON CLJBXXB_2.CLBH = CLJBXXB_1.SJBH) "
    "INNER JOIN (CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH) ON CLJBXXB_1.CLBH = CLJBXXB.SJBH "
    "GROUP BY CLJBXXB_2.CLBH, CLJBXXB_2.CLMC, CLJBXXB_2.CLGG, CLJBXXB_2.JZDW) AS a ORDER BY codetree(CLBH)";

// Stock counts: the loss columns with their sign turned, identical rows once.
const char kStockCount[] =
    "SELECT PD_TEMP.CLBH, PD_TEMP.CLMC, PD_TEMP.CLGG, PD_TEMP.DW, PD_TEMP.DJ, PD_TEMP.ZMSL, PD_TEMP.ZMJE, "
    "PD_TEMP.QDSL, PD_TEMP.QDJE, PD_TEMP.PYSL, PD_TEMP.PYJE, -PD_TEMP.PKSL AS PKSL, -PD_TEMP.PKJE AS PKJE "
    "FROM PD_TEMP GROUP BY PD_TEMP.CLBH, PD_TEMP.CLMC, PD_TEMP.CLGG, PD_TEMP.DW, PD_TEMP.DJ, PD_TEMP.ZMSL, "
    "PD_TEMP.ZMJE, PD_TEMP.QDSL, PD_TEMP.QDJE, PD_TEMP.PYSL, PD_TEMP.PYJE, PD_TEMP.PKSL, PD_TEMP.PKJE "
    "ORDER BY codetree(PD_TEMP.CLBH)";

// Across account sets: a material (code, name, specification, unit) with more than one row is
// summed into one row with ZT 1; every other row keeps its ZT.
const char kCrossSetStock[] =
    "SELECT CC.CLBH, CC.CLMC, CC.CLGG, CC.JZDW, CC.KCSL, CC.KCJE FROM ("
    "SELECT K.CLBH, K.CLMC, K.CLGG, K.JZDW, K.KCSL, K.KCJE, K.ZT FROM KCPD_TEMP AS K "
    "WHERE K.CLBH NOT IN (SELECT Tmp.CLBH FROM KCPD_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC, Tmp.CLGG, Tmp.JZDW "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = K.CLMC AND Tmp.CLGG = K.CLGG AND Tmp.JZDW = K.JZDW) "
    "UNION ALL SELECT K.CLBH, K.CLMC, K.CLGG, K.JZDW, SUM(K.KCSL) AS KCSL, SUM(K.KCJE) AS KCJE, 1 AS ZT "
    "FROM KCPD_TEMP AS K GROUP BY K.CLBH, K.CLMC, K.CLGG, K.JZDW "
    "HAVING K.CLBH IN (SELECT Tmp.CLBH FROM KCPD_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC, Tmp.CLGG, Tmp.JZDW "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = K.CLMC AND Tmp.CLGG = K.CLGG AND Tmp.JZDW = K.JZDW)"
    ") AS CC ORDER BY CC.ZT, codetree(CC.CLBH)";

// The receipt-issue-balance summary merged the same way on code and name.
const char kQuarterFunds[] =
    "SELECT SJ.CLBH, SJ.CLMC, SJ.SYSL, SJ.SYJE, SJ.RKSL, SJ.RKJE, SJ.LLSL, SJ.LLJE, SJ.BYSL, SJ.BYJE, SJ.ZT FROM ("
    "SELECT J.CLBH, J.CLMC, SUM(J.SYSL) AS SYSL, SUM(J.SYJE) AS SYJE, SUM(J.RKSL) AS RKSL, SUM(J.RKJE) AS RKJE, "
    "SUM(J.LLSL) AS LLSL, SUM(J.LLJE) AS LLJE, SUM(J.BYSL) AS BYSL, SUM(J.BYJE) AS BYJE, 1 AS ZT "
    "FROM JXCHZ_TEMP AS J GROUP BY J.CLBH, J.CLMC "
    "HAVING J.CLBH IN (SELECT Tmp.CLBH FROM JXCHZ_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = J.CLMC) "
    "UNION ALL SELECT J.CLBH, J.CLMC, J.SYSL, J.SYJE, J.RKSL, J.RKJE, J.LLSL, J.LLJE, J.BYSL, J.BYJE, J.ZT "
    "FROM JXCHZ_TEMP AS J WHERE J.CLBH NOT IN (SELECT Tmp.CLBH FROM JXCHZ_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = J.CLMC)"
    ") AS SJ ORDER BY SJ.ZT, codetree(SJ.CLBH)";

// Kind 25's summary follows the kQuarterFunds merge with YJE and KJE added. A CLBH and CLMC pair
// found more than once in JXCHZ_TEMP becomes one summed row under ZT 1, every other row keeps its
// own ZT, and rows are ordered by ZT and then by codetree(CLBH).
const char kCrossSetSummary[] =
    "SELECT SJ.CLBH, SJ.CLMC, SJ.SYSL, SJ.SYJE, SJ.RKSL, SJ.RKJE, SJ.LLSL, SJ.LLJE, SJ.YJE, SJ.KJE, SJ.BYSL, "
    "SJ.BYJE, SJ.ZT FROM ("
    "SELECT J.CLBH, J.CLMC, SUM(J.SYSL) AS SYSL, SUM(J.SYJE) AS SYJE, SUM(J.RKSL) AS RKSL, SUM(J.RKJE) AS RKJE, "
    "SUM(J.LLSL) AS LLSL, SUM(J.LLJE) AS LLJE, SUM(J.YJE) AS YJE, SUM(J.KJE) AS KJE, SUM(J.BYSL) AS BYSL, "
    "SUM(J.BYJE) AS BYJE, 1 AS ZT "
    "FROM JXCHZ_TEMP AS J GROUP BY J.CLBH, J.CLMC "
    "HAVING J.CLBH IN (SELECT Tmp.CLBH FROM JXCHZ_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = J.CLMC) "
    "UNION ALL SELECT J.CLBH, J.CLMC, J.SYSL, J.SYJE, J.RKSL, J.RKJE, J.LLSL, J.LLJE, J.YJE, J.KJE, J.BYSL, "
    "J.BYJE, J.ZT FROM JXCHZ_TEMP AS J WHERE J.CLBH NOT IN (SELECT Tmp.CLBH FROM JXCHZ_TEMP AS Tmp "
    "GROUP BY Tmp.CLBH, Tmp.CLMC HAVING COUNT(*) > 1 AND Tmp.CLMC = J.CLMC)"
    ") AS SJ ORDER BY SJ.ZT, codetree(SJ.CLBH)";

// The cross-set receipt-issue-balance detail: materials found in more than one set summed per
// price under ZT 1, then each material's prices averaged per set.
const char kCrossSetDetail[] =
    "SELECT Q.CLBH, Q.CLMC, Q.CLGG, Q.JZDW, AVG(Q.DJ) AS DJ, SUM(Q.SYSL) AS SYSL, SUM(Q.SYJE) AS SYJE, "
    "SUM(Q.BYSLR) AS BYSLR, SUM(Q.BYJER) AS BYJER, SUM(Q.BYSLC) AS BYSLC, SUM(Q.BYJEC) AS BYJEC, "
    "SUM(Q.YJE) AS YJE, SUM(Q.KJE) AS KJE, SUM(Q.BYSLZ) AS BYSLZ, SUM(Q.BYJEZ) AS BYJEZ FROM ("
    "SELECT S.CLBH, S.CLMC, S.CLGG, S.JZDW, AVG(S.DJ) AS DJ, SUM(S.SYSL) AS SYSL, SUM(S.SYJE) AS SYJE, "
    "SUM(S.BYSLR) AS BYSLR, SUM(S.BYJER) AS BYJER, SUM(S.BYSLC) AS BYSLC, SUM(S.BYJEC) AS BYJEC, "
    "SUM(S.BYYJE) AS YJE, SUM(S.BYKJE) AS KJE, SUM(S.BYSLZ) AS BYSLZ, SUM(S.BYJEZ) AS BYJEZ, S.ZT FROM ("
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, AVG(C.DJ) AS DJ, SUM(C.SYSL) AS SYSL, SUM(C.SYJE) AS SYJE, "
    "SUM(C.BYSLR) AS BYSLR, SUM(C.BYJER) AS BYJER, SUM(C.BYSLC) AS BYSLC, SUM(C.BYJEC) AS BYJEC, "
    "SUM(C.YJE) AS BYYJE, SUM(C.KJE) AS BYKJE, SUM(C.BYSLZ) AS BYSLZ, SUM(C.BYJEZ) AS BYJEZ, 1 AS ZT "
    "FROM CRZ_TEMP AS C GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.DJ "
    "HAVING C.CLBH IN (SELECT Tmp.CLBH FROM CRZ_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC, Tmp.CLGG, Tmp.JZDW "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = C.CLMC AND Tmp.CLGG = C.CLGG AND Tmp.JZDW = C.JZDW) "
    "UNION ALL "
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, AVG(C.DJ) AS DJ, SUM(C.SYSL) AS SYSL, SUM(C.SYJE) AS SYJE, "
    "SUM(C.BYSLR) AS BYSLR, SUM(C.BYJER) AS BYJER, SUM(C.BYSLC) AS BYSLC, SUM(C.BYJEC) AS BYJEC, "
    "SUM(C.YJE) AS BYYJE, SUM(C.KJE) AS BYKJE, SUM(C.BYSLZ) AS BYSLZ, SUM(C.BYJEZ) AS BYJEZ, C.ZT "
    "FROM CRZ_TEMP AS C GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.DJ, C.ZT "
    "HAVING C.CLBH NOT IN (SELECT Tmp.CLBH FROM CRZ_TEMP AS Tmp GROUP BY Tmp.CLBH, Tmp.CLMC, Tmp.CLGG, Tmp.JZDW "
    "HAVING COUNT(*) > 1 AND Tmp.CLMC = C.CLMC AND Tmp.CLGG = C.CLGG AND Tmp.JZDW = C.JZDW)"
    ") AS S GROUP BY S.CLBH, S.CLMC, S.CLGG, S.JZDW, S.ZT"
    ") AS Q GROUP BY Q.CLBH, Q.CLMC, Q.CLGG, Q.JZDW, Q.DJ, Q.ZT ORDER BY Q.ZT, codetree(Q.CLBH)";

// Project material plans: each plan row, a subtotal per parent category, a total per
// grandparent category and the grand total (code 0), by code.
const char kPlans[] =
    "SELECT Q.CLBH, Q.SL, Q.CLMC, Q.CLGG, Q.JZDW, Q.BZ, Q.CZRQ FROM ("
    "SELECT CLJH.CLBH, CLJH.SL, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, CLJH.BZ, CLJH.CZRQ "
    "FROM CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH "
    "UNION ALL SELECT CLJBXXB_1.CLBH, SUM(CLJH.SL), CLJBXXB_1.CLMC || ' 小计 ', ' ', ' ', ' ', ' ' "
    "FROM (CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH) INNER JOIN CLJBXXB AS CLJBXXB_1 "
    "ON CLJBXXB.SJBH = CLJBXXB_1.CLBH GROUP BY CLJBXXB_1.CLBH, CLJBXXB_1.CLMC "
    "UNION ALL SELECT CLJBXXB_2.CLBH, SUM(CLJH.SL), CLJBXXB_2.CLMC || ' 合计', ' ', ' ', ' ', ' ' "
    "FROM ((CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH) INNER JOIN CLJBXXB AS CLJBXXB_1 "
    "ON CLJBXXB.SJBH = CLJBXXB_1.CLBH) INNER JOIN CLJBXXB AS CLJBXXB_2 ON CLJBXXB_1.SJBH = CLJBXXB_2.CLBH "
    "GROUP BY CLJBXXB_2.CLBH, CLJBXXB_2.CLMC "
    "UNION ALL SELECT 0, SUM(CLJH.SL), '全部材料 总计', ' ', ' ', ' ', ' ' "
    "FROM ((CLJH INNER JOIN CLJBXXB ON CLJH.CLBH = CLJBXXB.CLBH) INNER JOIN CLJBXXB AS CLJBXXB_1 "
    "ON CLJBXXB.SJBH = CLJBXXB_1.CLBH) INNER JOIN CLJBXXB AS CLJBXXB_2 ON CLJBXXB_1.SJBH = CLJBXXB_2.CLBH "
    "HAVING COUNT(*) > 0"
    ") AS Q ORDER BY codetree(Q.CLBH)";

// The test "this row's set costs first in, first out" on a row of KCPD_TEMP under K: the
// positions the run recorded; without a record, every set follows the open set.
QString fifoSet(const ReportRequest& request, CostingMethod costing)
{
    // Static, so the reference below can bind to it when the request carries no per-set methods.
    static const std::vector<CostingMethod> none;
    const std::vector<CostingMethod>& methods = request.setMethods ? *request.setMethods : none;
    // This is the test for a row whose set has no recorded method: true when the open set costs
    // first in, first out, false otherwise.
    const QString otherwise = costing == CostingFifo ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    // Without recorded methods every row follows the open set, so the whole test reduces to 1 = 1
    // or 1 = 0.
    if (methods.empty())
        return otherwise;
    // NULL keeps the IN list non-empty when no set is first in, first out, and a comparison with
    // NULL never matches.
    QStringList fifoPositions{QStringLiteral("NULL")};
    // Positions are 1-based, so the method at index 0 belongs to the set with ZT 1.
    for (size_t i = 0; i < methods.size(); ++i)
        if (methods[i] == CostingFifo)
            fifoPositions << QString::number(i + 1);
    // Example: methods first in first out, moving average, first in first out, with a
    // moving-average open set, give (K.ZT IN (NULL,1,3) OR ((K.ZT IS NULL OR K.ZT < 1 OR K.ZT > 3)
    // AND 1 = 0)). Sets 1 and 3 match, and a ZT outside 1 to 3 falls back to the open set.
    return QStringLiteral("(K.ZT IN (%1) OR ((K.ZT IS NULL OR K.ZT < 1 OR K.ZT > %2) AND %3))")
        .arg(fifoPositions.join(u','), QString::number(methods.size()), otherwise);
}

// Kinds 20 and 21: the rows of KCPD_TEMP, a material found more than once summed per price under
// ZT 1, the rest per price and set; then the level the dialog chose. Each row follows the rule of
// its own set: a row of a first-in first-out set is merged when its code, name, specification,
// unit and price occur more than once, a row of a moving-average set when its code, name,
// specification and unit do.
QueryStatement crossSetMovements(const ReportRequest& request, CostingMethod costing, bool totalsNamed)
{
    // A correlated count of the KCPD_TEMP rows that share the outer row K's CLBH, CLMC, CLGG and
    // JZDW, narrowed by any extra condition.
    auto count = [](const QString& extra) {
        return QStringLiteral("(SELECT COUNT(*) FROM KCPD_TEMP AS Tmp WHERE Tmp.CLBH = K.CLBH AND Tmp.CLMC = K.CLMC "
                              "AND Tmp.CLGG = K.CLGG AND Tmp.JZDW = K.JZDW%1)")
            .arg(extra);
    };
    // DUP is true when the row's count exceeds 1. A first-in first-out row counts matches
    // including the price KCDJ, and any other row counts without it. Example: one material in sets
    // 1 and 2 at prices 5 and 6 has a count of 1 per row under first in first out and stays per
    // set, but a count of 2 under moving average and is merged.
    const QString marked = QStringLiteral("(SELECT K.CLBH, K.CLMC, K.CLGG, K.JZDW, K.KCDJ, K.KCSL, K.KCJE, K.ZT, "
                                          "CASE WHEN %1 THEN %2 ELSE %3 END > 1 AS DUP FROM KCPD_TEMP AS K)")
                               .arg(fifoSet(request, costing), count(QStringLiteral(" AND Tmp.KCDJ = K.KCDJ")), count({}));
    // Rows marked DUP are summed across sets per material and price under ZT 1, so merged
    // moving-average rows at prices 5 and 6 still give two rows.
    const QString partA = QStringLiteral("SELECT M.CLBH, M.CLMC, M.CLGG, M.JZDW, M.KCDJ, SUM(M.KCSL) AS KCSL, "
                                         "SUM(M.KCJE) AS KCJE, 1 AS ZT FROM %1 AS M WHERE M.DUP "
                                         "GROUP BY M.CLBH, M.CLMC, M.CLGG, M.JZDW, M.KCDJ")
                              .arg(marked);
    // Unmarked rows are summed per material, price and set, and keep their own ZT.
    const QString partB = QStringLiteral("SELECT M.CLBH, M.CLMC, M.CLGG, M.JZDW, M.KCDJ, SUM(M.KCSL) AS KCSL, "
                                         "SUM(M.KCJE) AS KCJE, M.ZT FROM %1 AS M WHERE NOT M.DUP "
                                         "GROUP BY M.CLBH, M.CLMC, M.CLGG, M.JZDW, M.KCDJ, M.ZT")
                              .arg(marked);
    // The marked subquery's text appears in both halves, so the statement holds it twice.
    const QString inner = QStringLiteral("SELECT A.CLBH, A.CLMC, A.CLGG, A.JZDW, A.KCDJ, A.KCSL, A.KCJE, A.ZT FROM (") +
                          partA +
                          QStringLiteral(") AS A UNION ALL SELECT B.CLBH, B.CLMC, B.CLGG, B.JZDW, B.KCDJ, B.KCSL, "
                                         "B.KCJE, B.ZT FROM (") +
                          partB + QStringLiteral(") AS B");
    // The request's level picks the outer query. No form binds any values, because the set
    // positions are written into the text.
    switch (request.level) {
    // Second level returns the merged rows renamed to DJ, SJSL and SJJE. A row is kept only when
    // its material's CLJBXXB row has SFMJ 0 or null, and a CLBH with no CLJBXXB row is dropped by
    // the inner join.
    case ReportRequest::Level::SecondLevel:
        return {QStringLiteral("SELECT C.CLBH, C.CLMC, C.CLGG, C.KCDJ AS DJ, C.KCSL AS SJSL, C.KCJE AS SJJE FROM (") +
                    inner +
                    QStringLiteral(") AS C INNER JOIN CLJBXXB ON C.CLBH = CLJBXXB.CLBH "
                                   "WHERE COALESCE(CLJBXXB.SFMJ, 0) = 0 ORDER BY codetree(C.CLBH), C.ZT"),
                {}};
    // First level climbs each row two SJBH steps to its grandparent category in CLJBXXB and sums
    // it there. It keeps only groups whose parent category has SFMJ 0 or null, and rows without
    // both ancestors drop out of the inner joins.
    case ReportRequest::Level::FirstLevel:
        // totalsNamed decides whether the grandparent's name gets the total suffix; it is the only
        // thing that differs between kinds 20 and 21.
        return {QStringLiteral("SELECT CLJBXXB_2.CLBH, ") +
                    (totalsNamed ? QStringLiteral("CLJBXXB_2.CLMC || ' 合计' AS CLMC") : QStringLiteral("CLJBXXB_2.CLMC")) +
                    QStringLiteral(", SUM(C.KCSL) AS SJSL, SUM(C.KCJE) AS SJJE, CLJBXXB_1.SFMJ FROM (") + inner +
                    QStringLiteral(") AS C INNER JOIN CLJBXXB ON C.CLBH = CLJBXXB.CLBH "
                                   "INNER JOIN CLJBXXB AS CLJBXXB_1 ON CLJBXXB.SJBH = CLJBXXB_1.CLBH "
                                   "INNER JOIN CLJBXXB AS CLJBXXB_2 ON CLJBXXB_1.SJBH = CLJBXXB_2.CLBH "
                                   "GROUP BY CLJBXXB_2.CLBH, CLJBXXB_2.CLMC, CLJBXXB_1.SFMJ "
                                   "HAVING COALESCE(CLJBXXB_1.SFMJ, 0) = 0 ORDER BY codetree(CLJBXXB_2.CLBH)"),
                {}};
    // The full list returned after the switch is also what any level not named here gets.
    case ReportRequest::Level::All:
        break;
    }
    // Grouping on every selected column plus ZT collapses identical rows into one. Rows come by
    // ZT, then by codetree(CLBH).
    return {QStringLiteral("SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.KCDJ AS DJ, C.KCSL AS SJSL, C.KCJE AS SJJE FROM (") +
                inner +
                QStringLiteral(") AS C GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.KCDJ, C.KCSL, C.KCJE, C.ZT "
                               "ORDER BY C.ZT, codetree(C.CLBH)"),
            {}};
}

QueryStatement crossSetReceipts(const ReportRequest& request, CostingMethod costing)
{
    // Receipts name the first-level totals with the total suffix.
    return crossSetMovements(request, costing, true);
}

QueryStatement crossSetIssues(const ReportRequest& request, CostingMethod costing)
{
    // Issues keep the grandparent's bare name at first level.
    return crossSetMovements(request, costing, false);
}

// The rows the result grid shows: its own query, run again with its bound values.
QueryStatement resultGridQuery(const ReportRequest& request, CostingMethod)
{
    // The costing method is ignored. Only the surrounding whitespace is trimmed from the grid's
    // SQL, and its bound values pass through unchanged.
    return {request.query.sql.trimmed(), request.query.values};
}

// Shared by kinds 10, 11 and 14; kind 14 names its own sheet and layout.
const char kReceiptQuery[] = "SELECT CLMC, CLGG, JZDW, DJ, SJSL, SJJE FROM RKCX_TEMP ORDER BY codetree(CLBH)";

// The export finds the header row by a cell that equals the marker exactly, case included, and
// then matches header names to the statement's columns without regard to case. So kind 16's marker
// clmc must be lowercase in its sheet, while its fields still match CLMC. Kinds with an empty
// statement are built by their function. Kind 26's code arrives under the column name Expr1, so
// only a header cell of that name receives it. Kinds 6, 7, 12 and 13 set the flag that reads on
// DbConnection and fills the DW caption cells.
const ReportKind kKinds[] = {
    {1, false, "材料信息一览表", "材料信息一览表", "CLBH", "SELECT * FROM CLJBXXB ORDER BY codetree(CLBH)", nullptr},
    {2, false, "供应商设置一览表", "供应商设置一览表", "BH", "SELECT * FROM GYS ORDER BY BH", nullptr},
    {3, false, "领料单位设置一览表", "领料单位设置一览表", "BH", "SELECT * FROM LLDW ORDER BY BH", nullptr},
    {4, false, "账务初始资料", "账务初始资料", "CLMC", kOpeningBalances, nullptr},
    // Under first-in first-out a material has a row per price: they come in the order of their price.
    {6, true, "材料进销存移动月报", "材料进销存移动月报", "CLMC",
     "SELECT CLMC, CLGG, JZDW, DJ, SYSL, SYJE, RKSL, RKJE, LLSL1, LLJE1, LLSL2, LLJE2, LLSL3, LLJE3, LLSL, LLJE, "
     "YJE, KJE, BYSL, BYJE FROM JXCMX_TEMP ORDER BY codetree(CLBH), DJ",
     nullptr},
    {7, true, "材料进销存移动月报", "材料进销存移动月报总", "CLMC",
     "SELECT CLMC, SYSL, SYJE, RKSL, RKJE, LLSL1, LLJE1, LLSL2, LLJE2, LLSL3, LLJE3, LLSL, LLJE, YJE, KJE, BYSL, "
     "BYJE FROM JXCHZ_TEMP ORDER BY codetree(CLBH)",
     nullptr},
    {8, false, "流动资产清点表", "流动资产清点表", "CLMC",
     "SELECT CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE FROM KCPD_TEMP WHERE KCSL <> 0 ORDER BY codetree(CLBH)", nullptr},
    // The total row has no supplier code and comes first.
    {9, false, "供应商月度欠款报表", "供应商月度欠款报表", "GYSMC",
     "SELECT GYSMC, ZGCP, SYJE, BYQK, BYHK, BYJE, HZ FROM GYSQK_TEMP ORDER BY GYSBH", nullptr},
    {10, false, "材料出入库查询报表", "材料出入库查询报表", "CLMC", kReceiptQuery, nullptr},
    {11, false, "材料出入库查询报表", "材料出入库查询报表", "CLMC", kReceiptQuery, nullptr},
    {12, true, "出入库月度汇总", "出入库月度汇总", "CLMC",
     "SELECT CLMC, CLGG, JZDW, DJ, SL1, JE1, SL2, JE2, SL3, JE3, SL4, JE4, SL5, JE5, SL, JE FROM GYSGH_TEMP "
     "ORDER BY codetree(CLBH)",
     nullptr},
    {13, true, "出入库月度汇总", "出入库月度汇总", "CLMC",
     "SELECT CLMC, CLGG, JZDW, DJ, SL1, JE1, SL2, JE2, SL3, JE3, SL4, JE4, SL5, JE5, SL, JE FROM GYSGH_TEMP "
     "ORDER BY codetree(CLBH)",
     nullptr},
    {14, false, "材料调拨查询报表", "材料调拨查询报表", "CLMC", kReceiptQuery, nullptr},
    {15, false, "盘点表", "盘点表", "CLMC", kStockCount, nullptr},
    {16, false, "租赁单据报表", "租赁单据报表", "clmc",
     "SELECT CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, TS, DJ, JE FROM ZL_TEMP "
     "ORDER BY CLBH, KSRQ",
     nullptr},
    {17, false, "材料数量对比表", "材料数量对比表", "CLMC",
     "SELECT CLBH, CLMC, CLGG, DW, CKSL, JHSL, SL, BFB FROM JHSLB_TEMP ORDER BY codetree(CLBH)", nullptr},
    {18, false, "流动资产清点表", "流动资产清点表1", "CLMC", kCrossSetStock, nullptr},
    {19, false, "材料进销存移动月报", "材料进销存移动月报2", "CLMC", kQuarterFunds, nullptr},
    {20, false, "材料出入库查询报表", "材料出入库查询报表2", "CLMC", "", crossSetReceipts},
    {21, false, "材料出入库查询报表", "材料出入库查询报表3", "CLMC", "", crossSetIssues},
    {22, false, "材料进销存移动月报", "材料进销存移动月报1", "CLMC", kCrossSetDetail, nullptr},
    {23, false, "计划数量填写资料", "计划数量填写资料", "CLMC", kPlans, nullptr},
    {24, false, "供应商月度欠款报表", "供应商月度欠款报表1", "GYSMC",
     "SELECT GYSMC, ZGCP, SUM(SYJE) AS SYJE, SUM(BYQK) AS BYQK, SUM(BYHK) AS BYHK, SUM(BYJE) AS BYJE, "
     "SUM(HZ) AS HZ FROM GYSQK_TEMP GROUP BY GYSMC, ZGCP ORDER BY GYSMC",
     nullptr},
    {25, false, "材料进销存移动月报", "材料进销存移动月报2", "CLMC", kCrossSetSummary, nullptr},
    {26, false, "数据处理填写", "计划数量填写资料", "CLMC",
     "SELECT CLJBXXB.CLBH AS Expr1, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, CLSJCL.JE, CLSJCL.BZ, CLSJCL.CZRQ "
     "FROM CLSJCL LEFT OUTER JOIN CLJBXXB ON CLSJCL.CLBH = CLJBXXB.CLBH ORDER BY CLSJCL.ID",
     nullptr},
    {27, false, "数据处理填写", "计划数量填写资料", "CLMC", "", resultGridQuery},
    // The quarterly purchase statistics, with a sheet of their own (kind 18 is the cross-set stock).
    {28, false, "季度材料采购情况统计表", "季度材料采购情况统计表", "CLMC",
     "SELECT CLMC, SJSL, SJJE FROM RKCX_TEMP ORDER BY codetree(CLBH)", nullptr},
};

} // namespace

namespace ReportKinds {

// A linear search in which the first entry with the number wins. An unknown number gives null, and
// the export refuses that as a damaged workbook.
const ReportKind* find(int kind)
{
    for (const ReportKind& k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// Compared with strcmp, so key must be a non-null, NUL-terminated name; a miss gives null.
const ReportLayout* layout(const char* key)
{
    for (const ReportLayout& l : kLayouts) {
        if (std::strcmp(l.key, key) == 0)
            return &l;
    }
    return nullptr;
}


// A builder, when present, takes precedence over the fixed text. A fixed statement is converted
// from UTF-8 and carries no bound values.
QueryStatement statement(const ReportKind& kind, const ReportRequest& request, CostingMethod costing)
{
    if (kind.build)
        return kind.build(request, costing);
    return {QString::fromUtf8(kind.sql), {}};
}

// begin and end span the whole kinds table, so callers can walk every kind in table order.
const ReportKind* begin()
{
    return std::begin(kKinds);
}

const ReportKind* end()
{
    return std::end(kKinds);
}

} // namespace ReportKinds
} // namespace morvane
