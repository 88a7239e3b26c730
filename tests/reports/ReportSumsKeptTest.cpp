#include "common/PlannerHints.h"
#include "inventory/MonthEndBook.h"
#include "ledger/KeptTables.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/ReportFixture.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

// The moving-average detail reads kept sums in place of the lines of all years: the posted
// receipt prices per material and price, and a close's count rows and value adjustments. Its
// figures must be those of reading every line, to the last bit, after any write to those lines.
class ReportSumsKeptTest : public ReportRows<AccountSetTest> {
protected:
    void on(const char* day) { clock.set(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), kNow); }

    void closedOn(const char* day)
    {
        on(day);
        const auto done = MonthEndBook(*session).close();
        ASSERT_TRUE(done.done()) << done.message.toStdString();
    }

    // Every figure of the detail as stored, each real written out in full.
    QStringList storedDetail()
    {
        QStringList out;
        for (const Row& r : db().rows("SELECT CLBH, DJ, SYSL, SYJE, RKSL, RKJE, LLSL1, LLJE1, LLSL2, LLJE2, LLSL3, LLJE3, "
                                      "LLSL, LLJE, BYSL, BYJE, YJE, KJE FROM JXCMX_TEMP ORDER BY CLBH, CLMC")) {
            QStringList cells{r[0].toString()};
            for (int i = 1; i < r.size(); ++i)
                cells << (r[i].isNull() ? QStringLiteral("-") : QString::number(r[i].toDouble(), 'g', 17));
            out << cells.join(" | ");
        }
        return out;
    }

    // A detail from the close before the period (December's from the November close), through the
    // sums the close kept or, with them taken out, by reading every count row and value adjustment.
    QStringList decemberFromTheClose(bool keptSums) { return fromTheClose(kDecember, keptSums); }

    QStringList fromTheClose(const ReportPeriod& period, bool keptSums)
    {
        if (!keptSums) {
            db().exec("DELETE FROM YJPYKH");
            db().exec("CREATE TEMP TRIGGER REFUSE_KEPT_SUMS BEFORE INSERT ON YJPYKH BEGIN SELECT RAISE(IGNORE); END");
        }
        UnitPlaces units;
        units.codes[0] = "U";
        units.codes[2] = kTransferUnit;
        const auto built = ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, period, units, {}, {}));
        if (!keptSums)
            db().exec("DROP TRIGGER temp.REFUSE_KEPT_SUMS");
        EXPECT_TRUE(built.done()) << built.message.toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM YJPYKH WHERE CLBH IS NULL AND YJID = "
                              "(SELECT YJID FROM YJSJB WHERE YJSJ < ? ORDER BY YJSJ DESC LIMIT 1)",
                              {period.start})
                      .toInt(),
                  keptSums ? 1 : 0);
        // The report makes none: the sums taken out stay out until they are made again.
        if (!keptSums)
            ledger::rebuildKeptTables(db(), {QStringLiteral("YJPYKH")});
        return storedDetail();
    }
};

TEST_F(ReportSumsKeptTest, FromACloseTheKeptSumsGiveWhatReadingEveryRowGivesAfterAnyChange)
{
    catalogue();
    // Amounts whose sums depend on the order they are added in (0.1 + 0.2 + 0.3 is not
    // 0.3 + 0.2 + 0.1), over two closes, and after the later one.
    on("2026-10-01");
    receipt(A, "2026-10-02", 4, 1.2);
    count(A, "2026-10-06", 1, 0.3);
    count(A, "2026-10-06", -1, 0.2);
    count(D, "2026-10-07", 2, 0.1);
    adjustment(A, "2026-10-08", 0.3);
    adjustment(A, "2026-10-09", 0.2);
    closedOn("2026-10-31");
    count(A, "2026-11-03", 1, 0.1);
    count(A, "2026-11-10", 1, 0.1);
    count(A, "2026-11-12", -1, 0.1);
    adjustment(A, "2026-11-04", 0.1);
    adjustment(A, "2026-11-14", 0.1);
    adjustment(A, "2026-11-15", 0.1);
    adjustment(D, "2026-11-05", -0.7);
    closedOn("2026-11-30");
    // Each close made its sums; the reports below only read them.
    EXPECT_TRUE(ledger::staleKeptTables(db()).isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PYKQD WHERE CLBH IS NULL").toInt(), 2);
    count(A, "2026-12-02", 2, 0.7);
    adjustment(A, "2026-12-03", -0.1);
    receipt(D, "2026-12-04", 1, 3.3);

    // November's from the October close keeps that close's sums; December's go on from them.
    const ReportPeriod november{"2026-11-01", "2026-11-30"};
    const QStringList novemberRead = fromTheClose(november, false);
    EXPECT_EQ(fromTheClose(november, true), novemberRead);
    const QStringList goneOn = decemberFromTheClose(true);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PYKQD WHERE CLBH IS NULL").toInt(), 2);
    const QStringList read = decemberFromTheClose(false);
    ASSERT_GE(read.size(), 3);
    EXPECT_EQ(goneOn, read);
    EXPECT_EQ(decemberFromTheClose(true), read);
    // Once kept, they are read again as they are.
    EXPECT_EQ(decemberFromTheClose(true), read);

    // Each change to the rows the kept sums add takes them out, and they are made again (as a close
    // or a rollback makes them) from the rows as they are: a count row dated before the close but
    // held by none, a held one taken away or changed, an adjustment before the close added,
    // changed or taken away.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"count row added", [&] { count(A, "2026-11-20", 1, 0.6); }},
        {"held count row deleted", [&] { db().exec("DELETE FROM PYK WHERE CLBH = ? AND PDJE = 0.2", {A}); }},
        {"held count row changed", [&] { db().exec("UPDATE PYK SET PDJE = 0.5 WHERE CLBH = ? AND RQ = '2026-11-03'", {A}); }},
        {"adjustment added", [&] { adjustment(D, "2026-10-20", 0.9); }},
        {"adjustment changed", [&] { db().exec("UPDATE CLSJCL SET JE = 0.4 WHERE CLBH = ? AND CZRQ = '2026-10-09'", {A}); }},
        {"adjustment deleted", [&] { db().exec("DELETE FROM CLSJCL WHERE CLBH = ? AND CZRQ = '2026-11-04'", {A}); }},
    };
    QStringList before = read;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        ASSERT_EQ(decemberFromTheClose(true), before); // the sums kept as the rows stand
        change();
        EXPECT_FALSE(ledger::staleKeptTables(db()).isEmpty());
        ledger::keepCloseSums(db());
        EXPECT_TRUE(ledger::staleKeptTables(db()).isEmpty());
        const QStringList kept = decemberFromTheClose(true);
        const QStringList now = decemberFromTheClose(false);
        EXPECT_NE(now, before);
        EXPECT_EQ(kept, now);
        before = now;
    }
}

