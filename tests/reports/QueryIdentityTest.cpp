/*
 * Checks in whole cents that the report totals of one posted month agree: postedMonth must run
 * first to write and post the vouchers under the given costing method, then expectIdentities
 * builds the receipt, issue and transfer queries, the supplier and unit matrices and the balance
 * detail. The queries and matrices are read from their grand-total row (CLBH '0'), while the
 * balance detail is summed over its material rows. Each test runs both steps under one method,
 * moving average or FIFO.
 */
#include "inventory/OpeningBalanceBook.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/MatrixReports.h"
#include "reports/QueryReports.h"
#include "reports/ReportFixture.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// A null reads as zero; rounding to the nearest cent turns quantity 9 into 900 and keeps float
// noise out of the comparisons.
qint64 centsOf(const QVariant& v) { return std::llround((v.isNull() ? 0 : v.toDouble()) * 100); }
// All the vouchers are dated 2026-12-02 to 2026-12-06, inside this month.
const ReportPeriod kMonth{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")};

} // namespace

// A month of vouchers posted by the posting book, under each costing method: the query reports,
// the matrices and the balance detail must count the same movements.
class QueryIdentityTest : public ReportRows<AccountSetTest> {
protected:
    void postedMonth(CostingMethod mode)
    {
        // The FIFO set is chosen before catalogue() and before any rows, so everything is written
        // under it.
        if (mode == CostingFifo)
            useSet(CostingFifo);
        catalogue();
        db().exec("INSERT INTO GYS (BH, MC) VALUES ('S1', '一号'), ('S2', '二号')");
        const auto opened = OpeningBalanceBook(*session).add({{0, A, "螺纹钢", "Φ12", "5", "10", "50", 1},
                                                              {0, B, "水泥", "Φ12", "9", "4", "36", 2}});
        // Opening stock: A 5 at 10 (amount 50) and B 9 at 4 (amount 36).
        ASSERT_TRUE(opened.done()) << opened.message.toStdString();
        // r1 is kept because the supplier return below refers to this receipt line.
        const qint64 r1 = receipt(A, "2026-12-02", 5, 30, false, 1, "采购入库", "S1");
        receipt(B, "2026-12-02", 2, 19, false, 1, "采购入库", "S1");
        receipt(A, "2026-12-03", 4, 28, false, 2, "调拨入库", "S2");
        // Receipts into stock: A 5 and 4, B 2; the return of 2 is posted after them.
        ASSERT_TRUE(PostingBook(*session).postReceipts({1, 2}).done());
        rows().supplierReturn({.material = A, .qty = 2, .amount = 12, .date = "2026-12-04", .supplier = "S1", .receiptLine = r1});
        ASSERT_TRUE(PostingBook(*session).postReturns({1}, false).done());
        // Every issue line is dated 2026-12-05; xtbh groups the lines into the vouchers posted
        // together below.
        const auto issueLine = [&](qint64 xtbh, const QString& code, double qty, const QString& unit, const QString& kind) {
            return rows().issue(
                {.material = code, .qty = qty, .date = "2026-12-05", .systemNumber = xtbh, .kind = kind, .unit = unit});
        };
        // l1 is kept for its posted price and as the source line of the unit return.
        const qint64 l1 = issueLine(1, A, 12, "U", "1");
        issueLine(1, B, 1, "U", "1");
        issueLine(2, A, 1, "V", "1");
        // This line of kind "2" is not among the issue totals, which count 12 + 1 + 1 − 1.
        issueLine(3, A, 2, "U", "2");
        const PostingOutcome issued = PostingBook(*session).postIssues({1, 2, 3});
        ASSERT_TRUE(issued.done()) << issued.message.toStdString();
        // The posted amount over the posted quantity of l1 gives the cost the chosen method
        // assigned, so the unit return of 1 goes back at that price.
        const double price = db().scalar("SELECT SJJE / SJSL FROM LLD WHERE ID = ?", {l1}).toDouble();
        rows().unitReturn({.material = A, .qty = 1, .amount = session->roundMoney(price), .price = price, .date = "2026-12-06",
                           .unit = "U", .issueLine = l1});
        ASSERT_TRUE(PostingBook(*session).postUnitReturns({1}).done());
    }

