/*
 * Tests the stock reports, each of which builds a temporary table from a small book of materials.
 * Covered are the in/out/balance detail and summary under moving average and first in first out,
 * quarter purchases, the stock list, supplier arrears and count statistics. A fixture book writes
 * the lines, a builder fills JXCMX_TEMP, JXCHZ_TEMP or another table, and table() reads chosen
 * columns back as rows joined by "|", with code and name first. Later tests check that a closing
 * equals the next opening, that a failed build keeps the previous rows, and how chosen units are
 * given their three places.
 */
#include "common/FailureText.h"
#include "reports/BalanceReports.h"
#include "reports/QuarterReports.h"
#include "reports/ReportFixture.h"
#include "reports/StockReports.h"
#include "reports/SupplierArrears.h"

#include <QSqlQuery>

using namespace morvane;
using namespace morvane::test;

namespace {

// Detail columns in report order: opening (SY), receipts (RK), issues to the three chosen units,
// all issues (LL), closing (BY), YJE, KJE, and the row price DJ, which the tests also sort by so
// that layers line up.
const QStringList kDetail = {"SYSL", "SYJE", "RKSL", "RKJE", "LLSL1", "LLJE1", "LLSL2", "LLJE2", "LLSL3",
                             "LLJE3", "LLSL", "LLJE", "BYSL", "BYJE", "YJE", "KJE", "DJ"};
// The summary has no DJ column, so its list is kDetail without the last name.
const QStringList kSummary = {"SYSL", "SYJE", "RKSL", "RKJE", "LLSL1", "LLJE1", "LLSL2", "LLJE2", "LLSL3",
                              "LLJE3", "LLSL", "LLJE", "BYSL", "BYJE", "YJE", "KJE"};

// Fills the three unit places in order; an empty code leaves a place unchosen, which is what
// chooseUnitPlaces gives when nothing is chosen.
UnitPlaces units(const QString& a, const QString& b, const QString& c)
{
    UnitPlaces u;
    u.codes[0] = a;
    u.codes[1] = b;
    u.codes[2] = c;
    return u;
}

} // namespace

// Each test starts from one of the two books below, then builds a report over kDecember unless it
// passes another period.
class BalanceReportsTest : public ReportRows<AccountSetTest> {
protected:
    // Under moving average, with amounts as stored: material A has the figures of a month worked
    // by hand; B is priced at its planned price; D sits directly under a top-level category.
    void averageBook()
    {
        catalogue();
        opening(A, 10, 50, 5);
        receipt(A, "2026-12-03", 5, 30);
        // This unposted receipt is left out of every December figure of A.
        receipt(A, "2026-12-04", 9, 99, /*posted*/ false);
        supplierReturn(A, "2026-12-04", 2, 12);
        issue(A, "2026-12-05", 4, 22, "U");
        unitReturn(A, "2026-12-06", 1, 5.5, "U");
        // Kind "2" is a transfer; with "调拨" in the third place it fills LLSL3/LLJE3 and, in the
        // expected rows, stays out of the LL total.
        issue(A, "2026-12-07", 1, 5.5, "U", "2");
        adjustment(A, "2026-12-08", 3);
        // A count of -1 worth -5.5 lowers the closing but has no column of its own in kDetail.
        count(A, "2026-12-31", -1, -5.5);
        receipt(A, "2027-01-02", 7, 42); // after the end: no column
        receipt(B, "2026-11-05", 4, 36);
        // V is never chosen in the detail tests, so this issue shows only in B's LL total.
        issue(B, "2026-12-05", 1, 9, "V");
        opening(D, 2, 6, 3);
    }

    // Under first-in first-out, with the takes the allocation would have written.
    void fifoBook()
    {
        useSet(CostingFifo);
        catalogue();
        // Keeps the opening line's id so the takes below can point at the layer they draw from.
        const qint64 z = opening(A, 10, 50, 5);
        // Dated before December, this transfer lowers the @5 layer's opening to 9 worth 45 instead
        // of appearing in any December column.
        take(issue(A, "2026-11-20", 1, 5, "U", "2", 5), A, 0, z, 1, 5); // transfer before the start
        receipt(A, "2026-12-03", 5, 30, true, 1);
        receipt(A, "2026-12-04", 2, 14, /*posted*/ false, 4);
        supplierReturn(A, "2026-12-04", 2, 12);
        take(issue(A, "2026-12-05", 4, 20, "U", "1", 2), A, 0, z, 4, 20);
        unitReturn(A, "2026-12-06", 1, 5, "U");
        take(issue(A, "2026-12-07", 1, 5, "U", "2", 3), A, 0, z, 1, 5);
        adjustment(A, "2026-12-08", 3);
        count(A, "2026-12-31", -1, -5);
    }
};

