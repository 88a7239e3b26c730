// The account queries on books of 5,000 materials and 1,000,000 receipt and issue lines, under
// each costing mode: a month of purchase receipts (kind 1) and of requisitions (kind 10), one
// material, a category over a month and all materials. Each is timed next to the same rows read
// by one indexed SELECT (a UNION ALL of the sections for the query by material), with no row
// built: the lower bound of the query.
#include "BenchBooks.h"
#include "FifoBooks.h"
#include "common/Database.h"
#include "queries/AccountQueryBook.h"
#include "BenchRun.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace morvane;
using namespace morvane::bench;

namespace {

// One month, used both by the queries by kind and by the dated bounds.
const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 11, 30);

// The generated history with the registers the queries join: every receipt from one supplier,
// every issue to one unit, and the materials in 100 categories under one top category.
struct Books : BenchBooks {
    // The history is generated and committed first. ANALYZE then runs after the commit, so the
    // planner's statistics cover the loaded rows before any query is timed.
    Books()
    {
        Database& db = session.DbConnection;
        generate(db);
        Transaction tx(db);
        db.exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '供应商')"));
        db.exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D1', '一队')"));
        // Each line gets a document number built from its XTBH, "R" for receipts and "L" for
        // issues, and every line points at the single supplier or unit inserted above.
        db.exec(QStringLiteral("UPDATE RKD SET GYSBH = 'G1', YSDJH = 'R' || XTBH"));
        db.exec(QStringLiteral("UPDATE LLD SET LLDWBH = 'D1', YSDJH = 'L' || XTBH"));
        // One top category, "T" under "0", with 100 categories from C00 to C99 under it.
        db.exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('T', '0', '材料', 0)"));
        QSqlQuery cat = db.prepare(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES (?, 'T', ?, 0)"));
        for (int c = 0; c < 100; ++c)
            Database::run(cat, {QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("类%1").arg(c)});
        // Each material (SFMJ <> 0) is placed in the category "C" followed by characters 6 and 7
        // of its code.
        db.exec(QStringLiteral("UPDATE CLJBXXB SET SJBH = 'C' || substr(CLBH, 6, 2) WHERE SFMJ <> 0"));
        tx.commit();
        db.exec(QStringLiteral("ANALYZE"));
    }
};

Books* books = nullptr;

// One printed line per query and costing mode.
struct Figure {
    QString name;
    double query = 0, bound = 0;
    size_t rows = 0;
};
// measure appends to figures in the order the queries run, first under the moving average, then
// under FIFO.
std::vector<Figure> figures;

// Only the number of rows read is kept; nothing is built from them.
size_t readAll(const QString& sql, const QVariantList& values)
{
    return books->session.DbConnection.rows(sql, values).size();
}

// All six sections select the same sixteen columns in the same order, so any of them can be joined
// by UNION ALL. The sections other than receipts put NULL where receipts read YFJE.
const QString kReceipts = QStringLiteral(
    "SELECT GYS.MC, RKD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, CLJBXXB.JJFS, CLJBXXB.JHDJ, "
    "RKD.SJDJ, RKD.YSDJH, RKD.SJSL, RKD.SJJE, RKD.YFJE, RKD.CZRQ, RKD.ZL, RKD.ID FROM (RKD INNER JOIN CLJBXXB ON "
    "RKD.CLBH = CLJBXXB.CLBH) INNER JOIN GYS ON RKD.GYSBH = GYS.BH ");
const QString kReturns = QStringLiteral(
    "SELECT GYS.MC, THD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, CLJBXXB.JJFS, CLJBXXB.JHDJ, "
    "THD.THDJ, THD.THDJH, THD.THSL, THD.THJE, NULL, THD.CZRQ, THD.ZL, THD.ID FROM (THD INNER JOIN CLJBXXB ON "
    "THD.CLBH = CLJBXXB.CLBH) INNER JOIN GYS ON THD.GYSBH = GYS.BH ");
const QString kIssues = QStringLiteral(
    "SELECT LLDW.MC, LLD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, CLJBXXB.JJFS, CLJBXXB.JHDJ, "
    "LLD.SJDJ, LLD.YSDJH, LLD.SJSL, LLD.SJJE, NULL, LLD.CZRQ, LLD.ZL, LLD.ID FROM (LLD INNER JOIN CLJBXXB ON "
    "LLD.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH ");
