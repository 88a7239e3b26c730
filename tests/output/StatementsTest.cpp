#include "output/ReportKinds.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// The statements of the report kinds on a small catalogue: top-level category "1" 钢材, its
// second-level category "1001" 钢筋, and two materials under it.
class StatementsTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                                 "('1', '0', '钢材', '', '', 0), ('1001', '1', '钢筋', '', '', 0), "
                                 "('1001001', '1001', '螺纹钢', 'Φ12', '吨', 1), "
                                 "('1001002', '1001', '圆钢', 'Φ8', '吨', 1)"));
    }
    Database& db() { return session->DbConnection; }

    std::vector<Row> rows(int kind, const ReportRequest& request = {},
                          CostingMethod costing = CostingMovingAverage)
    {
        const ReportKind* k = ReportKinds::find(kind);
        EXPECT_NE(k, nullptr);
        if (!k)
            return {};
        const QueryStatement s = ReportKinds::statement(*k, request, costing);
        return db().rows(s.sql, s.values);
    }
    static QStringList column(const std::vector<Row>& rows, int c)
    {
        QStringList out;
        for (const Row& r : rows)
            out << r.at(c).toString();
        return out;
    }
};

TEST_F(StatementsTest, OpeningBalancesCarrySubtotalsTotalsAndTheGrandTotal)
{
    LedgerRows(db()).opening("1001001", 10, 20);
    LedgerRows(db()).opening("1001002", 5, 15);
    const auto r = rows(4);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(column(r, 0), (QStringList{"全部材料 总计", "钢材 合计", "钢筋 小计", "螺纹钢", "圆钢"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(r[i].at(4).toDouble(), 15);
        EXPECT_DOUBLE_EQ(r[i].at(5).toDouble(), 35);
    }
    EXPECT_DOUBLE_EQ(r[3].at(3).toDouble(), 2);
    EXPECT_DOUBLE_EQ(r[4].at(5).toDouble(), 15);
}

TEST_F(StatementsTest, StockCountTurnsTheLossSignAndShowsIdenticalRowsOnce)
{
    for (int i = 0; i < 2; ++i)
        db().exec(QStringLiteral("INSERT INTO PD_TEMP (CLBH, CLMC, DJ, ZMSL, ZMJE, QDSL, QDJE, PYSL, PYJE, PKSL, PKJE) "
                                 "VALUES ('1001001', '螺纹钢', 5, 8, 40, 10, 50, 0, 0, -2, -10)"));
    db().exec(QStringLiteral("INSERT INTO PD_TEMP (CLBH, CLMC, ZMSL, PKSL, PKJE) VALUES ('1001', '钢筋 小计', 8, -2, -10)"));
    const auto r = rows(15);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(column(r, 0), (QStringList{"1001", "1001001"}));
    EXPECT_DOUBLE_EQ(r[1].at(11).toDouble(), 2);
    EXPECT_DOUBLE_EQ(r[1].at(12).toDouble(), 10);
}

TEST_F(StatementsTest, CrossSetStockAndSummaryMergeWhatSeveralSetsHold)
{
    // Set 1 and set 2 both hold 螺纹钢; 圆钢 only set 2.
    db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCSL, KCJE, ZT) VALUES "
                             "('1001002', '圆钢', 'Φ8', '吨', 1, 3, 2), ('1001001', '螺纹钢', 'Φ12', '吨', 10, 40, 1), "
                             "('1001001', '螺纹钢', 'Φ12', '吨', 5, 21, 2)"));
    auto r = rows(18);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(column(r, 0), (QStringList{"1001001", "1001002"}));
    EXPECT_DOUBLE_EQ(r[0].at(4).toDouble(), 15);
    EXPECT_DOUBLE_EQ(r[0].at(5).toDouble(), 61);

    db().exec(QStringLiteral("INSERT INTO JXCHZ_TEMP (CLBH, CLMC, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, YJE, KJE, BYSL, "
                             "BYJE, ZT) VALUES ('1002', '型钢', 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 2), "
                             "('1001', '钢筋', 1, 10, 2, 20, 1, 10, 3, -1, 2, 22, 1), "
                             "('1001', '钢筋', 2, 20, 0, 0, 1, 10, 1, 0, 1, 11, 2)"));
    r = rows(25);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(column(r, 0), (QStringList{"1001", "1002"}));
    EXPECT_DOUBLE_EQ(r[0].at(3).toDouble(), 30);  // SYJE
    EXPECT_DOUBLE_EQ(r[0].at(8).toDouble(), 4);   // YJE
    EXPECT_DOUBLE_EQ(r[0].at(11).toDouble(), 33); // BYJE
    EXPECT_EQ(r[0].at(12).toInt(), 1);
    EXPECT_EQ(r[1].at(12).toInt(), 2);
    // The quarterly sheet merges the same way on one set's rows (no ZT).
    r = rows(19);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0].at(9).toDouble(), 33);

    db().exec(QStringLiteral("INSERT INTO GYSQK_TEMP (GYSMC, ZGCP, SYJE, BYQK, BYHK, BYJE, HZ) VALUES "
                             "('甲', '钢材', 1, 2, 3, 0, 0), ('甲', '钢材', 10, 20, 30, 0, 0), ('乙', '水泥', 5, 0, 0, 5, 0)"));
    r = rows(24);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r[0].at(4).toDouble() + r[1].at(4).toDouble(), 33);
}