TEST_F(BalanceReportsTest, DetailUnderMovingAverageByHand)
{
    averageBook();
    // Traced for A: the closing is 8 = 10 + 3 - 3 - 1 - 1, worth 43.5 = 50 + 18 - 16.5 - 5.5 + 3 -
    // 5.5. Receipts are net of the supplier return (5/30 less 2/12), and issues to U are net of
    // the unit return (4/22 less 1/5.5). B's issue of 1 at a stored 9 shows as 1/10, at the
    // planned price, and only in LL.
    buildJxcDetailAvg(db(), kDecember, units("U", "", "调拨"), {}, {});
    //                                 SY      RK     LL1      LL2  LL3    LL       BY       YJE KJE DJ
    EXPECT_EQ(table("JXCMX_TEMP", kDetail, "CLBH, DJ"),
              (QStringList{"0|全部材料  总计|16|96|3|18|3|16.5|-|-|1|5.5|4|26.5|13|79.5|3|-|-",
                           "1|建材 合计|14|90|3|18|3|16.5|-|-|1|5.5|4|26.5|11|73.5|3|-|-",
                           "1001|钢材 小计|14|90|3|18|3|16.5|-|-|1|5.5|4|26.5|11|73.5|3|-|-",
                           "1001001|螺纹钢|10|50|3|18|3|16.5|-|-|1|5.5|3|16.5|8|43.5|3|-|6",
                           "1001002|水泥|4|40|-|-|-|-|-|-|-|-|1|10|3|30|-|-|10",
                           "2|其他 小计|2|6|-|-|-|-|-|-|-|-|-|-|2|6|-|-|-",
                           "2001|扣件|2|6|-|-|-|-|-|-|-|-|-|-|2|6|-|-|-"}));
}

TEST_F(BalanceReportsTest, DetailCategoryChoicesFollowTheirLabels)
{
    averageBook();
    // Choosing top-level "1" drops the grand total and D's category and labels 1001 "合计"; also
    // choosing "1001" drops the top row and labels 1001 "小计".
    buildJxcDetailAvg(db(), kDecember, units("", "", ""), "1", "");
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}), (QStringList{"1|建材 合计|11", "1001|钢材 合计|11", "1001001|螺纹钢|8",
                                                          "1001002|水泥|3"}));
    buildJxcDetailAvg(db(), kDecember, units("", "", ""), "1", "1001");
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}), (QStringList{"1001|钢材 小计|11", "1001001|螺纹钢|8", "1001002|水泥|3"}));
}

// Codes are numbered without a separator, so "1" and "10" are both top-level categories and
// "1001" and "10010" second-level ones: a category holds what its parent links put under it.
TEST_F(BalanceReportsTest, DetailCategoryChoicesFollowTheParentLinksNotTheCodeText)
{
    // Codes "1" and "10" both hang under "0"; SFMJ 1 marks the two materials, and the query below
    // keeps only those.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                             "('1', '0', '钢材', '', '', 0), ('10', '0', '油料', '', '', 0), "
                             "('1001', '1', '钢筋', '', '', 0), ('10010', '10', '柴油', '', '', 0), "
                             "('1001001', '1001', '螺纹钢', 'Φ12', '吨', 1), ('10010001', '10010', '0号柴油', '', '升', 1)"));
    opening(QStringLiteral("1001001"), 2, 20, 10);
    opening(QStringLiteral("10010001"), 3, 18, 6);
    receipt(QStringLiteral("10010001"), "2026-12-03", 1, 6);
    struct Case {
        const char* level1;
        const char* level2;
        QStringList materials;
    };
    const Case cases[] = {
        {"1", "", {"1001001"}},
        {"10", "", {"10010001"}},
        {"1", "1001", {"1001001"}},
        {"10", "10010", {"10010001"}},
        {"", "", {"10010001", "1001001"}},
    };
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo})
        for (const Case& c : cases) {
            // jxcDetailBuilder returns a callable, picked by costing method, that writes the
            // detail into JXCMX_TEMP of the database it is given.
            jxcDetailBuilder(mode, kDecember, units("", "", ""), QString::fromLatin1(c.level1),
                             QString::fromLatin1(c.level2))(db());
            QStringList materials;
            // Only material rows (SFMJ <> 0) are compared, so category rows do not count toward a
            // case.
            for (const Row& r : db().rows(QStringLiteral("SELECT DISTINCT CLBH FROM JXCMX_TEMP WHERE CLBH IN "
                                                         "(SELECT CLBH FROM CLJBXXB WHERE SFMJ <> 0) ORDER BY CLBH")))
                materials << r[0].toString();
            EXPECT_EQ(materials, c.materials) << mode << " " << c.level1 << "/" << c.level2;
        }
}

