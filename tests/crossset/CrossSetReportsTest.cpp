/*
 * Tests build sets of books through the CrossSetTest helpers, then check the rows each report
 * returns for them. A test makes its sets with makeSet and writes ledger, stock and master-file
 * rows inside books before anything is read. Most tests then use read, which runs a report's rows
 * on one set, and lines, which flattens the rows to pipe-joined strings for comparison. The last
 * two tests instead pass the sets to CrossSetRun::run with a report's target and query the master
 * tables CRZ_TEMP and JXCHZ_TEMP, or a report kind's SQL, through the session's root connection.
 */
#include "crossset/CrossSetFixture.h"
#include "output/ReportKinds.h"

#include <functional>

namespace morvane::test {
namespace {

// Adds nothing of its own: session, period and the helpers that write and read books all come from
// CrossSetTest.
class CrossSetReportsTest : public CrossSetTest {};

// The columns after name and product are SYJE|BYQK|BYHK|BYJE|HZ, as the next test's case table
// names them. For 恒昌, 550 is the 100 owed at the start plus the 500 received on 11-09, before the
// period, less the 50 paid on it. 260 is the 300 provisional receipt less the 40 returned, 200 is
// the FQFSAVE payment, and 600 is 550 + 260 - 200 - 10 written off in HZCL.
TEST_F(CrossSetReportsTest, ArrearsCountPaymentsOfEveryKindAndTakeTheClosingFromTheLedgers)
{
    const Set s = makeSet(QStringLiteral("甲账套"), CostingMovingAverage);
    books(s, [&](Database& db) {
        // S2 starts at zero and never moves, so it gets no row. S3 starts at NULL and has only the
        // 7 written off, which gives it a closing of -7.
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', '恒昌', '钢材', 100), "
                               "('S2', '空户', '木材', 0), ('S3', '只核销', '水泥', NULL)"));
        receipt(db, A, QStringLiteral("2026-11-09"), 5, 500, true, QStringLiteral("采购入库"), QStringLiteral("S1"), 50);
        receipt(db, A, QStringLiteral("2026-11-10"), 3, 300, true, QStringLiteral("暂估入库"), QStringLiteral("S1"));
        supplierReturn(db, A, QStringLiteral("2026-11-20"), 1, 40, QStringLiteral("S1"));
        db.exec(QStringLiteral("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('S1', 200, '2026-11-11')"));
        db.exec(QStringLiteral("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('S1', 10, '2026-11-20'), ('S3', 7, '2026-11-12')"));
    });
    // Reads the set afresh on each call, so the second check sees the lines written after the
    // first.
    auto arrears = [&] { return lines(read(s, [&](Database& db) { return ArrearsReport::rows(db, period); }), 2); };
    // A supplier with nothing owed or moved is left out; a write-off alone lowers what is owed
    // at the end, which keeps the row.
    EXPECT_EQ(arrears(), (QStringList{QStringLiteral("恒昌|钢材|550|260|200|600|10"),
                                      QStringLiteral("只核销|水泥|0|0|0|-7|7")}));

    // Paid on a posted transfer receipt: in the payments only; an unposted purchase: nowhere.
    books(s, [&](Database& db) {
        // The 30 paid on this posted transfer raises the payments from 200 to 230, while its 90
        // stays out of the receipts column, which holds at 260.
        receipt(db, A, QStringLiteral("2026-11-12"), 1, 90, true, QStringLiteral("调拨入库"), QStringLiteral("S1"), 30);
        // Posted false: neither its 80 nor the 9 paid on it reaches any column.
        receipt(db, A, QStringLiteral("2026-11-14"), 1, 80, false, QStringLiteral("采购入库"), QStringLiteral("S1"), 9);
    });
    EXPECT_EQ(arrears().first(), QStringLiteral("恒昌|钢材|550|260|230|600|10"));
}

