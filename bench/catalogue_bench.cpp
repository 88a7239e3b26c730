// The catalogue window on a catalogue of realistic size: 50,000 materials under 20 top-level
// and 500 second-level categories. Opening the window, clicking "全部材料" and sorting by 材料名称
// are each timed next to reading the same rows with one SELECT, the least any of them can cost.
// Run offscreen (QT_QPA_PLATFORM=offscreen is set when nothing else is).
#include "catalogue/CatalogueGrid.h"
#include "catalogue/FrmClsz.h"
#include "common/Database.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "BenchBooks.h"
#include "common/Clock.h"
#include "shell/MasterSetup.h"
#include "shell/Shell.h"
#include "BenchRun.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

using namespace morvane;

namespace {

// The three counts give 20 × 25 × 100 = 50,000 materials; together with the 20 top-level and 500
// second-level category rows, the table holds 50,520 rows, the count BM_OpenWindow expects the
// grid to show.
constexpr int kTopLevel = 20;
constexpr int kSecondLevel = 25; // under each top-level category
constexpr int kMaterialsEach = 100; // under each second-level category
constexpr int kMaterials = kTopLevel * kSecondLevel * kMaterialsEach;

// The columns readRows selects for the single-SELECT floor the window steps are compared against.
const QString kGridColumns = QStringLiteral("CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS");

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Resident memory of the process in megabytes.
double residentMegabytes()
{
    // The second field of statm is the resident page count; it is turned into megabytes with
    // 4096-byte pages, so 25,600 pages read as 100 MB. If the file cannot be read, resident stays
    // 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Categories 1..20, 1001..20025, materials 1001001..; names drawn so that name order and code
// order differ, some materials without a grade or a planned price.
void generate(Database& db)
{
    // Thirty names are drawn at random for both categories and materials, so a material's name has
    // no link to its code and sorting by name reorders the rows.
    const char* const names[] = {"圆钢", "螺纹钢", "角钢", "槽钢", "工字钢", "钢板", "钢管", "水泥", "砂", "碎石",
                                 "红砖", "木方", "模板", "铁钉", "铁丝", "焊条", "油漆", "电缆", "电线", "开关",
                                 "灯具", "水管", "阀门", "防水卷材", "保温板", "石膏板", "瓷砖", "玻璃", "胶合板", "脚手架"};
    const char* const units[] = {"吨", "米", "根", "块", "立方米", "公斤", "张", "套"};
    // The fixed seed makes every run build the same catalogue, so figures from separate runs
    // compare like with like.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<int> pickName(0, int(std::size(names)) - 1);
    std::uniform_int_distribution<int> pickUnit(0, int(std::size(units)) - 1);
    // The drawn value is divided by 100 later, giving planned prices from 1.00 to 9000.00.
    std::uniform_int_distribution<int> pickPrice(100, 900000);
    std::uniform_int_distribution<int> pickSize(6, 400);

    Transaction tx(db);
    QSqlQuery category = db.prepare(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, ?, ?, 0)"));
    QSqlQuery material = db.prepare(QStringLiteral(
        "INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"));
    for (int t = 1; t <= kTopLevel; ++t) {
        const QString top = QString::number(t);
        Database::run(category, {top, QStringLiteral("0"), QStringLiteral("大类%1").arg(t)});
        for (int s = 1; s <= kSecondLevel; ++s) {
            // A second-level code is its parent's code followed by the index padded to three
            // digits: top 3, index 7 gives 3007, and its material 42 gets 3007042.
            const QString second = top + QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
            Database::run(category, {second, top, QStringLiteral("%1类%2").arg(QString::fromUtf8(names[pickName(rng)])).arg(s)});
            for (int m = 1; m <= kMaterialsEach; ++m) {
                const QString code = second + QStringLiteral("%1").arg(m, 3, 10, QLatin1Char('0'));
                const int n = pickName(rng);
                // Every 17th material gets an empty grade and every 11th a null planned price;
                // every third is flagged 1 in JJFS.
                const QString grade = m % 17 == 0 ? QString() : QStringLiteral("φ%1").arg(pickSize(rng));
                const QVariant price = m % 11 == 0 ? QVariant() : QVariant(pickPrice(rng) / 100.0);
                // A braced initializer list evaluates its elements left to right, so the several
                // pickSize and pickUnit draws come in a fixed order and the seed alone decides
                // every value.
                Database::run(material, {code, second, QString::fromUtf8(names[n]) + QString::number(pickSize(rng)), grade,
                                         QString::fromUtf8(units[pickUnit(rng)]), QString::fromUtf8(units[pickUnit(rng)]),
                                         pickSize(rng) / 7.0, price, pickSize(rng) * 2.5, m % 3 == 0 ? 1 : 0});
            }
        }
    }
    // The commit comes before ANALYZE so the statistics cover all 50,520 rows.
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

// BenchBooks has already opened the books and signed on an operator by the time the body runs;
// generate then fills the catalogue.
struct Books : BenchBooks {
    Books()
    {
        generate(session.DbConnection);
    }
};

// The best of the iterations is kept: on a busy machine it is the figure least disturbed.
struct Step {
    // time and bound start at 1e9 so the first measured value replaces them through std::min; rss
    // holds the last reading taken after the step.
    const char* what;
    double time = 1e9;
    double bound = 1e9;
    double rss = 0;
    void timed(double t) { time = std::min(time, t); }
};

// These globals are shared by main and the benchmark functions; main sets books and shell before
// any benchmark runs.
Books* books = nullptr;
std::unique_ptr<Shell> shell;
Step openStep{"open the window"}, rootStep{"click 全部材料"}, sortStep{"sort by 材料名称"};

// Every event the step left behind, paints included, is handled before the clock stops.
void settle() { QApplication::processEvents(); }

// One SELECT of the rows the grid lists, in the given order, each row kept.
double readRows(const QString& orderBy)
{
    const auto t0 = std::chrono::steady_clock::now();
    // Every row is kept in the returned container, and DoNotOptimize keeps that read from being
    // dropped.
    const auto rows = books->session.DbConnection.rows(QStringLiteral("SELECT ") + kGridColumns +
                                                       QStringLiteral(" FROM CLJBXXB ORDER BY ") + orderBy);
    benchmark::DoNotOptimize(rows.data());
    return seconds(t0);
}

void BM_ReadInCodeOrder(benchmark::State& state)
{
    for (auto _ : state) {
        const double t = readRows(QStringLiteral("CLBH"));
        // The code-order read is the floor for both opening the window and clicking the root, so
        // one best time feeds both bounds.
        openStep.bound = rootStep.bound = std::min(openStep.bound, t);
        state.SetIterationTime(t);
    }
}

void BM_ReadInNameOrder(benchmark::State& state)
{
    for (auto _ : state) {
        const double t = readRows(QStringLiteral("CLMC, CLBH"));
        sortStep.bound = std::min(sortStep.bound, t);
        state.SetIterationTime(t);
    }
}

void BM_OpenWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new window is built each iteration so the whole opening is timed; deleting it and
        // settling afterwards clears its leftover events before the next iteration's clock starts.
        auto* w = new FrmClsz(*shell);
        w->show();
        settle();
        const double t = seconds(t0);
        openStep.timed(t);
        state.SetIterationTime(t);
        openStep.rss = residentMegabytes();
        // 50,000 materials + 20 + 500 categories = 50,520; any other count marks the run as an
        // error so no ratio is printed from it.
        if (w->DG->rowCount() != kMaterials + kTopLevel + kTopLevel * kSecondLevel)
            state.SkipWithError("the window does not list every row");
        delete w;
        settle();
    }
    state.counters["rss_MB"] = openStep.rss;
}

void BM_ClickRoot(benchmark::State& state)
{
    // The window is built and shown once, outside the timed loop, so only the click and the events
    // it leaves are measured.
    auto* w = new FrmClsz(*shell);
    w->show();
    settle();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w->TV_NodeClick(w->rootNode());
        settle();
        const double t = seconds(t0);
        rootStep.timed(t);
        state.SetIterationTime(t);
    }
    rootStep.rss = residentMegabytes();
    state.counters["rss_MB"] = rootStep.rss;
    delete w;
    settle();
}