TEST_F(BalanceReportsTest, DetailUnderFifoPerLayerPrice)
{
    fifoBook();
    // Traced for the @5 layer: issues to U are 4/20 less the unit return 1/5, the transfer is 1/5
    // and the count is -1/-5. Its closing is therefore 9 - 3 - 1 - 1 = 4, worth 45 - 15 - 5 + 3 -
    // 5 = 23. Adding the @6 layer's 3/18 gives the 7/41 totals.
    buildJxcDetailFifo(db(), kDecember, units("U", "", "调拨"), {}, {});
    // @5: the opening layer less a transfer before the start; the adjustment joins this lowest
    // price. @6: the posted receipt less its return. @7: an unposted receipt, in receipts only.
    EXPECT_EQ(table("JXCMX_TEMP", kDetail, "CLBH, DJ"),
              (QStringList{"0|全部材料 总计|9|45|5|32|3|15|-|-|1|5|3|15|7|41|-|-|-",
                           "1|建材 合计|9|45|5|32|3|15|-|-|1|5|3|15|7|41|-|-|-",
                           "1001|钢材 合计|9|45|5|32|3|15|-|-|1|5|3|15|7|41|-|-|-",
                           "1001001|螺纹钢|9|45|-|-|3|15|-|-|1|5|3|15|4|23|-|-|5",
                           "1001001|螺纹钢|-|-|3|18|-|-|-|-|-|-|-|-|3|18|-|-|6",
                           "1001001|螺纹钢|-|-|2|14|-|-|-|-|-|-|-|-|-|-|-|-|7"}));
    // With both levels chosen, the 1001 row carries the bare name and, ordered first by code,
    // heads the table.
    buildJxcDetailFifo(db(), kDecember, units("", "", ""), "1", "1001");
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}, "CLBH, DJ").first(), "1001|钢材|7");
}

TEST_F(BalanceReportsTest, FifoDetailCategoryRowsUnderEachChoice)
{
    // Two materials under one second-level category, one directly under another top-level one:
    // each category row sums what its parent links put under it, labelled for the choice made.
    fifoBook();
    // Under first in first out, B's receipt keeps its 36, whereas the moving-average book priced B
    // at its plan.
    receipt(B, "2026-12-02", 4, 36, true, 5);
    opening(D, 2, 6, 3);
    struct Case {
        const char* level1;
        const char* level2;
        QStringList rows;
    };
    const Case cases[] = {
        {"", "", {"0|全部材料 总计|13|83", "1|建材 合计|11|77", "1001|钢材 合计|11|77", "1001001|螺纹钢|4|23",
                  "1001001|螺纹钢|3|18", "1001001|螺纹钢|-|-", "1001002|水泥|4|36", "2|其他 合计|2|6", "2001|扣件|2|6"}},
        {"1", "", {"1|建材 合计|11|77", "1001|钢材 小计|11|77", "1001001|螺纹钢|4|23", "1001001|螺纹钢|3|18",
                   "1001001|螺纹钢|-|-", "1001002|水泥|4|36"}},
        {"1", "1001", {"1001|钢材|11|77", "1001001|螺纹钢|4|23", "1001001|螺纹钢|3|18", "1001001|螺纹钢|-|-",
                       "1001002|水泥|4|36"}},
    };
    for (const Case& c : cases) {
        // Each choice relabels the rows it keeps: 1001 reads "合计" with no choice, "小计" under a
        // chosen top level, and its bare name when it is chosen itself.
        buildJxcDetailFifo(db(), kDecember, units("U", "", "调拨"), QString::fromUtf8(c.level1), QString::fromUtf8(c.level2));
        EXPECT_EQ(table("JXCMX_TEMP", {"BYSL", "BYJE"}, "CLBH, DJ"), c.rows) << c.level1 << "/" << c.level2;
    }
}

