#include "inventory/MonthEndBook.h"
#include "inventory/OpeningBalanceBook.h"
#include "inventory/RollbackBook.h"
#include "inventory/StockCountBook.h"
#include "inventory/ValueAdjustmentBook.h"
#include "posting/PostingBook.h"
#include "reports/BalanceReports.h"
#include "reports/ReportFixture.h"
#include "support/LineScans.h"

using namespace morvane;
using namespace morvane::test;

namespace {

const QStringList kShown{"CLBH", "CLMC", "DJ",    "SYSL",  "SYJE",  "RKSL", "RKJE", "LLSL1", "LLJE1", "LLSL2", "LLJE2",
                         "LLSL3", "LLJE3", "LLSL", "LLJE", "YJE", "KJE",  "BYSL", "BYJE"};

} // namespace

// Three months worked through the posting, counting, adjusting and closing books, with a line
// posted before a close but dated after it, lines dated before a close but posted after it and,
// under moving average, a rollback: the detail that starts from the latest close's snapshot must
// show what the sum from the first day shows, row for row, NULL for NULL, to the cent.
class BalanceStartTest : public ReportRows<AccountSetTest>, public ::testing::WithParamInterface<CostingMethod> {
protected:
    qint64 number = 0;

    void on(const char* day) { clock.set(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), kNow); }

    qint64 received(const QString& code, const char* date, double qty, double amount)
    {
        const qint64 line = receipt(code, date, qty, amount, false, ++number);
        const auto posted = PostingBook(*session).postReceipts({number});
        EXPECT_TRUE(posted.done()) << posted.message.toStdString();
        return line;
    }
    qint64 issued(const QString& code, const char* date, double qty, const QString& unit, const QString& kind = "1",
                  bool post = true)
    {
        // Under moving average the issue window prices a line at the stock's average; under
        // first-in first-out the posting values it by its takes.
        const auto stock = db().rows("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?", {code});
        const double amount = session->fifo() || stock.empty() || stock[0][0].toDouble() == 0
                                  ? 0
                                  : session->roundMoney(qty * stock[0][1].toDouble() / stock[0][0].toDouble());
        const qint64 line = rows().issue({.material = code, .qty = qty, .amount = amount, .date = date,
                                          .systemNumber = ++number, .kind = kind, .unit = unit});
        if (post) {
            const auto posted = PostingBook(*session).postIssues({number});
            EXPECT_TRUE(posted.done()) << posted.message.toStdString();
        }
        return line;
    }
    void returnedByUnit(const QString& code, const char* date, double qty, qint64 issueLine)
    {
        const double price = db().scalar("SELECT SJJE / SJSL FROM LLD WHERE ID = ?", {issueLine}).toDouble();
        rows().unitReturn({.material = code, .qty = qty, .amount = session->roundMoney(price * qty), .price = price,
                           .date = date, .systemNumber = ++number, .unit = "U", .issueLine = issueLine});
        const auto posted = PostingBook(*session).postUnitReturns({number});
        EXPECT_TRUE(posted.done()) << posted.message.toStdString();
    }
    void returnedToSupplier(const QString& code, const char* date, double qty, double amount, qint64 receiptLine)
    {
        rows().supplierReturn({.material = code, .qty = qty, .amount = amount, .date = date, .systemNumber = ++number,
                               .receiptLine = receiptLine});
        const auto posted = PostingBook(*session).postReturns({number}, false);
        EXPECT_TRUE(posted.done()) << posted.message.toStdString();
    }
    void adjusted(const QString& code, const char* date, const char* amount)
    {
        EXPECT_TRUE(ValueAdjustmentBook(*session)
                        .saveNew(QDate::fromString(QString::fromLatin1(date), Qt::ISODate), {{0, code, amount, ""}})
                        .done());
    }
    void counted(const QString& code, const char* countedQty)
    {
        const auto stock = db().rows("SELECT KCSL FROM KC WHERE CLBH = ?", {code});
        const QString shown = QString::number(stock.empty() ? 0 : stock[0][0].toDouble(), 'f', 2);
        const CountOutcome booked = StockCountBook(*session).book({{code, "", "", shown, countedQty, "", 1}});
        EXPECT_TRUE(booked.done()) << booked.message.toStdString();
    }
    void closed(const char* day)
    {
        on(day);
        const auto done = MonthEndBook(*session).close();
        ASSERT_TRUE(done.done()) << done.message.toStdString();
    }

    // September and October, each closed; a receipt dated in October is posted in September, and
    // after the October close a receipt dated in September and an issue dated in October are posted.
    void twoClosedMonths(CostingMethod mode)
    {
        if (mode == CostingFifo)
            useSet(CostingFifo);
        catalogue();
        on("2026-09-01");
        const auto opened = OpeningBalanceBook(*session).add({{0, A, "螺纹钢", "Φ12", "5", "10", "50", 1},
                                                              {0, B, "水泥", "Φ12", "9", "4", "36", 2},
                                                              {0, D, "扣件", "Φ12", "3", "2", "6", 3}});
        ASSERT_TRUE(opened.done()) << opened.message.toStdString();
        const qint64 r1 = received(A, "2026-09-02", 10, 61);
        received(B, "2026-09-03", 5, 47.5);
        received(D, "2026-09-04", 4, 12.4);
        const qint64 l1 = issued(A, "2026-09-05", 13, "U");
        issued(B, "2026-09-06", 2, "V");
        issued(A, "2026-09-07", 1, "U", "2");
        returnedByUnit(A, "2026-09-08", 1, l1);
        returnedToSupplier(A, "2026-09-09", 1, 6.1, r1);
        adjusted(A, "2026-09-10", "3");
        on("2026-09-15");
        counted(A, "2");
        received(A, "2026-10-05", 3, 21.3); // dated after the close that holds it
        closed("2026-09-30");

        on("2026-10-10");
        received(A, "2026-10-02", 5, 40.7);
        received(B, "2026-10-03", 3, 33);
        issued(A, "2026-10-06", 4, "U");
        issued(D, "2026-10-07", 2, "V");
        received(D, "2026-09-20", 2, 8.2); // dated before the September close, posted after it
        adjusted(B, "2026-10-12", "-1");
        on("2026-10-15");
        counted(D, "6");
        closed("2026-10-31");

        on("2026-11-10");
        received(B, "2026-10-20", 1, 12); // dated before the October close
        issued(A, "2026-10-21", 1, "V");
        received(A, "2026-11-03", 2, 18.8);
        issued(D, "2026-11-04", 1, "U");
        adjusted(D, "2026-11-05", "0.5");
    }

    static UnitPlaces units()
    {
        UnitPlaces u;
        u.codes[0] = "U";
        u.codes[1] = "V";
        u.codes[2] = kTransferUnit;
        return u;
    }

    // The rows of the detail as a reader sees them.
    QStringList detail(CostingMethod mode, const ReportPeriod& period, BalanceStart start, const QString& level1 = {})
    {
        const auto built = ReportBuild::run(db(), jxcDetailBuilder(mode, period, units(), level1, {}, start));
        EXPECT_TRUE(built.done()) << built.message.toStdString();
        return shown("JXCMX_TEMP", kShown, "CLBH, CLMC, DJ");
    }

    // The rows of the summary as a reader sees them.
    QStringList summary(CostingMethod mode, const ReportPeriod& period, BalanceStart start)
    {
        const auto built = ReportBuild::run(db(), jxcSummaryBuilder(mode, period, units(), start));
        EXPECT_TRUE(built.done()) << built.message.toStdString();
        QStringList columns = kShown;
        columns.removeOne("DJ");
        return shown("JXCHZ_TEMP", columns, "CLBH, CLMC");
    }

    QStringList shown(const QString& table, const QStringList& columns, const QString& order)
    {
        QStringList out;
        for (const Row& r : db().rows("SELECT " + columns.join(", ") + " FROM " + table + " ORDER BY " + order)) {
            QStringList cells{r[0].toString(), r[1].toString()};
            for (int i = 2; i < r.size(); ++i)
                cells << figure(r[i]);
            out << cells.join(" | ");
        }
        return out;
    }

    void expectSameFromEitherStart(CostingMethod mode)
    {
        const ReportPeriod periods[] = {
            {"2026-09-01", "2026-09-30"}, {"2026-09-15", "2026-10-20"}, {"2026-10-01", "2026-10-31"},
            {"2026-10-21", "2026-11-30"}, {"2026-11-01", "2026-11-30"}, {"2026-11-05", "2026-12-31"},
            {"2026-12-01", "2026-12-31"}, {"2027-01-01", "2027-01-31"}};
        for (const ReportPeriod& p : periods) {
            SCOPED_TRACE((p.start + " .. " + p.end).toStdString());
            const QStringList full = detail(mode, p, BalanceStart::FirstDay);
            ASSERT_GT(full.size(), 3);
            EXPECT_EQ(detail(mode, p, BalanceStart::LastClose), full);
            EXPECT_EQ(detail(mode, p, BalanceStart::LastClose, "1"), detail(mode, p, BalanceStart::FirstDay, "1"));
            const QStringList summed = summary(mode, p, BalanceStart::FirstDay);
            ASSERT_FALSE(summed.isEmpty());
            EXPECT_EQ(summary(mode, p, BalanceStart::LastClose), summed);
        }
    }
};