// A purchase of 70, 5 paid on it, reversed by a counter line as the books write it: the line and
// its counter count in neither balance nor in the purchases of any period, wherever the reversal
// falls; what was paid on them counts in the payments of the period it is dated in. While a
// rollback leaves the counter unposted, the line is owed.
TEST_F(CrossSetReportsTest, ArrearsLeaveAReversedPurchaseOutOfEveryPeriodUnlessItsCounterIsUnposted)
{
    struct Case {
        const char* name;
        const char* lineDate;
        const char* counterDate;
        bool counterPosted;
        const char* row; // SYJE|BYQK|BYHK|BYJE|HZ of the period 11-10 to 11-20
    };
    // Each case starts with 100 owed. When the line is on 11-05 and the counter on 11-15, only the
    // counter's -5 paid falls inside the period. When the line is on 11-12 and the counter on
    // 11-25, only the line's 5 paid is inside. Rolled back, the 11-05 line counts in the opening
    // as 100 + 70 - 5 = 165, and the unposted counter's -5 shows nowhere. In all four cases the
    // closing equals the opening.
    const Case cases[] = {
        {"reversed in the period", "2026-11-12", "2026-11-13", true, "100|0|0|100|0"},
        {"reversed in a later period than its receipt", "2026-11-05", "2026-11-15", true, "100|0|-5|100|0"},
        {"reversed after the period", "2026-11-12", "2026-11-25", true, "100|0|5|100|0"},
        {"rolled back: the counter unposted", "2026-11-05", "2026-11-15", false, "165|0|0|165|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the set's name, so each case writes into books of its own.
        const Set s = makeSet(QString::fromUtf8(c.name), CostingMovingAverage);
        books(s, [&](Database& db) {
            db.exec(QStringLiteral("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', '恒昌', '钢材', 100)"));
            LedgerRows rows(db);
            // Both lines carry reversed = true. The counter below negates the quantity, amount and
            // paid, and takes its date and posted flag from the case.
            rows.receipt({.material = A, .qty = 1, .amount = 70, .date = QString::fromUtf8(c.lineDate), .systemNumber = 7,
                          .supplier = QStringLiteral("S1"), .voucherNumber = QStringLiteral("R-7"), .paid = 5, .posted = true,
                          .reversed = true});
            rows.receipt({.material = A, .qty = -1, .amount = -70, .date = QString::fromUtf8(c.counterDate), .systemNumber = 8,
                          .supplier = QStringLiteral("S1"), .voucherNumber = QStringLiteral("7冲帐"), .paid = -5,
                          .posted = c.counterPosted, .reversed = true});
        });
        EXPECT_EQ(lines(read(s, [&](Database& db) { return ArrearsReport::rows(db, period); }), 2),
                  QStringList{QStringLiteral("恒昌|钢材|") + QString::fromUtf8(c.row)});
    }
}

// B is valued at its planned price, 4 × 2.5 = 10, in place of the 999 written. A's 0 quantity
// still brings its amount of 5, so 钢材 totals 4 and 5 + 10 = 15. D's 2|30 sits under 2 and is not
// added into 建材.
TEST_F(CrossSetReportsTest, StockListValuesPlannedPricesAtEveryLevel)
{
    const Set s = makeSet(QStringLiteral("甲账套"), CostingMovingAverage);
    books(s, [&](Database& db) {
        stock(db, A, 0, 5);   // no quantity, an amount left
        stock(db, B, 4, 999); // planned price 2.5 below
        stock(db, D, 2, 30);
        // This runs after stock(), so the stored row keeps 999 and only the report's valuation
        // uses 2.5.
        db.exec(QStringLiteral("UPDATE CLJBXXB SET JHDJ = 2.5 WHERE CLBH = ?"), {B});
    });
    auto level = [&](CrossStockLevel l) {
        return lines(read(s, [&](Database& db) { return StockListReport::rows(db, l); }), 4);
    };
    EXPECT_EQ(level(CrossStockLevel::AllMaterials),
              (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|0|5"), QStringLiteral("1001002|水泥|Φ12|吨|4|10"),
                           QStringLiteral("2001|扣件|Φ12|吨|2|30"), QStringLiteral("1001|钢材 小计|||4|15"),
                           QStringLiteral("2|其他 小计|||2|30"), QStringLiteral("1|建材 合计|||4|15")}));
    // The second level drops the material rows and names its category rows without 小计; the 合计 row
    // stays.
    EXPECT_EQ(level(CrossStockLevel::SecondLevel),
              (QStringList{QStringLiteral("1001|钢材|||4|15"), QStringLiteral("2|其他|||2|30"),
                           QStringLiteral("1|建材 合计|||4|15")}));
    // The top level leaves a single row, named without 合计, with the same 4|15.
    EXPECT_EQ(level(CrossStockLevel::TopLevel), QStringList{QStringLiteral("1|建材|||4|15")});
}