TEST_F(BalanceReportsTest, FifoDetailKeepsNoRowWithoutAQuantity)
{
    // D's only line is an unposted receipt dated before the period: its row has no quantity in
    // any column, so neither it nor a category row for it stays.
    fifoBook();
    receipt(D, "2026-11-10", 2, 18, /*posted*/ false, 6);
    const QStringList withoutD{"0|全部材料 总计|7|41",  "1|建材 合计|7|41",    "1001|钢材 合计|7|41",
                               "1001001|螺纹钢|4|23", "1001001|螺纹钢|3|18", "1001001|螺纹钢|-|-"};
    buildJxcDetailFifo(db(), kDecember, units("U", "", "调拨"), {}, {});
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL", "BYJE"}, "CLBH, DJ"), withoutD);
    // Choosing D's top-level category "2" leaves the table empty, since its only member kept no
    // row.
    buildJxcDetailFifo(db(), kDecember, units("U", "", "调拨"), "2", {});
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}), QStringList());
}

TEST_F(BalanceReportsTest, FifoDetailOfBooksWithNothingMovedIsEmpty)
{
    useSet(CostingFifo);
    catalogue();
    buildJxcDetailFifo(db(), kDecember, units("U", "", "调拨"), {}, {});
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}), QStringList()); // not even the grand total
}

// A closing is the next period's opening, row by row; transfer issues included.
void expectClosingIsNextOpening(Database& db, CostingMethod mode)
{
    // Builds December, then January, with the same unit places, and pairs each row that has a
    // closing with a row that has an opening, in code and price order. Under first in first out,
    // each layer is therefore matched with its own opening.
    const UnitPlaces u = units("U", "V", "调拨");
    jxcDetailBuilder(mode, kDecember, u, {}, {})(db);
    const auto closing = db.rows("SELECT CLBH, DJ, BYSL, BYJE FROM JXCMX_TEMP WHERE BYSL IS NOT NULL ORDER BY CLBH, DJ");
    jxcDetailBuilder(mode, {"2027-01-01", "2027-01-31"}, u, {}, {})(db);
    const auto opening = db.rows("SELECT CLBH, DJ, SYSL, SYJE FROM JXCMX_TEMP WHERE SYSL IS NOT NULL ORDER BY CLBH, DJ");
    ASSERT_GE(closing.size(), 4u); // materials or layers, categories and the grand total
    ASSERT_EQ(closing.size(), opening.size());
    for (size_t i = 0; i < closing.size(); ++i) {
        const std::string row = closing[i][0].toString().toStdString();
        EXPECT_EQ(closing[i][0], opening[i][0]);
        EXPECT_EQ(figure(closing[i][2]), figure(opening[i][2])) << row;
        EXPECT_EQ(figure(closing[i][3]), figure(opening[i][3])) << row;
    }
}

TEST_F(BalanceReportsTest, ClosingIsTheNextOpeningUnderMovingAverage)
{
    averageBook();
    expectClosingIsNextOpening(db(), CostingMovingAverage);
}

TEST_F(BalanceReportsTest, ClosingIsTheNextOpeningUnderFifo)
{
    fifoBook();
    expectClosingIsNextOpening(db(), CostingFifo);
}

