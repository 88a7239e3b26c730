#include "InventoryFixture.h"
#include "inventory/FifoAllocator.h"

using namespace morvane;
using namespace morvane::test;

class FifoAllocatorTest : public InventoryTest {
protected:
    FifoAllocation issue(const QString& code, double qty)
    {
        const qint64 line = issueLine(code, qty);
        lastLine = line;
        return AllocateIssueFifo(*session, line, code, qty);
    }
    qint64 lastLine = 0;
};

TEST_F(FifoAllocatorTest, WalksOpeningThenReceiptLayersAcrossSeveralIssues)
{
    material(QStringLiteral("1001"));
    const qint64 o1 = opening(QStringLiteral("1001"), 10, 20);
    const qint64 o2 = opening(QStringLiteral("1001"), 5, 15);
    const qint64 l = receipt(QStringLiteral("1001"), 8, 32);
    receipt(QStringLiteral("1001"), 4, 99, /*posted*/ false); // unposted lines are no layer
    receipt(QStringLiteral("1001"), 4, 99, true, "2026-12-01", 1, /*reversed*/ true);

    FifoAllocation a = issue(QStringLiteral("1001"), 12);
    EXPECT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("O%1:10/0=20").arg(o1), QStringLiteral("O%1:2/3=6").arg(o2)}));
    EXPECT_DOUBLE_EQ(lineAmount(lastLine), 26);

    a = issue(QStringLiteral("1001"), 6);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("O%1:3/0=9").arg(o2), QStringLiteral("R%1:3/5=12").arg(l)}));
    EXPECT_DOUBLE_EQ(lineAmount(lastLine), 21);

    a = issue(QStringLiteral("1001"), 5);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:5/0=20").arg(l)});
    EXPECT_DOUBLE_EQ(a.amount, 20);

    // The layers are used up: the next issue is a shortfall and writes nothing.
    const qint64 rows = count(QStringLiteral("XJXCSJB"));
    a = issue(QStringLiteral("1001"), 1);
    EXPECT_TRUE(a.shortfall);
    EXPECT_EQ(count(QStringLiteral("XJXCSJB")), rows);
    EXPECT_DOUBLE_EQ(lineAmount(lastLine), 0);

    // A new receipt continues the walk, starting with a take of nothing from the emptied layer.
    const qint64 l2 = receipt(QStringLiteral("1001"), 2, 7);
    a = issue(QStringLiteral("1001"), 1);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("R%1:0/0=0").arg(l), QStringLiteral("R%1:1/1=3.5").arg(l2)}));
}

TEST_F(FifoAllocatorTest, AnEmptiedLayerCarriesItsWholeValue)
{
    material(QStringLiteral("1002"));
    opening(QStringLiteral("1002"), 3, 10);
    EXPECT_DOUBLE_EQ(issue(QStringLiteral("1002"), 3).amount, 10);

    material(QStringLiteral("1003"));
    opening(QStringLiteral("1003"), 3, 10);
    double total = 0;
    QList<double> amounts;
    for (int i = 0; i < 3; ++i) {
        const double amount = issue(QStringLiteral("1003"), 1).amount;
        amounts << amount;
        total += amount;
    }
    EXPECT_EQ(amounts, (QList<double>{3.33, 3.34, 3.33}));
    EXPECT_DOUBLE_EQ(total, 10);
}

TEST_F(FifoAllocatorTest, ReturnsShrinkAReceiptLayer)
{
    material(QStringLiteral("1004"));
    const qint64 l = receipt(QStringLiteral("1004"), 10, 50);
    rows().supplierReturn({.material = "1004", .qty = 4, .amount = 20, .receiptLine = l});
    FifoAllocation a = issue(QStringLiteral("1004"), 7);
    EXPECT_TRUE(a.shortfall);
    EXPECT_DOUBLE_EQ(a.allocated, 6);
    a = issue(QStringLiteral("1004"), 6);
    EXPECT_FALSE(a.shortfall);
    EXPECT_DOUBLE_EQ(a.amount, 30);

    // A receipt returned whole is a layer of nothing.
    material(QStringLiteral("1005"));
    const qint64 gone = receipt(QStringLiteral("1005"), 2, 8);
    const qint64 kept = receipt(QStringLiteral("1005"), 2, 10);
    rows().supplierReturn({.material = "1005", .qty = 2, .amount = 8, .receiptLine = gone});
    a = issue(QStringLiteral("1005"), 1);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("R%1:0/0=0").arg(gone), QStringLiteral("R%1:1/1=5").arg(kept)}));
}