TEST_F(StatementsTest, CrossSetReceiptsByLevelAndCostingMode)
{
    // 螺纹钢 at price 2 in sets 1 and 2 and at price 3 in set 2; 圆钢 in set 1; the category row
    // 钢筋 in set 1.
    db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE, ZT) VALUES "
                             "('1001001', '螺纹钢', 'Φ12', '吨', 2, 1, 2, 1), ('1001001', '螺纹钢', 'Φ12', '吨', 2, 4, 8, 2), "
                             "('1001001', '螺纹钢', 'Φ12', '吨', 3, 1, 3, 2), ('1001002', '圆钢', 'Φ8', '吨', 5, 1, 5, 1), "
                             "('1001', '钢筋', NULL, NULL, NULL, 7, 18, 1)"));
    ReportRequest all;
    all.level = ReportRequest::Level::All;
    // Moving average: 螺纹钢 is in two sets, so both its prices go under set 1.
    auto r = rows(20, all, CostingMovingAverage);
    EXPECT_EQ(column(r, 0), (QStringList{"1001", "1001001", "1001001", "1001002"}));
    // First-in first-out: only the price both sets hold is merged; price 3 stays with set 2.
    r = rows(20, all, CostingFifo);
    EXPECT_EQ(column(r, 0), (QStringList{"1001", "1001001", "1001002", "1001001"}));
    EXPECT_DOUBLE_EQ(r[1].at(5).toDouble(), 5); // 1 + 4 at price 2
    EXPECT_DOUBLE_EQ(r[3].at(4).toDouble(), 3);

    ReportRequest second;
    second.level = ReportRequest::Level::SecondLevel;
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        r = rows(21, second, mode);
        EXPECT_EQ(column(r, 0), QStringList{"1001"}) << mode;
    }

    ReportRequest first;
    first.level = ReportRequest::Level::FirstLevel;
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        r = rows(20, first, mode);
        ASSERT_EQ(r.size(), 1u) << mode;
        EXPECT_EQ(r[0].at(1).toString(), QStringLiteral("钢材 合计"));
        EXPECT_DOUBLE_EQ(r[0].at(2).toDouble(), 7);  // the materials' quantities, over all sets
        EXPECT_DOUBLE_EQ(r[0].at(3).toDouble(), 18);
        r = rows(21, first, mode);
        ASSERT_EQ(r.size(), 1u) << mode;
        EXPECT_EQ(r[0].at(1).toString(), QStringLiteral("钢材"));
    }
}