TEST_P(BalanceStartTest, TheDetailAndSummaryFromTheLastCloseEqualTheSumFromTheFirstDay)
{
    const CostingMethod mode = GetParam();
    twoClosedMonths(mode);
    expectSameFromEitherStart(mode);
    if (mode == CostingMovingAverage) {
        // The rollback to the October close takes back what was posted after it, back-dated
        // lines included; part of it is posted again.
        const auto back = RollbackBook(*session).rollBack();
        ASSERT_TRUE(back.done()) << back.message.toStdString();
        ASSERT_TRUE(PostingBook(*session).postReceipts({number - 1}).done());
        expectSameFromEitherStart(mode);
        ASSERT_TRUE(PostingBook(*session).postReceipts({number - 3}).done());
        ASSERT_TRUE(PostingBook(*session).postIssues({number - 2, number}).done());
    }
    closed("2026-11-30");
    on("2026-12-05");
    received(D, "2026-12-01", 6, 19.2);
    issued(A, "2026-12-02", 2, "U");
    issued(B, "2026-12-03", 1, "V", "2", false); // saved, not posted
    received(A, "2026-11-15", 1, 9.9);          // dated before the November close
    expectSameFromEitherStart(mode);
}

TEST_P(BalanceStartTest, FromTheLastCloseNoLineTableIsReadFromEndToEnd)
{
    // A month's report from the close costs what the month holds: the lines after the close, and
    // those held late, are found through indexes however long the history before it.
    const CostingMethod mode = GetParam();
    twoClosedMonths(mode);
    closed("2026-11-30");
    on("2026-12-05");
    received(D, "2026-12-01", 6, 19.2);
    received(A, "2026-11-15", 1, 9.9); // dated before the close, posted after it
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    const ReportPeriod december{"2026-12-01", "2026-12-31"};
    detail(mode, december, BalanceStart::LastClose);
    summary(mode, december, BalanceStart::LastClose);
    const QStringList ran = watch.statements;
    ASSERT_GT(ran.size(), 1);
    EXPECT_EQ(statementsScanningLines(db(), ran).join("\n\n").toStdString(), "");
    if (mode == CostingMovingAverage) {
        // Once a report has kept the close's sums, the count rows and value adjustments before
        // the close are not read again either.
        StatementWatch again(db());
        detail(mode, december, BalanceStart::LastClose);
        summary(mode, december, BalanceStart::LastClose);
        ASSERT_GT(again.statements.size(), 1);
        EXPECT_EQ(statementsReadingBackToTheStart(db(), again.statements).join("\n\n").toStdString(), "");
    }
}

// The first-in first-out detail counts every value adjustment up to the end date, however long
// the history: each material's are summed from their own index, no adjustment row fetched.
using FifoDetailAdjustmentReadTest = BalanceStartTest;
TEST_F(FifoDetailAdjustmentReadTest, AdjustmentsAreSummedFromTheirIndexAlone)
{
    twoClosedMonths(CostingFifo);
    closed("2026-11-30");
    on("2026-12-05");
    adjusted(A, "2026-12-02", "1.25");
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    for (BalanceStart start : {BalanceStart::LastClose, BalanceStart::FirstDay})
        detail(CostingFifo, {"2026-12-01", "2026-12-31"}, start);
    const QStringList ran = watch.statements;
    ASSERT_GT(ran.filter("CLSJCL").size(), 1);
    EXPECT_EQ(statementsFetchingRowsOf(db(), ran, "CLSJCL").join("\n\n").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(BothCostingMethods, BalanceStartTest,
                         ::testing::Values(CostingMovingAverage, CostingFifo),
                         [](const auto& info) { return info.param == CostingFifo ? "Fifo" : "MovingAverage"; });
