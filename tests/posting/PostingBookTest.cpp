#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "inventory/MonthEndBook.h"
#include "inventory/RollbackBook.h"
#include "inventory/StockCountBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"

#include "common/CostingMethod.h"

#include <algorithm>

using namespace morvane;
using namespace morvane::test;

class PostingBookTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        material(kA, QStringLiteral("螺纹钢"));
        material(kP, QStringLiteral("水泥"), true, 11.5);
    }
    PostingBook book() { return PostingBook(*session); }
    qint64 receiptLine(qint64 xtbh, const QString& code, double qty, double amount, qint64 ckid = 0)
    {
        return rows().receipt({.material = code, .qty = qty, .amount = amount, .date = "2026-12-05", .systemNumber = xtbh,
                               .pairedIssue = ckid != 0 ? std::optional<qint64>(ckid) : std::nullopt});
    }
    qint64 returnLine(qint64 xtbh, const QString& code, double qty, double amount, const QString& kind = "采购退货")
    {
        return rows().supplierReturn(
            {.material = code, .qty = qty, .amount = amount, .date = "2026-12-06", .systemNumber = xtbh, .kind = kind});
    }
    qint64 issue(qint64 xtbh, const QString& code, double qty, double amount = 0)
    {
        return rows().issue({.material = code, .qty = qty, .amount = amount, .date = "2026-12-07", .systemNumber = xtbh});
    }
    qint64 unitReturn(qint64 xtbh, const QString& code, double qty, double amount)
    {
        return rows().unitReturn({.material = code, .qty = qty, .amount = amount, .date = "2026-12-08", .systemNumber = xtbh});
    }
    qint64 posted(const QString& table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE JZBZ <> 0").arg(table)).toLongLong(); }
};

TEST_F(PostingBookTest, ReceiptsEnterStockOnceAtTheirValue)
{
    receiptLine(1, kA, 10, 25);
    receiptLine(1, kA, 5, 12.5); // the row the first line made takes the second
    receiptLine(1, kP, 10, 120); // at the planned price: 115, not 120
    receiptLine(2, kA, 1, 9, 77); // a direct in-out receipt never posts here

    const PostingOutcome first = book().postReceipts({1, 1, 2});
    ASSERT_TRUE(first.done()) << first.message.toStdString();
    EXPECT_EQ(first.detail.vouchersPosted, 1);
    EXPECT_EQ(first.detail.linesPosted, 3);
    EXPECT_EQ(kc(kA), std::make_pair(15.0, 37.5));
    EXPECT_EQ(kc(kP), std::make_pair(10.0, 115.0));
    EXPECT_EQ(posted(QStringLiteral("RKD")), 3);

    // Posted meanwhile in another window: nothing moves twice.
    const PostingOutcome again = book().postReceipts({1});
    EXPECT_EQ(again.detail.vouchersPosted, 0);
    EXPECT_EQ(kc(kA), std::make_pair(15.0, 37.5));
    EXPECT_TRUE(book().unpostedReceipts(QStringLiteral("采购入库")).detail.empty());
}

TEST_F(PostingBookTest, ReturnsNeverTakeStockBelowZero)
{
    stock(kA, 10, 25);
    stock(kP, 10, 115);
    returnLine(1, kA, 6, 15);
    returnLine(1, kA, 6, 15); // 10 - 12 < 0
    returnLine(2, kP, 4, 48);  // at the planned price: 46
    returnLine(3, kA, 10, 25, QStringLiteral("调拨退货"));

    for (const auto& [vouchers, every] : {std::pair{std::vector<qint64>{1}, false}, std::pair{std::vector<qint64>{2}, true}}) {
        const PostingOutcome refused = book().postReturns(vouchers, every);
        EXPECT_TRUE(refused.wasRefused());
        EXPECT_EQ(refused.message, PostingBook::negativeStockMessage());
    }
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 25.0));
    EXPECT_EQ(posted(QStringLiteral("THD")), 0);

    ASSERT_TRUE(book().postReturns({2}, false).done());
    EXPECT_EQ(kc(kP), std::make_pair(6.0, 69.0));
    ASSERT_TRUE(book().postReturns({3}, false).done()); // to exactly zero passes
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));

    // A material without a stock row has nothing to return.
    material(QStringLiteral("B1"));
    returnLine(4, QStringLiteral("B1"), 1, 1);
    EXPECT_TRUE(book().postReturns({4}, false).wasRefused());
}

TEST_F(PostingBookTest, MovingAverageIssuesTakeTheirAmountAndTheLastTakesAllThatIsLeft)
{
    stock(kA, 10, 100);
    issue(1, kA, 4, 40);
    const qint64 last = issue(2, kA, 6, 59.99); // the average rounded: the cent left goes with it
    issue(3, kA, 1, 10);                        // nothing left for this one
    issue(4, kP, 1, 11.5);                      // no stock row at all

    const PostingOutcome out = book().postIssues({1, 2, 3, 4});
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.vouchersPosted, 2);
    EXPECT_EQ(out.detail.refused, (std::vector<qint64>{3, 4}));
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(lineAmount(last), 60);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JZBZ FROM LLD WHERE XTBH = 3")).toInt(), 0);
}