// One run can read sets of both methods: each row is merged by its own set's rule, whatever
// the open set's method.
TEST_F(StatementsTest, CrossSetReceiptsMergeEachSetsRowsByThatSetsMethod)
{
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                             "('1001003', '1001', '角钢', 'L50', '吨', 1)"));
    // Set 2 costs first in, first out, sets 1 and 3 by moving average. 圆钢 is only in set 2, at
    // two prices; 角钢 is in set 3 at 7 and in set 2 at 8.
    db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE, ZT) VALUES "
                             "('1001002', '圆钢', 'Φ8', '吨', 4, 1, 4, 2), ('1001002', '圆钢', 'Φ8', '吨', 6, 1, 6, 2), "
                             "('1001003', '角钢', 'L50', '吨', 7, 2, 14, 3), ('1001003', '角钢', 'L50', '吨', 8, 1, 8, 2)"));
    ReportRequest all;
    all.level = ReportRequest::Level::All;
    all.setMethods = std::make_shared<std::vector<CostingMethod>>(
        std::vector<CostingMethod>{CostingMovingAverage, CostingFifo, CostingMovingAverage});
    // Under set 1: the moving-average row of 角钢, a material found twice. Under set 2 as they
    // were: its own rows, each code and price found once.
    for (CostingMethod open : {CostingMovingAverage, CostingFifo}) {
        const auto r = rows(20, all, open);
        EXPECT_EQ(column(r, 0), (QStringList{"1001003", "1001002", "1001002", "1001003"})) << open;
        EXPECT_EQ(column(r, 4), (QStringList{"7", "4", "6", "8"})) << open;
    }
    // A set the run did not record follows the open set.
    all.setMethods = std::make_shared<std::vector<CostingMethod>>(std::vector<CostingMethod>{CostingMovingAverage, CostingFifo});
    EXPECT_EQ(column(rows(21, all, CostingFifo), 4), (QStringList{"4", "6", "8", "7"}));
    EXPECT_EQ(column(rows(21, all, CostingMovingAverage), 4), (QStringList{"7", "4", "6", "8"}));
}

TEST_F(StatementsTest, CrossSetDetailAndPlansRun)
{
    db().exec(QStringLiteral("INSERT INTO CRZ_TEMP (CLBH, CLMC, CLGG, JZDW, DJ, SYSL, SYJE, BYSLZ, BYJEZ, ZT, YJE) VALUES "
                             "('1001001', '螺纹钢', 'Φ12', '吨', 2, 1, 2, 1, 2, 1, 1), "
                             "('1001001', '螺纹钢', 'Φ12', '吨', 4, 1, 4, 1, 4, 2, 0), "
                             "('1001002', '圆钢', 'Φ8', '吨', 5, 1, 5, 1, 5, 2, 0)"));
    auto r = rows(22);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(column(r, 0), (QStringList{"1001001", "1001002"}));
    EXPECT_DOUBLE_EQ(r[0].at(4).toDouble(), 3); // the prices averaged
    EXPECT_DOUBLE_EQ(r[0].at(6).toDouble(), 6);
    EXPECT_DOUBLE_EQ(r[0].at(11).toDouble(), 1); // YJE

    EXPECT_TRUE(rows(23).empty()); // no plan: no rows, not even a total
    db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL, BZ) VALUES ('1001001', '2026-12-01', 3, 'x'), "
                             "('1001001', '2026-12-01', 3, 'x'), ('1001002', '2026-12-02', 4, '')"));
    r = rows(23);
    EXPECT_EQ(column(r, 2), (QStringList{"全部材料 总计", "钢材 合计", "钢筋 小计 ", "螺纹钢", "螺纹钢", "圆钢"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(r[i].at(1).toDouble(), 10);
}

} // namespace