TEST_F(CrossSetReportsTest, SummaryPeriodFiguresIgnoreThePostedFlagAndBalancesNeedIt)
{
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(static_cast<int>(method));
        const Set s = makeSet(method == CostingFifo ? QStringLiteral("先进") : QStringLiteral("移动"), method);
        books(s, [&](Database& db) {
            // take uses the returned layer id to draw both issues below from this layer. The
            // layer's 10 for 100, plus the 2 for 20 received on 11-05 before the period, make the
            // opening 12|120.
            const qint64 layer = opening(db, A, 10, 100, 10);
            receipt(db, A, QStringLiteral("2026-11-05"), 2, 20);                // opening
            receipt(db, A, QStringLiteral("2026-11-12"), 4, 40, false);         // unposted: receipts only
            receipt(db, A, QStringLiteral("2026-11-13"), 1, 10, true, QStringLiteral("采购入库"), {}, 0, 0); // no system number
            // A requisition: it shows in the issue columns as 3|30 and is drawn from the opening
            // layer.
            const qint64 req = issue(db, A, QStringLiteral("2026-11-14"), 3, 30);
            take(db, req, A, 0, layer, 3);
            const qint64 transfer = issue(db, A, QStringLiteral("2026-11-15"), 2, 20, QStringLiteral("2")); // balances only
            take(db, transfer, A, 0, layer, 2);
            // The 6 shows as the adjustment figure and is part of both closings.
            adjustment(db, A, QStringLiteral("2026-11-16"), 6);
            // A category with a value adjustment and no quantity is dropped.
            db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1002001', '1002', '松木', 1)"));
            adjustment(db, QStringLiteral("1002001"), QStringLiteral("2026-11-16"), -4);
        });
        const QStringList rows =
            lines(read(s, [&](Database& db) { return BalanceSummaryReport::rows(db, period, method); }), 2);
        // Receipts: the unposted line, not the one without a system number; closing 12 + 1 - 3 - 2
        // = 8 and 120 + 10 - 30 - 20 + 6. By cost layers a receipt line without a number is one the
        // books wrote beside the count or return row that already carries it, so it stays out of
        // the balances too: 7 and 76.
        const QString figures = method == CostingFifo ? QStringLiteral("12|120|4|40|3|30|7|76|6|0")
                                                      : QStringLiteral("12|120|4|40|3|30|8|86|6|0");
        // 钢材 holds every quantity moved, so its row and the 合计 row carry the same figures.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("1001|钢材|") + figures, QStringLiteral("1|建材 合计|") + figures}));
    }
}

TEST_F(CrossSetReportsTest, ReceiptTotalsAverageTheMemberPricesAndIssueTotalsFollowTheLayers)
{
    const Set avg = makeSet(QStringLiteral("移动"), CostingMovingAverage);
    const Set fifo = makeSet(QStringLiteral("先进"), CostingFifo);
    for (const Set& s : {avg, fifo})
        books(s, [&](Database& db) {
            // r10 and r12 are the receipt layers at prices 10 and 12 that take draws the issue
            // from.
            const qint64 r10 = receipt(db, A, QStringLiteral("2026-11-10"), 10, 100);
            const qint64 r12 = receipt(db, A, QStringLiteral("2026-11-11"), 10, 120);
            // Returning 10 for 100 leaves A's receipts at 10 + 10 - 10 = 10 and 100 + 120 - 100 =
            // 120.
            supplierReturn(db, A, QStringLiteral("2026-11-12"), 10, 100);
            receipt(db, D, QStringLiteral("2026-11-12"), 1, 7);
            const qint64 out = issue(db, A, QStringLiteral("2026-11-15"), 3, 32);
            // Two taken from the layer at 10 and one from the layer at 12 make the issue's 32.
            take(db, out, A, r10, 0, 2);
            take(db, out, A, r12, 0, 1);
        });
    // Subtotal rows show a price of 0. The grand total adds D's 1|7 to 钢材's 10|120, giving 11|127.
    const QStringList receipts = lines(
        read(avg, [&](Database& db) { return InOutTotalsReport::rows(db, period, InOutKind::Receipts, CostingMovingAverage); }),
        4);
    // The plain mean of the member rows' prices: (10 + 12 + 10) / 3.
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|10.67|10|120"),
                                     QStringLiteral("2001|扣件|Φ12|吨|7|1|7"), QStringLiteral("1001|钢材 小计|||0|10|120"),
                                     QStringLiteral("2|其他 小计|||0|1|7"), QStringLiteral("1|建材 合计|||0|10|120"),
                                     QStringLiteral("0|全部材料 总计|||0|11|127")}));
    // Under cost layers the issue splits into one row per layer price: 2 at 10 = 20 and 1 at 12 =
    // 12.
    const QStringList fifoIssues = lines(
        read(fifo, [&](Database& db) { return InOutTotalsReport::rows(db, period, InOutKind::Issues, CostingFifo); }), 4);
    EXPECT_EQ(fifoIssues, (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|10|2|20"),
                                       QStringLiteral("1001001|螺纹钢|Φ12|吨|12|1|12"),
                                       QStringLiteral("1001|钢材 小计|||0|3|32"), QStringLiteral("1|建材 合计|||0|3|32"),
                                       QStringLiteral("0|全部材料 总计|||0|3|32")}));
    // Under moving average the issue keeps a single row, priced at the same member mean of 10.67
    // as the receipts.
    const QStringList avgIssues = lines(
        read(avg, [&](Database& db) { return InOutTotalsReport::rows(db, period, InOutKind::Issues, CostingMovingAverage); }),
        4);
    EXPECT_EQ(avgIssues.first(), QStringLiteral("1001001|螺纹钢|Φ12|吨|10.67|3|32"));
}

