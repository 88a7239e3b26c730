#include "common/Database.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "directinout/DirectInOutBook.h"
#include "inventory/StockCountBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    double lineQty(const QString& table, qint64 id)
    {
        const QString column = table == QLatin1String("RKD") || table == QLatin1String("LLD") ? QStringLiteral("SJSL")
                                                                                            : QStringLiteral("THSL");
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table), {id}).toDouble();
    }
    qint64 idOf(const char* table, qint64 xtbh)
    {
        return db().scalar(QStringLiteral("SELECT MIN(ID) FROM %1 WHERE XTBH = ?").arg(QLatin1String(table)), {xtbh}).toLongLong();
    }
    // Every posted line, take and count row holds its quantity on the pattern "0.00", and KC is
    // the sum of the posted lines and count rows, as the reports add them.
    void expectOnThePatternAndSummed()
    {
        const char* const quantities[][3] = {
            {"RKD", "SJSL", "COALESCE(JZBZ, 0) <> 0"}, {"LLD", "SJSL", "COALESCE(JZBZ, 0) <> 0"},
            {"THD", "THSL", "COALESCE(JZBZ, 0) <> 0"}, {"TKD", "THSL", "COALESCE(JZBZ, 0) <> 0"},
            {"XJXCSJB", "CKSL", "1"},                  {"PYK", "PDSL", "1"}};
        for (const auto& [table, column, which] : quantities)
            for (const Row& r : db().rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                                              .arg(QLatin1String(column), QLatin1String(table), QLatin1String(which))))
                EXPECT_NEAR(r[1].toDouble(), std::round(r[1].toDouble() * 100) / 100, 1e-9) << table << " line " << r[0].toLongLong();
        const double lines =
            db().scalar(QStringLiteral(
                            "SELECT COALESCE((SELECT SUM(SJSL) FROM RKD WHERE COALESCE(JZBZ, 0) <> 0 AND XTBH IS NOT NULL "
                            "AND COALESCE(CKID, 0) = 0), 0) "
                            "- COALESCE((SELECT SUM(SJSL) FROM LLD WHERE COALESCE(JZBZ, 0) <> 0 AND XTBH IS NOT NULL "
                            "AND COALESCE(ZJZC, 0) = 0), 0) "
                            "- COALESCE((SELECT SUM(THSL) FROM THD WHERE COALESCE(JZBZ, 0) <> 0), 0) "
                            "+ COALESCE((SELECT SUM(THSL) FROM TKD WHERE COALESCE(JZBZ, 0) <> 0), 0) "
                            "+ COALESCE((SELECT SUM(PDSL) FROM PYK), 0)"))
                .toDouble();
        EXPECT_NEAR(kc().first, lines, 1e-6);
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