TEST_F(BalanceReportsTest, SummaryUnderMovingAverage)
{
    averageBook();
    // The summary stops at second-level categories and has no material rows: D, placed directly
    // under "2", counts only in that row, and B's issue to V only in LL.
    buildJxcSummaryAvg(db(), kDecember, units("U", "", "调拨"));
    EXPECT_EQ(table("JXCHZ_TEMP", kSummary),
              (QStringList{"0|全部材料 总计|16|96|3|18|3|16.5|-|-|1|5.5|4|26.5|13|79.5|3|-",
                           "1|建材 合计|14|90|3|18|3|16.5|-|-|1|5.5|4|26.5|11|73.5|3|-",
                           "1001|钢材|14|90|3|18|3|16.5|-|-|1|5.5|4|26.5|11|73.5|3|-",
                           "2|其他|2|6|-|-|-|-|-|-|-|-|-|-|2|6|-|-"}));
}

TEST_F(BalanceReportsTest, SummaryUnderFifoHasNoGrandTotal)
{
    fifoBook();
    // Besides having no grand total, the expected summary closes at 7 worth 38 where the detail
    // closes at 41, and its YJE is empty.
    buildJxcSummaryFifo(db(), kDecember, units("U", "", "调拨"));
    EXPECT_EQ(table("JXCHZ_TEMP", kSummary), (QStringList{"1|建材 合计|9|45|5|32|3|15|-|-|1|5|3|15|7|38|-|-",
                                                          "1001|钢材|9|45|5|32|3|15|-|-|1|5|3|15|7|38|-|-"}));
}

TEST_F(BalanceReportsTest, QuarterPurchasesStartAfterTheEarlierCloseOrOnTheOneCloseChosen)
{
    catalogue();
    receipt(A, "2026-09-30", 100, 100); // on the earlier close: the quarter before
    receipt(A, "2026-10-01", 2, 12);
    receipt(A, "2026-11-15", 1, 7, /*posted*/ false);
    receipt(B, "2026-12-31", 3, 27); // on the later close, at the planned price 10
    supplierReturn(A, "2026-11-01", 1, 6); // not subtracted
    receipt(D, "2026-11-01", 1, 4);
    // The period runs from the day after the earlier close up to the later one.
    const ReportPeriod q = quarterPeriod(QDate(2026, 9, 30), QDate(2026, 12, 31));
    EXPECT_EQ(q.start, "2026-10-01");
    // Counted are A's 2/12, B's 3 at 10 and D's 1/4, giving 6 worth 46; the receipt on the earlier
    // close, the unposted one and the supplier return change nothing.
    buildQuarterPurchases(db(), q);
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL", "SJJE"}),
              (QStringList{"0|全部材料  总计|6|46", "1|建材 合计|5|42", "1001|钢材|5|42", "2|其他|1|4"}));

    // One close given twice is the day of that close.
    const ReportPeriod day = quarterPeriod(QDate(2026, 12, 31), QDate(2026, 12, 31));
    EXPECT_EQ(day.start, "2026-12-31");
    EXPECT_EQ(day.end, "2026-12-31");
    // Only B's receipt, dated on that close, falls in the day, giving 3 worth 30.
    buildQuarterPurchases(db(), day);
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL", "SJJE"}),
              (QStringList{"0|全部材料  总计|3|30", "1|建材 合计|3|30", "1001|钢材|3|30"}));
}

TEST_F(BalanceReportsTest, StockListAtEachLevel)
{
    catalogue();
    // Stock figures are set directly through the fixture, with no lines behind them.
    rows().stock(A, 8, 43.5);
    rows().stock(B, 3, 27);
    rows().stock(D, 0, 1.5);
    rows().stock("9999", 5, 5); // a material no longer in the catalogue
    const QStringList cols{"KCDJ", "KCSL", "KCJE"};
    // KCDJ is the amount over the quantity, 43.5 / 8 = 5.4375 shown as 5.44, and 0 when the
    // quantity is 0. B shows at 3 × 10 = 30, not its stored 27. "9999" is outside the catalogue
    // and appears in no row or total, so the grand total is 43.5 + 30 + 1.5 = 75.
    buildStockList(db(), StockListLevel::AllMaterials);
    EXPECT_EQ(table("KCPD_TEMP", cols),
              (QStringList{"0|全部材料 总计|-|11|75", "1|建材 合计|-|11|73.5", "1001|钢材 小计|-|11|73.5",
                           "1001001|螺纹钢|5.44|8|43.5", "1001002|水泥|10|3|30", "2|其他 小计|-|0|1.5", "2001|扣件|0|0|1.5"}));
    buildStockList(db(), StockListLevel::SecondLevel);
    EXPECT_EQ(table("KCPD_TEMP", cols),
              (QStringList{"0|全部材料 总计|-|11|75", "1|建材 合计|-|11|73.5", "1001|钢材|-|11|73.5", "2|其他|-|0|1.5"}));
    // At the top level only "1" remains, and the grand total drops D's 1.5 to 73.5.
    buildStockList(db(), StockListLevel::TopLevel);
    EXPECT_EQ(table("KCPD_TEMP", cols), (QStringList{"0|全部材料 总计|-|11|73.5", "1|建材|-|11|73.5"}));
}