// The material rows of the receipt and issue totals in the cases their definition names, under
// both costing methods, each case on a set of its own.
TEST_F(CrossSetReportsTest, ReceiptAndIssueTotalsEdgeCases)
{
    // Writes a stock-count row priced at amount over quantity. For example, (A, -1, -10) gives a
    // price of 10 and keeps the signs on quantity and amount.
    const auto countRow = [](Database& db, const QString& code, double qty, double amount) {
        db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, '2026-11-14', ?, ?, ?)"),
                {code, amount / qty, qty, amount});
    };
    struct Case {
        const char* name;
        InOutKind kind;
        std::function<void(Database&, CostingMethod)> books;
        QStringList average, fifo; // the material rows: code|price|quantity|amount
    };
    // Expected figures: 220 / 20 = 11. A received and then returned nets to nothing and leaves
    // only D. B's 65 for 5 is shown at its planned 10, and the count gain of 2 for 24 gives 12.
    const std::vector<Case> cases{
        {"received at 10 and at 12", InOutKind::Receipts,
         [&](Database& db, CostingMethod) {
             receipt(db, A, QStringLiteral("2026-11-10"), 10, 100);
             receipt(db, A, QStringLiteral("2026-11-11"), 10, 120);
         },
         {"1001001|11|20|220"}, {"1001001|11|20|220"}},
        {"received and returned to the supplier: nothing left", InOutKind::Receipts,
         [&](Database& db, CostingMethod) {
             receipt(db, A, QStringLiteral("2026-11-10"), 5, 50);
             supplierReturn(db, A, QStringLiteral("2026-11-12"), 5, 55);
             receipt(db, D, QStringLiteral("2026-11-12"), 1, 7);
         },
         {"2001|7|1|7"}, {"2001|7|1|7"}},
        {"a planned-price material at its planned price", InOutKind::Receipts,
         [&](Database& db, CostingMethod) { receipt(db, B, QStringLiteral("2026-11-10"), 5, 65); },
         {"1001002|10|5|50"}, {"1001002|10|5|50"}},
        {"a stock-count gain counts; a unit return's layer row does not", InOutKind::Receipts,
         [&](Database& db, CostingMethod m) {
             // The gain is written under both methods. Under cost layers, the ledger rows without
             // a system number and D's unit return add no rows beside it.
             countRow(db, A, 2, 24);
             if (m == CostingFifo) {
                 LedgerRows rows(db);
                 rows.receipt({.material = A, .qty = 2, .amount = 24, .date = QStringLiteral("2026-11-14"),
                               .systemNumber = std::nullopt, .kind = {}, .posted = true});
                 rows.receipt({.material = D, .qty = 1, .amount = 7, .date = QStringLiteral("2026-11-14"),
                               .systemNumber = std::nullopt, .kind = {}, .posted = true});
                 rows.unitReturn({.material = D, .qty = 1, .amount = 7, .date = QStringLiteral("2026-11-13"), .posted = true});
             }
         },
         {"1001001|12|2|24"}, {"1001001|12|2|24"}},
        {"issued and returned by the unit: nothing left", InOutKind::Issues,
         [&](Database& db, CostingMethod) {
             const qint64 layer = receipt(db, A, QStringLiteral("2026-11-01"), 10, 100);
             const qint64 out = issue(db, A, QStringLiteral("2026-11-12"), 2, 20);
             take(db, out, A, layer, 0, 2);
             // The unit return points back at the issue through issueLine. Moving average then
             // leaves A out of the issues, while under cost layers A's price-10 row stays, at 0|0.
             LedgerRows(db).unitReturn({.material = A, .qty = 2, .amount = 20, .price = 10,
                                        .date = QStringLiteral("2026-11-13"), .issueLine = out, .posted = true});
         },
         {}, {"1001001|10|0|0"}},
        {"a stock-count loss, and a transfer issue", InOutKind::Issues,
         [&](Database& db, CostingMethod m) {
             const qint64 layer = receipt(db, A, QStringLiteral("2026-11-01"), 10, 100);
             // The loss of 1 for 10 shows as an issue of 1|10 under both methods. Under cost
             // layers the ledger issue and the layer take written below do not double it.
             countRow(db, A, -1, -10);
             const qint64 transfer = issue(db, D, QStringLiteral("2026-11-12"), 1, 7, QStringLiteral("2"));
             if (m == CostingFifo) {
                 const qint64 loss = LedgerRows(db).issue({.material = A, .qty = 1, .amount = 10,
                                                           .date = QStringLiteral("2026-11-14"),
                                                           .systemNumber = 0, .posted = true});
                 take(db, loss, A, layer, 0, 1);
                 // Under cost layers, D's transfer is drawn from an opening layer of 3 at 7.
                 const qint64 opened = opening(db, D, 3, 21, 7);
                 take(db, transfer, D, 0, opened, 1);
             }
         },
         {"1001001|10|1|10", "2001|7|1|7"}, {"1001001|10|1|10", "2001|7|1|7"}},
    };
    for (const Case& c : cases)
        for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
            SCOPED_TRACE(std::string(c.name) + (method == CostingFifo ? " (first-in first-out)" : " (moving average)"));
            // The name's first 20 characters plus F or M name the set, so the two methods of a
            // case write to different sets.
            const Set s = makeSet(QString::fromUtf8(c.name).left(20) + (method == CostingFifo ? u'F' : u'M'), method);
            books(s, [&](Database& db) { c.books(db, method); });
            QStringList materials;
            // Material rows are told apart from subtotal rows by a non-empty column 2, which
            // subtotals leave blank. Each material row is reduced to code|price|quantity|amount.
            for (const Row& r : read(s, [&](Database& db) { return InOutTotalsReport::rows(db, period, c.kind, method); }))
                if (!r[2].toString().isEmpty())
                    materials << r[0].toString() + u'|' + figure(r[4]) + u'|' + figure(r[5]) + u'|' + figure(r[6]);
            EXPECT_EQ(materials, method == CostingFifo ? c.fifo : c.average);
        }
}

