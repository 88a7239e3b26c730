// The receipt and issue queries over a year at "全部材料" and the requisition matrix with five
// units at the detail level, under both costing methods, on books of 5,000 materials and over
// 1,000,000 lines. Each build is timed next to a lower bound: one SELECT ... GROUP BY over the
// same rows.
#include "BenchBooks.h"
#include "ReportBooks.h"
#include "reports/MatrixReports.h"
#include "reports/QueryReports.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace morvane;
using namespace morvane::bench;

namespace {

// Builds the year's receipt and issue queries and the five-unit requisition matrix under moving
// average and first-in first-out, and times each build next to one hand-written GROUP BY over the
// same rows. timeBuild runs a report builder through ReportBuild::run, and timeBound runs a bound
// query; both store the measured seconds in the shared timings map under the benchmark's name.
// main generates the books, points books at them, runs every benchmark, then reads timings back as
// "report mode" and "report mode bound" to print each ratio. The names passed to timeBuild and
// timeBound must keep that pattern, or main reads a zero.
const ReportPeriod kYear{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")};
constexpr MaterialLevel kAll = MaterialLevel::AllMaterials;

// Fills slots 0 to 4 with the codes U1 to U5, which the unit matrix takes as its five units.
PartyCodes fiveUnits()
{
    PartyCodes c;
    for (int i = 0; i < 5; ++i)
        c[static_cast<size_t>(i)] = QStringLiteral("U%1").arg(i + 1);
    return c;
}

// Stays null until main has generated the books; every benchmark function dereferences it, so none
// may run before main sets it.
BenchBooks* books = nullptr;
// Holds one value per name, the last run's seconds; looking up a name that never ran inserts and
// returns 0.0.
std::map<std::string, double> timings;

// Posted receipts in the year minus their returns, summed per material: a receipt of 10 and a
// return of 3 give 7.
const char* kReceiptsAvgBound =
    "SELECT CLBH, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH, SJSL AS Q, SJJE AS A FROM RKD WHERE JZBZ <> 0 AND XTBH <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, -THSL, -THJE FROM THD WHERE JZBZ <> 0 AND XTBH <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31'"
    ") GROUP BY CLBH";
// The price joins the group key, so one material received at two prices gives two rows.
const char* kReceiptsFifoBound =
    "SELECT CLBH, P, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH, SJDJ AS P, SJSL AS Q, SJJE AS A FROM RKD WHERE JZBZ <> 0 AND XTBH <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, THDJ, -THSL, -THJE FROM THD WHERE JZBZ <> 0 AND XTBH <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31'"
    ") GROUP BY CLBH, P";
// Issues of kind '1' in the year, with their refunds entered negated, summed per material.
const char* kIssuesAvgBound =
    "SELECT CLBH, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH, SJSL AS Q, SJJE AS A FROM LLD WHERE JZBZ <> 0 AND ZL = '1' AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, -THSL, -THJE FROM TKD WHERE JZBZ <> 0 AND ZL = '1' AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31'"
    ") GROUP BY CLBH";
// Each issue's per-layer rows are filtered through their issue line's posting, kind and date. The
// price comes from the receipt the layer drew from, or else from the ZWCSH row; the left joins
// keep a layer row that matches only one of them.
const char* kIssuesFifoBound =
    "SELECT K, P, SUM(Q), SUM(A) FROM ("
    "SELECT X.CLBH AS K, COALESCE(R.SJDJ, Z.KCDJ) AS P, X.CKSL AS Q, X.CKJE AS A FROM XJXCSJB X JOIN LLD L ON L.ID = X.CKID "
    "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID WHERE L.JZBZ <> 0 AND L.ZL = '1' "
    "AND L.CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, THDJ, -THSL, -THJE FROM TKD WHERE JZBZ <> 0 AND ZL = '1' AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31'"
    ") GROUP BY K, P";
// Adds the unit code to the key; nothing here limits the rows to the five units the builder is
// given.
const char* kUnitsAvgBound =
    "SELECT CLBH, W, SUM(Q), SUM(A) FROM ("
    "SELECT CLBH, LLDWBH AS W, SJSL AS Q, SJJE AS A FROM LLD WHERE JZBZ <> 0 AND ZL = '1' AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, LLDWBH, -THSL, -THJE FROM TKD WHERE JZBZ <> 0 AND ZL = '1' AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31'"
    ") GROUP BY CLBH, W";
const char* kUnitsFifoBound =
    "SELECT K, W, P, SUM(Q), SUM(A) FROM ("
    "SELECT X.CLBH AS K, L.LLDWBH AS W, COALESCE(R.SJDJ, Z.KCDJ) AS P, X.CKSL AS Q, X.CKJE AS A FROM XJXCSJB X "
    "JOIN LLD L ON L.ID = X.CKID LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID "
    "WHERE L.JZBZ <> 0 AND L.ZL = '1' AND L.CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, LLDWBH, THDJ, -THSL, -THJE FROM TKD WHERE JZBZ <> 0 AND ZL = '1' "
    "AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31') GROUP BY K, W, P";

// The clock covers the whole ReportBuild::run. A failed build is still timed and stored, and it is
// reported through SkipWithError.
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

// Passing the row count to DoNotOptimize keeps the fetched rows in use.
void timeBound(benchmark::State& state, const std::string& name, const char* sql)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto rows = books->session.DbConnection.rows(QString::fromUtf8(sql));
        benchmark::DoNotOptimize(rows.size());
        timings[name] = seconds(t0);
        state.SetIterationTime(timings[name]);
    }
}

