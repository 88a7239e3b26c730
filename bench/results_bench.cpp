// The query result window taking a month's block (15,000 rows) and a million-row block, each
// next to its lower bound: the same rows built in memory, as a query hands them over. Then the
// month's block exported on F2, next to its floor: the same rows written into the work table
// and the same cells written straight into a workbook.
#include "BenchBooks.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "platform/Workbook.h"
#include "results/QueryResultBook.h"
#include "results/ResultGrid.h"

#include <QDir>

#include <QApplication>
#include "common/NumberFormat.h"
#include "BenchRun.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <optional>

using namespace morvane;

namespace {

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The rows a query run hands over: texts and typed numbers as the account queries fill them.
ResultBlock makeBlock(int rows)
{
    static const char16_t* kinds[] = {u"采购入库", u"领料出库", u"调拨出库", u"采购退货", u"领料退货"};
    ResultBlock block;
    block.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        ResultRow r;
        r.posted = QStringLiteral("已记帐");
        r.materialName = QStringLiteral("螺纹钢%1").arg(i % 5000);
        r.specification = QStringLiteral("Φ%1").arg(6 + i % 30);
        r.unit = QStringLiteral("吨");
        r.voucherNumber = QStringLiteral("2026-12-%1 - %2").arg(1 + i % 28).arg(1000 + i / 20);
        r.kindText = QString::fromUtf16(kinds[i % 5]);
        r.kind = ledger::entryKindNamed(r.kindText);
        r.plannedPrice = 2.5 + i % 7;
        r.actualPrice = 2.4 + i % 11;
        r.quantity = 1 + i % 13;
        r.plannedAmount = *r.plannedPrice * *r.quantity;
        r.actualAmount = *r.actualPrice * *r.quantity;
        r.paidAmount = 0;
        r.party = QStringLiteral("东方建材%1").arg(i % 300);
        r.part = QStringLiteral("基础");
        r.building = QStringLiteral("%1#").arg(1 + i % 9);
        r.date = QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        r.materialCode = QStringLiteral("M%1").arg(i % 5000);
        r.lineId = i + 1;
        block.rows.push_back(std::move(r));
    }
    block.closing.materialName = QStringLiteral("合计：");
    return block;
}

struct Step {
    const char* what;
    int rows;
    double time = 1e9;
    double bound = 1e9;
    double peak = 0;
};
Step month{"a month's block", 15000}, million{"a million-row block", 1000000};
Step exportStep{"export of a month's block", 15000};
double cellsAlone = 1e9; // the export's cells written straight, without the work table
BenchBooks* books = nullptr;

void BM_Build(benchmark::State& state, Step* step)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ResultBlock block = makeBlock(step->rows);
        benchmark::DoNotOptimize(block.rows.data());
        const double t = seconds(t0);
        step->bound = std::min(step->bound, t);
        state.SetIterationTime(t);
    }
}

// The rows built, appended to a shown grid, and every event the append left behind (the
// paint of the rows in view included) handled before the clock stops.
void BM_Append(benchmark::State& state, Step* step)
{
    for (auto _ : state) {
        ResultGrid grid;
        grid.resize(1200, 700);
        grid.show();
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        grid.rows()->appendBlock(makeBlock(step->rows));
        grid.scrollToBottom();
        grid.repaint();
        QApplication::processEvents();
        const double t = seconds(t0);
        step->time = std::min(step->time, t);
        step->peak = peakMegabytes();
        state.SetIterationTime(t);
    }
}