TEST_F(CrossSetReportsTest, DetailPricesRowsByWhatIsLeftReceivedOrIssued)
{
    const Set s = makeSet(QStringLiteral("移动"), CostingMovingAverage);
    books(s, [&](Database& db) {
        // A opens with 10 for 50 and is priced by what is left: 50 / 10 = 5.
        opening(db, A, 10, 50, 5);
        receipt(db, B, QStringLiteral("2026-11-11"), 5, 60);
        issue(db, B, QStringLiteral("2026-11-12"), 5, 50);
        // With JJFS at 0, B's row shows the price 12, from the 60 received for 5, and not a
        // planned price.
        db.exec(QStringLiteral("UPDATE CLJBXXB SET JJFS = 0 WHERE CLBH = ?"), {B});
        adjustment(db, D, QStringLiteral("2026-11-13"), 3); // no quantity anywhere: no row
    });
    const QStringList rows = lines(
        read(s, [&](Database& db) { return BalanceDetailReport::rows(db, period, CostingMovingAverage, {}, {}); }), 4);
    // After the price come quantity and amount pairs: the first four are opening, receipts, issues
    // and closing. Subtotal rows show a price of 0 and a blank specification and unit.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|5|10|50|0|0|0|0|10|50|0|0"),
                                 QStringLiteral("1001002|水泥|Φ12|吨|12|0|0|5|60|5|50|0|0|0|0"),
                                 QStringLiteral("1001|钢材 小计| | |0|10|50|5|60|5|50|10|50|0|0"),
                                 QStringLiteral("1|建材 合计| | |0|10|50|5|60|5|50|10|50|0|0")}));
    // A category chosen keeps only the materials under it.
    EXPECT_TRUE(read(s, [&](Database& db) {
                    // Both materials sit under 1, so filtering on 2 leaves nothing.
                    return BalanceDetailReport::rows(db, period, CostingMovingAverage, QStringLiteral("2"), {});
                }).empty());
    EXPECT_EQ(read(s, [&](Database& db) {
                  // Top level 1 with second level 1001 keeps both materials plus the 小计 and 合计
                  // rows: four rows.
                  return BalanceDetailReport::rows(db, period, CostingMovingAverage, QStringLiteral("1"),
                                                   QStringLiteral("1001"));
              }).size(),
              4u);
    EXPECT_EQ(lines(read(s, [&](Database& db) {
                        // Top level 1 alone gives the same rows as no filter at all.
                        return BalanceDetailReport::rows(db, period, CostingMovingAverage, QStringLiteral("1"), {});
                    }),
                    4),
              rows);
    EXPECT_TRUE(read(s, [&](Database& db) {
                    // No material lies under 1002.
                    return BalanceDetailReport::rows(db, period, CostingMovingAverage, QStringLiteral("1"),
                                                     QStringLiteral("1002"));
                }).empty());
}

