#include "ledger/KeptTables.h"
#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "inventory/MonthEndBook.h"
#include "inventory/RollbackBook.h"

#include "common/CostingMethod.h"
#include "common/Schema.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "posting/PostingBook.h"


using namespace morvane;
using namespace morvane::test;

namespace {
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
        db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (1, 'A1', 1, 1)"));
        before = receipt(kA, 10, 100, true, QStringLiteral("2026-11-20"), 1);
        rows().unitReturn({.material = kB, .qty = 1, .amount = 10, .date = "2026-11-10", .posted = true});
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES ('A1', '2026-11-15', 1, 10)"));
        db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL) VALUES ('A1', '2026-11-01', 5)"));
        db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES ('A1', '2026-11-20', 7, '')"));
        // The close of 2026-11-30 holds A 10 for 100 and B 5 for 50, and what was posted before it.
        stock(kA, 10, 100);
        stock(kB, 5, 50);
        clock.set(QDate(2026, 11, 30), kNow);
        ASSERT_TRUE(MonthEndBook(*session).close().done());
        clock.set(kToday, kNow);

        after = receipt(kA, 4, 48, true, QStringLiteral("2026-12-02"), 2);
        first = receipt(kNew, 3, 30, true, QStringLiteral("2026-12-03"), 3);
        issued = issueLine(kB, 2, QStringLiteral("2026-12-05"), 1);
        rows().supplierReturn({.material = kA, .qty = 1, .amount = 12, .date = "2026-12-06", .posted = true});
        db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES ('A1', '2026-12-07', 1, 10)"));
        db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE, BZ) VALUES ('B1', '2026-12-08', -5.5, ''), "
                                 "('N1', '2026-12-09', 2, '')"));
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

// The rollback asks again for the right that opens its window.
TEST_F(RollbackBookTest, WithoutTheRollbackRightNothingIsTouched)
{
    db().exec(QStringLiteral("UPDATE CZYQX SET QXJZ = 0 WHERE BH = ?"), {session->signOn.operatorId()});
    const QStringList was = state();
    const Outcome<> out = book().rollBack();
    ASSERT_TRUE(out.wasRefused());
    EXPECT_EQ(out.message, QStringLiteral("对不起,您没有被授予该项权限!"));
    EXPECT_EQ(state(), was);
}

TEST_F(RollbackBookTest, WithoutACloseNothingIsTouched)
{
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    const QStringList was = state();
    const Outcome<> out = book().rollBack();
    EXPECT_TRUE(out.wasRefused());
    EXPECT_EQ(state(), was);
}

