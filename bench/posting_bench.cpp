// Posting on books of 1,000,000 lines: 10,000 receipt lines in one command, and 10,000 issue
// lines under first-in first-out in one command. Each is timed next to a lower bound on the
// same data: the receipts against one upsert of the summed lines into KC and one flag update,
// committed as the posting commits; the issues against the in-memory FIFO walk over the layers
// read in one scan.
#include "BenchBooks.h"
#include "FifoBooks.h"
#include "common/Database.h"
#include "posting/PostingBook.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace morvane;
using namespace morvane::bench;

namespace {

constexpr int kLines = 10000;
constexpr int kLinesPerVoucher = 10;

struct Books : BenchBooks {
    Books()
    {
        session.CostingMode = CostingFifo;
        Database& db = session.DbConnection;
        generate(db);
        // The stock the history leaves, so that the issues pass their stock check.
        Transaction tx(db);
        db.exec(QStringLiteral(
            "UPDATE KC SET KCSL = (SELECT SUM(Q) FROM (SELECT CLBH, KCSL AS Q FROM ZWCSH UNION ALL "
            "SELECT CLBH, SJSL FROM RKD UNION ALL SELECT CLBH, -SJSL FROM LLD) M WHERE M.CLBH = KC.CLBH), "
            "KCJE = (SELECT SUM(V) FROM (SELECT CLBH, KCJE AS V FROM ZWCSH UNION ALL "
            "SELECT CLBH, SJJE FROM RKD UNION ALL SELECT CLBH, -SJJE FROM LLD) M WHERE M.CLBH = KC.CLBH)"));
        tx.commit();
    }
};

Books* books = nullptr;
double receiptTime = 0, receiptBound = 0, issueTime = 0, issueBound = 0, issueScan = 0;

// Unposted lines of one table, kLinesPerVoucher to a voucher numbered after the history's.
std::vector<qint64> unposted(Database& db, const QString& insert, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1);
    std::uniform_int_distribution<int> pickPrice(100, 900);
    std::vector<qint64> vouchers;
    Transaction tx(db);
    QSqlQuery q = db.prepare(insert);
    const qint64 first = 10000000;
    for (int i = 0; i < kLines; ++i) {
        const qint64 xtbh = first + i / kLinesPerVoucher;
        if (vouchers.empty() || vouchers.back() != xtbh)
            vouchers.push_back(xtbh);
        const double price = pickPrice(rng) / 100.0;
        Database::run(q, {xtbh, code(pickMaterial(rng)), price});
    }
    tx.commit();
    return vouchers;
}

void BM_PostReceipts(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        const auto vouchers = unposted(
            db, QStringLiteral("INSERT INTO RKD (XTBH, CLBH, SJDJ, SJSL, SJJE, CZRQ, ZL, JZBZ) VALUES (?, ?, ?, 3, 0, "
                               "'2026-12-14', '采购入库', 0)"),
            11);
        db.exec(QStringLiteral("UPDATE RKD SET SJJE = SJDJ * SJSL WHERE JZBZ = 0"));
        {
            // The bound on the same lines, committed as the posting must commit; then put back
            // as it was, untimed, so that the posting finds the lines unposted and the same stock.
            const qint64 first = db.scalar(QStringLiteral("SELECT MIN(ID) FROM RKD WHERE JZBZ = 0")).toLongLong();
            db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.KC_BEFORE"));
            db.exec(QStringLiteral("CREATE TEMP TABLE KC_BEFORE AS SELECT * FROM KC"));
            const auto t0 = std::chrono::steady_clock::now();
            Transaction bound(db);
            db.exec(QStringLiteral(
                "INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, SUM(SJSL), SUM(SJJE) FROM RKD WHERE JZBZ = 0 "
                "GROUP BY CLBH ON CONFLICT (CLBH) DO UPDATE SET KCSL = KCSL + excluded.KCSL, KCJE = KCJE + excluded.KCJE"));
            db.exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE JZBZ = 0"));
            bound.commit();
            receiptBound = seconds(t0);
            Transaction undo(db);
            db.exec(QStringLiteral("DELETE FROM KC"));
            db.exec(QStringLiteral("INSERT INTO KC SELECT * FROM temp.KC_BEFORE"));
            db.exec(QStringLiteral("UPDATE RKD SET JZBZ = 0 WHERE ID >= ?"), {first});
            undo.commit();
        }
        const auto t0 = std::chrono::steady_clock::now();
        const PostingOutcome out = PostingBook(books->session).postReceipts(vouchers);
        receiptTime = seconds(t0);
        if (!out.done() || out.detail.linesPosted != kLines)
            state.SkipWithError("the receipts were not all posted");
        state.SetIterationTime(receiptTime);
    }
}

void BM_PostIssuesFifo(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        const auto vouchers = unposted(
            db, QStringLiteral("INSERT INTO LLD (XTBH, CLBH, SJDJ, SJSL, SJJE, CZRQ, ZL, JZBZ) VALUES (?, ?, ?, 1, 0, "
                               "'2026-12-14', '1', 0)"),
            7);
        std::vector<QString> lines;
        qint64 first = 0;
        for (const Row& r : db.rows(QStringLiteral("SELECT ID, CLBH FROM LLD WHERE JZBZ = 0 ORDER BY XTBH, ID"))) {
            first = first ? std::min(first, r[0].toLongLong()) : r[0].toLongLong();
            lines.push_back(r[1].toString());
        }
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(fifoWalkBound(db, lines));
        issueScan = issueBound = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        const PostingOutcome out = PostingBook(books->session).postIssues(vouchers);
        issueTime = seconds(t0);
        // What the posting wrote, written again in bulk: the takes, the lines' values and flags,
        // and the stock they moved.
        issueBound += fifoWriteBound(db, first);
        {
            const auto w0 = std::chrono::steady_clock::now();
            Transaction bound(db);
            db.exec(QStringLiteral(
                "INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, -SUM(SJSL), -SUM(SJJE) FROM LLD WHERE ID >= ? "
                "GROUP BY CLBH ON CONFLICT (CLBH) DO UPDATE SET KCSL = KCSL + excluded.KCSL, KCJE = KCJE + excluded.KCJE"),
                    {first});
            issueBound += seconds(w0);
        }
        if (!out.done() || out.detail.linesPosted != kLines)
            state.SkipWithError(out.message.isEmpty() ? "some issues were refused" : out.message.toStdString().c_str());
        state.SetIterationTime(issueTime);
    }
}

} // namespace

BENCHMARK(BM_PostReceipts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostIssuesFifo)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
    std::printf("posting %d receipt lines: %.3f s, bound %.3f s, ratio %.2f\n", kLines, receiptTime, receiptBound,
                receiptTime / receiptBound);
    // Scanning every layer can cost more than an allocation that reads only the touched
    // materials' open layers; the writes alone are a floor either way.
    const double writes = issueBound - issueScan;
    std::printf("posting %d issue lines (first-in first-out): %.3f s, bound %.3f s (layers scanned and walked %.3f s, "
                "writes %.3f s), ratio %.2f, ratio to the writes alone %.2f\n",
                kLines, issueTime, issueBound, issueScan, writes, issueTime / issueBound, issueTime / writes);
    books = nullptr;
    return 0;
}