// Top-level categories "1" and "10", second-level "1001" and "10010": a category holds what the
// parent links put under it, under both methods.
TEST_F(CrossSetReportsTest, DetailCategoriesFollowTheParentLinksNotTheCodeText)
{
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        const Set s = makeSet(method == CostingFifo ? QStringLiteral("先进") : QStringLiteral("移动"), method);
        books(s, [&](Database& db) {
            // Adds top level 10 with second level 10010 beside the fixture's 1 and 1001. The new
            // material 10010001 begins with the text 1001, but its parent links lead to 10.
            db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                                   "('10', '0', '油料', NULL, NULL, 0, 0, 0), ('10010', '10', '柴油', NULL, NULL, 0, 0, 0), "
                                   "('10010001', '10010', '0号柴油', 'Φ12', '升', 1, 0, 0)"));
            receipt(db, A, QStringLiteral("2026-11-11"), 2, 20);
            receipt(db, QStringLiteral("10010001"), QStringLiteral("2026-11-11"), 3, 18);
        });
        const auto materials = [&](const QString& level1, const QString& level2) {
            QStringList out;
            for (const Row& r : read(s, [&](Database& db) {
                     return BalanceDetailReport::rows(db, period, method, level1, level2);
                 }))
                if (r[0].toString() == A || r[0].toString() == QStringLiteral("10010001"))
                    out << r[0].toString();
            return out;
        };
        // Matching the leading text 1 would also take 10010001.
        EXPECT_EQ(materials(QStringLiteral("1"), {}), QStringList{A}) << method;
        // Matching the leading text 10 would also take A's code 1001001.
        EXPECT_EQ(materials(QStringLiteral("10"), {}), QStringList{"10010001"}) << method;
        // 1001 is also the leading text of 10010001.
        EXPECT_EQ(materials(QStringLiteral("1"), QStringLiteral("1001")), QStringList{A}) << method;
        EXPECT_EQ(materials(QStringLiteral("10"), QStringLiteral("10010")), QStringList{"10010001"}) << method;
    }
}

TEST_F(CrossSetReportsTest, FifoDetailReportsEveryPriceItCarriesAndClosesWithAmountsLeftAtNoQuantity)
{
    const Set s = makeSet(QStringLiteral("先进"), CostingFifo);
    books(s, [&](Database& db) {
        // An opening with no quantity and an amount of 5 at price 10. It shares the price-10 row
        // with the receipt, whose 10 for 100 makes the closing 10|105.
        opening(db, A, 0, 5, 10);
        receipt(db, A, QStringLiteral("2026-11-11"), 10, 100);
        opening(db, D, 3, 21, 7); // price 7 is on no receipt line and in no month-end stock
    });
    const QStringList rows =
        lines(read(s, [&](Database& db) { return BalanceDetailReport::rows(db, period, CostingFifo, {}, {}); }), 4);
    // The 5 opened without a quantity is in the closing, as it is in the books.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|10|0|5|10|100|0|0|10|105|0|0"),
                                 QStringLiteral("2001|扣件|Φ12|吨|7|3|21|0|0|0|0|3|21|0|0"),
                                 QStringLiteral("1001|钢材 小计| | |0|0|5|10|100|0|0|10|105|0|0"),
                                 QStringLiteral("2|其他 小计| | |0|3|21|0|0|0|0|3|21|0|0"),
                                 QStringLiteral("1|建材 合计| | |0|0|5|10|100|0|0|10|105|0|0")}));
}

