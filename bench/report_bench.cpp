// The receipt-issue-balance detail and summary over a year with three unit columns, under both
// costing methods, on books of 5,000 materials and over 1,000,000 lines of every movement kind,
// closed at the end of the year before. Each build is timed next to a lower bound: one
// INSERT ... SELECT ... GROUP BY over the rows it must read at least, into the work table it must
// fill, in one committed transaction. The detail and the summary start from the close: their
// bound reads the close's snapshot and the lines dated after it.
#include "BenchBooks.h"
#include "ReportBooks.h"
#include "reports/BalanceReports.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace morvane;
using namespace morvane::bench;

namespace {

const ReportPeriod kYear{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")};

UnitPlaces threeUnits()
{
    UnitPlaces u;
    u.codes[0] = QStringLiteral("U1");
    u.codes[1] = QStringLiteral("U2");
    u.codes[2] = QStringLiteral("调拨");
    return u;
}

BenchBooks* books = nullptr;
std::map<std::string, double> timings;

// Every movement up to the end date summed per material (and, first-in first-out, per layer
// price), with nothing else: what a build from the first day must at least read.
const char* kAverageBound =
    "SELECT K, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH AS K, SJSL AS Q, SJJE AS A FROM RKD WHERE JZBZ <> 0 AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, -SJSL, -SJJE FROM LLD WHERE JZBZ <> 0 AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, THSL, THJE FROM TKD WHERE JZBZ <> 0 AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, -THSL, -THJE FROM THD WHERE JZBZ <> 0 AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, PDSL, PDJE FROM PYK WHERE RQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, KCSL, KCJE FROM ZWCSH UNION ALL "
    "SELECT CLBH, 0, JE FROM CLSJCL WHERE CZRQ <= '2026-12-31') GROUP BY K";
const char* kFifoBound =
    "SELECT K, P, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH AS K, SJDJ AS P, SJSL AS Q, SJJE AS A FROM RKD WHERE XTBH <> 0 AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT X.CLBH, COALESCE(R.SJDJ, Z.KCDJ), -X.CKSL, -X.CKJE FROM XJXCSJB X JOIN LLD L ON L.ID = X.CKID "
    "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID WHERE L.CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, THDJ, THSL, THJE FROM TKD WHERE CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, THDJ, -THSL, -THJE FROM THD WHERE CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, PDDJ, PDSL, PDJE FROM PYK WHERE RQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, KCDJ, KCSL, KCJE FROM ZWCSH UNION ALL "
    "SELECT CLBH, 0, 0, JE FROM CLSJCL WHERE CZRQ <= '2026-12-31') GROUP BY K, P";

// The close's snapshot and every movement dated after it up to the end date, summed the same way:
// what a build from the close must at least read.
const char* kAverageCloseBound =
    "SELECT K, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH AS K, JCSL AS Q, JCJE AS A FROM YJKCB WHERE YJID = 1 UNION ALL "
    "SELECT CLBH, SJSL, SJJE FROM RKD WHERE JZBZ <> 0 AND CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, -SJSL, -SJJE FROM LLD WHERE JZBZ <> 0 AND CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, THSL, THJE FROM TKD WHERE JZBZ <> 0 AND CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, -THSL, -THJE FROM THD WHERE JZBZ <> 0 AND CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, PDSL, PDJE FROM PYK WHERE RQ > '2025-12-31' AND RQ <= '2026-12-31' UNION ALL "
    "SELECT CLBH, 0, JE FROM CLSJCL WHERE CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31') GROUP BY K";
#define MORVANE_FIFO_SINCE_CLOSE \
    "SELECT CLBH AS K, JCDJ AS P, JCSL AS Q, JCJE AS A FROM XJXCYJKCB WHERE YJID = 1 UNION ALL " \
    "SELECT CLBH, SJDJ, SJSL, SJJE FROM RKD WHERE XTBH <> 0 AND CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL " \
    "SELECT X.CLBH, COALESCE(R.SJDJ, Z.KCDJ), -X.CKSL, -X.CKJE FROM LLD L JOIN XJXCSJB X ON X.CKID = L.ID " \
    "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID " \
    "WHERE L.CZRQ > '2025-12-31' AND L.CZRQ <= '2026-12-31' UNION ALL " \
    "SELECT CLBH, THDJ, THSL, THJE FROM TKD WHERE CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL " \
    "SELECT CLBH, THDJ, -THSL, -THJE FROM THD WHERE CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31' UNION ALL " \
    "SELECT CLBH, PDDJ, PDSL, PDJE FROM PYK WHERE RQ > '2025-12-31' AND RQ <= '2026-12-31' UNION ALL " \
    "SELECT CLBH, 0, 0, JE FROM CLSJCL WHERE CZRQ > '2025-12-31' AND CZRQ <= '2026-12-31'"
// The detail keeps a row per material and layer price, the summary one per material.
const char* kFifoCloseBound = "SELECT K, P, SUM(Q), SUM(A) FROM (" MORVANE_FIFO_SINCE_CLOSE ") GROUP BY K, P";
const char* kFifoCloseSummaryBound = "SELECT K, SUM(Q), SUM(A) FROM (" MORVANE_FIFO_SINCE_CLOSE ") GROUP BY K";

// The detail's unit price under moving average is the plain average of every posted receipt
// price of the material since the first day: one pass over the receipt lines is its least.
const char* kAveragePriceBound = "SELECT CLBH, AVG(CASE WHEN JZBZ <> 0 THEN SJDJ END), COUNT(*) FROM RKD GROUP BY CLBH";

void timeBuild(benchmark::State& state, const std::string& name, const ReportBuilder& builder)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Outcome<> r = ReportBuild::run(books->session.DbConnection, builder);
        timings[name] = seconds(t0);
        if (!r.done())
            state.SkipWithError(r.message.toStdString().c_str());
        state.SetIterationTime(timings[name]);
    }
}