TEST_F(PostingBookTest, FirstInFirstOutIssuesLowerStockByTheLayersTheyTake)
{
    useSet(CostingFifo);
    material(kA, QStringLiteral("螺纹钢"));
    opening(kA, 10, 100);                  // 10 at 10
    receipt(kA, 10, 120, true, "2026-12-02", 5); // 10 at 12
    stock(kA, 20, 220);
    const qint64 first = issue(1, kA, 6);
    const qint64 second = issue(2, kA, 8);
    ASSERT_TRUE(book().postIssues({1, 2}).done());
    EXPECT_DOUBLE_EQ(lineAmount(first), 60);
    EXPECT_DOUBLE_EQ(lineAmount(second), 4 * 10 + 4 * 12);
    EXPECT_EQ(kc(kA), std::make_pair(6.0, 72.0));

}

TEST_F(PostingBookTest, FirstInFirstOutPostingLeavesOnlyTheVoucherItsLayersCannotCover)
{
    useSet(CostingFifo);
    material(kA, QStringLiteral("螺纹钢"));
    material(QStringLiteral("B1"), QStringLiteral("圆钢"));
    receipt(kA, 10, 120, true, "2026-12-02", 5);                 // 10 at 12
    receipt(QStringLiteral("B1"), 4, 20, true, "2026-12-02", 6); // 4 at 5
    // Stock says 100, the layers hold 10: KC alone would let every voucher through.
    stock(kA, 100, 1200);
    stock(QStringLiteral("B1"), 4, 20);
    issue(1, kA, 3);
    // The short voucher's first line is covered and takes from a layer before its second fails.
    const qint64 shortFirst = rows().issue({.material = QStringLiteral("B1"), .qty = 2, .systemNumber = 2, .voucherNumber = "LL-2"});
    rows().issue({.material = kA, .qty = 50, .systemNumber = 2, .voucherNumber = "LL-2"});
    issue(3, kA, 2);

    const PostingOutcome out = book().postIssues({1, 2, 3});
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.vouchersPosted, 2);
    EXPECT_EQ(out.detail.refused, std::vector<qint64>{2});
    EXPECT_EQ(out.detail.layersShort, std::vector<qint64>{2});
    EXPECT_EQ(out.detail.layersMessage, PostingBook::layersShortMessage(kA, QStringLiteral("螺纹钢"), QStringLiteral("LL-2")));
    // Vouchers 1 and 3 took 5 at 12; voucher 2 wrote nothing, not even its covered line's takes.
    EXPECT_EQ(kc(kA), std::make_pair(95.0, 1140.0));
    EXPECT_EQ(kc(QStringLiteral("B1")), std::make_pair(4.0, 20.0));
    EXPECT_TRUE(takes(shortFirst).isEmpty());
    EXPECT_DOUBLE_EQ(lineAmount(shortFirst), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE XTBH = 2 AND JZBZ <> 0")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT sum(SJJE) FROM LLD WHERE XTBH IN (1, 3)")).toDouble(), 60);

    // Posted again once the layers are there, it draws them as if nothing had happened.
    receipt(kA, 50, 500, true, "2026-12-03", 7);
    const PostingOutcome again = book().postIssues({2});
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.detail.refused.empty());
    EXPECT_EQ(takes(shortFirst), QStringList{QStringLiteral("R2:2/2=10")});
    EXPECT_EQ(kc(QStringLiteral("B1")), std::make_pair(2.0, 10.0));
}

TEST_F(PostingBookTest, UnitReturnsComeBackIntoStockAndUnderFifoAsNewLayers)
{
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        useSet(method);
        material(kA, QStringLiteral("螺纹钢"));
        stock(kA, 2, 20);
        unitReturn(1, kA, 1, 10);
        unitReturn(1, kA, 2, 20);
        const qint64 receiptsBefore = count(QStringLiteral("RKD"));
        ASSERT_TRUE(book().postUnitReturns({1, 1}).done());
        EXPECT_EQ(kc(kA), std::make_pair(5.0, 50.0));
        EXPECT_EQ(posted(QStringLiteral("TKD")), 2);
        const auto layers = db().rows(QStringLiteral("SELECT SJSL, SJJE, CZRQ, JZBZ, XTBH FROM RKD ORDER BY ID"));
        if (method == CostingFifo) {
            ASSERT_EQ(layers.size(), 2u);
            EXPECT_EQ(layers[1].at(2).toString(), QStringLiteral("2026-12-14")); // the posting day
            EXPECT_EQ(layers[1].at(3).toInt(), 1);
            EXPECT_TRUE(layers[1].at(4).isNull());
        } else {
            EXPECT_EQ(count(QStringLiteral("RKD")), receiptsBefore);
        }
    }
}