TEST_F(BalanceReportsTest, SupplierArrearsByHand)
{
    catalogue();
    // G1 starts with a CSQK of 100; G2 has no lines and gets no row.
    db().exec("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('G1', '东方建材', '钢材', 100), ('G2', '西方', '', 0)");
    receipt(A, "2026-11-10", 5, 50, true, 1, "采购入库", "G1", 10);
    db().exec("INSERT INTO FQFSAVE (GYSBH, JE, RQ) VALUES ('G1', 20, '2026-11-20'), ('G1', 15, '2026-12-01')");
    db().exec("INSERT INTO HZCL (GYSBH, JE, RQ) VALUES ('G1', 5, '2026-11-30'), ('G1', 5, '2026-12-31')");
    receipt(A, "2026-12-31", 3, 30, true, 2, "暂估入库", "G1");
    supplierReturn(A, "2026-12-10", 1, 10, true, "暂估退货", "G1");
    receipt(A, "2026-12-10", 1, 1000, false, 3, "采购入库", "G1");
    receipt(A, "2026-12-10", 1, 2000, true, 4, "调拨入库", "G1");
    // In December, BYQK 20 is the estimated receipt of 30 less its estimated return of 10, and
    // BYHK 15 and HZ 5 are the December rows of FQFSAVE and HZCL. The closing is 115 = 115 + 20 -
    // 15 - 5. The unposted purchase and the transfer receipt add nothing. The total row has an
    // empty supplier code, so it sorts first.
    buildSupplierArrears(db(), kDecember);
    EXPECT_EQ(table("GYSQK_TEMP", {"SYJE", "BYQK", "BYHK", "HZ", "BYJE"}, "GYSBH", {"GYSBH", "GYSMC"}),
              (QStringList{"|总计|115|20|15|5|115", "G1|东方建材|115|20|15|5|115"}));
}

const QStringList kCount{"DJ", "ZMSL", "ZMJE", "QDSL", "QDJE", "PYSL", "PYJE", "PKSL", "PKJE"};

TEST_F(BalanceReportsTest, StockCountStatisticsUnderMovingAverage)
{
    averageBook();
    count(A, "2027-01-05", -3, -15); // after the end date
    count(B, "2026-12-20", 0, 1.5);  // value alone: a gain of quantity 0
    // The count dated 2027-01-05 falls after the cut date and changes nothing. B's zero-quantity
    // gain of 1.5 lands in PY, and A's -1/-5.5 in PK.
    buildStockCountStats(db(), "2026-12-31", CostingMovingAverage);
    // A: issues at their stored amounts, 50 + 30 - 12 - 22 - 5.5 + 5.5 = 46; DJ the plain average
    // of the distinct prices 6 and 11 (the unposted receipt counts) and the opening's 5.
    // B: receipts at the planned price 10, its issue at the stored 9; DJ its receipt price 9.
    EXPECT_EQ(table("PD_TEMP", kCount),
              (QStringList{"0|全部材料  总计|-|13|79|14|83|0|1.5|-1|-5.5", "1|建材 合计|-|11|73|12|77|0|1.5|-1|-5.5",
                           "1001|钢材 小计|-|11|73|12|77|0|1.5|-1|-5.5", "1001001|螺纹钢|7.33|8|40.5|9|46|-|-|-1|-5.5",
                           "1001002|水泥|9|3|32.5|3|31|0|1.5|-|-", "2|其他 小计|-|2|6|2|6|-|-|-|-",
                           "2001|扣件|3|2|6|2|6|-|-|-|-"}));
}

