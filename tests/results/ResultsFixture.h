#pragma once
#include "common/Database.h"

#include <QString>
#include <QVariantList>

namespace morvane::test {

// Voucher lines of every kind a result row can point at, as the look-ups see them: only the
// columns that find a voucher are filled. Written raw on purpose: CKID 0 and ZJZC NULL are shapes
// of older data, which the look-ups must read as "no pair" like the program's own.
//   RKD  1 purchase #10 (CKID NULL), 2 purchase #11 (CKID 0), 3 and 4 the receipt side #12 of a
//        direct in-out voucher paired with issue lines 50 and 51 of issue voucher #30,
//        5 transfer #13, 6 provisional #14, 7 client-supplied #15
//   THD  1..4 returns #20..#23 of the four return kinds
//   LLD  50, 51 issue side #30 (ZJZC 1), 52 requisition #31 (ZJZC 0), 53 transfer issue #32,
//        54 requisition #33 (ZJZC NULL)
//   TKD  1 requisition return #40, 2 transfer return #41
inline void writeDrillLines(Database& db)
{
    const auto receipt = [&](qint64 id, qint64 xtbh, const char* kind, const QVariant& ckid, const QVariant& ckbh) {
        db.exec(QStringLiteral("INSERT INTO RKD (ID, XTBH, ZL, CKID, CKBH) VALUES (?, ?, ?, ?, ?)"),
                {id, xtbh, QString::fromUtf8(kind), ckid, ckbh});
    };
    receipt(1, 10, "采购入库", QVariant(), QVariant());
    receipt(2, 11, "采购入库", 0, QVariant());
    receipt(3, 12, "采购入库", 50, 30);
    receipt(4, 12, "采购入库", 51, 30);
    receipt(5, 13, "调拨入库", QVariant(), QVariant());
    receipt(6, 14, "暂估入库", QVariant(), QVariant());
    receipt(7, 15, "甲方供给", QVariant(), QVariant());
    const char* returns[] = {"采购退货", "调拨退货", "暂估退货", "甲供退货"};
    for (int i = 0; i < 4; ++i)
        db.exec(QStringLiteral("INSERT INTO THD (ID, XTBH, ZL) VALUES (?, ?, ?)"), {i + 1, 20 + i, QString::fromUtf8(returns[i])});
    const auto issue = [&](qint64 id, qint64 xtbh, const char* kind, const QVariant& direct) {
        db.exec(QStringLiteral("INSERT INTO LLD (ID, XTBH, ZL, ZJZC) VALUES (?, ?, ?, ?)"), {id, xtbh, QString::fromUtf8(kind), direct});
    };
    issue(50, 30, "1", 1);
    issue(51, 30, "1", 1);
    issue(52, 31, "1", 0);
    issue(53, 32, "2", 0);
    issue(54, 33, "1", QVariant());
    db.exec(QStringLiteral("INSERT INTO TKD (ID, XTBH, ZL) VALUES (1, 40, '1'), (2, 41, '2')"));
}

} // namespace morvane::test