TEST_F(PostingBookTest, DeletingALineTakesOnlyUnpostedOnesAndRepairsTheFlags)
{
    const qint64 posted = receiptLine(1, kA, 1, 1);
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {posted});
    const qint64 open = receiptLine(2, kA, 1, 1);
    // Reversed lines: one lost its counter line, one keeps it, one is a settled provisional line.
    const qint64 orphan = receiptLine(3, kA, 2, 2);
    const qint64 kept = receiptLine(4, kA, 2, 2);
    const qint64 settled = receiptLine(5, kA, 2, 2);
    db().exec(QStringLiteral("UPDATE RKD SET CZBZ = 1 WHERE ID IN (?, ?, ?)"), {orphan, kept, settled});
    db().exec(QStringLiteral("UPDATE RKD SET ZJBZ = 1 WHERE ID = ?"), {settled});
    rows().receipt({.material = kA, .qty = -2, .systemNumber = 9, .voucherNumber = "4冲帐", .posted = true, .reversed = true});

    EXPECT_EQ(book().deleteReceiptLine(posted).message, PostingBook::postedLineMessage());
    ASSERT_TRUE(book().deleteReceiptLine(open).done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE ID IN (?, ?)"), {posted, open}).toInt(), 1);
    auto reversed = [&](qint64 id) { return db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {id}).toInt(); };
    EXPECT_EQ(reversed(orphan), 0);
    EXPECT_EQ(reversed(kept), 1);
    EXPECT_EQ(reversed(settled), 1);

    // A receipt line no return points to any more is not returned.
    db().exec(QStringLiteral("UPDATE RKD SET THBZ = 1 WHERE ID = ?"), {kept});
    const qint64 back = returnLine(7, kA, 1, 1);
    db().exec(QStringLiteral("UPDATE THD SET RKID = ? WHERE ID = ?"), {kept, back});
    ASSERT_TRUE(book().deleteReturnLine(back).done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT THBZ FROM RKD WHERE ID = ?"), {kept}).toInt(), 0);
}

TEST_F(PostingBookTest, StockValueFollowsTheMovementsAfterEveryStep)
{
    // opening + receipts - returns - issues + unit returns = stock value, at every step.
    opening(kA, 10, 100);
    stock(kA, 10, 100);
    double expected = 100;
    auto value = [&] { return kc(kA).second; };
    receiptLine(1, kA, 3, 37.35);
    ASSERT_TRUE(book().postReceipts({1}).done());
    expected += 37.35;
    EXPECT_NEAR(value(), expected, 1e-9);
    returnLine(2, kA, 1, 12.45);
    ASSERT_TRUE(book().postReturns({2}, false).done());
    expected -= 12.45;
    EXPECT_NEAR(value(), expected, 1e-9);
    const qint64 out = issue(3, kA, 7, 77.77);
    ASSERT_TRUE(book().postIssues({3}).done());
    expected -= lineAmount(out);
    EXPECT_NEAR(value(), expected, 1e-9);
    unitReturn(4, kA, 2, 22.2);
    ASSERT_TRUE(book().postUnitReturns({4}).done());
    expected += 22.2;
    EXPECT_NEAR(value(), expected, 1e-9);
    const qint64 rest = issue(5, kA, 7, 1);
    ASSERT_TRUE(book().postIssues({5}).done());
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    EXPECT_NEAR(lineAmount(rest), expected, 1e-9); // the last issue carried every cent left
}

TEST_F(PostingBookTest, NullFlagsCountAsNoWhereverAVoucherIsListedPostedOrReversed)
{
    // Rows written by hand or by an older copy may hold NULL where the program writes 0.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '东方建材')"));
    db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U1', '一队')"));
    receiptLine(1, kA, 10, 25);
    returnLine(2, kA, 2, 5);
    issue(3, kA, 3, 7.5);
    unitReturn(4, kA, 1, 2.5);
    for (const char* table : {"RKD", "THD", "LLD", "TKD"})
        db().exec(QStringLiteral("UPDATE %1 SET JZBZ = NULL").arg(QLatin1String(table)));
    db().exec(QStringLiteral("UPDATE RKD SET GYSBH = 'G1', CKID = NULL, CZBZ = NULL, THBZ = NULL, ZJBZ = NULL"));
    db().exec(QStringLiteral("UPDATE THD SET GYSBH = 'G1'"));
    db().exec(QStringLiteral("UPDATE LLD SET LLDWBH = 'U1', ZJZC = NULL, CZBZ = NULL, THBZ = NULL"));
    db().exec(QStringLiteral("UPDATE TKD SET LLDWBH = 'U1'"));

    EXPECT_EQ(book().unpostedReceipts(QStringLiteral("采购入库")).detail.size(), 1u);
    EXPECT_EQ(book().unpostedReturns(QStringLiteral("采购退货")).detail.size(), 1u);
    EXPECT_EQ(book().unpostedIssues(QStringLiteral("1")).detail.size(), 1u);
    EXPECT_EQ(book().unpostedUnitReturns(QStringLiteral("1")).detail.size(), 1u);

    EXPECT_EQ(book().postReceipts({1}).detail.linesPosted, 1);
    EXPECT_EQ(book().postReturns({2}, true).detail.linesPosted, 1);
    EXPECT_EQ(book().postIssues({3}).detail.linesPosted, 1);
    EXPECT_EQ(book().postUnitReturns({4}).detail.linesPosted, 1);
    EXPECT_EQ(kc(kA), std::make_pair(10.0 - 2 - 3 + 1, 25 - 5 - 7.5 + 2.5));
    for (const char* table : {"RKD", "THD", "LLD", "TKD"})
        EXPECT_EQ(posted(QLatin1String(table)), 1) << table;

    // Posted now, the receipt and the issue are offered for reversal: NULL is neither reversed
    // nor returned, nor a direct in-out half.
    CorrectionBook corrections(*session);
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    EXPECT_EQ(corrections.reversibleReceipts(QStringLiteral("采购入库")).detail.size(), 1u);
    EXPECT_EQ(corrections.postedReceiptsBetween(QStringLiteral("采购入库"), from, to).detail.size(), 1u);
    EXPECT_EQ(corrections.unreversedReceiptLines(1).detail.size(), 1u);
    EXPECT_EQ(corrections.postedIssuesBetween(QStringLiteral("1"), from, to).detail.size(), 1u);
    EXPECT_EQ(corrections.reversibleIssueLines(3).detail.size(), 1u);
}

