/*
 * Fills two report work tables with SQL. buildStockList empties KCPD_TEMP and refills it from the
 * stock table KC, joined to the material records in CLJBXXB at one of three depths. It then adds
 * subtotal and total rows. buildStockCountStats empties PD_TEMP and writes one row per material:
 * the stock from posted vouchers up to an end date, plus the count differences in PYK, under
 * either costing method. It then drops all-zero rows and adds subtotal, top-level and grand-total
 * rows. The total rows read rows the earlier statements inserted, so the statement order matters.
 */
#include "reports/StockReports.h"

#include "common/Database.h"
#include "ledger/VoucherTables.h"
#include "reports/CategoryRows.h"
#include "reports/ReportBuild.h"

namespace morvane {

using reportsql::exec;

void buildStockList(Database& db, StockListLevel level)
{
    const QString table = QStringLiteral("KCPD_TEMP");
    const QStringList columns{QStringLiteral("KCSL"), QStringLiteral("KCJE")};
    // SQL expression for one stock row's amount, built by ledger::valueOf from quantity and
    // amount.
    const QString amount = ledger::valueOf(QStringLiteral("K.KCSL"), QStringLiteral("K.KCJE"));
    // The table is emptied first, so each build replaces the earlier report.
    exec(db, QStringLiteral("DELETE FROM KCPD_TEMP"));
    switch (level) {
    case StockListLevel::AllMaterials:
        // One row per material: the price is the average of its stock rows' unit prices, where a
        // zero-quantity row counts as price 0.
        exec(db, QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE) "
                                "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, AVG(%2), SUM(K.KCSL), SUM(%1) "
                                "FROM KC K JOIN CLJBXXB C ON C.CLBH = K.CLBH GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW")
                     .arg(amount,
                          ledger::priceOf(QStringLiteral("CASE WHEN K.KCSL = 0 THEN 0 ELSE K.KCJE / K.KCSL END"))));
        // Subtotals, then category totals, then the grand row, in this order.
        insertParentRows(db, table, columns, QStringLiteral(" 小计"), Over::Leaves);
        insertParentRows(db, table, columns, QStringLiteral(" 合计"), Over::Categories);
        insertGrandRow(db, table, columns, QStringLiteral("全部材料 总计"), Over::Leaves);
        return;
    case StockListLevel::SecondLevel:
        // Stock is grouped by each material's parent through SJBH; the inner join drops a material
        // with no parent record.
        exec(db, QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, KCSL, KCJE) SELECT P.CLBH, P.CLMC, SUM(K.KCSL), "
                                "SUM(%1) FROM KC K JOIN CLJBXXB C ON C.CLBH = K.CLBH JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                                "GROUP BY P.CLBH, P.CLMC")
                     .arg(amount));
        insertParentRows(db, table, columns, QStringLiteral(" 合计"), Over::All);
        insertGrandRow(db, table, columns, QStringLiteral("全部材料 总计"), Over::TopLevel);
        return;
    case StockListLevel::TopLevel:
        // Stock is grouped by the grandparent two SJBH steps up; a material less than two levels
        // deep is left out by the inner joins.
        exec(db, QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, KCSL, KCJE) SELECT G.CLBH, G.CLMC, SUM(K.KCSL), "
                                "SUM(%1) FROM KC K JOIN CLJBXXB C ON C.CLBH = K.CLBH JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                                "JOIN CLJBXXB G ON G.CLBH = P.SJBH GROUP BY G.CLBH, G.CLMC")
                     .arg(amount));
        // Runs right after the top-level insert, so the row with code '0' sums only the top-level
        // rows.
        exec(db, QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, KCSL, KCJE) SELECT '0', '全部材料 总计', "
                                "SUM(KCSL), SUM(KCJE) FROM KCPD_TEMP"));
        return;
    }
}

namespace {

// A posted voucher line: the issues and receipts the statistics count leave out the layer rows.
QString postedLine(const QString& alias)
{
    // Joins the posting condition and the voucher-line condition for the same alias with AND.
    return ledger::posted(alias) + QStringLiteral(" AND ") + ledger::voucherLine(alias);
}

} // namespace