// The floor of the export, the work it cannot leave out done once and as directly as it can be:
// the work table emptied and the same rows written into it with one prepared statement in one
// transaction, which the export must leave behind, and the same cells written straight from those
// values into a copy of the workbook and saved. Each text is made UTF-8 once and each number
// rounded once, for both the table and the cell. What the export does beyond this floor is
// reading the rows back from the work table. Without the work table, the cells alone.
void BM_ExportFloor(benchmark::State& state, bool withWorkTable)
{
    const ResultBlock block = makeBlock(exportStep.rows);
    Session& session = books->session;
    const QString root = session.paths.root();
    const int money = patternDecimals(session.MoneyFormat);
    const int qty = patternDecimals(session.QtyFormat);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto book = Workbook::open(QDir(root).filePath(QStringLiteral("cx.xlsx")));
        Worksheet* sheet = book->sheet(QStringLiteral("信息查询结果"));
        sheet->setText(2, 2, QStringLiteral("打印日期") + dateText(books->clock.today()));
        sheet->clear(2, 3);
        std::optional<Transaction> tx;
        std::optional<BulkInsert> insert;
        if (withWorkTable) {
            tx.emplace(session.DbConnection);
            session.DbConnection.exec(QStringLiteral("DELETE FROM CX_TEMP"));
            insert.emplace(session.DbConnection,
                           QStringLiteral("INSERT INTO CX_TEMP (XH, JZBZ, CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, "
                                          "JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        }
        int r = 5;
        // Column 2 + i of the sheet is parameter 3 + i of the insert.
        const auto text = [&](int i, const QString& value) {
            if (value.isNull()) {
                if (insert)
                    insert->bindNull(3 + i);
                sheet->clear(r, 2 + i);
                return;
            }
            const QByteArray utf8 = value.toUtf8();
            const std::string_view view(utf8.constData(), size_t(utf8.size()));
            if (insert)
                insert->bindUtf8(3 + i, view);
            sheet->setTextUtf8(r, 2 + i, view);
        };
        const auto number = [&](int i, const std::optional<double>& value, int decimals, bool emptyStays) {
            if (!value && emptyStays) {
                if (insert)
                    insert->bindNull(3 + i);
                sheet->clear(r, 2 + i);
                return;
            }
            const double shown = value ? roundDecimals(*value, decimals) : 0.0;
            if (insert)
                insert->bind(3 + i, shown);
            sheet->setNumber(r, 2 + i, shown);
        };
        for (const ResultRow& row : block.rows) {
            if (insert) {
                insert->bind(1, qint64(r - 4));
                insert->bind(2, row.posted);
            }
            text(0, row.materialName);
            text(1, row.specification);
            text(2, row.unit);
            text(3, row.voucherNumber);
            text(4, row.kindText);
            number(5, row.plannedPrice, money, false);
            number(6, row.actualPrice, money, false);
            number(7, row.quantity, qty, false);
            number(8, row.plannedAmount, money, false);
            number(9, row.actualAmount, money, true);
            number(10, row.paidAmount, money, false);
            text(11, row.party);
            text(12, row.part);
            text(13, row.building);
            text(14, row.date);
            if (insert)
                insert->insertRow();
            ++r;
        }
        insert.reset();
        if (tx)
            tx->commit();
        book->saveAs(QDir(root).filePath(QStringLiteral("bound.xlsx")));
        const double t = seconds(t0);
        double& best = withWorkTable ? exportStep.bound : cellsAlone;
        best = std::min(best, t);
        state.SetIterationTime(t);
    }
}

void BM_Export(benchmark::State& state)
{
    const ResultBlock block = makeBlock(exportStep.rows);
    const auto rowAt = [&](qint64 i) -> const ResultRow& { return block.rows[size_t(i)]; };
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto saved = QueryResultBook(books->session).exportRows(qint64(block.rows.size()), rowAt);
        const double t = seconds(t0);
        if (!saved.done())
            state.SkipWithError(saved.message.toStdString().c_str());
        exportStep.time = std::min(exportStep.time, t);
        state.SetIterationTime(t);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ExportFloor, cells, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportFloor, workTableAndCells, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, month, &month)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Append, month, &month)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, million, &million)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Append, million, &million)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchBooks b;
    books = &b;
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    std::printf("%s (%d rows): %.3f s, its floor (the work table written and the cells written straight) %.3f s, "
                "ratio %.2f; the cells alone %.3f s\n",
                exportStep.what, exportStep.rows, exportStep.time, exportStep.bound, exportStep.time / exportStep.bound,
                cellsAlone);
    for (const Step* s : {&month, &million})
        std::printf("%s (%d rows): shown in %.3f s, rows built in %.3f s, ratio %.2f, peak resident %.0f MB\n", s->what,
                    s->rows, s->time, s->bound, s->time / s->bound, s->peak);
    return 0;
}
