/*
 * Runs one month through the books for opening balances, posting, value adjustment, stock count
 * and month-end close, under both moving average and FIFO. It then checks the material detail
 * report against its own columns, against the stock the close kept, against the next period's
 * opening and against the summary. postedMonth writes vouchers unposted and has the posting book
 * post them in a fixed order, with the close last. expectIdentities compares in whole cents, so
 * float noise below a cent does not fail a check.
 */
#include "inventory/MonthEndBook.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/ReportFixture.h"

#include <map>

using namespace morvane;
using namespace morvane::test;

namespace {

// A NULL column counts as 0, so it adds nothing to a sum.
double num(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
// Rounds to the nearest cent, for example 58.004 becomes 5800.
qint64 cents(double v) { return std::llround(v * 100); }

} // namespace

// A month worked through the books that post, count, adjust and close, under each costing
// method: the reports must agree with one another and with the stock the close kept.
class ReportIdentityTest : public ReportRows<AccountSetTest> {
protected:
    void postedMonth(CostingMethod mode)
    {
        // Only FIFO switches the set; moving average runs on the set as opened.
        if (mode == CostingFifo)
            useSet(CostingFifo);
        catalogue();
        // In each line the third figure is the product of the first two, for example 5 × 10 = 50.
        const auto opened = OpeningBalanceBook(*session).add({{0, A, "螺纹钢", "Φ12", "5", "10", "50", 1},
                                                              {0, B, "水泥", "Φ12", "9", "4", "36", 2},
                                                              {0, D, "扣件", "Φ12", "3", "2", "6", 3}});
        ASSERT_TRUE(opened.done()) << opened.message.toStdString();
        // Vouchers as saved, then posted by the posting book.
        const qint64 r1 = receipt(A, "2026-12-02", 5, 30, false, 1);
        receipt(B, "2026-12-02", 2, 19, false, 1);
        receipt(A, "2026-12-03", 4, 28, false, 2, "调拨入库");
        ASSERT_TRUE(PostingBook(*session).postReceipts({1, 2}).done());
        rows().supplierReturn({.material = A, .qty = 2, .amount = 12, .date = "2026-12-04", .receiptLine = r1});
        ASSERT_TRUE(PostingBook(*session).postReturns({1}, false).done());
        // The issue lines carry no amount; posting prices them, which is why l1's price is read
        // back after postIssues.
        const auto issueLine = [&](qint64 xtbh, const QString& code, double qty, const QString& unit, const QString& kind) {
            return rows().issue(
                {.material = code, .qty = qty, .date = "2026-12-05", .systemNumber = xtbh, .kind = kind, .unit = unit});
        };
        // Numbers 1 and 2 are requisitions to units U and V, and number 3 holds the transfers
        // (kind "2"). A's 12 comes out of the 10 opening + 5 + 4 − 2 received.
        const qint64 l1 = issueLine(1, A, 12, "U", "1");
        issueLine(1, B, 1, "U", "1");
        issueLine(2, A, 1, "V", "1");
        issueLine(3, A, 2, "U", "2");
        issueLine(3, D, 1, "U", "2");
        const PostingOutcome issued = PostingBook(*session).postIssues({1, 2, 3});
        ASSERT_TRUE(issued.done()) << issued.message.toStdString();
        // The unit return goes back at l1's own posted unit price, with its amount rounded by the
        // session.
        const double l1Price = db().scalar("SELECT SJJE / SJSL FROM LLD WHERE ID = ?", {l1}).toDouble();
        rows().unitReturn({.material = A, .qty = 1, .amount = session->roundMoney(l1Price), .price = l1Price, .date = "2026-12-06",
                           .unit = "U", .issueLine = l1});
        ASSERT_TRUE(PostingBook(*session).postUnitReturns({1}).done());
        ASSERT_TRUE(ValueAdjustmentBook(*session).saveNew(kToday, {{0, A, "3", ""}}).done());
        // The count's book quantity is passed as text with two decimals, taken from KC after the
        // postings.
        const QString shown = QString::number(kc(A).first, 'f', 2);
        const CountOutcome counted = StockCountBook(*session).book({{A, "螺纹钢", "Φ12", shown, "2", "", 1}});
        ASSERT_TRUE(counted.done()) << counted.message.toStdString();
        // The close runs last, so YJKCB holds the stock left after every step above.
        const auto closed = MonthEndBook(*session).close();
        ASSERT_TRUE(closed.done()) << closed.message.toStdString();
    }
    std::pair<double, double> kc(const QString& code)
    {
        // Returns (0, 0) when KC has no row for the code.
        const auto rows = db().rows("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?", {code});
        return rows.empty() ? std::pair<double, double>{0, 0} : std::pair{num(rows[0][0]), num(rows[0][1])};
    }