TEST_F(ReportSumsKeptTest, TheMeanReceiptPriceIsTheSumOverThePostedLinesToTheLastBit)
{
    catalogue();
    qint64 number = 0;
    const auto line = [&](const QString& code, double price, bool posted) {
        return rows().receipt({.material = code, .qty = 1, .amount = price, .price = price, .systemNumber = ++number,
                               .posted = posted});
    };
    // Added in the order of the price index (0.8 four times, then 0.9 three times) these prices
    // give another last digit than added in the order the lines were written, or than each price
    // times the lines that carry it.
    line(A, 0.9, true);
    line(A, 0.9, true);
    const qint64 changedPrice = line(A, 0.2, true);
    line(A, 0.8, true);
    line(A, 0.8, true);
    line(A, 0.8, false);
    const qint64 laterPosted = number;
    line(A, 0.6, false);
    const qint64 deleted = line(D, 0.4, true);
    line(D, 0.2, true);
    const qint64 moved = line(D, 0.8, true);
    const qint64 unpostedAgain = line(D, 0.9, true);

    ASSERT_TRUE(PostingBook(*session).postReceipts({laterPosted}).done());
    db().exec("UPDATE RKD SET SJDJ = 0.8 WHERE ID = ?", {changedPrice});
    db().exec("UPDATE RKD SET CLBH = ? WHERE ID = ?", {A, moved});
    db().exec("UPDATE RKD SET JZBZ = 0 WHERE ID = ?", {unpostedAgain});
    db().exec("DELETE FROM RKD WHERE ID = ?", {deleted});

    // The kept prices are those of the posted lines as they now stand.
    const QString byPrice = "SELECT CLBH, JZBZ, SJDJ, %1 FROM %2 GROUP BY CLBH, JZBZ, SJDJ ORDER BY CLBH, JZBZ, SJDJ";
    const auto kept = db().rows(byPrice.arg("SUM(N)", "RKDDJ"));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());

    const auto built = ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, kDecember, UnitPlaces{}, {}, {},
                                                               BalanceStart::FirstDay));
    ASSERT_TRUE(built.done()) << built.message.toStdString();
    for (const QString& code : {A, D}) {
        SCOPED_TRACE(code.toStdString());
        const double shown = db().scalar("SELECT DJ FROM JXCMX_TEMP WHERE CLBH = ?", {code}).toDouble();
        const double overLines =
            db().scalar(QStringLiteral("SELECT SUM(CASE WHEN JZBZ <> 0 THEN SJDJ END) / SUM(CASE WHEN JZBZ <> 0 THEN 1 END) "
                                       "FROM %1 WHERE CLBH = ?")
                            .arg(planner::readThrough(planner::ReceiptPrices, QStringLiteral("RKD"))),
                        {code})
                .toDouble();
        EXPECT_EQ(QString::number(shown, 'g', 17), QString::number(overLines, 'g', 17));
    }
    // The prices of A added as the lines were written give another last digit: a sum kept line
    // by line would not pass the check above.
    double written = 0;
    int lines = 0;
    for (const Row& r : db().rows("SELECT SJDJ FROM RKD WHERE CLBH = ? AND JZBZ <> 0 ORDER BY ID", {A})) {
        written += r[0].toDouble();
        ++lines;
    }
    EXPECT_NE(QString::number(written / lines, 'g', 17),
              QString::number(db().scalar("SELECT DJ FROM JXCMX_TEMP WHERE CLBH = ?", {A}).toDouble(), 'g', 17));
}
