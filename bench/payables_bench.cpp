// The rent rule on books of 100,000 rental lines with 200,000 returns: RentBook::rebuild over the
// whole span, beside a lower bound in the same run that writes the same rental rows and grouped
// return rows with two INSERT ... SELECT statements, without the running quantity still out.
// The ratio says what reading the rows out, the rule and the prepared insert cost over that.
#include "BenchBooks.h"
#include "common/Database.h"
#include "payables/RentBook.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace morvane;

namespace {

// 100,000 lines with two returns each give 200,000 ZLHZ rows.
constexpr int kLines = 100000;
constexpr int kReturnsPerLine = 2;
constexpr int kMaterials = 500;
constexpr int kLessors = 50;

const QDate kFirst(2025, 1, 1);
const QDate kEnd(2026, 12, 14);

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The dates are stored as fixed-width yyyy-MM-dd text, so the BETWEEN tests in lowerBound compare
// them in calendar order.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Lines rented over two years; each line comes back in two parts on two later days, some of
// them after the end.
void generate(Database& db)
{
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1), pickLessor(0, kLessors - 1), pickQty(2, 200),
        pickGap(1, 60);
    const int span = int(kFirst.daysTo(kEnd)) + 1;
    Transaction tx(db);
    // Material codes are "9" and four digits, e.g. m = 7 gives "90007". This is the same form the
    // lines use, so every ZLBIAO row finds its CLJBXXB row in the joins.
    for (int m = 0; m < kMaterials; ++m)
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW) VALUES (?, '9', ?, '标准', '件')"),
                {QStringLiteral("9%1").arg(m, 4, 10, QLatin1Char('0')), QStringLiteral("料具%1").arg(m)});
    // Lessor codes run from 1 to 50, matching pickLessor(rng) + 1 below.
    for (int g = 0; g < kLessors; ++g)
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES (?, ?)"), {QString::number(g + 1), QStringLiteral("出租方%1").arg(g)});
    QSqlQuery line = db.prepare(QStringLiteral("INSERT INTO ZLBIAO (ID, DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, JE) "
                                               "VALUES (?, ?, ?, ?, 'U1', ?, ?, ?, ?)"));
    QSqlQuery back = db.prepare(QStringLiteral("INSERT INTO ZLHZ (DJBH, ZLID, CLBH, GYSBH, LLDWBH, HZRQ, HZSL) "
                                               "VALUES (?, ?, ?, ?, 'U1', ?, ?)"));
    for (int i = 0; i < kLines; ++i) {
        const QDate rented = kFirst.addDays(qint64(i) * span / kLines);
        const QString code = QStringLiteral("9%1").arg(pickMaterial(rng), 4, 10, QLatin1Char('0'));
        const QString lessor = QString::number(pickLessor(rng) + 1);
        const int qty = pickQty(rng);
        // The rate cycles through 0.05, 0.10, … 1.00 as i % 20 runs from 0 to 19.
        const double rate = 0.05 * (1 + i % 20);
        // ID is i + 1 and DJBH is i / 5 + 1, so every five lines share one voucher.
        Database::run(line, {i + 1, i / 5 + 1, code, lessor, day(rented), qty, rate, qty * rate});
        QDate returned = rented;
        int left = qty;
        // Each return comes 1 to 60 days after the one before it, so lines rented near kEnd can
        // come back after it. The first part is left / 2 and the last is the rest: a quantity of 7
        // returns as 3 and then 4.
        for (int r = 0; r < kReturnsPerLine; ++r) {
            returned = returned.addDays(pickGap(rng));
            const int part = r + 1 == kReturnsPerLine ? left : left / 2;
            left -= part;
            Database::run(back, {i + 1, i + 1, code, lessor, day(returned), part});
        }
    }
    tx.commit();
}