void BM_ReceiptsAvg(benchmark::State& s) { timeBuild(s, "receipts avg", receiptQueryBuilder(CostingMovingAverage, kYear, kAll)); }
void BM_ReceiptsAvgBound(benchmark::State& s) { timeBound(s, "receipts avg bound", kReceiptsAvgBound); }
void BM_ReceiptsFifo(benchmark::State& s) { timeBuild(s, "receipts fifo", receiptQueryBuilder(CostingFifo, kYear, kAll)); }
void BM_ReceiptsFifoBound(benchmark::State& s) { timeBound(s, "receipts fifo bound", kReceiptsFifoBound); }
void BM_IssuesAvg(benchmark::State& s) { timeBuild(s, "issues avg", issueQueryBuilder(CostingMovingAverage, kYear, kAll)); }
void BM_IssuesAvgBound(benchmark::State& s) { timeBound(s, "issues avg bound", kIssuesAvgBound); }
void BM_IssuesFifo(benchmark::State& s) { timeBuild(s, "issues fifo", issueQueryBuilder(CostingFifo, kYear, kAll)); }
void BM_IssuesFifoBound(benchmark::State& s) { timeBound(s, "issues fifo bound", kIssuesFifoBound); }
void BM_UnitsAvg(benchmark::State& s) { timeBuild(s, "units avg", unitMatrixBuilder(CostingMovingAverage, kYear, fiveUnits(), kAll)); }
void BM_UnitsAvgBound(benchmark::State& s) { timeBound(s, "units avg bound", kUnitsAvgBound); }
void BM_UnitsFifo(benchmark::State& s) { timeBuild(s, "units fifo", unitMatrixBuilder(CostingFifo, kYear, fiveUnits(), kAll)); }
void BM_UnitsFifoBound(benchmark::State& s) { timeBound(s, "units fifo bound", kUnitsFifoBound); }

} // namespace

// Each bound is registered before its build. One iteration with manual time makes the reported
// time the measured run, the same value that lands in timings.
BENCHMARK(BM_ReceiptsAvgBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsAvg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsFifoBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiptsFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssuesAvgBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssuesAvg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssuesFifoBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssuesFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsAvgBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsAvg)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsFifoBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The Qt application object exists before the books open their database.
    QCoreApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    BenchBooks b;
    // Generation runs before benchmark::Initialize and is timed only for the line printed below.
    generateReportBooks(b.session.DbConnection);
    books = &b;
    std::printf("generated %d materials and their lines in %.1f s\n", kMaterials, seconds(t0));
    benchmark::Initialize(&argc, argv);
    // If the run fails, the program returns 1 and prints no ratios.
    if (!morvane::bench::runBenchmarks())
        return 1;
    for (const char* report : {"receipts", "issues", "units"})
        for (const char* mode : {"avg", "fifo"}) {
            const std::string name = std::string(report) + " " + mode;
            // With a build of 2.4 s and a bound of 0.8 s, the ratio is 3.00; a bound that never
            // ran reads 0, and the ratio prints as 0.
            const double t = timings[name], bound = timings[name + " bound"];
            std::printf("%s: %.3f s, bound %.3f s, ratio %.2f\n", name.c_str(), t, bound, bound > 0 ? t / bound : 0);
        }
    // The pointer is cleared before b is destroyed at the end of main.
    books = nullptr;
    return 0;
}