TEST_F(PostingBookTest, EachLineListReadsItsTablesFigures)
{
    db().exec(QStringLiteral("UPDATE CLJBXXB SET CLMC = ' 水泥 ', HSDW = '袋' WHERE CLBH = ?"), {kP});
    const qint64 receipt = receiptLine(1, kP, 4, 50);
    db().exec(QStringLiteral("UPDATE RKD SET YFJE = 20, CZZM = '合格' WHERE ID = ?"), {receipt});
    const qint64 back = returnLine(2, kP, 1.5, 18);
    db().exec(QStringLiteral("UPDATE THD SET RKID = ?, THDJ = 12 WHERE ID = ?"), {receipt, back});
    returnLine(9, kP, 1, 12); // an earlier return of the same line, another voucher
    db().exec(QStringLiteral("UPDATE THD SET RKID = ? WHERE XTBH = 9"), {receipt});
    const qint64 out = issue(3, kP, 2, 23);
    db().exec(QStringLiteral("UPDATE LLD SET HSBZ = 1, SJDJ = 11.5 WHERE ID = ?"), {out});
    unitReturn(4, kP, 3, 10);

    const auto receipts = book().receiptLines(1).detail;
    ASSERT_EQ(receipts.size(), 1u);
    const MaterialLine& r = receipts[0].material;
    EXPECT_EQ(receipts[0].id, receipt);
    EXPECT_EQ(r.code, kP);
    EXPECT_EQ(r.name, QStringLiteral(" 水泥 ")); // as the catalogue holds it
    EXPECT_EQ(r.specification, QStringLiteral("Φ12"));
    EXPECT_EQ(r.unit, QStringLiteral("吨"));
    EXPECT_TRUE(r.plannedPricing);
    EXPECT_DOUBLE_EQ(r.plannedPrice, 11.5);
    EXPECT_DOUBLE_EQ(r.price, 12.5);
    EXPECT_DOUBLE_EQ(r.qty, 4);
    EXPECT_DOUBLE_EQ(r.amount, 50);
    EXPECT_DOUBLE_EQ(r.paid, 20);
    EXPECT_EQ(r.remark, QStringLiteral("合格"));

    const auto returns = book().returnLines(2).detail;
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_DOUBLE_EQ(returns[0].material.qty, 1.5);
    EXPECT_DOUBLE_EQ(returns[0].material.amount, 18);
    EXPECT_DOUBLE_EQ(returns[0].receiptPrice, 12.5);
    EXPECT_DOUBLE_EQ(returns[0].receiptQty, 4);
    EXPECT_DOUBLE_EQ(returns[0].receiptAmount, 50);
    EXPECT_DOUBLE_EQ(returns[0].returnedSoFar, 2.5); // both vouchers' returns of the line

    // The issue side shows names without their blanks, an issue in the conversion unit that unit,
    // and a return from a unit the price its amount and quantity give.
    const auto issues = book().issueLines(3).detail;
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].material.name, QStringLiteral("水泥"));
    EXPECT_EQ(issues[0].material.unit, QStringLiteral("袋"));
    EXPECT_DOUBLE_EQ(issues[0].material.price, 11.5);
    EXPECT_DOUBLE_EQ(issues[0].material.amount, 23);
    const auto unitReturns = book().unitReturnLines(4).detail;
    ASSERT_EQ(unitReturns.size(), 1u);
    EXPECT_EQ(unitReturns[0].material.name, QStringLiteral("水泥"));
    EXPECT_EQ(unitReturns[0].material.unit, QStringLiteral("吨"));
    EXPECT_DOUBLE_EQ(unitReturns[0].material.price, 10.0 / 3);
}

TEST_F(PostingBookTest, EveryPostedLineStoresTheValueItMovedSoStockIsTheSumOfItsLines)
{
    // A return to the supplier that empties the stock keeps the amount it was saved with; the
    // value the stock held beyond it is a count row of value alone on the return's date.
    stock(kA, 5, 45);
    const qint64 back = returnLine(1, kA, 5, 50);
    ASSERT_TRUE(book().postReturns({1}, false).done());
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT THJE FROM THD WHERE ID = ?"), {back}).toDouble(), 50);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT RQ, PDSL, PDJE FROM PYK")),
              (std::vector<Row>{{QStringLiteral("2026-12-06"), 0.0, 5.0}}));

    // A return that leaves stock keeps its amount; an amount with more decimals than the money
    // pattern is rounded once, and the line keeps what stock moved.
    stock(kA, 10, 100);
    const qint64 part = returnLine(2, kA, 3, 31.116);
    const qint64 fromUnit = unitReturn(3, kA, 1, 9.994);
    ASSERT_TRUE(book().postReturns({2}, true).done());
    ASSERT_TRUE(book().postUnitReturns({3}).done());
    EXPECT_EQ(kc(kA), std::make_pair(8.0, 78.87));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT THJE FROM THD WHERE ID = ?"), {part}).toDouble(), 31.12);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT THJE FROM TKD WHERE ID = ?"), {fromUnit}).toDouble(), 9.99);
}

