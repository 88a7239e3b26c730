// Month-end close and first-in first-out allocation on books of realistic size: 5,000
// materials and 1,000,000 receipt and issue lines over several years, closed up to the end of
// last month. Each is timed next to a bound on the same data: the close against one
// INSERT ... SELECT ... GROUP BY snapshot over every movement, the allocation against a plain
// in-memory FIFO walk over the layers read in one scan.
#include "common/Database.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "inventory/MonthEndBook.h"
#include "BenchBooks.h"
#include "common/Clock.h"
#include "shell/MasterSetup.h"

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

constexpr int kMaterials = 5000;
constexpr int kHistoryLines = 1000000;
constexpr int kNewIssues = 100000;

struct Layer {
    qint64 receipt = 0, opening = 0;
    double left = 0, price = 0;
};

QString code(int m) { return QStringLiteral("1%1").arg(m, 6, 10, QLatin1Char('0')); }

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Writes the books: opening layers, then receipts and issues in date order, the issues costed
// by a FIFO walk so the take rows are what the allocator itself would have written.
void generate(Database& db)
{
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1);
    std::uniform_int_distribution<int> pickQty(1, 40);
    std::uniform_int_distribution<int> pickPrice(100, 900);
    std::vector<std::deque<Layer>> layers(kMaterials);

    Transaction tx(db);
    QSqlQuery mat = db.prepare(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, '1', ?, 1)"));
    QSqlQuery open = db.prepare(QStringLiteral("INSERT INTO ZWCSH (ID, CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery rkd = db.prepare(QStringLiteral("INSERT INTO RKD (ID, XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, ZL) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, 1, '采购入库')"));
    QSqlQuery lld = db.prepare(QStringLiteral("INSERT INTO LLD (ID, XTBH, CLBH, CZRQ, SJSL, SJJE, ZL, JZBZ) "
                                              "VALUES (?, ?, ?, ?, ?, ?, '1', 1)"));
    QSqlQuery take = db.prepare(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    std::vector<double> stock(kMaterials, 0);
    std::vector<double> basePrice(kMaterials, 0);
    for (int m = 0; m < kMaterials; ++m) {
        Database::run(mat, {code(m), QStringLiteral("材料%1").arg(m)});
        basePrice[m] = pickPrice(rng) / 100.0;
        const double price = basePrice[m];
        Database::run(open, {m + 1, code(m), price, 100.0, 100.0 * price});
        layers[m].push_back({0, m + 1, 100.0, price});
        stock[m] = 100;
    }
    const QDate start(2020, 1, 1);
    qint64 receiptId = 0, issueId = 0;
    for (int i = 0; i < kHistoryLines; ++i) {
        const int m = pickMaterial(rng);
        const QString date = start.addDays(i * 2538LL / kHistoryLines).toString(QStringLiteral("yyyy-MM-dd"));
        const double qty = pickQty(rng);
        if (i % 2 == 0 || stock[m] < qty) {
            // A material's price moves quarter by quarter, around its own level.
            const int quarter = int(i * 28LL / kHistoryLines);
            const double price = std::round(basePrice[m] * (100 + quarter + (i % 3)) ) / 100.0;
            ++receiptId;
            Database::run(rkd, {receiptId, receiptId / 10 + 1, code(m), date, price, qty, qty * price});
            layers[m].push_back({receiptId, 0, qty, price});
            stock[m] += qty;
            continue;
        }
        ++issueId;
        double wanted = qty, amount = 0;
        std::vector<QVariantList> rows;
        while (wanted > 0) {
            Layer& l = layers[m].front();
            const double t = std::min(wanted, l.left);
            l.left -= t;
            wanted -= t;
            amount += t * l.price;
            rows.push_back({code(m), l.receipt ? QVariant(l.receipt) : QVariant(), l.opening ? QVariant(l.opening) : QVariant(),
                            issueId, t, l.left, t * l.price});
            if (l.left <= 0 && layers[m].size() > 1)
                layers[m].pop_front();
        }
        stock[m] -= qty;
        Database::run(lld, {issueId, issueId / 10 + 1, code(m), date, qty, amount});
        for (const QVariantList& r : rows)
            Database::run(take, r);
    }
    db.exec(QStringLiteral("INSERT INTO KC (CLBH, KCSL, KCJE) SELECT CLBH, 0, 0 FROM CLJBXXB"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

struct Books : BenchBooks {
    Books()
    {
        session.CostingMode = CostingFifo;
        generate(session.DbConnection);
    }
};

Books* books = nullptr;
double closeTime = 0, closeBound = 0, allocTime = 0, allocBound = 0;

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
        db.exec(QStringLiteral("DELETE FROM XJXCYJKCB"));
        const auto t0 = std::chrono::steady_clock::now();
        // One snapshot statement over every movement, with nothing around it.
        db.exec(QStringLiteral(
            "INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE) SELECT 1, CLBH, P, SUM(Q), SUM(V) FROM ("
            "SELECT CLBH, SJDJ AS P, SJSL AS Q, SJJE AS V FROM RKD UNION ALL "
            "SELECT X.CLBH, R.SJDJ, -X.CKSL, -X.CKJE FROM XJXCSJB X JOIN RKD R ON X.RKID = R.ID UNION ALL "
            "SELECT X.CLBH, Z.KCDJ, -X.CKSL, -X.CKJE FROM XJXCSJB X JOIN ZWCSH Z ON X.CSHID = Z.ID UNION ALL "
            "SELECT CLBH, KCDJ, KCSL, KCJE FROM ZWCSH) GROUP BY CLBH, P"));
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

void BM_Allocation(benchmark::State& state)
{
    Database& db = books->session.DbConnection;
    for (auto _ : state) {
        const auto lines = newIssues(db);
        const auto t0 = std::chrono::steady_clock::now();
        Transaction tx(db);
        FifoAllocator allocator(books->session);
        int shortfalls = 0;
        for (const auto& [id, material, qty] : lines)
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
    for (auto _ : state) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1);
        const auto t0 = std::chrono::steady_clock::now();
        // Every layer read in one scan, then walked in memory.
        std::unordered_map<QString, std::deque<Layer>> layers;
        for (const Row& r : db.rows(QStringLiteral("SELECT CLBH, ID, KCSL, KCJE, 1 FROM ZWCSH UNION ALL "
                                                   "SELECT CLBH, ID, SJSL, SJJE, 0 FROM RKD WHERE JZBZ <> 0 ORDER BY 5 DESC, 2")))
            layers[r[0].toString()].push_back({r[4].toInt() ? 0 : r[1].toLongLong(), r[4].toInt() ? r[1].toLongLong() : 0,
                                               r[2].toDouble(), r[2].toDouble() ? r[3].toDouble() / r[2].toDouble() : 0});
        double total = 0;
        for (int i = 0; i < kNewIssues; ++i) {
            std::deque<Layer>& q = layers[code(pickMaterial(rng))];
            double wanted = 1;
            while (wanted > 0 && !q.empty()) {
                const double t = std::min(wanted, q.front().left);
                q.front().left -= t;
                wanted -= t;
                total += t * q.front().price;
                if (q.front().left <= 0)
                    q.pop_front();
            }
        }
        benchmark::DoNotOptimize(total);
        allocBound = seconds(t0);
        state.SetIterationTime(allocBound);
    }
}

} // namespace

BENCHMARK(BM_MonthEndClose)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthEndBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationBound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Allocation)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    Books b;
    books = &b;
    std::printf("generated %d materials and %d lines in %.1f s\n", kMaterials, kHistoryLines, seconds(t0));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("month-end close: %.3f s, bound %.3f s, ratio %.2f\n", closeTime, closeBound, closeTime / closeBound);
    std::printf("allocation of %d lines: %.3f s, bound %.3f s, ratio %.2f\n", kNewIssues, allocTime, allocBound,
                allocTime / allocBound);
    books = nullptr;
    return 0;
}