// Over sets the period's receipts, returns to suppliers and returns from units are the posted
// ones: lines left unposted in the period count in no column, and a price only they carry gives
// no row. The set's own detail counts them in its period columns.
TEST_F(CrossSetReportsTest, FifoDetailLeavesThePeriodsUnpostedLinesOut)
{
    const Set s = makeSet(QStringLiteral("先进"), CostingFifo);
    books(s, [&](Database& db) {
        receipt(db, A, QStringLiteral("2026-11-11"), 10, 100);
        receipt(db, A, QStringLiteral("2026-11-12"), 2, 20, false);  // the posted line's price
        receipt(db, A, QStringLiteral("2026-11-13"), 1, 12, false);  // a price of its own
        supplierReturn(db, A, QStringLiteral("2026-11-14"), 1, 10, {}, false);
        // Written without .posted, unlike the other unit returns in this file. It counts in no
        // column.
        LedgerRows(db).unitReturn({.material = A, .qty = 1, .amount = 10, .price = 10, .date = QStringLiteral("2026-11-15")});
    });
    const QStringList rows =
        lines(read(s, [&](Database& db) { return BalanceDetailReport::rows(db, period, CostingFifo, {}, {}); }), 4);
    // Only the posted receipt of 10 for 100 shows, in the receipt and closing columns, and no row
    // appears at price 12.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1001001|螺纹钢|Φ12|吨|10|0|0|10|100|0|0|10|100|0|0"),
                                 QStringLiteral("1001|钢材 小计| | |0|0|0|10|100|0|0|10|100|0|0"),
                                 QStringLiteral("1|建材 合计| | |0|0|0|10|100|0|0|10|100|0|0")}));
}

// The detail and the summary of the same sets open with the same stock: the opening layers and
// the planned-price materials (by cost layers at the figures their lines carry) are in both.
TEST_F(CrossSetReportsTest, FifoDetailOpensWithTheSummarysOpeningOverTwoSets)
{
    const Set first = makeSet(QStringLiteral("甲账套"), CostingFifo);
    const Set second = makeSet(QStringLiteral("乙账套"), CostingFifo);
    books(first, [&](Database& db) {
        const qint64 layer = opening(db, A, 15, 240, 16); // a layer price no receipt carries
        receipt(db, A, QStringLiteral("2026-11-01"), 5, 120);
        receipt(db, B, QStringLiteral("2026-11-02"), 5, 62); // planned at 10, a layer of 62
        const qint64 out = issue(db, A, QStringLiteral("2026-11-03"), 3, 48);
        take(db, out, A, 0, layer, 3);
        // A count loss of 1 at 16, the opening layer's price, which takes 16 off the amount.
        db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) VALUES (?, '2026-11-06', 16, -1, -16)"), {A});
        adjustment(db, A, QStringLiteral("2026-11-07"), 4); // joins the lowest price of the opening
    });
    books(second, [&](Database& db) {
        const qint64 in = receipt(db, A, QStringLiteral("2026-11-01"), 4, 48);
        const qint64 planned = receipt(db, B, QStringLiteral("2026-11-02"), 2, 26);
        const qint64 out = issue(db, B, QStringLiteral("2026-11-03"), 1, 10);
        take(db, out, B, planned, 0, 1);
        const qint64 used = issue(db, A, QStringLiteral("2026-11-04"), 1, 12);
        take(db, used, A, in, 0, 1);
        receipt(db, A, QStringLiteral("2026-11-12"), 1, 11); // in the period: no opening
    });
    const ReportPeriod p = period;
    // The entry numbers 1 and 2 come back as ZT in the master queries below.
    ASSERT_TRUE(CrossSetRun::run(*session, {entry(first, 1), entry(second, 2)}, BalanceSummaryReport::target(),
                                 [p](VisitedSet& v) { return BalanceSummaryReport::rows(*v.db, p, v.method); })
                    .done());
    const QStringList summary = master(QStringLiteral("SELECT ZT, SYSL, SYJE FROM JXCHZ_TEMP WHERE CLBH = '1001' "
                                                      "ORDER BY ZT"),
                                       1);
    // 15 + 5 + 5 - 3 - 1 and 240 + 120 + 62 - 48 - 16 + 4; 4 + 2 - 1 - 1 and 48 + 26 - 13 - 12.
    EXPECT_EQ(summary, (QStringList{QStringLiteral("1|21|362"), QStringLiteral("2|4|49")}));
    // Per price for the first set: the layer at 16 keeps 15 - 3 - 1 = 11 and 240 - 48 - 16 + 4 =
    // 180. The receipt's row is at 120 / 5 = 24, and B's layer is at 62 / 5 = 12.4, not its
    // planned 10.
    ASSERT_TRUE(CrossSetRun::run(*session, {entry(first, 1), entry(second, 2)}, BalanceDetailReport::target(),
                                 [p](VisitedSet& v) { return BalanceDetailReport::rows(*v.db, p, v.method, {}, {}); })
                    .done());
    // Summed over both materials, the detail's openings for each set must equal the summary's 1001
    // row.
    EXPECT_EQ(master(QStringLiteral("SELECT ZT, SUM(SYSL), SUM(SYJE) FROM CRZ_TEMP WHERE CLBH IN ('1001001', '1001002') "
                                    "GROUP BY ZT ORDER BY ZT"),
                     1),
              summary);
    // Per price: the opening layer and each receipt price have rows of their own.
    EXPECT_EQ(master(QStringLiteral("SELECT CLBH, DJ, SYSL, SYJE FROM CRZ_TEMP WHERE ZT = 1 AND CLBH IN ('1001001', "
                                    "'1001002') ORDER BY CLBH, DJ"),
                     1),
              (QStringList{QStringLiteral("1001001|16|11|180"), QStringLiteral("1001001|24|5|120"),
                           QStringLiteral("1001002|12.4|5|62")}));
}

