#include "common/FailureText.h"
#include "reports/QueryReports.h"
#include "reports/ReportFixture.h"

using namespace morvane;
using namespace morvane::test;

namespace {

const QStringList kQueryFigures = {"DJ", "SJSL", "SJJE"};
using Build = void (*)(Database&, const ReportPeriod&, MaterialLevel);
constexpr MaterialLevel kTop = MaterialLevel::TopLevel;
constexpr MaterialLevel kSecond = MaterialLevel::SecondLevel;
constexpr MaterialLevel kAll = MaterialLevel::AllMaterials;

struct Case {
    const char* name;
    Build build;
    MaterialLevel level;
    QStringList rows; // code|name|DJ|SJSL|SJJE in CLBH, DJ order
};

} // namespace

class QueryReportsTest : public ReportRows<AccountSetTest> {
protected:
    void SetUp() override
    {
        ReportRows::SetUp();
        catalogue();
    }
    QStringList rows() { return table("RKCX_TEMP", kQueryFigures, "CLBH, DJ"); }
    void expectCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            c.build(db(), kDecember, c.level);
            EXPECT_EQ(rows(), c.rows) << c.name << " level " << static_cast<int>(c.level);
        }
    }
};

TEST_F(QueryReportsTest, ReceiptsLessReturnsAtEachLevel)
{
    // A: received 5 for 30 and returned 2 for 12 in the period; received on both ends of it; an
    // unposted receipt, one before the period and a numberless one (counted only by the average
    // builder's category levels). B (planned price 10) received at 9. A return at a price no
    // receipt of the period has (8) forms its own cost-layer row.
    receipt(A, "2026-12-03", 5, 30);
    receipt(A, "2026-12-01", 1, 7);
    receipt(A, "2026-12-31", 1, 7);
    receipt(A, "2026-12-05", 9, 99, /*posted*/ false);
    receipt(A, "2026-11-30", 4, 40);
    receipt(A, "2026-12-10", 1, 7, true, /*xtbh*/ 0);
    supplierReturn(A, "2026-12-04", 2, 12);
    supplierReturn(A, "2026-12-06", 1, 8);
    receipt(B, "2026-12-03", 4, 36);
    expectCases({
        {"average detail", buildReceiptQueryAvg, kAll,
         {"0|全部材料  总计|-|8|64", "1|建材  合计|-|8|64", "1001|  钢材|-|8|64", "1001001|    螺纹钢|6|4|24",
          "1001002|    水泥|10|4|40"}},
        {"average second", buildReceiptQueryAvg, kSecond,
         {"0|全部材料  总计|-|9|71", "1|建材  合计|-|9|71", "1001|钢材|-|9|71"}},
        {"average top", buildReceiptQueryAvg, kTop, {"0|全部材料  总计|-|9|71", "1|建材|-|9|71"}},
        {"fifo detail", buildReceiptQueryFifo, kAll,
         {"0|全部材料  总计|-|8|60", "1|建材 合计|-|8|60", "1001|钢材 小计|-|8|60", "1001001|螺纹钢|6|3|18",
          "1001001|螺纹钢|7|2|14", "1001001|螺纹钢|8|-1|-8", "1001002|水泥|9|4|36"}},
        {"fifo second", buildReceiptQueryFifo, kSecond,
         {"0|全部材料  总计|-|8|60", "1|建材 合计|-|8|60", "1001|钢材|-|8|60"}},
        {"fifo top", buildReceiptQueryFifo, kTop, {"0|全部材料 总计|-|8|60", "1|建材|-|8|60"}},
    });
}

TEST_F(QueryReportsTest, RequisitionsLessUnitReturns)
{
    // Under moving average A is issued 4 for 32 and 1 for 8 and brought back 1 for 9; a
    // numberless loss line counts; a transfer issue never does. B is valued at its planned
    // price. D cancels out to quantity 0 and keeps its row with price 0.
    issue(A, "2026-12-05", 4, 32, "U");
    issue(A, "2026-12-06", 1, 8, "V", "1", /*xtbh*/ 0);
    unitReturn(A, "2026-12-07", 1, 9, "U");
    issue(A, "2026-12-08", 3, 30, "U", "2");
    unitReturn(A, "2026-12-08", 1, 10, "U", "2");
    issue(B, "2026-12-05", 2, 18, "U");
    issue(D, "2026-12-05", 2, 6, "U");
    unitReturn(D, "2026-12-09", 2, 6, "U");
    expectCases({
        {"average detail", buildIssueQueryAvg, kAll,
         {"0|全部材料 总计|-|6|51", "1|建材 合计|-|6|51", "1001|钢材 小计|-|6|51", "1001001|螺纹钢|7.75|4|31",
          "1001002|水泥|10|2|20", "2|其他 小计|-|0|0", "2001|扣件|0|0|0"}},
        {"average second", buildIssueQueryAvg, kSecond,
         {"0|全部材料 总计|-|6|51", "1|建材 合计|-|6|51", "1001|钢材|-|6|51", "2|其他|-|0|0"}},
        {"average top", buildIssueQueryAvg, kTop, {"0|全部材料 总计|-|6|51", "1|建材|-|6|51"}},
    });
}