    // The grand-total figures of a work table built at the top level: quantity, amount.
    std::pair<qint64, qint64> grand(const QString& table, const QString& qty, const QString& amount)
    {
        // One grand-total row is expected; any other count fails the expectation.
        const auto r = db().rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE CLBH = '0'").arg(qty, amount, table));
        EXPECT_EQ(r.size(), 1u) << table.toStdString();
        // With no row, a zero pair is returned after the failure, so the callers' comparisons
        // still run.
        return r.empty() ? std::pair<qint64, qint64>{} : std::pair{centsOf(r[0][0]), centsOf(r[0][1])};
    }
    std::pair<qint64, qint64> built(const ReportBuilder& builder, const QString& table, const QString& qty = "SJSL",
                                    const QString& amount = "SJJE")
    {
        EXPECT_TRUE(ReportBuild::run(db(), builder).done());
        return grand(table, qty, amount);
    }
    // The balance detail's column pair summed over its material rows.
    std::pair<qint64, qint64> balance(const QString& qty, const QString& amount)
    {
        // Only rows whose material has SFMJ <> 0 are summed; an aggregate with no GROUP BY always
        // returns exactly one row, so r[0] exists.
        const auto r = db().rows(QStringLiteral("SELECT SUM(J.%1), SUM(J.%2) FROM JXCMX_TEMP J JOIN CLJBXXB C "
                                                "ON C.CLBH = J.CLBH WHERE C.SFMJ <> 0")
                                     .arg(qty, amount));
        return {centsOf(r[0][0]), centsOf(r[0][1])};
    }

    void expectIdentities(CostingMethod mode)
    {
        const MaterialLevel top = MaterialLevel::TopLevel;
        PartyCodes none;
        // The three query builds share RKCX_TEMP, so each is read right after it runs, before the
        // next one replaces it.
        const auto receipts = built(receiptQueryBuilder(mode, kMonth, top), "RKCX_TEMP");
        const auto issues = built(issueQueryBuilder(mode, kMonth, top), "RKCX_TEMP");
        const auto transfers = built(transferOutBuilder(mode, kMonth, top), "RKCX_TEMP");
        // The matrices keep their totals in SL and JE; none leaves every party slot empty.
        const auto supplied = built(supplierMatrixBuilder(kMonth, none, top), "GYSGH_TEMP", "SL", "JE");
        const auto drawn = built(unitMatrixBuilder(mode, kMonth, none, top), "GYSGH_TEMP", "SL", "JE");
        EXPECT_EQ(receipts.first, 900);  // 5 + 2 + 4 - 2
        EXPECT_EQ(issues.first, 1300);   // 12 + 1 + 1 - 1
        EXPECT_EQ(supplied.first, receipts.first);
        if (mode == CostingMovingAverage) { // the matrix prices a planned-price material at its planned price
            EXPECT_EQ(supplied.second, receipts.second);
        }
        EXPECT_EQ(drawn, issues);

        UnitPlaces units;
        // Unit slot 2 is set to kTransferUnit; the LLSL3/LLJE3 pair of the balance detail is then
        // compared with the transfer figures.
        units.codes[2] = kTransferUnit;
        ASSERT_TRUE(ReportBuild::run(db(), jxcDetailBuilder(mode, kMonth, units, {}, {})).done());
        EXPECT_EQ(balance("RKSL", "RKJE"), receipts);
        EXPECT_EQ(balance("LLSL", "LLJE"), issues);
        EXPECT_EQ(balance("LLSL3", "LLJE3"), transfers);
    }
};

TEST_F(QueryIdentityTest, PostedMonthUnderMovingAverage)
{
    postedMonth(CostingMovingAverage);
    expectIdentities(CostingMovingAverage);
}

TEST_F(QueryIdentityTest, PostedMonthUnderFifo)
{
    postedMonth(CostingFifo);
    expectIdentities(CostingFifo);
}