TEST_F(FifoAllocatorTest, ZeroAndNoLayers)
{
    material(QStringLiteral("1006"));
    FifoAllocation a = issue(QStringLiteral("1006"), 0);
    EXPECT_FALSE(a.shortfall);
    EXPECT_TRUE(a.takes.empty());
    a = issue(QStringLiteral("1006"), 2);
    EXPECT_TRUE(a.shortfall);
    EXPECT_EQ(count(QStringLiteral("XJXCSJB")), 0);

    const qint64 o = opening(QStringLiteral("1006"), 4, 8);
    a = issue(QStringLiteral("1006"), 0);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("O%1:0/4=0").arg(o)});
    EXPECT_DOUBLE_EQ(lineAmount(lastLine), 0);
    a = issue(QStringLiteral("1006"), 4);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("O%1:4/0=8").arg(o)});
}

TEST_F(FifoAllocatorTest, OneAllocatorForManyLinesMatchesOneAtATime)
{
    for (const char* code : {"2001", "2002"}) {
        material(QString::fromLatin1(code));
        opening(QString::fromLatin1(code), 5, 17);
        receipt(QString::fromLatin1(code), 5, 23);
    }
    const double quantities[] = {2, 2, 2, 2, 1.5};
    QStringList batch, single;
    {
        Transaction tx(db());
        FifoAllocator allocator(*session);
        for (double q : quantities) {
            const qint64 line = issueLine(QStringLiteral("2001"), q);
            allocator.allocate(line, QStringLiteral("2001"), q);
            batch << takes(line).join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral("[OR]\\d+")), QString());
        }
        tx.commit();
    }
    for (double q : quantities) {
        issue(QStringLiteral("2002"), q);
        single << takes(lastLine).join(QLatin1Char(' ')).replace(QRegularExpression(QStringLiteral("[OR]\\d+")), QString());
    }
    EXPECT_EQ(batch, single);
    EXPECT_EQ(batch.last(), QStringLiteral(":1.5/0.5=6.9"));
}

TEST_F(FifoAllocatorTest, ReversalRowsDoNotMoveTheCurrentLayerAndMissingLayersAreReported)
{
    material(QStringLiteral("3001"));
    const qint64 o = opening(QStringLiteral("3001"), 10, 10);
    issue(QStringLiteral("3001"), 4);
    rows().take({.material = "3001", .issueLine = 999, .openingRow = o, .qty = -4, .left = 10});
    issue(QStringLiteral("3001"), 1);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("O%1:1/5=1").arg(o)});

    db().exec(QStringLiteral("DELETE FROM ZWCSH WHERE ID = ?"), {o});
    const FifoAllocation a = issue(QStringLiteral("3001"), 1);
    EXPECT_FALSE(a.error.isEmpty());
    EXPECT_TRUE(takes(lastLine).isEmpty());
}