TEST_F(QueryReportsTest, CostLayerRequisitionsByTheLayersTaken)
{
    useSet(CostingFifo);
    catalogue();
    // An issue of 5 took 3 from the opening at 5 and 2 from a receipt at 7: two rows, one code.
    // The unit brought 1 back at 7 (nets in that row) and 1 at 9 (a row of its own). An issue
    // without takes (posted under moving average) is absent.
    const qint64 z = opening(A, 3, 15, 5);
    const qint64 r = receipt(A, "2026-11-20", 2, 14);
    const qint64 l = issue(A, "2026-12-05", 5, 29, "U", "1", 1);
    take(l, A, 0, z, 3, 15);
    take(l, A, r, 0, 2, 14);
    unitReturn(A, "2026-12-06", 1, 7, "U");
    unitReturn(A, "2026-12-07", 1, 9, "U");
    issue(A, "2026-12-08", 1, 6, "U");
    // A transfer issue's take stays out.
    take(issue(A, "2026-12-08", 1, 5, "U", "2"), A, 0, z, 1, 5);
    expectCases({
        {"detail", buildIssueQueryFifo, kAll,
         {"1|建材 合计|-|3|13", "1001|钢材 小计|-|3|13", "1001001|螺纹钢|5|3|15", "1001001|螺纹钢|7|1|7",
          "1001001|螺纹钢|9|-1|-9"}},
        {"second", buildIssueQueryFifo, kSecond, {"1|建材|-|3|13", "1001|钢材|-|3|13"}},
        {"top", buildIssueQueryFifo, kTop, {"0|全部材料 总计|-|3|13", "1|建材|-|3|13"}},
    });
}

TEST_F(QueryReportsTest, TransfersInUnderMovingAverage)
{
    // A received by transfer at 10 and 20 (the second unposted) and returned at 12: the price is
    // the mean of the receipt mean and the return mean, ((10 + 20) / 2 + 12) / 2 = 13.5. The
    // unposted lines count only in the detail. D has only a return. Purchases never count.
    receipt(A, "2026-12-02", 2, 20, true, 1, "调拨入库");
    receipt(A, "2026-12-03", 1, 20, false, 2, "调拨入库");
    supplierReturn(A, "2026-12-04", 1, 12, true, "调拨退货");
    receipt(A, "2026-12-04", 5, 50);
    supplierReturn(D, "2026-12-04", 1, 3, false, "调拨退货");
    receipt(B, "2026-12-04", 1, 8, true, 3, "调拨入库");
    expectCases({
        {"detail", buildTransferInAvg, kAll,
         {"1|建材 合计|-|3|38", "1001|钢材 合计|-|3|38", "1001001|螺纹钢|13.5|2|28", "1001002|水泥|10|1|10",
          "2|其他 合计|-|-1|-3", "2001|扣件|3|-1|-3"}},
        {"second", buildTransferInAvg, kSecond, {"1|建材 合计|-|2|18", "1001|钢材|-|2|18"}},
        {"top", buildTransferInAvg, kTop, {"0|全部材料 总计|-|2|18", "1|建材|-|2|18"}},
    });
}

TEST_F(QueryReportsTest, TransfersInUnderFifo)
{
    useSet(CostingFifo);
    catalogue();
    // Receipts alone at their own prices, posted or not; returns change nothing; the planned-price
    // material has no detail row but counts in the categories at its stored amount.
    receipt(A, "2026-12-02", 2, 20, true, 1, "调拨入库");
    receipt(A, "2026-12-03", 1, 20, false, 2, "调拨入库");
    supplierReturn(A, "2026-12-04", 1, 12, true, "调拨退货");
    receipt(B, "2026-12-04", 1, 8, true, 3, "调拨入库");
    expectCases({
        {"detail", buildTransferInFifo, kAll,
         {"0|全部材料 总计|-|3|40", "1|建材 合计|-|3|40", "1001|钢材 小计|-|3|40", "1001001|螺纹钢|10|2|20",
          "1001001|螺纹钢|20|1|20"}},
        {"second", buildTransferInFifo, kSecond, {"1|建材合计|-|4|48", "1001|钢材|-|4|48"}},
        {"top", buildTransferInFifo, kTop, {"0|全部材料 总计|-|4|48", "1|建材 合计|-|4|48"}},
    });
}

