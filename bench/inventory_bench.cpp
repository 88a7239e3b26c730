// Month-end close and first-in first-out allocation on books of realistic size: 5,000
// materials and 1,000,000 receipt and issue lines over several years, closed up to the end of
// last month. Each is timed next to a bound for the same work on the same data: the close against
// one INSERT ... SELECT ... GROUP BY of the month's snapshot from the rows the close reads (the
// last close's snapshot and the month's lines), the allocation against a plain in-memory FIFO
// walk over the layers read in one scan plus the same takes and line values written in bulk.
#include "common/Database.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "inventory/MonthEndBook.h"
#include "BenchBooks.h"
#include "FifoBooks.h"
#include "common/Clock.h"
#include "shell/MasterSetup.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <random>
#include <unordered_map>

using namespace morvane;

namespace {

constexpr int kNewIssues = 100000;
using namespace morvane::bench;

struct Books : BenchBooks {
    Books()
    {
        session.CostingMode = CostingFifo;
        generate(session.DbConnection);
    }
};

Books* books = nullptr;
double closeTime = 0, closeBound = 0, allocTime = 0, allocBound = 0, allocWrites = 0;

void BM_MonthEndClose(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        db.exec(QStringLiteral("DELETE FROM YJSJB"));
        db.exec(QStringLiteral("DELETE FROM YJKCB"));
        db.exec(QStringLiteral("DELETE FROM XJXCYJKCB"));
        // Books of several years have been closed month by month: the November close stands,
        // and December's lines wait for this one.
        books->clock.set(QDate(2026, 11, 30), QTime(18, 0));
        if (!MonthEndBook(books->session).close().done())
            state.SkipWithError("the November close failed");
        // December's lines were posted after the November close: it holds none of them, and
        // this close marks them as its own.
        for (const char* table : {"RKD", "LLD", "THD", "TKD"})
            db.exec(QStringLiteral("UPDATE %1 SET YJID = NULL WHERE CZRQ > '2026-11-30'").arg(QLatin1String(table)));
        db.exec(QStringLiteral("UPDATE PYK SET YJID = NULL WHERE RQ > '2026-11-30'"));
        books->clock.set(QDate(2026, 12, 14), QTime(10, 0));
        const auto t0 = std::chrono::steady_clock::now();
        MonthEndBook book(books->session);
        book.checkDates();
        book.unpostedMessage();
        const MonthEndResult r = book.close();
        closeTime = seconds(t0);
        if (!r.done())
            state.SkipWithError(r.message.toStdString().c_str());
        state.SetIterationTime(closeTime);
    }
}

void BM_MonthEndBound(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        // The month's snapshot from the November close's and December's lines, with nothing
        // around it; taken back afterwards.
        const QVariant november = db.scalar(QStringLiteral("SELECT YJID FROM YJSJB WHERE YJSJ = '2026-11-30'"));
        const auto t0 = std::chrono::steady_clock::now();
        Transaction tx(db);
        db.exec(QStringLiteral(
                    "INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE) SELECT 0, CLBH, P, SUM(Q), SUM(V) FROM ("
                    "SELECT CLBH, JCDJ AS P, JCSL AS Q, JCJE AS V FROM XJXCYJKCB WHERE YJID = ? UNION ALL "
                    "SELECT CLBH, SJDJ, SJSL, SJJE FROM RKD WHERE XTBH <> 0 AND CZRQ > '2026-11-30' AND CZRQ <= '2026-12-14' "
                    "UNION ALL SELECT X.CLBH, COALESCE(R.SJDJ, Z.KCDJ), -X.CKSL, -X.CKJE FROM LLD L "
                    "JOIN XJXCSJB X ON X.CKID = L.ID LEFT JOIN RKD R ON X.RKID = R.ID LEFT JOIN ZWCSH Z ON X.CSHID = Z.ID "
                    "WHERE L.XTBH <> 0 AND L.CZRQ > '2026-11-30' AND L.CZRQ <= '2026-12-14') GROUP BY CLBH, P"),
                {november});
        closeBound = seconds(t0);
        state.SetIterationTime(closeBound);
    }
}

std::vector<std::tuple<qint64, QString, double>> newIssues(Database& db)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1);
    std::vector<std::tuple<qint64, QString, double>> lines;
    Transaction tx(db);
    QSqlQuery lld = db.prepare(QStringLiteral("INSERT INTO LLD (CLBH, CZRQ, SJSL, ZL, JZBZ) VALUES (?, '2026-12-14', 1, '1', 0)"));
    for (int i = 0; i < kNewIssues; ++i) {
        const QString c = code(pickMaterial(rng));
        Database::run(lld, {c});
        lines.emplace_back(lld.lastInsertId().toLongLong(), c, 1.0);
    }
    tx.commit();
    return lines;
}

std::vector<std::tuple<qint64, QString, double>> issueLines;

void BM_Allocation(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Transaction tx(db);
        FifoAllocator allocator(books->session);
        int shortfalls = 0;
        for (const auto& [id, material, qty] : issueLines)
            shortfalls += allocator.allocate(id, material, qty).shortfall ? 1 : 0;
        tx.commit();
        allocTime = seconds(t0);
        state.counters["shortfalls"] = shortfalls;
        state.SetIterationTime(allocTime);
    }
}

void BM_AllocationBound(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    // The new lines are saved after the closes, which refuse unposted lines.
    if (issueLines.empty())
        issueLines = newIssues(db);
    std::vector<QString> lines;
    for (const auto& [id, material, qty] : issueLines)
        lines.push_back(material);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fifoWalkBound(db, lines));
        allocBound = seconds(t0);
        state.SetIterationTime(allocBound);
    }
}

// Runs after the allocation: the same takes and line values written again in bulk.
void BM_AllocationWrites(benchmark::State& state)
{
    for (auto _ : state) {
        allocWrites = fifoWriteBound(books->session.DbConnection, std::get<0>(issueLines.front()));
        state.SetIterationTime(allocWrites);
    }
}

} // namespace

BENCHMARK(BM_MonthEndClose)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthEndBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Allocation)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationWrites)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    Books b;
    books = &b;
    std::printf("generated %d materials and %d lines in %.1f s\n", kMaterials, kHistoryLines, seconds(t0));
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    std::printf("month-end close: %.3f s, bound %.3f s, ratio %.2f\n", closeTime, closeBound, closeTime / closeBound);
    std::printf("allocation of %d lines: %.3f s, bound %.3f s (layers read and walked %.3f s, takes and values "
                "written %.3f s), ratio %.2f\n",
                kNewIssues, allocTime, allocBound + allocWrites, allocBound, allocWrites, allocTime / (allocBound + allocWrites));
    std::printf("allocation of %d lines: ratio to the writes alone %.2f\n", kNewIssues, allocTime / allocWrites);
    books = nullptr;
    return 0;
}
