#pragma once
#include "common/Database.h"

#include <QString>

namespace morvane::test {

// Posted issue voucher 7 (requisitions, unit D01) with four lines:
//   11 M1 at 10, 5 issued; 12 M2 at 300, 2 issued but reversed; 13 M1 at 0, 1 issued;
//   14 M2 at 300, 3 issued.
// Beside it: unposted voucher 8, posted direct in-out voucher 9 and posted transfer voucher 10
// (line 21). Layers drawn: line 11 took 2 at receipt price 10, 1 at opening price 10 and 2 at
// receipt price 12; line 12 (reversed) 2 at 10; line 13 1 at 12; line 14 3 at opening 300.
// An earlier return (system number 3) gave back 1.5 of line 11 at 10, which is marked returned.
// The last month-end close is 2026-11-30.
inline void seedPostedIssues(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO YJSJB (YJID, YJSJ) VALUES (1, '2026-11-30')"));
    db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区'), ('D02', '二工区')"));
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                           "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 0), ('M2', 'M', '水泥', 'P42.5', '吨', 1, 0, 0)"));
    db.exec(QStringLiteral(
        "INSERT INTO LLD (ID, XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, ZL, JZBZ, CZBZ, ZJZC, THBZ) VALUES "
        "(11, 7, '2026-12-05 - 1001', 'D01', '2026-12-05', '基础', '3#', 'M1', 10, 5, 50, '1', 1, 0, 0, 1), "
        "(12, 7, '2026-12-05 - 1001', 'D01', '2026-12-05', '基础', '3#', 'M2', 300, 2, 600, '1', 1, 1, 0, 0), "
        "(13, 7, '2026-12-05 - 1001', 'D01', '2026-12-05', '基础', '3#', 'M1', 0, 1, 0, '1', 1, 0, 0, 0), "
        "(14, 7, '2026-12-05 - 1001', 'D01', '2026-12-05', '基础', '3#', 'M2', 300, 3, 900, '1', 1, 0, 0, 0), "
        "(15, 8, '2026-12-06 - 1002', 'D01', '2026-12-06', '', '', 'M1', 10, 1, 10, '1', 0, 0, 0, 0), "
        "(16, 9, '2026-12-06 - 1003', 'D01', '2026-12-06', '', '', 'M1', 10, 1, 10, '1', 1, 0, 1, 0), "
        "(21, 10, '2026-12-07 - 1001', 'D02', '2026-12-07', '主体', '5#', 'M2', 300, 4, 1200, '2', 1, 0, 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO RKD (ID, XTBH, CLBH, SJDJ, SJSL, SJJE, JZBZ) VALUES "
                           "(101, 1, 'M1', 10, 10, 100, 1), (102, 1, 'M1', 12, 10, 120, 1)"));
    db.exec(QStringLiteral("INSERT INTO ZWCSH (ID, CLBH, KCDJ, KCSL, KCJE) VALUES (201, 'M1', 10, 1, 10), (202, 'M2', 300, 3, 900)"));
    db.exec(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL) VALUES "
                           "('M1', 101, NULL, 11, 2), ('M1', NULL, 201, 11, 1), ('M1', 102, NULL, 11, 2), "
                           "('M2', 101, NULL, 12, 2), ('M1', 102, NULL, 13, 1), ('M2', NULL, 202, 14, 3)"));
    db.exec(QStringLiteral("INSERT INTO TKD (ID, XTBH, YSBH, THDJH, LLDWBH, CZRQ, CLBH, THDJ, THSL, THJE, LLID, ZL) VALUES "
                           "(1, 3, '7', '2026-12-08  1001', 'D01', '2026-12-08', 'M1', 10, 1.5, 15, 11, '1')"));
}

} // namespace morvane::test