TEST_F(RollbackBookTest, UnderFirstInFirstOutNothingIsRolledBack)
{
    session->CostingMode = CostingFifo;
    rows().take({.material = kB, .issueLine = issued, .receiptLine = before, .qty = 2, .left = 0});
    const QStringList was = state();
    const Outcome<> out = book().rollBack();
    ASSERT_TRUE(out.wasRefused());
    EXPECT_EQ(out.message, RollbackBook::fifoMessage());
    EXPECT_EQ(state(), was);
    EXPECT_EQ(takes(issued).size(), 1);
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

    // The right that opens the window is asked again: without it, or without a rights row,
    // the right password clears nothing.
    db().exec(QStringLiteral("UPDATE CZYQX SET QXJZ = 0 WHERE BH = %1").arg(op));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Outcome<> out = book().clearAccounts(op, set.adminPassword);
        EXPECT_TRUE(out.wasRefused());
        EXPECT_EQ(out.message, QStringLiteral("对不起,您没有被授予该项权限!"));
        EXPECT_EQ(state(), was);
        db().exec(QStringLiteral("DELETE FROM CZYQX WHERE BH = %1").arg(op));
    }
    db().exec(QStringLiteral("INSERT INTO CZYQX (BH, QXJZ) VALUES (%1, 1)").arg(op));

    ASSERT_TRUE(book().clearAccounts(op, set.adminPassword).done());
    for (const char* t : {"KC", "YJKCB", "YJSJB", "RKD", "LLD", "THD", "TKD", "PYK", "CLJH", "CZRZ", "ZWCSH", "XJXCSJB"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(count("CLSJCL"), 3);
    EXPECT_EQ(count("CLJBXXB"), 3);
    EXPECT_GT(count("CZY"), 0);
}

// The close and the rollback over books that the program itself posted, counted and adjusted,
// under both costing methods: what a close holds stays, whatever its date, and posting again
// what the rollback unposted gives the books as they were.
class RollbackRoundTripTest : public InventoryTest {
protected:
    void at(const char* date) { clock.set(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), kNow); }
    void closeOn(const char* date)
    {
        at(date);
        const MonthEndResult r = MonthEndBook(*session).close();
        ASSERT_TRUE(r.done()) << r.message.toStdString();
    }
    void post(const char* what, qint64 xtbh)
    {
        PostingBook p(*session);
        const QString kind = QLatin1String(what);
        const PostingOutcome o = kind == "receipt" ? p.postReceipts({xtbh})
                                 : kind == "issue" ? p.postIssues({xtbh})
                                                   : p.postUnitReturns({xtbh});
        ASSERT_TRUE(o.done()) << what << " " << o.message.toStdString();
        ASSERT_EQ(o.detail.vouchersPosted, 1) << what << " " << xtbh;
    }
    // Stock, every line with its posted flag and figures, the count rows and the takes, without
    // the row numbers that posting again gives anew.
    QStringList books()
    {
        const char* const queries[] = {
            "SELECT 'KC', CLBH, KCSL, KCJE FROM KC",
            "SELECT 'RKD', XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, CZBZ FROM RKD",
            "SELECT 'LLD', XTBH, CLBH, CZRQ, SJSL, SJJE, JZBZ, CZBZ FROM LLD",
            "SELECT 'TKD', XTBH, CLBH, CZRQ, THSL, THJE, JZBZ FROM TKD",
            "SELECT 'PYK', CLBH, RQ, PDDJ, PDSL, PDJE FROM PYK",
            "SELECT 'TAKE', L.XTBH, X.CLBH, R.XTBH, R.SJDJ, Z.KCDJ, X.CKSL, X.SYSL, X.CKJE FROM XJXCSJB X "
            "JOIN LLD L ON L.ID = X.CKID LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID",
        };
        QStringList out;
        for (const char* q : queries)
            for (const Row& r : db().rows(QString::fromLatin1(q))) {
                QStringList fields;
                for (const QVariant& v : r)
                    fields << (v.isNull() ? QStringLiteral("-") : v.toString());
                out << fields.join(QLatin1Char('|'));
            }
        out.sort();
        return out;
    }
    qint64 unposted()
    {
        qint64 n = 0;
        for (const char* t : {"RKD", "LLD", "THD", "TKD"})
            n += db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE COALESCE(JZBZ, 0) = 0").arg(QLatin1String(t)))
                     .toLongLong();
        return n;
    }
};

TEST_F(RollbackRoundTripTest, WhatTheCloseHoldsStaysAndPostingAgainRestoresTheBooks)
{
    const QString a = QStringLiteral("A1");
    for (CostingMethod mode : {CostingMovingAverage}) {
        useSet(mode);
        material(a);
        opening(a, 11, 110);
        stock(a, 11, 110);
        closeOn("2026-10-31");

        // On the close day: a receipt of 5 for 50, an issue of 3, a count and an adjustment dated
        // after the close but saved before it; then the close.
        at("2026-11-30");
        rows().receipt({.material = a, .qty = 5, .amount = 50, .date = "2026-11-30", .systemNumber = 1});
        post("receipt", 1);
        const qint64 issued = rows().issue({.material = a, .qty = 3, .amount = 30, .date = "2026-11-30", .systemNumber = 1});
        post("issue", 1);
        ASSERT_TRUE(StockCountBook(*session).book({{a, {}, {}, "13.00", "12.5", {}, 1}}).done());
        ASSERT_TRUE(ValueAdjustmentBook(*session).saveNew(QDate(2026, 12, 5), {{0, a, "7", ""}}).done());
        EXPECT_EQ(kc(a), std::make_pair(12.5, 132.0));
        closeOn("2026-11-30");

        // After it: an adjustment, a receipt, an issue and a return from the unit.
        at("2026-12-10");
        ASSERT_TRUE(ValueAdjustmentBook(*session).saveNew(QDate(2026, 12, 6), {{0, a, "-3", ""}}).done());
        rows().receipt({.material = a, .qty = 4, .amount = 44, .date = "2026-12-02", .systemNumber = 2});
        post("receipt", 2);
        rows().issue({.material = a, .qty = 2, .amount = 20, .date = "2026-12-03", .systemNumber = 2});
        post("issue", 2);
        rows().unitReturn({.material = a, .qty = 1, .amount = 10, .date = "2026-12-04", .systemNumber = 1,
                           .issueLine = issued});
        post("unit return", 1);
        const QStringList before = books();

        ASSERT_TRUE(RollbackBook(*session).rollBack().done());
        // The close's stock with the later adjustment: the adjustment it holds counts once.
        EXPECT_EQ(kc(a), std::make_pair(12.5, 129.0));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT JZBZ FROM RKD WHERE XTBH = 1")).toLongLong(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT JZBZ FROM LLD WHERE XTBH = 1")).toLongLong(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM PYK WHERE RQ = '2026-11-30'")).toLongLong(), 1);
        EXPECT_EQ(unposted(), 3);
        // Rolling back again changes nothing.
        const QStringList rolledBack = books();
        ASSERT_TRUE(RollbackBook(*session).rollBack().done());
        EXPECT_EQ(books(), rolledBack);

        post("receipt", 2);
        post("issue", 2);
        post("unit return", 1);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(kc(a), std::make_pair(15.5, 163.0));
        EXPECT_EQ(unposted(), 0);
        closeOn("2026-12-31");
    }
}

