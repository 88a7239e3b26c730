#include "inventory/InventoryFixture.h"
#include "inventory/RollbackBook.h"

#include "common/CostingMethod.h"

using namespace morvane;
using namespace morvane::test;

namespace {
const QString kA = QStringLiteral("A1");
const QString kB = QStringLiteral("B1");
const QString kNew = QStringLiteral("N1");
} // namespace

// Books with one close on 2026-11-30 (A 10 for 100, B 5 for 50 in its snapshot), lines posted
// before and after it, a stock count, a plan and value adjustments on either side of it.
class RollbackBookTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        for (const QString& m : {kA, kB, kNew})
            material(m);
        rows().close(QStringLiteral("2026-10-31"));
        rows().close(QStringLiteral("2026-11-30"));
        db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (1, 'A1', 1, 1), "
                                 "(2, 'A1', 10, 100), (2, 'B1', 5, 50)"));
        before = receipt(kA, 10, 100, true, QStringLiteral("2026-11-20"), 1);
        after = receipt(kA, 4, 48, true, QStringLiteral("2026-12-02"), 2);
        first = receipt(kNew, 3, 30, true, QStringLiteral("2026-12-03"), 3);
        issued = issueLine(kB, 2, QStringLiteral("2026-12-05"), 1);
        rows().supplierReturn({.material = kA, .qty = 1, .amount = 12, .date = "2026-12-06", .posted = true});
        rows().unitReturn({.material = kB, .qty = 1, .amount = 10, .date = "2026-11-10", .posted = true});
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES ('A1', '2026-11-15', 1, 10), "
                                 "('A1', '2026-12-07', 1, 10)"));
        db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL) VALUES ('A1', '2026-11-01', 5)"));
        db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES ('A1', '2026-11-20', 7, ''), "
                                 "('B1', '2026-12-08', -5.5, ''), ('N1', '2026-12-09', 2, '')"));
        // What posting since the close left in stock, adjustments included.
        stock(kA, 13, 143);
        stock(kB, 3, 24.5);
        stock(kNew, 3, 32);
    }
    qint64 posted(const QString& table, qint64 id)
    {
        return db().scalar(QStringLiteral("SELECT JZBZ FROM %1 WHERE ID = ?").arg(table), {id}).toLongLong();
    }
    QStringList state()
    {
        QStringList out;
        for (const QString& t : {QStringLiteral("RKD"), QStringLiteral("LLD"), QStringLiteral("THD"), QStringLiteral("TKD")})
            for (const Row& r : db().rows(QStringLiteral("SELECT ID, JZBZ FROM %1 ORDER BY ID").arg(t)))
                out << QStringLiteral("%1:%2=%3").arg(t, r[0].toString(), r[1].toString());
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, KCSL, KCJE FROM KC ORDER BY CLBH")))
            out << QStringLiteral("KC:%1=%2/%3").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble());
        out << QStringLiteral("PYK=%1 CLJH=%2 CLSJCL=%3").arg(count("PYK")).arg(count("CLJH")).arg(count("CLSJCL"));
        return out;
    }
    RollbackBook book() { return RollbackBook(*session); }
    qint64 before = 0, after = 0, first = 0, issued = 0;
};