TEST_F(FifoAllocatorTest, AReceiptPostedLateIsTakenBeforeTheLayersAfterIt)
{
    // R1 5 at 3 is posted after R2 5 at 2 was partly issued. What each layer holds is its
    // quantity less its takes, so R1 is taken first and nothing is lost.
    material(QStringLiteral("1007"));
    const qint64 r1 = receipt(QStringLiteral("1007"), 5, 15, /*posted*/ false);
    const qint64 r2 = receipt(QStringLiteral("1007"), 5, 10);
    issue(QStringLiteral("1007"), 2);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:2/3=4").arg(r2)});
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {r1});

    FifoAllocation a = issue(QStringLiteral("1007"), 4);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:4/1=12").arg(r1)});
    a = issue(QStringLiteral("1007"), 4);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("R%1:1/0=3").arg(r1), QStringLiteral("R%1:3/0=6").arg(r2)}));
    EXPECT_TRUE(issue(QStringLiteral("1007"), 1).shortfall);

    // Reversal rows give nothing back to the layer they name: the reversal brings the
    // quantity back as a receipt line of its own.
    rows().take({.material = "1007", .issueLine = 998, .receiptLine = r2, .qty = -3, .left = 3});
    EXPECT_TRUE(issue(QStringLiteral("1007"), 1).shortfall);
}

TEST_F(FifoAllocatorTest, LayersPassedOverByADirectPairAreStillTaken)
{
    // A direct in-out pair takes its own receipt line whole and becomes the newest take; the
    // rest of R1 and all of R2 below it are still there to take.
    material(QStringLiteral("1008"));
    const qint64 r1 = receipt(QStringLiteral("1008"), 5, 10);
    issue(QStringLiteral("1008"), 2);
    const qint64 r2 = receipt(QStringLiteral("1008"), 5, 15);
    const qint64 pass = receipt(QStringLiteral("1008"), 4, 20);
    rows().take({.material = "1008", .issueLine = 997, .receiptLine = pass, .qty = 4, .left = 0});
    const FifoAllocation a = issue(QStringLiteral("1008"), 6);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("R%1:0/0=0").arg(pass), QStringLiteral("R%1:3/0=6").arg(r1),
                                            QStringLiteral("R%1:3/2=9").arg(r2)}));
}

TEST_F(FifoAllocatorTest, TakesAreOnTheQuantityPatternAndALayerGivesWhatItShows)
{
    // Under "0.00" a line of 0.124 is a line of 0.12, and so is its take.
    ASSERT_EQ(session->QtyFormat, QStringLiteral("0.00"));
    material(QStringLiteral("1009"));
    const qint64 small = receipt(QStringLiteral("1009"), 10, 50);
    FifoAllocation a = issue(QStringLiteral("1009"), 0.124);
    EXPECT_DOUBLE_EQ(a.allocated, 0.12);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:0.12/9.88=0.6").arg(small)});

    // Layers kept under a finer pattern: 10.125 and 1 are shown as 10.13 and 1 (the running
    // total 11.125 shows 11.13). An issue of 10.13 empties the first with all its value, and
    // 0.995, a line of 1.00, empties the second.
    material(QStringLiteral("1010"));
    const qint64 odd = receipt(QStringLiteral("1010"), 10.125, 20.25);
    const qint64 next = receipt(QStringLiteral("1010"), 1, 3);
    a = issue(QStringLiteral("1010"), 10.13);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:10.13/0=20.25").arg(odd)});
    a = issue(QStringLiteral("1010"), 0.995);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), (QStringList{QStringLiteral("R%1:0/0=0").arg(odd), QStringLiteral("R%1:1/0=3").arg(next)}));
    EXPECT_TRUE(issue(QStringLiteral("1010"), 0.01).shortfall);

    // Two remainders below the last digit, 0.004 each, show together as 0.01: the second layer
    // gives it, with the rest of its value.
    material(QStringLiteral("1011"));
    const qint64 first = receipt(QStringLiteral("1011"), 1, 2);
    const qint64 second = receipt(QStringLiteral("1011"), 1, 4);
    rows().take({.material = "1011", .issueLine = 996, .receiptLine = first, .qty = 0.996, .left = 0.004});
    rows().take({.material = "1011", .issueLine = 996, .receiptLine = second, .qty = 0.996, .left = 0.004});
    a = issue(QStringLiteral("1011"), 0.01);
    ASSERT_FALSE(a.shortfall);
    EXPECT_EQ(takes(lastLine), QStringList{QStringLiteral("R%1:0.01/0=0.02").arg(second)});
}