// Each line the command posts is flagged with the amount its move answered, whatever order the
// lines are written back in: rounded once, and its own when it empties the stock, the value left
// beyond it going to a count row. A line of a voucher not listed, and the receipt half of a
// direct in-out pair, stay as they were.
TEST_F(PostingBookTest, EveryPostedReceiptLineKeepsTheValueItMovedAndNoOtherLineChanges)
{
    const QString kB = QStringLiteral("B1");
    material(kB, QStringLiteral("砂石"));
    stock(kB, 2, 21);
    const qint64 b1 = receiptLine(1, kB, 1, 10.005);
    const qint64 a1 = receiptLine(1, kA, 2, 5);
    const qint64 paired = receiptLine(1, kA, 4, 9, 77);
    const qint64 a2 = receiptLine(2, kA, 3, 7.123);
    const qint64 b2 = receiptLine(2, kB, -3, -30); // 3 at 31.01 before it
    const qint64 a3 = receiptLine(3, kA, 1, 1);

    const PostingOutcome out = book().postReceipts({1, 2});
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.vouchersPosted, 2);
    EXPECT_EQ(out.detail.linesPosted, 4);
    EXPECT_EQ(kc(kA), std::make_pair(5.0, 12.12));
    EXPECT_EQ(kc(kB), std::make_pair(0.0, 0.0));
    const struct {
        qint64 id;
        int posted;
        double amount;
    } expected[] = {{b1, 1, 10.01}, {a1, 1, 5}, {paired, 0, 9}, {a2, 1, 7.12}, {b2, 1, -30}, {a3, 0, 1}};
    for (const auto& e : expected) {
        const auto r = db().rows(QStringLiteral("SELECT JZBZ, SJJE FROM RKD WHERE ID = ?"), {e.id});
        ASSERT_EQ(r.size(), 1u) << e.id;
        EXPECT_EQ(r[0][0].toInt(), e.posted) << e.id;
        EXPECT_DOUBLE_EQ(r[0][1].toDouble(), e.amount) << e.id;
    }
    EXPECT_EQ(db().rows(QStringLiteral("SELECT CLBH, PDSL, PDJE FROM PYK")), (std::vector<Row>{{kB, 0.0, -1.01}}));
}

TEST_F(PostingBookTest, APlannedPriceMaterialIsValuedAtPlanOnlyUnderMovingAverage)
{
    // Moving average: 5.25 at the planned 11.50 is 60.375, rounded once to 60.38 in stock.
    receiptLine(1, kP, 5.25, 70);
    ASSERT_TRUE(book().postReceipts({1}).done());
    EXPECT_EQ(kc(kP), std::make_pair(5.25, 60.38));

    // First in, first out: the receipt enters stock at the amount its layer carries, 3 at 14.71,
    // and the issue takes that same amount out, its line keeping the sum of its takes.
    useSet(CostingFifo);
    material(kP, QStringLiteral("水泥"), true, 11.5);
    const qint64 in = rows().receipt({.material = kP, .qty = 3, .amount = 44.13, .price = 14.71, .systemNumber = 1});
    ASSERT_TRUE(book().postReceipts({1}).done());
    EXPECT_EQ(kc(kP), std::make_pair(3.0, 44.13));
    const qint64 out = issue(2, kP, 3);
    ASSERT_TRUE(book().postIssues({2}).done());
    EXPECT_EQ(kc(kP), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(lineAmount(out), 44.13);
    EXPECT_EQ(takes(out), QStringList{QStringLiteral("R%1:3/0=44.13").arg(in)});
    // The planned price stays on the lines the window shows.
    const auto shown = book().receiptLines(1).detail;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0].material.plannedPrice, 11.5);
}

TEST_F(PostingBookTest, AReceiptLineASavedReturnPointsAtCannotBeDeleted)
{
    receiptLine(1, kA, 2, 20);
    const qint64 returnedLine = receiptLine(1, kP, 4, 46);
    const qint64 back = rows().supplierReturn({.material = kP, .qty = 1, .amount = 11.5, .receiptLine = returnedLine});
    const Outcome<> refused = book().deleteReceiptLine(returnedLine);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.message, PostingBook::returnedLineMessage(2, kP, QStringLiteral("水泥")));
    EXPECT_EQ(refused.message, QStringLiteral("第2行材料“P1 水泥”已有退货单，不能删除！"));
    EXPECT_EQ(count(QStringLiteral("RKD")), 2);

    // Once the return is gone the line may go too.
    ASSERT_TRUE(book().deleteReturnLine(back).done());
    ASSERT_TRUE(book().deleteReceiptLine(returnedLine).done());
    EXPECT_EQ(count(QStringLiteral("RKD")), 1);
}