// Eleven top-level categories: the gathered rows reach the workbook block by block, category 10
// after category 9 and not inside category 1.
TEST_F(CrossSetReportsTest, WorkbookRowsFollowTheCodeTreeWithTenOrMoreTopLevelCategories)
{
    const Set s = makeSet(QStringLiteral("甲账套"), CostingFifo);
    books(s, [&](Database& db) {
        // Clears the material file so that the eleven categories built below are the whole tree.
        db.exec(QStringLiteral("DELETE FROM CLJBXXB"));
        for (int t = 1; t <= 11; ++t) {
            const QString top = QString::number(t);
            // Each t gets top level t under 0, group t001 under t and material t001001 under the
            // group, and the material gets one receipt in the period.
            db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ, JJFS) VALUES (?, '0', ?, 0, 0), "
                                   "(?, ?, ?, 0, 0), (?, ?, ?, 1, 0)"),
                    {top, QStringLiteral("类") + top, top + "001", top, QStringLiteral("组") + top, top + "001001",
                     top + "001", QStringLiteral("料") + top});
            receipt(db, top + "001001", QStringLiteral("2026-11-12"), 1, 10);
        }
    });
    const ReportPeriod p = period;
    // Runs the stored SQL of a report kind on the root connection and collects column 1 of its
    // rows.
    const auto names = [&](int kind) {
        QStringList out;
        for (const Row& r : session->RootConnection.rows(QString::fromUtf8(ReportKinds::find(kind)->sql)))
            out << r[1].toString();
        return out;
    };
    // The expected order has blocks 1 through 11 in numeric order, so 10 and 11 come after 9.
    const auto tree = [](const std::function<QStringList(const QString&)>& block) {
        QStringList out;
        for (int t = 1; t <= 11; ++t)
            out << block(QString::number(t));
        return out;
    };
    ASSERT_TRUE(CrossSetRun::run(*session, {entry(s, 1)}, BalanceSummaryReport::target(),
                                 [p](VisitedSet& v) { return BalanceSummaryReport::rows(*v.db, p, v.method); })
                    .done());
    // After the summary run, kind 25 lists each top level's 合计 row and then its group.
    EXPECT_EQ(names(25), tree([](const QString& t) { return QStringList{"类" + t + " 合计", "组" + t}; }));
    ASSERT_TRUE(CrossSetRun::run(*session, {entry(s, 1)}, BalanceDetailReport::target(),
                                 [p](VisitedSet& v) { return BalanceDetailReport::rows(*v.db, p, v.method, {}, {}); })
                    .done());
    // After the detail run, kind 22 adds each material below its group's 小计 row.
    EXPECT_EQ(names(22),
              tree([](const QString& t) { return QStringList{"类" + t + " 合计", "组" + t + " 小计", "料" + t}; }));
}

} // namespace
} // namespace morvane::test
