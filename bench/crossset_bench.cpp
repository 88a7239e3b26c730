// The reports over several account sets on ten sets of 100,000 lines each (2,000 materials, five
// first-in first-out and five moving-average sets): the summary, the issue totals and the detail
// over all ten, each timed next to a lower bound measured in the same run, the per-set
// statements alone on connections already open (no opening, no checks, no master write), both
// after one untimed run.
#include "ledger/KeptTables.h"
#include "BenchBooks.h"
#include "common/SettingsFiles.h"
#include "crossset/CrossSetReports.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <string>

using namespace morvane;

namespace {

// Ten sets of 100,000 generated lines over 2,000 materials each.
constexpr int kSets = 10;
constexpr int kMaterials = 2000;
constexpr int kLines = 100000;
// The report period every timed report is run over.
const ReportPeriod kYear{QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")};

// Codes are 1 followed by the index padded to six digits: index 42 gives 1000042.
QString code(int m) { return QStringLiteral("1%1").arg(m, 6, 10, QLatin1Char('0')); }

// A FIFO layer comes from either a receipt or an opening row, the other id left 0; left is the
// quantity still unissued and price its unit cost.
struct Layer {
    qint64 receipt = 0, opening = 0;
    double left = 0, price = 0;
};

// One set's books: a three-level catalogue, opening layers, receipts and requisitions over
// seven years with their first-in first-out takes, returns both ways, counts and adjustments.
void generateSet(Database& db, unsigned seed)
{
    // main passes a different seed for each set, so the ten sets differ but each is the same from
    // run to run.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pickMaterial(0, kMaterials - 1), pickQty(1, 40), pickPrice(100, 900);
    std::vector<std::deque<Layer>> layers(kMaterials);
    // Stock starts at 100 per material, matching the 100-unit opening layer pushed below.
    std::vector<double> stock(kMaterials, 100), base(kMaterials);
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1', '0', '建材', 0)"));
    for (int c = 0; c < 5; ++c)
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, '1', ?, 0)"),
                {QStringLiteral("100%1").arg(c), QStringLiteral("类别%1").arg(c)});
    QSqlQuery mat = db.prepare(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ, JJFS, JHDJ) VALUES (?, ?, ?, 1, ?, 5)"));
    QSqlQuery open = db.prepare(QStringLiteral("INSERT INTO ZWCSH (ID, CLBH, KCDJ, KCSL, KCJE) VALUES (?, ?, ?, 100, ?)"));
    QSqlQuery rkd = db.prepare(QStringLiteral("INSERT INTO RKD (ID, XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, JZBZ, ZL) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, 1, '采购入库')"));
    QSqlQuery lld = db.prepare(QStringLiteral("INSERT INTO LLD (ID, XTBH, CLBH, CZRQ, SJDJ, SJSL, SJJE, ZL, LLDWBH, JZBZ) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'U1', 1)"));
    QSqlQuery take = db.prepare(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int m = 0; m < kMaterials; ++m) {
        // The parent is one of the five categories 1000 to 1004, chosen by m % 5; every 50th
        // material gets JJFS 1 with a planned price of 5.
        Database::run(mat, {code(m), QStringLiteral("100%1").arg(m % 5), QStringLiteral("材料%1").arg(m), m % 50 == 0 ? 1 : 0});
        base[m] = pickPrice(rng) / 100.0;
        Database::run(open, {m + 1, code(m), base[m], 100 * base[m]});
        layers[m].push_back({0, m + 1, 100, base[m]});
    }
    const QDate start(2020, 1, 1);
    qint64 receiptId = 0, issueId = 0;
    for (int i = 0; i < kLines; ++i) {
        const int m = pickMaterial(rng);
        const QString date = start.addDays(i * 2538LL / kLines).toString(QStringLiteral("yyyy-MM-dd"));
        const double qty = pickQty(rng);
        // Even lines are always receipts; an odd line becomes a receipt when the material's stock
        // is below the drawn quantity, so an issue never asks for more than is held.
        if (i % 2 == 0 || stock[m] < qty) {
            const double price = std::round(base[m] * (100 + int(i * 28LL / kLines) + i % 3)) / 100.0;
            ++receiptId;
            Database::run(rkd, {receiptId, receiptId / 10 + 1, code(m), date, price, qty, qty * price});
            layers[m].push_back({receiptId, 0, qty, price});
            stock[m] += qty;
            continue;
        }
        ++issueId;
        double wanted = qty, amount = 0;
        std::vector<QVariantList> takes;
        // Quantities are taken from the oldest layer first. An emptied layer is dropped only when
        // another follows, so front() always exists, and because stock covers qty the loop ends.
        while (wanted > 0) {
            Layer& l = layers[m].front();
            const double t = std::min(wanted, l.left);
            l.left -= t;
            wanted -= t;
            amount += t * l.price;
            // Each take row names the receipt or the opening row it drew from, with the other id
            // left null, and records the quantity left in that layer.
            takes.push_back({code(m), l.receipt ? QVariant(l.receipt) : QVariant(),
                             l.opening ? QVariant(l.opening) : QVariant(), issueId, t, l.left, t * l.price});
            if (l.left <= 0 && layers[m].size() > 1)
                layers[m].pop_front();
        }
        stock[m] -= qty;
        // The unit price is the issue's FIFO amount divided by its quantity; every tenth issue is
        // given kind 2.
        Database::run(lld, {issueId, issueId / 10 + 1, code(m), date, amount / qty, qty, amount,
                            issueId % 10 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
        for (const QVariantList& t : takes)
            Database::run(take, t);
    }
    // Returns, counts and adjustments are taken from fixed fractions of the lines: every tenth
    // receipt, issues with ID % 10 = 1, receipts with ID % 20 = 3 and 7, the adjustments running
    // from -3 to 3.
    db.exec(QStringLiteral("INSERT INTO THD (XTBH, CLBH, CZRQ, THDJ, THSL, THJE, JZBZ, ZL, RKID) "
                           "SELECT XTBH, CLBH, CZRQ, SJDJ, 1, SJDJ, 1, '采购退货', ID FROM RKD WHERE ID % 10 = 0"));
    db.exec(QStringLiteral("INSERT INTO TKD (XTBH, CLBH, CZRQ, THDJ, THSL, THJE, JZBZ, ZL, LLDWBH, LLID) "
                           "SELECT XTBH, CLBH, CZRQ, SJDJ, 1, SJDJ, 1, ZL, LLDWBH, ID FROM LLD WHERE ID % 10 = 1"));
    db.exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDDJ, PDSL, PDJE) SELECT CLBH, CZRQ, SJDJ, -1, -SJDJ FROM RKD WHERE ID % 20 = 3"));
    db.exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) SELECT CLBH, CZRQ, (ID % 7) - 3 FROM RKD WHERE ID % 20 = 7"));
    // A close snapshot with YJID 1 is written from the opening stock.
    db.exec(QStringLiteral("INSERT INTO XJXCYJKCB (YJID, CLBH, JCDJ, JCSL, JCJE) SELECT 1, CLBH, KCDJ, KCSL, KCJE FROM ZWCSH"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

BenchBooks* books = nullptr;
std::vector<CrossSetEntry> sets;
std::map<std::string, double> timings;

void setUpSets()
{
    Session& s = books->session;
    for (int i = 0; i < kSets; ++i) {
        // The sets are numbered 2026001 to 2026010.
        const qint64 number = 2026001 + i;
        QDir().mkpath(s.paths.setFolder(number));
        // Each set gets its own connection named gen, closed before the next set reuses the name.
        Database db(QStringLiteral("gen"));
        QString error;
        db.open(s.paths.setDatabase(number), Database::OpenMode::CreateIfMissing, &error);
        ledger::upgradeBooks(db);
        generateSet(db, 20261214 + i);
        db.close();
        // Even-indexed sets are costed first-in first-out and odd ones by moving average, the same
        // split timeReport uses for its floor.
        writeCostingMode(s.paths.setFolder(number), i % 2 == 0 ? CostingFifo : CostingMovingAverage);
        s.RootConnection.exec(QStringLiteral("INSERT INTO ZTXX (BH, ZTMC, JZRQ) VALUES (?, ?, '2020-01-01')"),
                              {number, QStringLiteral("账套%1").arg(i)});
    }
    // The entries every run visits are read back from the master after all ten are registered.
    sets = CrossSetRun::list(s.RootConnection).detail;
}

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void timeReport(benchmark::State& state, const std::string& name, const CrossSetTarget& target, const SetReader& reader)
{
    // One run beforehand, so that both figures read the sets from a warm cache.
    CrossSetRun::run(books->session, sets, target, reader);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const Outcome<> r = CrossSetRun::run(books->session, sets, target, reader);
        const double full = since(t0);
        if (!r.done())
            state.SkipWithError(r.message.toStdString().c_str());
        // The lower bound: the same per-set statements on connections already open.
        std::vector<std::unique_ptr<Database>> open;
        for (const CrossSetEntry& e : sets) {
            open.push_back(std::make_unique<Database>(QStringLiteral("bound")));
            open.back()->open(books->session.paths.setDatabase(e.number), Database::OpenMode::ReadOnly);
        }
        t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < sets.size(); ++i) {
            // The costing mode is picked by position with the same i % 2 rule as setUpSets, which
            // matches only while list returns the sets in the order they were created.
            VisitedSet v{sets[i], int(i) + 1, i % 2 == 0 ? CostingFifo : CostingMovingAverage, open[i].get()};
            benchmark::DoNotOptimize(reader(v));
        }
        const double bound = since(t0);
        // With one iteration per benchmark, each key holds that single run's figure.
        timings[name] = full;
        // The rows gathered are counted in the report's target table on the master connection
        // after the run.
        timings[name + " rows"] = books->session.RootConnection
                                      .scalar(QStringLiteral("SELECT count(*) FROM %1").arg(target.table))
                                      .toDouble();
        timings[name + " bound"] = bound;
        state.counters["seconds"] = full;
        state.counters["bound"] = bound;
        state.counters["ratio"] = full / bound;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchBooks b;
    books = &b;
    setUpSets();
    // A copy of the period is captured by value in each reader lambda.
    const ReportPeriod year = kYear;
    // Each benchmark runs once after its warm-up run, timed in seconds.
    benchmark::RegisterBenchmark("summary over ten sets", [&](benchmark::State& st) {
        timeReport(st, "summary", BalanceSummaryReport::target(),
                   [year](VisitedSet& v) { return BalanceSummaryReport::rows(*v.db, year, v.method); });
    })->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("issue totals over ten sets", [&](benchmark::State& st) {
        timeReport(st, "issues", InOutTotalsReport::target(), [year](VisitedSet& v) {
            return InOutTotalsReport::rows(*v.db, year, InOutKind::Issues, v.method);
        });
    })->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("detail over ten sets", [&](benchmark::State& st) {
        timeReport(st, "detail", BalanceDetailReport::target(),
                   [year](VisitedSet& v) { return BalanceDetailReport::rows(*v.db, year, v.method, {}, {}); });
    })->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    benchmark::Shutdown();
    // Each line reports the full run, the per-set floor, their ratio and how many rows the run
    // gathered.
    for (const char* n : {"summary", "issues", "detail"})
        std::printf("%-8s run %.3f s, per-set statements alone %.3f s, ratio %.2f, %.0f rows gathered\n", n,
                    timings[n], timings[std::string(n) + " bound"], timings[n] / timings[std::string(n) + " bound"],
                    timings[std::string(n) + " rows"]);
    return 0;
}