// %1 is the unit price expression, %2 the table the layer came from, and %3 the XJXCSJB column
// joining it. When CKJE is NULL, the value falls back to that price × CKSL.
const QString kTakes = QStringLiteral(
    "SELECT LLDW.MC, LLD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, 0, NULL, %1, LLD.YSDJH, "
    "XJXCSJB.CKSL, COALESCE(XJXCSJB.CKJE, %1 * XJXCSJB.CKSL), NULL, LLD.CZRQ, LLD.ZL, LLD.ID FROM ((((XJXCSJB "
    "INNER JOIN %2 ON %2.ID = XJXCSJB.%3) INNER JOIN LLD ON LLD.ID = XJXCSJB.CKID) INNER JOIN CLJBXXB ON "
    "XJXCSJB.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) ");
// Opening stock carries JZBZ 1 and no date, so no date filter is ever added to it.
const QString kOpening = QStringLiteral(
    "SELECT NULL, 1, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, 0, NULL, ZWCSH.KCDJ, NULL, ZWCSH.KCSL, "
    "ZWCSH.KCJE, NULL, NULL, NULL, ZWCSH.ID FROM CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH ");
const QString kUnitReturns = QStringLiteral(
    "SELECT LLDW.MC, TKD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, CLJBXXB.JJFS, CLJBXXB.JHDJ, "
    "TKD.THDJ, TKD.THDJH, TKD.THSL, TKD.THJE, NULL, TKD.CZRQ, TKD.ZL, TKD.ID FROM (TKD INNER JOIN CLJBXXB ON "
    "TKD.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON TKD.LLDWBH = LLDW.BH ");

// The five sections of the query by material in one statement, each under the scope's filter
// (%1 the table's material or category column test, %2 the date column): the bound of the run.
size_t materialBound(const QString& filter, const QVariantList& filterValues, bool dated)
{
    const bool fifo = books->session.fifo();
    QStringList parts;
    QVariantList values;
    // A filter containing %1 gets the section's table, so "%1.CLBH = ?" becomes "RKD.CLBH = ?" for
    // receipts. A filter without %1 is used as it is. The values are appended part by part, in the
    // same order as the placeholders.
    auto add = [&](const QString& select, const QString& table, bool withDates) {
        QString where = QStringLiteral("WHERE 1 = 1");
        if (!filter.isEmpty()) {
            where += QStringLiteral(" AND ") + (filter.contains(QStringLiteral("%1")) ? QString(filter).arg(table) : filter);
            values << filterValues;
        }
        if (dated && withDates) {
            where += QStringLiteral(" AND %1.CZRQ BETWEEN ? AND ?").arg(table == QStringLiteral("XJXCSJB") ? "LLD" : table);
            values << kFrom.toString(Qt::ISODate) << kTo.toString(Qt::ISODate);
        }
        parts << select + where;
    };
    add(kOpening, QStringLiteral("ZWCSH"), false);
    add(kReceipts, QStringLiteral("RKD"), true);
    add(kReturns, QStringLiteral("THD"), true);
    // Under FIFO the issues are read as takes from both kinds of layer instead of as LLD lines.
    if (fifo) {
        add(kTakes.arg("RKD.SJDJ", "RKD", "RKID"), QStringLiteral("XJXCSJB"), true);
        add(kTakes.arg("ZWCSH.KCDJ", "ZWCSH", "CSHID"), QStringLiteral("XJXCSJB"), true);
    } else {
        add(kIssues, QStringLiteral("LLD"), true);
    }
    add(kUnitReturns, QStringLiteral("TKD"), true);
    return readAll(parts.join(QStringLiteral(" UNION ALL ")), values);
}