// A settlement's counter and settled lines posted again together (after a rollback) move stock
// as the settlement did, once by their difference: the counter alone would have emptied the
// stock on the way and taken the adjustment with it (KC 0.5 / 1.25 instead of 0.88).
TEST_F(PostingBookTest, ASettlementsTwoLinesPostedTogetherMoveOnceByTheirDifference)
{
    const qint64 line = rows().receipt({.material = kA, .qty = 1.5, .amount = 22.07, .price = 14.71, .date = "2026-12-05",
                                        .systemNumber = 1, .kind = "暂估入库", .supplier = "G01", .posted = true});
    stock(kA, 1.5, 21.70); // adjusted by -0.37
    const SettlementInput in{QStringLiteral("2.5"), QStringLiteral("0.5"), QStringLiteral("1.25"), QStringLiteral("0"), {},
                             QString(), QStringLiteral("G01"), QString(), QString()};
    ASSERT_TRUE(CorrectionBook(*session).settleProvisionalLine(line, in).done());
    EXPECT_EQ(kc(kA), std::make_pair(0.5, 0.88));
    const auto settled = db().rows(QStringLiteral("SELECT ID, XTBH, SJJE FROM RKD WHERE ID <> ? ORDER BY ID"), {line});
    ASSERT_EQ(settled.size(), 2u);

    for (const bool counterFirst : {false, true}) {
        db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 0 WHERE ID <> ?"), {line});
        stock(kA, 1.5, 21.70);
        const qint64 a = settled[0][1].toLongLong(), b = settled[1][1].toLongLong();
        ASSERT_TRUE(book().postReceipts(counterFirst ? std::vector<qint64>{b, a} : std::vector<qint64>{a, b}).done());
        EXPECT_EQ(kc(kA), std::make_pair(0.5, 0.88)) << counterFirst;
        EXPECT_EQ(db().rows(QStringLiteral("SELECT ID, XTBH, SJJE FROM RKD WHERE ID <> ? ORDER BY ID"), {line}), settled);
    }
}

// First in, first out: an adjustment of 3.5 has no layer; the issue that empties the stock
// takes it too, and its last take carries it, so the line is still the sum of its takes.
TEST_F(PostingBookTest, FirstInFirstOutTheIssueThatEmptiesTheStockCarriesTheAdjustmentInItsLastTake)
{
    useSet(CostingFifo);
    material(kA, QStringLiteral("螺纹钢"));
    opening(kA, 1, 1);                           // 1 at 1
    receipt(kA, 1, 1.5, true, "2026-12-02", 5); // 1 at 1.5
    stock(kA, 2, 6);                             // 2.5 + 3.5 adjusted
    const qint64 line = issue(1, kA, 2);
    ASSERT_TRUE(book().postIssues({1}).done());
    EXPECT_DOUBLE_EQ(lineAmount(line), 6);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT CKSL, CKJE FROM XJXCSJB WHERE CKID = ? ORDER BY ID"), {line}),
              (std::vector<Row>{{1.0, 1.0}, {1.0, 5.0}}));
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
}

// A negative receipt line (a reversal's counter line, left unposted by a rollback) takes only
// stock that is there, as an issue does: otherwise the posting is refused, naming the counter
// voucher and the material, and writes nothing. Received 3 @ 49.55 and 2 @ 23.99, the 2 reversed and
// its counter line waiting, with some issued first; under first-in first-out the stock it
// leaves is what the layers hold.
TEST_F(PostingBookTest, ANegativeReceiptLineTakesOnlyStockThatIsThere)
{
    struct Case {
        const char* label;
        double issued;      // posted before the counter line
        double receivedToo; // a receipt posted in the same command before it, 0 for none
        bool refused;
        std::pair<double, double> after;
    };
    const Case cases[] = {
        {"all of it issued", 5, 0, true, {}},
        {"a part of it issued", 4, 0, true, {}},
        {"none issued", 0, 0, false, {3, 148.65}},
        {"exactly what it takes left", 3, 0, false, {0, 0}},
        {"a receipt before it in the command brings it in", 5, 2, false, {0, 0}},
    };
    for (CostingMethod method : {CostingMovingAverage, CostingFifo})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (method == CostingFifo ? ", first-in first-out" : ", moving average"));
            useSet(method);
            material(kA, QStringLiteral("螺纹钢"));
            rows().receipt({.material = kA, .qty = 3, .amount = 148.65, .systemNumber = 1, .kind = "甲方供给"});
            const qint64 reversed = rows().receipt({.material = kA, .qty = 2, .amount = 47.98, .systemNumber = 2, .kind = "甲方供给"});
            ASSERT_TRUE(book().postReceipts({1, 2}).done());
            if (c.issued > 0) {
                issue(5, kA, c.issued, session->roundMoney(196.63 / 5 * c.issued));
                ASSERT_EQ(book().postIssues({5}).detail.vouchersPosted, 1);
            }
            // As the reversal and then the rollback leave it.
            db().exec(QStringLiteral("UPDATE RKD SET CZBZ = 1 WHERE ID = ?"), {reversed});
            rows().receipt({.material = kA, .qty = -2, .amount = -47.98, .price = 23.99, .date = "2026-12-12", .systemNumber = 3,
                            .kind = "甲方供给", .voucherNumber = "2冲帐", .reversed = true});
            std::vector<qint64> command{3};
            if (c.receivedToo > 0) {
                receiptLine(4, kA, c.receivedToo, 40);
                command.insert(command.begin(), 4);
            }
            auto receiptLines = [&] { return db().rows(QStringLiteral("SELECT * FROM RKD ORDER BY ID")); };
            const auto linesBefore = receiptLines();
            const auto stockBefore = kc(kA);
            const qint64 takesBefore = count(QStringLiteral("XJXCSJB"));
            const PostingOutcome o = book().postReceipts(command);
            if (c.refused) {
                EXPECT_FALSE(o.done());
                EXPECT_EQ(o.message, PostingBook::receiptStockMessage(QStringLiteral("2冲帐"), kA, QStringLiteral("螺纹钢"),
                                                                      QString::number(5 - c.issued, 'f', 2),
                                                                      QStringLiteral("2.00")));
                EXPECT_EQ(kc(kA), stockBefore);
                EXPECT_TRUE(receiptLines() == linesBefore) << "a refused posting changed the receipt lines";
                EXPECT_EQ(count(QStringLiteral("PYK")), 0);
                EXPECT_EQ(count(QStringLiteral("XJXCSJB")), takesBefore);
                continue;
            }
            ASSERT_TRUE(o.done()) << o.message.toStdString();
            EXPECT_EQ(kc(kA), c.after);
            EXPECT_EQ(posted(QStringLiteral("RKD")), c.receivedToo > 0 ? 4 : 3);
            if (method == CostingFifo && c.after.first > 0) {
                // The layers hold what stock holds: an issue of all of it is covered and empties it.
                issue(6, kA, c.after.first);
                ASSERT_EQ(book().postIssues({6}).detail.vouchersPosted, 1);
                EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
            }
        }
}