    // Per material (layers summed) the detail's columns for a period.
    std::map<QString, std::map<QString, double>> detail(CostingMethod mode, const ReportPeriod& period)
    {
        UnitPlaces u;
        u.codes[0] = "U";
        u.codes[2] = kTransferUnit;
        EXPECT_TRUE(ReportBuild::run(db(), jxcDetailBuilder(mode, period, u, {}, {})).done());
        std::map<QString, std::map<QString, double>> out;
        // Values are added with +=, so a material with several rows sums them and a NULL adds 0.
        const QStringList cols{"SYSL", "SYJE", "RKSL", "RKJE", "LLSL", "LLJE", "LLSL3", "LLJE3", "BYSL", "BYJE", "YJE", "KJE"};
        for (const Row& r : db().rows("SELECT CLBH, " + cols.join(", ") + " FROM JXCMX_TEMP"))
            for (int i = 0; i < cols.size(); ++i)
                out[r[0].toString()][cols[i]] += num(r[i + 1]);
        return out;
    }

    void expectIdentities(CostingMethod mode)
    {
        // Every movement falls between the 2nd and the 6th, inside this first half of December.
        const ReportPeriod month{"2026-12-01", "2026-12-14"};
        auto rows = detail(mode, month);
        // A must have a row, because the later checks index rows[A].
        ASSERT_EQ(rows.count(A), 1u);
        for (const QString& code : {A, B, D, QStringLiteral("0")}) {
            SCOPED_TRACE(code.toStdString());
            auto& r = rows[code];
            const QString scope = code == "0" ? QString::fromUtf8("") : code; // the grand total: every material
            // The prefix test picks the code's own rows and, for a category, the rows of the
            // materials beneath it.
            const double countQty = db().scalar("SELECT COALESCE(SUM(PDSL), 0) FROM PYK WHERE substr(CLBH, 1, length(?)) = ? "
                                                "AND RQ >= '2026-12-01'",
                                                {scope, scope}).toDouble();
            const double countValue = db().scalar("SELECT COALESCE(SUM(PDJE), 0) FROM PYK WHERE substr(CLBH, 1, length(?)) = ? "
                                                  "AND RQ >= '2026-12-01'",
                                                  {scope, scope}).toDouble();
            const double adjusted = db().scalar("SELECT COALESCE(SUM(JE), 0) FROM CLSJCL WHERE substr(CLBH, 1, length(?)) = ? "
                                                "AND CZRQ >= '2026-12-01'",
                                                {scope, scope}).toDouble();
            // The closing follows from the opening and the period's columns, transfers in the third.
            EXPECT_EQ(cents(r["BYSL"]), cents(r["SYSL"] + r["RKSL"] - r["LLSL"] - r["LLSL3"] + countQty));
            // Value also takes in the value adjustments, which quantity does not.
            EXPECT_EQ(cents(r["BYJE"]), cents(r["SYJE"] + r["RKJE"] - r["LLJE"] - r["LLJE3"] + countValue + adjusted));
            if (mode == CostingMovingAverage) {
                // Under moving average, YJE and KJE together carry exactly the period's
                // adjustments.
                EXPECT_EQ(cents(r["YJE"] + r["KJE"]), cents(adjusted));
            }
        }
        // At the close the closing is the stock the close kept, for materials at their own prices.
        for (const QString& code : {A, D}) {
            const auto kept = db().rows("SELECT JCSL, JCJE FROM YJKCB WHERE CLBH = ?", {code});
            ASSERT_EQ(kept.size(), 1u) << code.toStdString();
            EXPECT_EQ(cents(rows[code]["BYSL"]), cents(num(kept[0][0]))) << code.toStdString();
            EXPECT_EQ(cents(rows[code]["BYJE"]), cents(num(kept[0][1]))) << code.toStdString();
        }
        // And the closing is the next period's opening.
        auto next = detail(mode, {"2026-12-15", "2026-12-31"});
        for (const auto& [code, r] : rows) {
            EXPECT_EQ(cents(r.at("BYSL")), cents(next[code]["SYSL"])) << code.toStdString();
            EXPECT_EQ(cents(r.at("BYJE")), cents(next[code]["SYJE"])) << code.toStdString();
        }
        // The summary's categories carry the same balances.
        UnitPlaces none;
        ASSERT_TRUE(ReportBuild::run(db(), jxcSummaryBuilder(mode, month, none)).done());
        // Category 1001 holds both A and B, so its balances are their sums.
        const auto steel = db().rows("SELECT SYSL, SYJE, BYSL, BYJE FROM JXCHZ_TEMP WHERE CLBH = '1001'");
        ASSERT_EQ(steel.size(), 1u);
        EXPECT_EQ(cents(num(steel[0][0])), cents(rows[A]["SYSL"] + rows[B]["SYSL"]));
        EXPECT_EQ(cents(num(steel[0][2])), cents(rows[A]["BYSL"] + rows[B]["BYSL"]));
        // Value adjustments stay out of the cost-layer summary.
        const double adjustedA = mode == CostingFifo ? 3 : 0;
        EXPECT_EQ(cents(num(steel[0][3])), cents(rows[A]["BYJE"] + rows[B]["BYJE"] - adjustedA));
    }
};

// The same month and the same checks run under each costing method.
TEST_F(ReportIdentityTest, PostedMonthUnderMovingAverage)
{
    postedMonth(CostingMovingAverage);
    expectIdentities(CostingMovingAverage);
}

TEST_F(ReportIdentityTest, PostedMonthUnderFifo)
{
    postedMonth(CostingFifo);
    expectIdentities(CostingFifo);
}