TEST_F(RollbackBookTest, UnpostsWhatFollowedTheCloseAndRebuildsStockFromItsSnapshot)
{
    ASSERT_TRUE(book().rollBack().done());
    EXPECT_EQ(posted("RKD", before), 1);
    EXPECT_EQ(posted("RKD", after), 0);
    EXPECT_EQ(posted("RKD", first), 0);
    EXPECT_EQ(posted("LLD", issued), 0);
    EXPECT_EQ(db().scalar("SELECT JZBZ FROM THD").toLongLong(), 0);
    EXPECT_EQ(db().scalar("SELECT JZBZ FROM TKD").toLongLong(), 1); // dated before the close

    // The last close's snapshot, not the first one's, with the adjustments dated after it.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 100.0));
    EXPECT_EQ(kc(kB), std::make_pair(5.0, 44.5));
    // A material first received after the close keeps only its adjustment's value.
    EXPECT_EQ(kc(kNew), std::make_pair(0.0, 2.0));

    EXPECT_EQ(db().scalar("SELECT RQ FROM PYK").toString(), QStringLiteral("2026-11-15"));
    EXPECT_EQ(count("PYK"), 1);
    EXPECT_EQ(count("CLJH"), 0);
    EXPECT_EQ(count("CLSJCL"), 3);
    EXPECT_EQ(count("YJSJB"), 2);
    EXPECT_EQ(count("YJKCB"), 3);
}

TEST_F(RollbackBookTest, ASecondRollbackChangesNothing)
{
    ASSERT_TRUE(book().rollBack().done());
    const QStringList once = state();
    ASSERT_TRUE(book().rollBack().done());
    EXPECT_EQ(state(), once);
}

TEST_F(RollbackBookTest, WithoutACloseNothingIsTouched)
{
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    const QStringList was = state();
    const Outcome<> out = book().rollBack();
    EXPECT_TRUE(out.wasRefused());
    EXPECT_EQ(state(), was);
}

TEST_F(RollbackBookTest, UnderFirstInFirstOutTheTakesAndReturnLayersSinceTheCloseGo)
{
    session->CostingMode = CostingFifo;
    const qint64 old = issueLine(kA, 1, QStringLiteral("2026-11-21"), 5);
    rows().take({.material = kA, .issueLine = old, .receiptLine = before, .qty = 1, .left = 9});
    rows().take({.material = kB, .issueLine = issued, .receiptLine = before, .qty = 2, .left = 0});
    // The layer that posting a return from a unit made after the close, and one before it.
    receipt(kB, 1, 10, true, QStringLiteral("2026-12-06"), 0);
    receipt(kB, 1, 10, true, QStringLiteral("2026-11-11"), 0);
    ASSERT_TRUE(book().rollBack().done());
    EXPECT_TRUE(takes(issued).isEmpty());
    EXPECT_EQ(takes(old).size(), 1);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RKD WHERE XTBH IS NULL").toLongLong(), 1);
}

TEST_F(RollbackBookTest, PeriodsRunFromTheFirstCloseMonthToTheOpenPeriod)
{
    const auto out = book().periods();
    ASSERT_TRUE(out.done());
    QStringList rows;
    for (const AccountingPeriod& p : out.detail)
        rows << QStringLiteral("%1|%2|%3").arg(p.number).arg(p.start, p.end);
    EXPECT_EQ(rows, (QStringList{"1|2026-10-01|2026-10-31", "2|2026-10-31|2026-11-30", "3|2026-11-30|"}));
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    EXPECT_TRUE(book().periods().detail.empty());
}

TEST_F(RollbackBookTest, ClearingNeedsTheOperatorsPasswordExactly)
{
    const qint64 op = session->signOn.operatorId();
    const QStringList was = state();
    for (const std::optional<QString>& typed :
         {std::optional<QString>(), std::optional<QString>(set.adminPassword + " "),
          std::optional<QString>(set.adminPassword.toUpper()), std::optional<QString>(QString())}) {
        const Outcome<> out = book().clearAccounts(op, typed);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.message, typed ? RollbackBook::wrongPasswordMessage() : QString());
        EXPECT_EQ(state(), was);
    }

    ASSERT_TRUE(book().clearAccounts(op, set.adminPassword).done());
    for (const char* t : {"KC", "YJKCB", "YJSJB", "RKD", "LLD", "THD", "TKD", "PYK", "CLJH", "CZRZ", "ZWCSH", "XJXCSJB"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(count("CLSJCL"), 3);
    EXPECT_EQ(count("CLJBXXB"), 3);
    EXPECT_GT(count("CZY"), 0);
}