// The sums written into the work table the report fills (emptied first, as the report does), in
// one transaction, committed: a build must leave its rows there.
void timeBound(benchmark::State& state, const std::string& name, const char* table, const char* columns, const char* sql)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            Transaction tx(db);
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
            db.exec(QStringLiteral("INSERT INTO %1 (%2) %3").arg(QString::fromUtf8(table), QString::fromUtf8(columns), QString::fromUtf8(sql)));
            tx.commit();
        }
        timings[name] = seconds(t0);
        state.SetIterationTime(timings[name]);
    }
}

// The receipt prices read, as the average detail reads them beside its sums.
void timePrices(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto rows = books->session.DbConnection.rows(QString::fromUtf8(kAveragePriceBound));
        benchmark::DoNotOptimize(rows.size());
        timings["price bound avg"] = seconds(t0);
        state.SetIterationTime(timings["price bound avg"]);
    }
}

void BM_DetailAverage(benchmark::State& s) { timeBuild(s, "detail avg", jxcDetailBuilder(CostingMovingAverage, kYear, threeUnits(), {}, {})); }
void BM_DetailAverageFirstDay(benchmark::State& s)
{
    timeBuild(s, "detail from the first day avg",
              jxcDetailBuilder(CostingMovingAverage, kYear, threeUnits(), {}, {}, BalanceStart::FirstDay));
}
void BM_DetailFifoFirstDay(benchmark::State& s)
{
    timeBuild(s, "detail from the first day fifo", jxcDetailBuilder(CostingFifo, kYear, threeUnits(), {}, {}, BalanceStart::FirstDay));
}
void BM_SummaryAverage(benchmark::State& s) { timeBuild(s, "summary avg", jxcSummaryBuilder(CostingMovingAverage, kYear, threeUnits())); }
void BM_BoundAverage(benchmark::State& s) { timeBound(s, "bound avg", "JXCMX_TEMP", "CLBH, BYSL, BYJE", kAverageBound); }
void BM_CloseBoundAverage(benchmark::State& s) { timeBound(s, "close bound avg", "JXCMX_TEMP", "CLBH, BYSL, BYJE", kAverageCloseBound); }
void BM_CloseSummaryBoundAverage(benchmark::State& s)
{
    timeBound(s, "close summary bound avg", "JXCHZ_TEMP", "CLBH, BYSL, BYJE", kAverageCloseBound);
}
void BM_PriceBoundAverage(benchmark::State& s) { timePrices(s); }
void BM_DetailFifo(benchmark::State& s) { timeBuild(s, "detail fifo", jxcDetailBuilder(CostingFifo, kYear, threeUnits(), {}, {})); }
void BM_SummaryFifo(benchmark::State& s) { timeBuild(s, "summary fifo", jxcSummaryBuilder(CostingFifo, kYear, threeUnits())); }
void BM_BoundFifo(benchmark::State& s) { timeBound(s, "bound fifo", "JXCMX_TEMP", "CLBH, DJ, BYSL, BYJE", kFifoBound); }
void BM_CloseBoundFifo(benchmark::State& s) { timeBound(s, "close bound fifo", "JXCMX_TEMP", "CLBH, DJ, BYSL, BYJE", kFifoCloseBound); }
void BM_CloseSummaryBoundFifo(benchmark::State& s)
{
    timeBound(s, "close summary bound fifo", "JXCHZ_TEMP", "CLBH, BYSL, BYJE", kFifoCloseSummaryBound);
}

} // namespace

BENCHMARK(BM_BoundAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseBoundAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseSummaryBoundAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriceBoundAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailAverageFirstDay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryAverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseBoundFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseSummaryBoundFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailFifoFirstDay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    BenchBooks b;
    generateReportBooks(b.session.DbConnection);
    books = &b;
    std::printf("generated %d materials and their lines in %.1f s\n", kMaterials, seconds(t0));
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    for (const char* mode : {"avg", "fifo"}) {
        // Both start from the close; the average detail also prices every material.
        for (const char* report : {"detail", "summary"}) {
            const bool priced = std::string(report) == "detail" && std::string(mode) == "avg";
            const bool summary = std::string(report) == "summary";
            const double bound = timings[std::string(summary ? "close summary bound " : "close bound ") + mode] +
                                 (priced ? timings["price bound avg"] : 0);
            const double t = timings[std::string(report) + " " + mode];
            std::printf("%s %s: %.3f s, bound %.3f s (%s), ratio %.2f\n", report, mode, t, bound,
                        priced ? "snapshot, the lines after it and every receipt price" : "snapshot and the lines after it",
                        t / bound);
        }
        // The detail summed from the first day, as it was built before it started from the close.
        const double first = timings[std::string("detail from the first day ") + mode];
        const double full = timings[std::string("bound ") + mode];
        std::printf("detail %s from the first day: %.3f s, bound %.3f s (every line up to the end), ratio %.2f\n", mode,
                    first, full, first / full);
    }
    books = nullptr;
    return 0;
}
