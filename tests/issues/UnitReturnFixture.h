#pragma once
#include "common/Database.h"
#include "support/LedgerRows.h"

#include <QString>
#include <tuple>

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
    LedgerRows rows(db);
    rows.close(QStringLiteral("2026-11-30"));
    db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区'), ('D02', '二工区')"));
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                           "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 0), ('M2', 'M', '水泥', 'P42.5', '吨', 1, 0, 0)"));
    const QString seventh = QStringLiteral("2026-12-05 - 1001");
    const QString none = QStringLiteral("");
    for (const auto& [id, code, price, qty, reversed, returned] :
         {std::tuple<qint64, const char*, double, double, bool, bool>{11, "M1", 10, 5, false, true},
          {12, "M2", 300, 2, true, false}, {13, "M1", 0, 1, false, false}, {14, "M2", 300, 3, false, false}})
        rows.issue({.material = code, .qty = qty, .amount = price * qty, .price = price, .date = "2026-12-05",
                    .systemNumber = 7, .unit = "D01", .voucherNumber = seventh, .posted = true, .reversed = reversed,
                    .returned = returned, .part = "基础", .building = "3#", .id = id});
    rows.issue({.material = "M1", .qty = 1, .amount = 10, .date = "2026-12-06", .systemNumber = 8, .unit = "D01",
                .voucherNumber = "2026-12-06 - 1002", .part = none, .building = none, .id = 15});
    rows.issue({.material = "M1", .qty = 1, .amount = 10, .date = "2026-12-06", .systemNumber = 9, .unit = "D01",
                .voucherNumber = "2026-12-06 - 1003", .posted = true, .direct = true, .part = none, .building = none,
                .id = 16});
    rows.issue({.material = "M2", .qty = 4, .amount = 1200, .date = "2026-12-07", .systemNumber = 10, .kind = "2",
                .unit = "D02", .voucherNumber = "2026-12-07 - 1001", .posted = true, .part = "主体", .building = "5#",
                .id = 21});
    rows.receipt({.material = "M1", .qty = 10, .amount = 100, .posted = true, .id = 101});
    rows.receipt({.material = "M1", .qty = 10, .amount = 120, .posted = true, .id = 102});
    rows.opening("M1", 1, 10, {}, 201);
    rows.opening("M2", 3, 900, {}, 202);
    const auto fromReceipt = [](qint64 line) { return std::optional<qint64>(line); };
    rows.take({.material = "M1", .issueLine = 11, .receiptLine = fromReceipt(101), .qty = 2});
    rows.take({.material = "M1", .issueLine = 11, .openingRow = 201, .qty = 1});
    rows.take({.material = "M1", .issueLine = 11, .receiptLine = fromReceipt(102), .qty = 2});
    rows.take({.material = "M2", .issueLine = 12, .receiptLine = fromReceipt(101), .qty = 2});
    rows.take({.material = "M1", .issueLine = 13, .receiptLine = fromReceipt(102), .qty = 1});
    rows.take({.material = "M2", .issueLine = 14, .openingRow = 202, .qty = 3});
    rows.unitReturn({.material = "M1", .qty = 1.5, .amount = 15, .date = "2026-12-08", .systemNumber = 3, .unit = "D01",
                     .voucherNumber = "2026-12-08  1001", .issueLine = 11, .issueNumber = "7", .id = 1});
}

} // namespace morvane::test
