// The running ledger of every material over a year, plan versus actual and the monthly
// consumption statistics, on the report benchmark's books (5,000 materials, over 1,000,000
// lines). The ledger is timed next to a lower bound: the same rows by one ordered SELECT written
// straight into the workbook (under first-in first-out one row per take of an issue line, at the
// price of the layer it drew from, as the ledger lists them); the two builds each next to one
// SELECT ... GROUP BY.
#include "BenchBooks.h"
#include "ReportBooks.h"
#include "platform/Workbook.h"
#include "reports/ConsumptionReports.h"
#include "reports/LedgerBook.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace morvane;
using namespace morvane::bench;

namespace {

// The ledger and the bounds cover the lines after kClose up to the year's end (`CZRQ > ? AND CZRQ
// <= ?`), so the bound reads the same span the ledger is written for.
const ReportPeriod kYear{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")};
const QString kClose = kReportClose;

// Set in main before the benchmarks run and cleared after; every benchmark here reads and writes
// this one session.
BenchBooks* books = nullptr;
// Keyed by the names the registrations pass in. record overwrites, so the last iteration's time is
// the one kept. main's ratio lines look these names up.
std::map<std::string, double> timings;

void record(benchmark::State& state, const std::string& name, double t)
{
    timings[name] = t;
    state.SetIterationTime(t);
}

void BM_Ledger(benchmark::State& state, CostingMethod method, const std::string& name)
{
    // The costing mode stays on the shared session after this benchmark, so anything that runs
    // later sees the mode set by the last BM_Ledger.
    books->session.CostingMode = method;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A failed write still has its time recorded, after the benchmark is marked skipped with
        // the outcome's message.
        const Outcome<QString> out = LedgerBook(books->session).write({}, kClose, kYear.end);
        if (!out.done())
            state.SkipWithError(out.message.toStdString().c_str());
        record(state, name, seconds(t0));
    }
}

// The movement rows alone, in ledger order, each written as one line of the sheet.
void BM_LedgerBound(benchmark::State& state, bool fifo, const std::string& name)
{
    // Under FIFO an issue line yields one row per take in XJXCSJB. The price comes from the ZWCSH
    // layer when the take has one, else from the receipt it drew from. Otherwise each issue line
    // is one row with its own price.
    const QString issues =
        fifo ? QStringLiteral("SELECT L.CLBH, L.CZRQ, L.YSDJH, X.CKSL AS SJSL, COALESCE(Z.KCDJ, R.SJDJ) AS SJDJ, "
                              "X.CKJE AS SJJE, 3 AS K, L.ID AS ID FROM LLD L JOIN XJXCSJB X ON X.CKID = L.ID "
                              "LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID LEFT JOIN RKD R ON R.ID = X.RKID "
                              "WHERE L.JZBZ <> 0 AND L.CZRQ > ? AND L.CZRQ <= ?")
             : QStringLiteral("SELECT CLBH, CZRQ, YSDJH, SJSL, SJDJ, SJJE, 3 AS K, ID FROM LLD "
                              "WHERE JZBZ <> 0 AND CZRQ > ? AND CZRQ <= ?");
    // K orders rows of one material and day: receipts 1, supplier returns 2, issues 3, unit
    // returns 4. ID breaks ties. Return quantities and amounts are negated. The outer SELECT keeps
    // six columns, so K and ID serve only the ORDER BY.
    const QString sql = QStringLiteral(
        "SELECT CLBH, CZRQ, YSDJH, SJSL, SJDJ, SJJE FROM (%1 UNION ALL "
        "SELECT CLBH, CZRQ, YSDJH, SJSL, SJDJ, SJJE, 1 AS K, ID FROM RKD WHERE JZBZ <> 0 AND CZRQ > ? AND CZRQ <= ? "
        "UNION ALL SELECT CLBH, CZRQ, THDJH, -THSL, THDJ, -THJE, 2, ID FROM THD "
        "WHERE JZBZ <> 0 AND CZRQ > ? AND CZRQ <= ? UNION ALL SELECT CLBH, CZRQ, THDJH, -THSL, THDJ, -THJE, 4, ID FROM TKD "
        "WHERE JZBZ <> 0 AND CZRQ > ? AND CZRQ <= ?) ORDER BY CLBH, CZRQ, K, ID").arg(issues);
    const QString root = books->session.paths.root();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The template is opened and the copy saved inside the timed span, as the ledger's own
        // write does.
        auto book = Workbook::open(QDir(root).filePath(QStringLiteral("cllsz.xlsx")));
        Worksheet* sheet = book->sheet(LedgerBook::sheetName());
        QVariantList dates;
        // Four unioned SELECTs each take one `(after, up to)` pair. The same pair repeats four
        // times, so the order of the parts does not matter.
        for (int k = 0; k < 4; ++k)
            dates << kClose << kYear.end;
        QSqlQuery q = books->session.DbConnection.exec(sql, dates);
        // Rows are written from row 6, with columns 1 to 6 in SELECT order.
        int row = 6;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                sheet->setValue(row, c + 1, q.value(c));
            ++row;
        }
        // The result is saved under another name so the cllsz.xlsx template read by the next
        // iteration stays as it was.
        book->saveAs(QDir(root).filePath(QStringLiteral("bound.xlsx")));
        record(state, name, seconds(t0));
    }
}