// The two ways moving average got there, through the books: the rollback to the close puts
// back the stock of the close, takes away what was counted since and leaves the reversal's
// counter line waiting; posting everything then may not take what is no longer there (it left
// KC at -2 / -23.00 and at -7.75).
TEST_F(PostingBookTest, AfterARollbackAReversalsCounterLineIsCheckedAsItWasTheFirstTime)
{
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> received; // quantity, amount; the last one is reversed
        double issuedBeforeClose;
        const char* countedAfterClose; // empty: no count
        double issuedAfterRollback;    // a transfer issue
        std::pair<double, double> after;
        double receivedAgain; // a receipt saved after the rollback that covers the counter line
    };
    const Case cases[] = {
        {"received, issued, closed, counted up", {{3, 148.65}, {2, 47.98}}, 5, "7.25", 0, {0, 0}, 2},
        {"received in the conversion unit, closed, issued after the rollback", {{9.75, 97.5}}, 0, "", 7.75, {2, 20}, 7.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        useSet(CostingMovingAverage);
        clock.set(kToday, kNow);
        material(kA, QStringLiteral("螺纹钢"));
        std::vector<qint64> lines;
        std::vector<qint64> vouchers;
        for (const auto& [qty, amount] : c.received) {
            vouchers.push_back(qint64(vouchers.size()) + 1);
            lines.push_back(rows().receipt({.material = kA, .qty = qty, .amount = amount, .systemNumber = vouchers.back(),
                                            .kind = "甲方供给", .supplier = "G01"}));
        }
        ASSERT_TRUE(book().postReceipts(vouchers).done());
        if (c.issuedBeforeClose > 0) {
            issue(10, kA, c.issuedBeforeClose, 196.63);
            ASSERT_EQ(book().postIssues({10}).detail.vouchersPosted, 1);
        }
        const MonthEndResult closed = MonthEndBook(*session).close();
        ASSERT_TRUE(closed.done()) << closed.message.toStdString();
        const auto atClose = kc(kA);
        clock.set(kToday.addDays(1), kNow);
        if (*c.countedAfterClose) {
            const CountOutcome counted = StockCountBook(*session).book(
                {{kA, QStringLiteral("螺纹钢"), QString(), QStringLiteral("0.00"), QLatin1String(c.countedAfterClose), QString(), 1}});
            ASSERT_TRUE(counted.done()) << counted.message.toStdString();
        }
        const CorrectionOutcome reversal = CorrectionBook(*session).reverseReceiptLine(lines.back(), kToday.addDays(1));
        ASSERT_TRUE(reversal.done()) << reversal.message.toStdString();
        ASSERT_TRUE(RollbackBook(*session).rollBack().done());
        ASSERT_EQ(kc(kA), atClose);
        if (c.issuedAfterRollback > 0) {
            rows().issue({.material = kA, .qty = c.issuedAfterRollback, .amount = 77.5, .date = "2026-12-15", .systemNumber = 11,
                          .kind = "2"});
            ASSERT_EQ(book().postIssues({11}).detail.vouchersPosted, 1);
        }

        const PostingOutcome o = book().postReceipts({reversal.detail.counterNumber});
        EXPECT_FALSE(o.done());
        EXPECT_TRUE(o.message.startsWith(QStringLiteral("单据“%1冲帐”要冲减材料“A1 螺纹钢”").arg(vouchers.back())))
            << o.message.toStdString();
        EXPECT_EQ(kc(kA), c.after);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COALESCE(JZBZ, 0) FROM RKD WHERE XTBH = ?"), {reversal.detail.counterNumber})
                      .toInt(),
                  0);

        // Received again, the counter line posts with the new receipt listed after it.
        const qint64 again = reversal.detail.counterNumber + 1;
        rows().receipt({.material = kA, .qty = c.receivedAgain, .amount = 10 * c.receivedAgain, .date = "2026-12-16",
                        .systemNumber = again, .kind = "甲方供给", .supplier = "G01"});
        const PostingOutcome both = book().postReceipts({reversal.detail.counterNumber, again});
        ASSERT_TRUE(both.done()) << both.message.toStdString();
        EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    }
}