TEST_F(QueryReportsTest, TransfersOut)
{
    // Moving average: A issued by transfer at a weighted 10 and returned at 12: DJ 11.
    // Requisitions never count.
    issue(A, "2026-12-02", 1, 8, "U", "2");
    issue(A, "2026-12-03", 3, 32, "V", "2");
    unitReturn(A, "2026-12-04", 1, 12, "U", "2");
    issue(A, "2026-12-04", 5, 50, "U", "1");
    expectCases({
        {"average detail", buildTransferOutAvg, kAll, {"1|建材 合计|-|3|28", "1001|钢材 合计|-|3|28", "1001001|螺纹钢|11|3|28"}},
        {"average second", buildTransferOutAvg, kSecond, {"1|建材 合计|-|3|28", "1001|钢材|-|3|28"}},
        {"average top", buildTransferOutAvg, kTop, {"0|全部材料|-|3|28", "1|建材|-|3|28"}},
    });
}

TEST_F(QueryReportsTest, TransfersOutUnderFifoByLayers)
{
    useSet(CostingFifo);
    catalogue();
    // A took 2 at 5 and 1 at 7; a reversal gave the 1 at 7 back, so that price nets to 0: no
    // detail row for it, but the category keeps its figures.
    const qint64 z = opening(A, 5, 25, 5);
    const qint64 r = receipt(A, "2026-11-20", 2, 14);
    const qint64 l = issue(A, "2026-12-05", 3, 17, "U", "2");
    take(l, A, 0, z, 2, 10);
    take(l, A, r, 0, 1, 7);
    take(issue(A, "2026-12-06", -1, -7, "U", "2"), A, r, 0, -1, -7);
    unitReturn(A, "2026-12-07", 1, 5, "U", "2");
    expectCases({
        {"detail", buildTransferOutFifo, kAll, {"1|建材 合计|-|2|10", "1001|钢材 小计|-|2|10", "1001001|螺纹钢|5|2|10"}},
        {"second", buildTransferOutFifo, kSecond, {"1|建材 合计|-|2|10", "1001|钢材|-|2|10"}},
        {"top", buildTransferOutFifo, kTop, {"0|全部材料 总计|-|2|10", "1|建材|-|2|10"}},
    });
}

TEST_F(QueryReportsTest, AnEmptyRangeLeavesOnlyTheGrandTotalsEachBuilderWrites)
{
    const QString empty = "0|全部材料 总计|-|-|-";
    const QString emptyWide = "0|全部材料  总计|-|-|-";
    struct Empty {
        Build build;
        QStringList top, second, all;
    };
    const Empty cases[] = {
        {buildReceiptQueryAvg, {emptyWide}, {emptyWide}, {emptyWide}},
        {buildReceiptQueryFifo, {empty}, {emptyWide}, {emptyWide}},
        {buildIssueQueryAvg, {empty}, {empty}, {empty}},
        {buildIssueQueryFifo, {empty}, {}, {}},
        {buildTransferInAvg, {empty}, {}, {}},
        {buildTransferInFifo, {empty}, {}, {empty}},
        {buildTransferOutAvg, {"0|全部材料|-|-|-"}, {}, {}},
        {buildTransferOutFifo, {empty}, {}, {}},
    };
    int n = 0;
    for (const Empty& c : cases) {
        ++n;
        for (const auto& [level, expected] : {std::pair{kTop, c.top}, std::pair{kSecond, c.second}, std::pair{kAll, c.all}}) {
            c.build(db(), kDecember, level);
            EXPECT_EQ(rows(), expected) << "builder " << n << " level " << static_cast<int>(level);
        }
    }
}

TEST_F(QueryReportsTest, AFailedBuildKeepsTheOldRows)
{
    receipt(A, "2026-12-03", 5, 30);
    ASSERT_TRUE(ReportBuild::run(db(), receiptQueryBuilder(CostingMovingAverage, kDecember, kAll)).done());
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 4);
    db().exec("CREATE TEMP TRIGGER no_total BEFORE INSERT ON RKCX_TEMP WHEN NEW.CLBH = '0' "
              "BEGIN SELECT RAISE(ABORT, 'grand total refused'); END");
    const Outcome<> failed = ReportBuild::run(db(), issueQueryBuilder(CostingMovingAverage, kDecember, kAll));
    EXPECT_TRUE(failed.hasFailed());
    EXPECT_TRUE(failed.message.contains(failureText(FailureCause::Other)));
    EXPECT_EQ(rows(), before);
}
