#pragma once
// Books for the report benchmarks: the first-in first-out books of FifoBooks.h (5,000 materials,
// 1,000,000 receipt and requisition lines with their takes) under a three-level catalogue, with
// every other movement kind added: transfer issues, returns to suppliers, returns from units,
// stock counts and value adjustments, and the requisitions spread over ten consuming units.
// The books were closed at the end of last year (kReportClose): the close's stock snapshots and
// marks are what the close would have written on that day, so the lines dated after it are
// held by no close.
#include "FifoBooks.h"

namespace morvane::bench {

inline const QString kReportClose = QStringLiteral("2025-12-31");

// The close of kReportClose as it would have been made that day: the stock by price by first-in
// first-out (XJXCYJKCB), the stock (YJKCB) and the value adjustments (YJCLSJCL) of the movements
// dated up to it, and the marks of the lines it holds.
inline void closeAtYearEnd(Database& db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (1, ?)"), {kReportClose});
    db.exec(QStringLiteral(
                "INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE) SELECT 1, CLBH, P, COALESCE(SUM(Q), 0), "
                "COALESCE(SUM(A), 0) FROM ("
                "SELECT CLBH, KCDJ AS P, KCSL AS Q, KCJE AS A FROM ZWCSH UNION ALL "
                "SELECT CLBH, SJDJ, SJSL, SJJE FROM RKD WHERE XTBH <> 0 AND CZRQ <= ? UNION ALL "
                "SELECT CLBH, THDJ, -THSL, -THJE FROM THD WHERE CZRQ <= ? UNION ALL "
                "SELECT X.CLBH, COALESCE(R.SJDJ, Z.KCDJ), -X.CKSL, -COALESCE(X.CKJE, COALESCE(R.SJDJ, Z.KCDJ) * X.CKSL) "
                "FROM XJXCSJB X JOIN LLD L ON L.ID = X.CKID LEFT JOIN RKD R ON R.ID = X.RKID "
                "LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID WHERE L.XTBH <> 0 AND L.CZRQ <= ? "
                "AND (R.ID IS NOT NULL OR Z.ID IS NOT NULL) UNION ALL "
                "SELECT CLBH, THDJ, THSL, THJE FROM TKD WHERE CZRQ <= ? UNION ALL "
                "SELECT CLBH, PDDJ, PDSL, PDJE FROM PYK WHERE RQ <= ?) GROUP BY CLBH, P"),
            QVariantList(5, kReportClose));
    db.exec(QStringLiteral(
                "INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) SELECT 1, CLBH, SUM(Q), SUM(A) FROM ("
                "SELECT CLBH, KCSL AS Q, KCJE AS A FROM ZWCSH UNION ALL "
                "SELECT CLBH, SJSL, SJJE FROM RKD WHERE JZBZ <> 0 AND CZRQ <= ? UNION ALL "
                "SELECT CLBH, -THSL, -THJE FROM THD WHERE JZBZ <> 0 AND CZRQ <= ? UNION ALL "
                "SELECT CLBH, -SJSL, -SJJE FROM LLD WHERE JZBZ <> 0 AND CZRQ <= ? UNION ALL "
                "SELECT CLBH, THSL, THJE FROM TKD WHERE JZBZ <> 0 AND CZRQ <= ? UNION ALL "
                "SELECT CLBH, PDSL, PDJE FROM PYK WHERE RQ <= ? UNION ALL "
                "SELECT CLBH, 0, JE FROM CLSJCL WHERE CZRQ <= ?) GROUP BY CLBH"),
            QVariantList(6, kReportClose));
    db.exec(QStringLiteral("INSERT INTO YJCLSJCL (YJID, CLBH, JE) SELECT 1, CLBH, SUM(JE) FROM CLSJCL WHERE CZRQ <= ? "
                           "GROUP BY CLBH"),
            {kReportClose});
    for (const char* table : {"RKD", "LLD", "THD", "TKD"})
        db.exec(QStringLiteral("UPDATE %1 SET YJID = 1 WHERE JZBZ <> 0 AND CZRQ <= ?").arg(QLatin1String(table)), {kReportClose});
    db.exec(QStringLiteral("UPDATE PYK SET YJID = 1 WHERE RQ <= ?"), {kReportClose});
    tx.commit();
}

inline void generateReportBooks(Database& db, qint64 lines = kHistoryLines)
{
    generate(db, lines);
    Transaction tx(db);
    // Five second-level categories under one top-level category; a material's parent is the
    // first four characters of its code.
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1', '0', '建材', 0)"));
    for (int c = 0; c < 5; ++c)
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, '1', ?, 0)"),
                {QStringLiteral("100%1").arg(c), QStringLiteral("类别%1").arg(c)});
    db.exec(QStringLiteral("UPDATE CLJBXXB SET SJBH = substr(CLBH, 1, 4) WHERE SFMJ <> 0"));
    // Every 50th material is priced at its planned price.
    db.exec(QStringLiteral("UPDATE CLJBXXB SET JJFS = 1, JHDJ = 5 WHERE SFMJ <> 0 AND CAST(CLBH AS INTEGER) % 50 = 0"));
    for (int u = 0; u < 10; ++u)
        db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES (?, ?)"), {QStringLiteral("U%1").arg(u), QStringLiteral("工区%1").arg(u)});
    db.exec(QStringLiteral("UPDATE LLD SET LLDWBH = 'U' || (ID % 10), ZL = CASE WHEN ID % 10 = 0 THEN '2' ELSE '1' END"));
    db.exec(QStringLiteral("INSERT INTO THD (XTBH, CLBH, CZRQ, THDJ, THSL, THJE, JZBZ, ZL, RKID) "
                           "SELECT XTBH, CLBH, CZRQ, SJDJ, 1, SJDJ, 1, '采购退货', ID FROM RKD WHERE ID % 10 = 0"));
    db.exec(QStringLiteral("INSERT INTO TKD (XTBH, CLBH, CZRQ, THDJ, THSL, THJE, JZBZ, ZL, LLDWBH, LLID) "
                           "SELECT XTBH, CLBH, CZRQ, SJJE / SJSL, 1, SJJE / SJSL, 1, ZL, LLDWBH, ID FROM LLD WHERE ID % 10 = 1"));
    db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) "
                           "SELECT CLBH, CZRQ, SJDJ, -1, -SJDJ FROM RKD WHERE ID % 20 = 3"));
    db.exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) SELECT CLBH, CZRQ, (ID % 7) - 3 FROM RKD WHERE ID % 20 = 7"));
    tx.commit();
    closeAtYearEnd(db);
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace morvane::bench