void BM_SortByName(benchmark::State& state)
{
    auto* w = new FrmClsz(*shell);
    w->show();
    settle();
    // The root is clicked first so the sort acts on the full list, as in BM_ClickRoot.
    w->TV_NodeClick(w->rootNode());
    settle();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w->DG_HeadClick(1);
        settle();
        const double t = seconds(t0);
        sortStep.timed(t);
        state.SetIterationTime(t);
        // An empty first cell means the sort left nothing listed, and the run is failed rather
        // than timed.
        if (w->DG->text(0, 0).isEmpty())
            state.SkipWithError("the grid is empty after the sort");
    }
    sortStep.rss = residentMegabytes();
    state.counters["rss_MB"] = sortStep.rss;
    delete w;
    settle();
}

} // namespace

BENCHMARK(BM_ReadInCodeOrder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickRoot)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInNameOrder)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // An offscreen platform is set only when none was chosen, so the caller can still pick a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto t0 = std::chrono::steady_clock::now();
    // Generating the books is timed for the printout only; it is not part of any benchmark.
    Books b;
    books = &b;
    shell = std::make_unique<Shell>(b.session);
    std::printf("generated %d materials in %.1f s; resident %.0f MB\n", kMaterials, seconds(t0), residentMegabytes());
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    // A step whose benchmark was filtered out keeps time and bound at 1e9, so its printed ratio is
    // 1.
    for (const Step* s : {&openStep, &rootStep, &sortStep})
        std::printf("%s: best %.3f s, one SELECT best %.3f s, ratio %.2f, resident %.0f MB\n", s->what, s->time,
                    s->bound, s->time / s->bound, s->rss);
    // The shell was built from b's session and is destroyed here, while b still exists, rather
    // than after main returns.
    shell.reset();
    books = nullptr;
    return 0;
}