// Posting all of a kind checks each material on the net of every line the command posts: a
// counter line left unposted by a rollback posts with a receipt saved after it whichever is
// listed first, as long as the stock and what the command brings cover it; otherwise nothing
// is posted and the refusal names the counter voucher, the material, the stock and the
// quantity. Received 3 @ 49.55 and 2 @ 23.99, some issued, the 2 reversed and its counter
// waiting; a new receipt of the material, and one of another material that is never short.
TEST_F(PostingBookTest, ReceiptsPostedTogetherAreCheckedOnTheirNetWhateverTheirOrder)
{
    struct Case {
        const char* label;
        double issued;       // before the reversal
        double received;     // the new receipt, 0 for none
        const char* refusal; // null: the command posts
        std::pair<double, double> after;
    };
    const Case cases[] = {
        {"all issued, as much received again", 5, 2, nullptr, {0, 0}},
        {"all issued, less received again", 5, 1,
         "单据“2冲帐”要冲减材料“A1 螺纹钢”2.00，库存只有0.00，连同一起登账的入库1.00也不够，不能登账！", {}},
        {"one left, one received", 4, 1, nullptr, {0, 0}},
        {"one left, nothing received", 4, 0, "单据“2冲帐”要冲减材料“A1 螺纹钢”2.00，库存只有1.00，不能登账！", {}},
        {"none issued, nothing received", 0, 0, nullptr, {3, 148.65}},
        {"none issued, more received", 0, 2, nullptr, {5, 188.65}},
    };
    for (CostingMethod method : {CostingMovingAverage, CostingFifo})
        for (const Case& c : cases)
            for (const bool counterFirst : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.label << (method == CostingFifo ? ", first-in first-out" : ", moving average")
                                                << (counterFirst ? ", counter line listed first" : ", new receipt listed first"));
                useSet(method);
                material(kA, QStringLiteral("螺纹钢"));
                material(kB, QStringLiteral("水泥"));
                rows().receipt({.material = kA, .qty = 3, .amount = 148.65, .systemNumber = 1, .kind = "甲方供给"});
                const qint64 reversed =
                    rows().receipt({.material = kA, .qty = 2, .amount = 47.98, .systemNumber = 2, .kind = "甲方供给"});
                ASSERT_TRUE(book().postReceipts({1, 2}).done());
                if (c.issued > 0) {
                    issue(5, kA, c.issued, session->roundMoney(196.63 / 5 * c.issued));
                    ASSERT_EQ(book().postIssues({5}).detail.vouchersPosted, 1);
                }
                db().exec(QStringLiteral("UPDATE RKD SET CZBZ = 1 WHERE ID = ?"), {reversed});
                rows().receipt({.material = kA, .qty = -2, .amount = -47.98, .price = 23.99, .date = "2026-12-12",
                                .systemNumber = 3, .kind = "甲方供给", .voucherNumber = "2冲帐", .reversed = true});
                std::vector<qint64> command{3};
                if (c.received > 0) {
                    rows().receipt({.material = kA, .qty = c.received, .amount = 20 * c.received, .date = "2026-12-13",
                                    .systemNumber = 4, .kind = "甲方供给", .voucherNumber = "R-4"});
                    command.push_back(4);
                }
                rows().receipt({.material = kB, .qty = 1, .amount = 10, .date = "2026-12-13", .systemNumber = 6,
                                .kind = "甲方供给", .voucherNumber = "R-6"});
                command.push_back(6);
                if (!counterFirst)
                    std::reverse(command.begin(), command.end());

                const auto linesBefore = db().rows(QStringLiteral("SELECT * FROM RKD ORDER BY ID"));
                const auto stockBefore = kc(kA);
                const PostingOutcome o = book().postReceipts(command);
                if (c.refusal) {
                    EXPECT_TRUE(o.wasRefused());
                    EXPECT_EQ(o.message, QString::fromUtf8(c.refusal));
                    EXPECT_EQ(kc(kA), stockBefore);
                    EXPECT_EQ(kc(kB), std::make_pair(-999.0, -999.0)) << "the sound material was posted alone";
                    EXPECT_TRUE(db().rows(QStringLiteral("SELECT * FROM RKD ORDER BY ID")) == linesBefore);
                    EXPECT_EQ(count(QStringLiteral("PYK")), 0);
                    continue;
                }
                ASSERT_TRUE(o.done()) << o.message.toStdString();
                EXPECT_EQ(kc(kA), c.after);
                EXPECT_EQ(kc(kB), std::make_pair(1.0, 10.0));
                EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE JZBZ = 0")).toLongLong(), 0);
            }
}