// The same rows by two set statements, the return rows without the quantity still out.
qint64 lowerBound(Database& db, const QDate& start, const QDate& end)
{
    Transaction tx(db);
    // ZL_TEMP is emptied first, so the count below covers only this call.
    db.exec(QStringLiteral("DELETE FROM ZL_TEMP"));
    const QString s = day(start), e = day(end);
    // Rental rows put ZLSL into both JSSL and ZJSL and count days inclusively. A line rented nine
    // days before the end gets TS 10, and with a quantity of 4 at rate 0.5 it gets JE 20. The
    // binds follow the placeholders: the end three times, then the start and the end.
    db.exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, DJ, TS, JE) "
                           "SELECT B.CLBH, C.CLMC, C.CLGG, C.JZDW, B.GYSBH, B.LLDWBH, B.ZLSL, B.ZLSL, B.ZLRQ, ?, B.DJ, "
                           "CAST(julianday(?) - julianday(B.ZLRQ) + 1 AS INTEGER), "
                           "B.ZLSL * B.DJ * (julianday(?) - julianday(B.ZLRQ) + 1) "
                           "FROM ZLBIAO B INNER JOIN CLJBXXB C ON C.CLBH = B.CLBH WHERE B.ZLRQ BETWEEN ? AND ?"),
            {e, e, e, s, e});
    // Return rows are summed per line and day and enter with a negative quantity and JSSL NULL.
    // Their days exclude the return day: 3 returned five days before the end at rate 0.5 gives
    // ZJSL -3, TS 5 and JE -7.5. Returns after the end and lines rented outside the span are both
    // filtered out.
    db.exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, DJ, TS, JE) "
                           "SELECT B.CLBH, C.CLMC, C.CLGG, C.JZDW, B.GYSBH, B.LLDWBH, NULL, -R.Q, R.HZRQ, ?, B.DJ, "
                           "CAST(julianday(?) - julianday(R.HZRQ) AS INTEGER), "
                           "-R.Q * B.DJ * (julianday(?) - julianday(R.HZRQ)) "
                           "FROM (SELECT ZLID, HZRQ, SUM(HZSL) AS Q FROM ZLHZ WHERE HZRQ BETWEEN ? AND ? "
                           "GROUP BY ZLID, HZRQ) R INNER JOIN ZLBIAO B ON B.ID = R.ZLID "
                           "INNER JOIN CLJBXXB C ON C.CLBH = B.CLBH WHERE B.ZLRQ BETWEEN ? AND ?"),
            {e, e, e, s, e, s, e});
    // The counted rows are what the run compares with the rebuild's detail.
    const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")).toLongLong();
    tx.commit();
    return rows;
}

// Shared between main and run. main sets books before the benchmarks run and clears it after.
BenchBooks* books = nullptr;
// Index 0 is the rebuild and index 1 the lower bound. A best of 0 means not yet timed.
double best[2] = {};
qint64 written[2] = {};

void run(benchmark::State& state, int which)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        qint64 n = 0;
        if (which == 0) {
            const auto out = RentBook(books->session).rebuild(kFirst, kEnd);
            // A failed rebuild marks the iteration as an error, but its time and detail are still
            // recorded below.
            if (!out.done())
                state.SkipWithError(out.message.toStdString().c_str());
            n = out.detail;
        } else {
            n = lowerBound(books->session.DbConnection, kFirst, kEnd);
        }
        const double t = seconds(t0);
        // The timing is measured by hand because the benchmarks are registered with UseManualTime.
        state.SetIterationTime(t);
        // best keeps the fastest of the five iterations, and written keeps the last row count.
        if (best[which] == 0 || t < best[which])
            best[which] = t;
        written[which] = n;
    }
}

void BM_RentRebuild(benchmark::State& state) { run(state, 0); }
void BM_RentLowerBound(benchmark::State& state) { run(state, 1); }

} // namespace

// Five timed iterations each, reported in milliseconds.
BENCHMARK(BM_RentRebuild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RentLowerBound)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto t0 = std::chrono::steady_clock::now();
    // The books are built and filled before benchmark::Initialize, so generation never counts
    // toward any iteration.
    BenchBooks b;
    generate(b.session.DbConnection);
    std::printf("generated %d rental lines and %d returns in %.1f s\n", kLines, kLines * kReturnsPerLine, seconds(t0));
    books = &b;
    benchmark::Initialize(&argc, argv);
    // A false result from runBenchmarks ends the program with exit code 1 before any figures are
    // printed.
    if (!morvane::bench::runBenchmarks())
        return 1;
    // The ratio is best rebuild over best bound: 1.2 s against 0.4 s prints 3.00.
    std::printf("rent rebuild: %.1f ms for %lld rows; lower bound: %.1f ms for %lld rows; ratio %.2f\n", best[0] * 1000,
                static_cast<long long>(written[0]), best[1] * 1000, static_cast<long long>(written[1]), best[0] / best[1]);
    books = nullptr;
    return 0;
}
