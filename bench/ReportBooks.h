#pragma once
// Books for the report benchmarks: the first-in first-out books of FifoBooks.h (5,000 materials,
// 1,000,000 receipt and requisition lines with their takes) under a three-level catalogue, with
// every other movement kind added: transfer issues, returns to suppliers, returns from units,
// stock counts and value adjustments, and the requisitions spread over ten consuming units.
#include "FifoBooks.h"

namespace morvane::bench {

inline void generateReportBooks(Database& db)
{
    generate(db);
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
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace morvane::bench