void buildStockCountStats(Database& db, const QString& endDate, CostingMethod method)
{
    const QString table = QStringLiteral("PD_TEMP");
    const QStringList columns{QStringLiteral("ZMSL"), QStringLiteral("ZMJE"), QStringLiteral("QDSL"),
                              QStringLiteral("QDJE"), QStringLiteral("PYSL"), QStringLiteral("PYJE"),
                              QStringLiteral("PKSL"), QStringLiteral("PKJE")};
    // Emptied first, so each build replaces the earlier statistics.
    exec(db, QStringLiteral("DELETE FROM PD_TEMP"));
    // A count row of value alone (quantity 0) is a gain or a loss by its amount, so the stock
    // with the differences stays the vouchers' stock plus the gains and the losses.
    const QString gain = QStringLiteral("(PDSL > 0 OR (PDSL = 0 AND PDJE > 0))");
    // Quantity decides first; a zero-quantity row is classed by the sign of its amount, and a row
    // that is zero in both is neither gain nor loss.
    const QString loss = QStringLiteral("(PDSL < 0 OR (PDSL = 0 AND PDJE < 0))");
    // Counts up to the end date, one row per material; CASE without ELSE makes GQ/GA or LQ/LA NULL
    // when a material has no gains or no losses.
    const QString counts = QStringLiteral(
        "SELECT CLBH, SUM(PDSL) AS PQ, SUM(PDJE) AS PA, SUM(CASE WHEN %1 THEN PDSL END) AS GQ, "
        "SUM(CASE WHEN %1 THEN PDJE END) AS GA, SUM(CASE WHEN %2 THEN PDSL END) AS LQ, "
        "SUM(CASE WHEN %2 THEN PDJE END) AS LA FROM PYK WHERE RQ <= :d GROUP BY CLBH").arg(gain, loss);
    QString vouchers;
    QString rows;
    QString price;
    // Under moving average, receipts, openings and supplier returns go through ledger::valueOf,
    // while issues and unit returns keep their stored amounts.
    if (method == CostingMovingAverage) {
        // Receipts, returns and openings at the planned price of a planned-price material; issues
        // and unit returns at their stored amounts.
        vouchers = QStringLiteral(
                       "SELECT R.CLBH AS K, R.SJSL AS Q, %1 AS A FROM RKD R JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                       "WHERE %4 AND R.CZRQ <= :d "
                       "UNION ALL SELECT Z.CLBH, Z.KCSL, %2 FROM ZWCSH Z JOIN CLJBXXB C ON C.CLBH = Z.CLBH "
                       "UNION ALL SELECT H.CLBH, -H.THSL, -(%3) FROM THD H JOIN CLJBXXB C ON C.CLBH = H.CLBH "
                       "WHERE %5 AND H.CZRQ <= :d "
                       "UNION ALL SELECT CLBH, -SJSL, -SJJE FROM LLD WHERE %6 AND CZRQ <= :d "
                       "UNION ALL SELECT CLBH, THSL, THJE FROM TKD WHERE %7 AND CZRQ <= :d")
                       .arg(ledger::valueOf(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE")),
                            ledger::valueOf(QStringLiteral("Z.KCSL"), QStringLiteral("Z.KCJE")),
                            ledger::valueOf(QStringLiteral("H.THSL"), QStringLiteral("H.THJE")),
                            ledger::posted(QStringLiteral("R")), ledger::posted(QStringLiteral("H")),
                            postedLine(QStringLiteral("LLD")), ledger::posted(QStringLiteral("TKD")));
        // A plain average of the distinct prices of the receipts and of the opening balances; a
        // price found in both counts twice.
        price = QStringLiteral("(SELECT AVG(PX) FROM (SELECT DISTINCT SJDJ AS PX FROM RKD WHERE CLBH = C.CLBH "
                               "UNION ALL SELECT DISTINCT KCDJ FROM ZWCSH WHERE CLBH = C.CLBH))");
        // In this mode a material is listed only when it has a receipt or an opening balance.
        rows = QStringLiteral("WHERE EXISTS (SELECT 1 FROM RKD WHERE CLBH = C.CLBH) "
                              "OR EXISTS (SELECT 1 FROM ZWCSH WHERE CLBH = C.CLBH)");
    } else {
        // Opening balances from ZWCSH have no date filter, and issues are valued from the layers
        // they take from.
        vouchers = QStringLiteral(
                       "SELECT CLBH AS K, SJSL AS Q, SJJE AS A FROM RKD WHERE %1 AND CZRQ <= :d "
                       "UNION ALL SELECT CLBH, KCSL, KCJE FROM ZWCSH "
                       "UNION ALL SELECT CLBH, -THSL, -THJE FROM THD WHERE %2 AND CZRQ <= :d "
                       "UNION ALL SELECT X.CLBH, -X.CKSL, -%5 FROM %6 WHERE %3 AND L.CZRQ <= :d "
                       "AND (LR.ID IS NOT NULL OR LZ.ID IS NOT NULL) "
                       "UNION ALL SELECT CLBH, THSL, THJE FROM TKD WHERE %4 AND CZRQ <= :d")
                       .arg(postedLine(QStringLiteral("RKD")), ledger::posted(QStringLiteral("THD")),
                            postedLine(QStringLiteral("L")), ledger::posted(QStringLiteral("TKD")),
                            reportsql::takeValue(reportsql::layerPrice()), reportsql::issueTakesWithLayers());
        // The price is the voucher amount over the voucher quantity; zero quantity gives 0, and a
        // material with no vouchers gets NULL.
        price = QStringLiteral("CASE WHEN V.QQ = 0 THEN 0 ELSE V.QA / V.QQ END");
    }
    // The stock with the differences is the vouchers' stock plus the counts (each NULL only when
    // both are).
    exec(db,
         QStringLiteral("INSERT INTO PD_TEMP (CLBH, CLMC, CLGG, DW, DJ, ZMSL, ZMJE, QDSL, QDJE, PYSL, PYJE, PKSL, PKJE) "
                        "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, %1, "
                        "CASE WHEN V.QQ IS NULL AND P.PQ IS NULL THEN NULL ELSE COALESCE(V.QQ, 0) + COALESCE(P.PQ, 0) END, "
                        "CASE WHEN V.QA IS NULL AND P.PA IS NULL THEN NULL ELSE COALESCE(V.QA, 0) + COALESCE(P.PA, 0) END, "
                        "V.QQ, V.QA, P.GQ, P.GA, P.LQ, P.LA FROM CLJBXXB C "
                        "LEFT JOIN (SELECT K, SUM(Q) AS QQ, SUM(A) AS QA FROM (%2) U GROUP BY K) V ON V.K = C.CLBH "
                        "LEFT JOIN (%3) P ON P.CLBH = C.CLBH %4")
             .arg(price, vouchers, counts, rows),
         {{QStringLiteral("d"), endDate}});
    // Rows whose eight figures are all zero or NULL are removed before any total is built, so they
    // never appear in a subtotal.
    exec(db, QStringLiteral("DELETE FROM PD_TEMP WHERE COALESCE(ZMSL, 0) = 0 AND COALESCE(ZMJE, 0) = 0 "
                            "AND COALESCE(QDSL, 0) = 0 AND COALESCE(QDJE, 0) = 0 AND COALESCE(PYSL, 0) = 0 "
                            "AND COALESCE(PYJE, 0) = 0 AND COALESCE(PKSL, 0) = 0 AND COALESCE(PKJE, 0) = 0"));
    // Subtotal rows over every material row that is left.
    insertParentRows(db, table, columns, QStringLiteral(" 小计"), Over::All);
    // The top-level rows sum the material rows by their grandparent, not the subtotal rows.
    QStringList s;
    // One SUM(W.column) per figure column, in the same order as the column list for the insert
    // below.
    for (const QString& c : columns)
        s << QStringLiteral("SUM(W.%1)").arg(c);
    // Each grandparent's name gets the ' 合计' suffix; materials without a grandparent drop out of
    // the inner joins.
    exec(db, QStringLiteral("INSERT INTO PD_TEMP (CLBH, CLMC, %1) SELECT G.CLBH, G.CLMC || ' 合计', %2 FROM PD_TEMP W "
                            "JOIN CLJBXXB C ON C.CLBH = W.CLBH JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                            "JOIN CLJBXXB G ON G.CLBH = P.SJBH WHERE C.SFMJ <> 0 GROUP BY G.CLBH, G.CLMC")
                 .arg(columns.join(QStringLiteral(", ")), s.join(QStringLiteral(", "))));
    // The grand-total row sums the material rows over the same eight columns.
    insertGrandRow(db, table, columns, QStringLiteral("全部材料  总计"), Over::Leaves, true);
}

} // namespace morvane