// Books closed before the close marked what it holds: the schema's step marks the posted lines
// and count rows dated on or before a close, and keeps the adjustments dated so, so the set
// rolls back as it did, less the faults of going by dates.
TEST_F(RollbackRoundTripTest, ASetClosedBeforeTheMarksRollsBackAsItDid)
{
    // The set as the step before found it.
    for (const char* t : {"ADD", "TAKE", "MOVE"})
        db().exec(QStringLiteral("DROP TRIGGER TR_YJPYKH_%1").arg(QLatin1String(t)));
    for (const char* t : {"RKD", "LLD", "THD", "TKD", "PYK"}) {
        db().exec(QStringLiteral("DROP INDEX IX_%1_UNHELD").arg(QLatin1String(t)));
        db().exec(QStringLiteral("DROP INDEX IF EXISTS IX_%1_HELD").arg(QLatin1String(t)));
        db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN YJID").arg(QLatin1String(t)));
    }
    db().exec(QStringLiteral("DROP TABLE YJCLSJCL"));
    db().exec(QStringLiteral("PRAGMA user_version = 18"));

    material(QStringLiteral("A1"));
    rows().close(QStringLiteral("2026-10-31"));
    rows().close(QStringLiteral("2026-11-30"));
    db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (2, 'A1', 16, 167)"));
    const qint64 early = receipt(QStringLiteral("A1"), 11, 110, true, QStringLiteral("2026-10-20"), 1);
    const qint64 onTheDay = receipt(QStringLiteral("A1"), 5, 50, true, QStringLiteral("2026-11-30"), 2);
    const qint64 later = receipt(QStringLiteral("A1"), 2, 20, true, QStringLiteral("2026-12-02"), 3);
    db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES ('A1', '2026-11-30', 0, 0), "
                             "('A1', '2026-12-03', 1, 10)"));
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('A1', '2026-11-20', 7), ('A1', '2026-12-04', 2)"));
    stock(QStringLiteral("A1"), 19, 199);
    ledger::upgradeBooks(db());
    ASSERT_EQ(Schema::version(db()), Schema::latestVersion());

    std::vector<qint64> marks;
    for (qint64 id : {early, onTheDay, later})
        marks.push_back(db().scalar(QStringLiteral("SELECT COALESCE(YJID, 0) FROM RKD WHERE ID = ?"), {id}).toLongLong());
    EXPECT_EQ(marks, (std::vector<qint64>{1, 2, 0}));
    ASSERT_TRUE(RollbackBook(*session).rollBack().done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JZBZ FROM RKD WHERE ID = ?"), {onTheDay}).toLongLong(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT JZBZ FROM RKD WHERE ID = ?"), {later}).toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RQ FROM PYK")).toString(), QStringLiteral("2026-11-30"));
    EXPECT_EQ(count(QStringLiteral("PYK")), 1);
    EXPECT_EQ(kc(QStringLiteral("A1")), std::make_pair(16.0, 169.0));
}