// Times the bound, then the query, and keeps both; answers the query's time.
double measure(benchmark::State& state, const QString& name, const std::function<size_t()>& query,
               const std::function<size_t()>& bound)
{
    // The bound runs first and the query second, on the same books, so both see the same state.
    auto t0 = std::chrono::steady_clock::now();
    const size_t boundRows = bound();
    const double boundTime = seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const size_t rows = query();
    const double queryTime = seconds(t0);
    // Differing counts flag the iteration as an error, but the figure is still kept and printed.
    if (rows != boundRows)
        state.SkipWithError("the query and its bound read different rows");
    figures.push_back({name + (books->session.fifo() ? QStringLiteral(" (FIFO)") : QStringLiteral(" (average)")),
                       queryTime, boundTime, rows});
    return queryTime;
}

size_t runKind(AccountKind kind)
{
    ConditionBoxes boxes;
    boxes.from = kFrom;
    boxes.to = kTo;
    // Only the from and to boxes are filled; the other conditions come from conditionsFor.
    const auto out = AccountQueryBook(books->session).run({kind, conditionsFor(kind, boxes)});
    return out.detail.rows.size();
}

size_t runScope(const MaterialScope& scope)
{
    return AccountQueryBook(books->session).runByMaterial(scope, kFrom, kTo).detail.rows.size();
}

void BM_Queries(benchmark::State& state)
{
    // Arg 2 selects the moving average and any other value FIFO. The registration below runs 2
    // first, then 1.
    books->session.CostingMode = state.range(0) == 2 ? CostingMovingAverage : CostingFifo;
    const QString month = QStringLiteral(" WHERE RKD.CZRQ BETWEEN ? AND ? AND RKD.ZL = ?");
    const QVariantList monthValues{kFrom.toString(Qt::ISODate), kTo.toString(Qt::ISODate), QStringLiteral("采购入库")};
    const QString issueWhere = QStringLiteral(" WHERE LLD.CZRQ BETWEEN ? AND ? AND LLD.ZL = ?");
    const QVariantList issueMonth{kFrom.toString(Qt::ISODate), kTo.toString(Qt::ISODate), QStringLiteral("1")};
    const QString material = code(1234);
    for (auto _ : state) {
        double total = 0;
        total += measure(state, QStringLiteral("a month of kind 1"), [] { return runKind(ledger::Kind::PurchaseReceipt); },
                         [&] { return readAll(kReceipts + month, monthValues); });
        // Under FIFO the bound reads the takes of both layer sources. Each part carries its own
        // issueWhere, so the values are passed twice.
        total += measure(state, QStringLiteral("a month of kind 10"), [] { return runKind(ledger::Kind::Requisition); }, [&] {
            if (!books->session.fifo())
                return readAll(kIssues + issueWhere, issueMonth);
            return readAll(kTakes.arg("RKD.SJDJ", "RKD", "RKID") + issueWhere + QStringLiteral(" UNION ALL ") +
                               kTakes.arg("ZWCSH.KCDJ", "ZWCSH", "CSHID") + issueWhere,
                           issueMonth + issueMonth);
        });
        total += measure(state, QStringLiteral("one material"), [&] { return runScope({MaterialScope::Kind::One, material}); },
                         [&] { return materialBound(QStringLiteral("%1.CLBH = ?"), {material}, true); });
        total += measure(state, QStringLiteral("a category over a month"),
                         [] { return runScope({MaterialScope::Kind::Level2, "C34"}); },
                         [] { return materialBound(QStringLiteral("CLJBXXB.SJBH = ?"), {QStringLiteral("C34")}, true); });
        // All materials: no filter and no dates, so each section reads every row.
        total += measure(state, QStringLiteral("全部材料"), [] { return runScope({MaterialScope::Kind::All, {}}); },
                         [] { return materialBound({}, {}, false); });
        // Only the queries' times count toward the iteration; the bounds are kept in figures
        // alone.
        state.SetIterationTime(total);
    }
}

} // namespace

BENCHMARK(BM_Queries)->Arg(2)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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
    // A bound of 0 prints a ratio of 0 instead of dividing by it.
    for (const Figure& f : figures)
        std::printf("%-40s %7zu rows: query %.3f s, one SELECT %.3f s, ratio %.2f\n", f.name.toUtf8().constData(), f.rows,
                    f.query, f.bound, f.bound > 0 ? f.query / f.bound : 0.0);
    books = nullptr;
    return 0;
}