void BM_Build(benchmark::State& state, const std::string& name, const ReportBuilder& builder)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const Outcome<> r = ReportBuild::run(books->session.DbConnection, builder);
        if (!r.done())
            state.SkipWithError(r.message.toStdString().c_str());
        record(state, name, seconds(t0));
    }
}

void BM_Bound(benchmark::State& state, const std::string& name, const char* sql)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // All rows are fetched, and their count goes to DoNotOptimize so the fetch is not dropped.
        benchmark::DoNotOptimize(books->session.DbConnection.rows(QString::fromUtf8(sql)).size());
        record(state, name, seconds(t0));
    }
}

void BM_ConsumptionFill(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // No bound is registered for the fill, so its time is kept in timings but printed in no
        // ratio line.
        const Outcome<QString> out = fillConsumption(books->session, kYear);
        if (!out.done())
            state.SkipWithError(out.message.toStdString().c_str());
        record(state, "consumption fill", seconds(t0));
    }
}

// Plan quantities add to P. Posted issues add to A, and posted unit returns subtract from A.
// BETWEEN includes both days of the year.
const char kPlanBound[] =
    "SELECT CLBH, SUM(P), SUM(A) FROM (SELECT CLBH, SL AS P, 0 AS A FROM CLJH WHERE CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, 0, SJSL FROM LLD WHERE JZBZ <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31' "
    "UNION ALL SELECT CLBH, 0, -THSL FROM TKD WHERE JZBZ <> 0 AND CZRQ BETWEEN '2026-01-01' AND '2026-12-31') GROUP BY CLBH";
// Only the upper date is bounded, so posted issues from every earlier year are summed too, grouped
// by the material's SJBH.
const char kConsumptionBound[] =
    "SELECT M.SJBH, SUM(D.SJSL), SUM(D.SJJE) FROM LLD AS D INNER JOIN CLJBXXB AS M ON M.CLBH = D.CLBH "
    "WHERE D.JZBZ <> 0 AND D.CZRQ <= '2026-12-31' GROUP BY M.SJBH";

} // namespace

BENCHMARK_CAPTURE(BM_LedgerBound, avg, false, "ledger bound")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LedgerBound, fifo, true, "ledger bound fifo")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ledger, avg, CostingMovingAverage, "ledger avg")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ledger, fifo, CostingFifo, "ledger fifo")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bound, plan, "plan bound", kPlanBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, plan, "plan versus actual",
                  [](Database& db) { buildPlanVsActual(db, kYear, PlanLevel::AllMaterials); })
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Bound, consumption, "consumption bound", kConsumptionBound)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, consumption, "consumption", [](Database& db) { buildConsumption(db, kYear); })
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsumptionFill)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    BenchBooks b;
    generateReportBooks(b.session.DbConnection);
    {
        Database& db = b.session.DbConnection;
        // The transaction is scoped so it commits and ends before any benchmark runs.
        Transaction tx(db);
        // Plans on a tenth of the receipt lines' days (the books were closed before the year).
        db.exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL) SELECT CLBH, CZRQ, SJSL FROM RKD WHERE ID % 10 = 5"));
        tx.commit();
    }
    books = &b;
    std::printf("generated %d materials and their lines in %.1f s\n", kMaterials, seconds(t0));
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    const auto ratio = [](const char* what, const char* bound) {
        // `timings[...]` inserts 0 for a name that was not recorded. A zero bound prints ratio 0
        // instead of dividing by it.
        const double t = timings[what], b = timings[bound];
        std::printf("%s: %.3f s, bound %.3f s, ratio %.2f\n", what, t, b, b > 0 ? t / b : 0.0);
    };
    ratio("ledger avg", "ledger bound");
    ratio("ledger fifo", "ledger bound fifo");
    ratio("plan versus actual", "plan bound");
    ratio("consumption", "consumption bound");
    books = nullptr;
    return 0;
}
