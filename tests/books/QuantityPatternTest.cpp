#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "inventory/StockCountBook.h"
#include "posting/PostingBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

using namespace morvane;
using namespace morvane::test;

namespace {
const QString kCode = QStringLiteral("1001");
}

// What the stock check lets through the move books exactly, under both methods: receive 10 at
// 10, count 9.876, then issue. Books kept under "0.000" hold the count past "0.00" when the
// pattern is set to it; they keep working, each quantity landing on the pattern at its next
// movement.
class QuantityPatternTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    LedgerRows rows() { return LedgerRows(db()); }
    std::pair<double, double> kc()
    {
        const auto r = db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {kCode});
        return r.empty() ? std::pair{-1.0, -1.0} : std::pair{r[0][0].toDouble(), r[0][1].toDouble()};
    }
    void count(const QString& typed)
    {
        const CountOutcome o = StockCountBook(*session).book(
            {{kCode, QStringLiteral("螺纹钢"), QString(), formatTo(kc().first, session->QtyFormat), typed, QString(), 1}});
        ASSERT_TRUE(o.done()) << o.message.toStdString();
    }
    PostingOutcome issue(double qty, qint64 xtbh)
    {
        rows().issue({.material = kCode, .qty = qty, .date = QStringLiteral("2026-12-14"), .systemNumber = xtbh});
        return PostingBook(*session).postIssues({xtbh});
    }
};

TEST_F(QuantityPatternTest, TheStockShownIsIssuedToNothingAndADigitMoreIsRefused)
{
    struct Case {
        const char* label;
        const char* keptUnder; // the pattern of the receipt and the count
        const char* counted;
        const char* now;       // the pattern of what follows
        double issued;         // 0: counted to nothing instead
        std::pair<double, double> after;
        bool refused;
    };
    const Case cases[] = {
        {"the stock shown", "0.00", "9.876", "0.00", 9.88, {0, 0}, false},
        {"a digit more", "0.00", "9.876", "0.00", 9.89, {9.88, 98.8}, true},
        {"kept under 0.000, the stock shown", "0.000", "9.876", "0.00", 9.88, {0, 0}, false},
        {"kept under 0.000, a digit more", "0.000", "9.876", "0.00", 9.89, {9.876, 98.76}, true},
        {"kept under 0.00, whole units shown", "0.00", "9.876", "0", 10, {0, 0}, false},
        {"kept under 0.000, shown as 0.00 and counted to nothing", "0.000", "0.004", "0.00", 0, {0, 0}, false},
    };
    for (CostingMethod method : {CostingMovingAverage, CostingFifo})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << (method == CostingFifo ? ", first-in first-out" : ", moving average"));
            useSet(method);
            session->QtyFormat = QLatin1String(c.keptUnder);
            rows().material({.code = kCode});
            rows().receipt({.material = kCode, .qty = 10, .amount = 100, .posted = true});
            rows().stock(kCode, 10, 100);
            count(QLatin1String(c.counted));
            const auto before = kc();
            session->QtyFormat = QLatin1String(c.now);
            if (c.issued == 0) {
                ASSERT_EQ(formatTo(before.first, session->QtyFormat), QStringLiteral("0.00"));
                count(QStringLiteral("0"));
                EXPECT_EQ(kc(), c.after);
                continue;
            }
            const PostingOutcome o = issue(c.issued, 7);
            ASSERT_TRUE(o.done()) << o.message.toStdString();
            EXPECT_EQ(kc(), c.after);
            const auto line = db().rows(QStringLiteral("SELECT COALESCE(JZBZ, 0), SJJE FROM LLD WHERE XTBH = 7"));
            ASSERT_EQ(line.size(), 1u);
            if (c.refused) {
                // Refused for want of stock, with the usual message, not for want of layers.
                EXPECT_EQ(o.detail.refused, std::vector<qint64>{7});
                EXPECT_TRUE(o.detail.layersShort.empty());
                EXPECT_EQ(line[0][0].toInt(), 0);
                continue;
            }
            EXPECT_EQ(o.detail.vouchersPosted, 1);
            // The issue carries all the value there was, and under first-in first-out its takes
            // are the line.
            EXPECT_DOUBLE_EQ(line[0][1].toDouble(), before.second);
            if (method == CostingFifo) {
                const auto takes = db().rows(QStringLiteral("SELECT SUM(X.CKSL), SUM(X.CKJE) FROM XJXCSJB X "
                                                            "JOIN LLD L ON L.ID = X.CKID WHERE L.XTBH = 7"));
                EXPECT_DOUBLE_EQ(takes[0][0].toDouble(), c.issued);
                EXPECT_DOUBLE_EQ(takes[0][1].toDouble(), before.second);
            }
        }
}

// Stock left below nothing by an earlier release (−0.004 worth −0.04, shown as 0.00) is counted
// to nothing, value included, and takes receipts and issues again.
TEST_F(QuantityPatternTest, StockLeftBelowNothingIsCountedToNothing)
{
    rows().material({.code = kCode});
    rows().stock(kCode, -0.004, -0.04);
    count(QStringLiteral("0"));
    EXPECT_EQ(kc(), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PDJE FROM PYK")).toDouble(), 0.04);

    rows().receipt({.material = kCode, .qty = 5, .amount = 20, .systemNumber = 3});
    ASSERT_TRUE(PostingBook(*session).postReceipts({3}).done());
    const PostingOutcome o = issue(5, 4);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(o.detail.vouchersPosted, 1);
    EXPECT_EQ(kc(), std::make_pair(0.0, 0.0));
}
