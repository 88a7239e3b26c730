// Direct in-out vouchers on books of 1,000,000 receipt and 1,000,000 issue lines of which 50,000
// form direct in-out pairs: the search over a month, the posting list and the numbers 增加 shows,
// each timed next to the same statement on books holding only the pairs. The ratio says how much
// the ordinary lines around the pairs cost each statement.
#include "BenchBooks.h"
#include "common/Database.h"
#include "directinout/DirectInOutBook.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace morvane;

namespace {

constexpr int kLines = 1000000;  // a side
constexpr int kPairs = 50000;
constexpr int kPairsPerVoucher = 5;
constexpr int kMaterials = 5000;

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

QString material(int m) { return QStringLiteral("1%1").arg(m, 6, 10, QLatin1Char('0')); }

// Lines dated over two years up to the benchmark's day; the pairs spread over the same days, the
// vouchers of the last month unposted.
void generate(Database& db, bool ordinaryLines)
{
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1), pickPrice(100, 900), pickQty(1, 50);
    const QDate first(2025, 1, 1), last(2026, 12, 14);
    const int days = int(first.daysTo(last)) + 1;
    Transaction tx(db);
    for (int m = 0; m < kMaterials; ++m)
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, JZDW, JHDJ) VALUES (?, '1', ?, '吨', 1)"),
                {material(m), QStringLiteral("材料%1").arg(m)});
    db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
    db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
    QSqlQuery receipt = db.prepare(QStringLiteral(
        "INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, JZBZ, CKBH, CKID) "
        "VALUES (?, ?, 'G01', ?, '采购入库', ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery issue = db.prepare(QStringLiteral(
        "INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, JZBZ, ZJZC) "
        "VALUES (?, ?, 'D01', ?, '1', ?, ?, ?, ?, ?, ?)"));
    const int ordinary = ordinaryLines ? kLines - kPairs : 0;
    const int total = ordinary + kPairs;
    // Every twentieth line is a pair line; the rest are ordinary receipts and issues.
    const int every = ordinary > 0 ? total / kPairs : 1;
    qint64 receiptXtbh = 0, issueXtbh = 0, pairReceipt = 0, pairIssue = 0;
    int inVoucher = kPairsPerVoucher;
    for (int i = 0; i < total; ++i) {
        const QDate day = first.addDays(qint64(i) * days / total);
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        const QString number = date + QStringLiteral(" - %1").arg(1001 + i % 50);
        const QString code = material(pickMaterial(rng));
        const double price = pickPrice(rng) / 100.0, qty = pickQty(rng);
        const bool posted = day.daysTo(last) > 30;
        if (i % every == every - 1 || ordinary == 0) {
            // A voucher's pairs keep its two numbers while ordinary vouchers are numbered around them.
            if (inVoucher == kPairsPerVoucher) {
                pairReceipt = ++receiptXtbh;
                pairIssue = ++issueXtbh;
                inVoucher = 0;
            }
            ++inVoucher;
            Database::run(issue, {pairIssue, number, date, code, price, qty, price * qty, posted ? 1 : 0, 1});
            const qint64 issueId = issue.lastInsertId().toLongLong();
            Database::run(receipt, {pairReceipt, number, date, code, price, qty, price * qty, posted ? 1 : 0, pairIssue, issueId});
        } else {
            if (i % 10 == 0) {
                ++receiptXtbh;
                ++issueXtbh;
            }
            Database::run(issue, {issueXtbh, number, date, code, price, qty, price * qty, 1, 0});
            Database::run(receipt, {receiptXtbh, number, date, code, price, qty, price * qty, 1, QVariant(), QVariant()});
        }
    }
    tx.commit();
}

struct Books : BenchBooks {
    explicit Books(bool ordinaryLines) { generate(session.DbConnection, ordinaryLines); }
};

Books* full = nullptr;  // a million lines a side, 50,000 of them pairs
Books* pairs = nullptr; // the pairs alone

enum Statement { Search, PostingList, Numbers, StatementCount };
const char* const kNames[StatementCount] = {"search over a month", "posting list", "numbers of 增加"};
double timings[2][StatementCount] = {};
size_t found[2][StatementCount] = {};

void run(benchmark::State& state, Books* books, int which, Statement statement)
{
    DirectInOutBook book(books->session);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        size_t n = 0;
        switch (statement) {
        case Search: n = book.search({{}, {}, {}, QDate(2026, 11, 1), QDate(2026, 11, 30)}).detail.size(); break;
        case PostingList: n = book.unposted().detail.size(); break;
        case Numbers: n = size_t(book.proposeNumbers().detail.systemNumber); break;
        case StatementCount: break;
        }
        const double t = seconds(t0);
        state.SetIterationTime(t);
        if (timings[which][statement] == 0 || t < timings[which][statement])
            timings[which][statement] = t;
        found[which][statement] = n;
    }
}

void BM_Full(benchmark::State& state) { run(state, full, 0, Statement(state.range(0))); }
void BM_PairsOnly(benchmark::State& state) { run(state, pairs, 1, Statement(state.range(0))); }

} // namespace

BENCHMARK(BM_Full)->DenseRange(0, StatementCount - 1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PairsOnly)->DenseRange(0, StatementCount - 1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto t0 = std::chrono::steady_clock::now();
    Books f(true);
    std::printf("generated %d lines a side, %d of them pairs, in %.1f s\n", kLines, kPairs, seconds(t0));
    t0 = std::chrono::steady_clock::now();
    Books p(false);
    std::printf("generated the %d pairs alone in %.1f s\n", kPairs, seconds(t0));
    full = &f;
    pairs = &p;
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    for (int s = 0; s < StatementCount; ++s)
        std::printf("%s: %.2f ms on the full books, %.2f ms on the pairs alone, ratio %.1f (results %zu / %zu)\n",
                    kNames[s], timings[0][s] * 1000, timings[1][s] * 1000, timings[0][s] / timings[1][s], found[0][s],
                    found[1][s]);
    full = pairs = nullptr;
    return 0;
}