// A line stored past the quantity pattern (saved under a finer one, or by an earlier release)
// is put on the pattern by whatever posts it, so the line and the stock move by one figure:
// receive 1,234,567.125 and issue 234,567.125 under "0.00" and both KC and the lines say
// 1,000,000.00 (KC said 1,000,000.01 while the lines summed to 1,000,000.000). Every path that
// posts a line, under both methods; after each, every posted line, take and count row is on the
// pattern and KC is the sum of the posted lines.
TEST_F(QuantityPatternTest, ALineStoredPastThePatternIsPostedOnIt)
{
    struct Case {
        const char* label;
        const char* table; // the table of the line posted
        double stored, posted; // its quantity before and after
        double stockMove;      // what KC moves by
        // Writes the line past the pattern, posts it and answers its ID and the outcome's message
        // (empty when posted).
        std::function<std::pair<qint64, QString>()> post;
    };
    auto receiptCase = [this](const char* label, const char* kind, double qty, double posted, qint64 xtbh) {
        return Case{label, "RKD", qty, posted, posted, [=, this] {
                        const qint64 id = rows().receipt({.material = kCode, .qty = qty, .amount = session->roundMoney(qty * 10),
                                                            .systemNumber = xtbh, .kind = QLatin1String(kind)});
                        const PostingOutcome o = PostingBook(*session).postReceipts({xtbh});
                        return std::pair{id, o.done() ? QString() : o.message};
                    }};
    };
    const Case cases[] = {
        receiptCase("purchase receipt", "采购入库", 1234567.125, 1234567.13, 1),
        {"requisition", "LLD", 234567.125, 234567.13, -234567.13,
         [this] {
             const qint64 id = rows().issue({.material = kCode, .qty = 234567.125, .amount = 2345671.25, .systemNumber = 2});
             const PostingOutcome o = PostingBook(*session).postIssues({2});
             return std::pair{id, o.done() && o.detail.vouchersPosted == 1 ? QString() : o.message + QStringLiteral("refused")};
         }},
        receiptCase("transfer receipt", "调拨入库", 2.125, 2.13, 3),
        receiptCase("client-supplied receipt", "甲方供给", 3.005, 3.01, 4),
        receiptCase("provisional receipt", "暂估入库", 0.015, 0.02, 5),
        {"transfer issue", "LLD", 1.125, 1.13, -1.13,
         [this] {
             const qint64 id = rows().issue({.material = kCode, .qty = 1.125, .amount = 11.25, .systemNumber = 6, .kind = "2"});
             const PostingOutcome o = PostingBook(*session).postIssues({6});
             return std::pair{id, o.done() && o.detail.vouchersPosted == 1 ? QString() : o.message + QStringLiteral("refused")};
         }},
        {"return to the supplier", "THD", 1.125, 1.13, -1.13,
         [this] {
             const qint64 id = rows().supplierReturn({.material = kCode, .qty = 1.125, .amount = 11.25, .systemNumber = 7,
                                                        .receiptLine = idOf("RKD", 3)});
             const PostingOutcome o = PostingBook(*session).postReturns({7}, false);
             return std::pair{id, o.done() ? QString() : o.message};
         }},
        {"return from a unit", "TKD", 0.005, 0.01, 0.01,
         [this] {
             const qint64 id = rows().unitReturn({.material = kCode, .qty = 0.005, .amount = 0.05, .systemNumber = 8,
                                                    .issueLine = idOf("LLD", 6)});
             const PostingOutcome o = PostingBook(*session).postUnitReturns({8});
             return std::pair{id, o.done() ? QString() : o.message};
         }},
        {"direct in-out pair", "RKD", 4.125, 4.13, 0,
         [this] {
             const qint64 issue = rows().issue({.material = kCode, .qty = 4.125, .amount = 41.25, .systemNumber = 9, .direct = true});
             const qint64 id = rows().receipt({.material = kCode, .qty = 4.125, .amount = 41.25, .systemNumber = 10,
                                                 .pairedIssue = issue, .pairedIssueNumber = 9});
             const DirectOutcome o = DirectInOutBook(*session).post(10);
             if (lineQty("LLD", issue) != 4.13)
                 return std::pair{id, QStringLiteral("its issue half holds %1").arg(lineQty("LLD", issue), 0, 'g', 17)};
             return std::pair{id, o.done() ? QString() : o.message};
         }},
        {"provisional line settled before it was posted", "RKD", 2.125, 2.13, 2.13,
         [this] {
             const qint64 id = rows().receipt({.material = kCode, .qty = 2.125, .amount = 21.25, .systemNumber = 11,
                                                 .kind = QStringLiteral("暂估入库"), .supplier = QStringLiteral("G01")});
             // Settled at the quantity it now holds: the counter line takes back what came in.
             const SettlementInput in{QStringLiteral("10"), QStringLiteral("2.13"), QStringLiteral("21.30"), QStringLiteral("0"),
                                      {}, QString(), QStringLiteral("G01"), QString(), QString()};
             const CorrectionOutcome o = CorrectionBook(*session).settleProvisionalLine(id, in);
             return std::pair{id, o.done() ? QString() : o.message};
         }},
    };
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(method == CostingFifo ? "first-in first-out" : "moving average");
        useSet(method);
        rows().material({.code = kCode});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const double before = std::max(kc().first, 0.0); // no stock row yet reads -1
            const auto [id, refusal] = c.post();
            ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_EQ(lineQty(QLatin1String(c.table), id), c.posted);
            EXPECT_NEAR(kc().first - before, c.stockMove, 1e-6);
            expectOnThePatternAndSummed();
            if (QLatin1String(c.label) == QLatin1String("requisition")) {
                EXPECT_EQ(kc().first, 1000000.0);
            }
        }
        // A count of the stock shown books a row on the pattern and leaves the lines summing to KC.
        count(QStringLiteral("1000000.125"));
        EXPECT_EQ(kc().first, 1000000.13);
        expectOnThePatternAndSummed();
    }
}