TEST_F(BalanceReportsTest, StockCountStatisticsUnderFifo)
{
    fifoBook();
    count(A, "2026-12-20", 0, -0.75); // value alone: a loss of quantity 0
    // DJ here is QDJE over QDSL, 43 / 8 = 5.375 shown as 5.38. The zero-quantity loss of 0.75
    // joins the -1/-5 count, giving -1 worth -5.75.
    buildStockCountStats(db(), "2026-12-31", CostingFifo);
    // A: 10 + 5 - 2 - 6 + 1 = 8 worth 50 + 30 - 12 - 30 + 5 = 43, the unposted receipt left out.
    EXPECT_EQ(table("PD_TEMP", kCount), (QStringList{"0|全部材料  总计|-|7|37.25|8|43|-|-|-1|-5.75",
                                                    "1|建材 合计|-|7|37.25|8|43|-|-|-1|-5.75",
                                                    "1001|钢材 小计|-|7|37.25|8|43|-|-|-1|-5.75",
                                                    "1001001|螺纹钢|5.38|7|37.25|8|43|-|-|-1|-5.75"}));
}

TEST_F(BalanceReportsTest, AFailedBuildKeepsTheOldRows)
{
    averageBook();
    // A first build succeeds, so the table holds rows that the failed build must leave alone.
    ASSERT_TRUE(ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, kDecember, units("U", "", ""), {}, {})).done());
    const QStringList before = table("JXCMX_TEMP", kDetail, "CLBH, DJ");
    // The trigger aborts any insert of the grand total row, so the second build fails while
    // writing.
    db().exec("CREATE TEMP TRIGGER no_total BEFORE INSERT ON JXCMX_TEMP WHEN NEW.CLBH = '0' "
              "BEGIN SELECT RAISE(ABORT, 'grand total refused'); END");
    const Outcome<> failed =
        ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, {"2026-12-10", "2026-12-31"}, units("", "", ""), {}, {}));
    EXPECT_TRUE(failed.hasFailed());
    EXPECT_TRUE(failed.message.contains(failureText(FailureCause::Other))) << failed.message.toStdString();
    EXPECT_EQ(table("JXCMX_TEMP", kDetail, "CLBH, DJ"), before);
    // A depth of 0 shows that the failed build left no transaction open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST(UnitPlacesTest, ChosenUnitsTakeTheirPlaces)
{
    // t is the transfer unit choice.
    const UnitChoice a{"A", "甲"}, b{"B", "乙"}, c{"C", "丙"}, t{kTransferUnit, kTransferCaption};
    struct Case {
        std::vector<UnitChoice> chosen;
        QStringList codes, captions;
    };
    const Case cases[] = {
        {{}, {"", "", ""}, {"", "", ""}},
        {{a, b, t}, {"A", "B", "调拨"}, {"甲", "乙", "调拨合计"}},
        {{a, t}, {"A", "", "调拨"}, {"甲", "", "调拨合计"}},
        {{t}, {"", "", "调拨"}, {"", "", "调拨合计"}},
        {{a, b, c}, {"A", "B", "C"}, {"甲", "乙", "丙"}},
    };
    for (const Case& k : cases) {
        // The transfer choice always takes the third place, whatever its position in the list; the
        // other choices fill places from the first, in order.
        const auto placed = chooseUnitPlaces(k.chosen);
        ASSERT_TRUE(placed.done());
        EXPECT_EQ((QStringList{placed.detail.codes[0], placed.detail.codes[1], placed.detail.codes[2]}), k.codes);
        EXPECT_EQ((QStringList{placed.detail.captions[0], placed.detail.captions[1], placed.detail.captions[2]}), k.captions);
    }
    // Four choices are refused with the same message, whether or not the transfer is among them.
    for (const auto& four : {std::vector<UnitChoice>{a, b, c, t}, std::vector<UnitChoice>{a, b, c, {"D", "丁"}}}) {
        const auto refused = chooseUnitPlaces(four);
        EXPECT_TRUE(refused.wasRefused());
        EXPECT_EQ(refused.message, "您至多只能选3个领料单位！");
    }
}
