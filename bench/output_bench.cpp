// The workbook export on a report of 100,000 rows by 10 columns (Chinese texts, dates as text,
// numbers): the whole export (statement, template, fill, save) next to libxlsxwriter writing the
// same values from memory into a new workbook, the least a filled workbook can cost. Best of
// three runs each.
#include "BenchBooks.h"
#include "output/ReportExportBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace morvane;

namespace {

// kRows and kColumns also fix the baseline's layout: writeFromMemory reads cell (r, c) at index r
// * kColumns + c, so readValues must give exactly kColumns values per row, which its ten-column
// SELECT does.
constexpr int kRows = 100000;
constexpr int kColumns = 10;

// Elapsed time since from, in seconds, on the steady clock so that a change of the wall clock
// cannot bend a timing.
double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The rental work table: texts in the first five columns, two dates, three numbers.
void generate(Database& db)
{
    // The picks below take rng() % 8 and rng() % 6, which must stay equal to the lengths of these
    // two arrays.
    const char* const names[] = {"钢管", "扣件", "脚手板", "模板", "顶托", "底座", "安全网", "木方"};
    const char* const units[] = {"根", "个", "块", "张", "套", "米"};
    // A fixed seed, so every run generates the same table and the timings compare.
    std::mt19937 rng(20261214);
    Transaction tx(db);
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO ZL_TEMP (CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, DJ, TS, JE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRows; ++i) {
        // The quantity is in tenths, 0.0 to 499.9; the price is in hundredths, 0.00 to 9.99; the
        // days run from 1 to 60. For example, 1234 from rng() gives a quantity of 123.4.
        const double qty = double(rng() % 5000) / 10.0;
        const double price = double(rng() % 1000) / 100.0;
        const int days = int(rng() % 60) + 1;
        // CLBH is "3" and i padded to six digits, so i = 42 gives "3000042" and the codes sort in
        // generation order. JSSL and ZJSL both get qty, and KSRQ takes a month from 01 to 09. JE
        // is qty × price × days: 123.4 × 2.5 × 10 = 3085.
        Database::run(insert, {QStringLiteral("3%1").arg(i, 6, 10, QLatin1Char('0')),
                               QString::fromUtf8(names[rng() % 8]) + QString::number(i % 97),
                               QStringLiteral("规格%1").arg(rng() % 50), QString::fromUtf8(units[rng() % 6]),
                               QStringLiteral("出租方%1").arg(rng() % 20), QStringLiteral("第%1施工队").arg(rng() % 30),
                               qty, qty, QStringLiteral("2026-%1-01").arg(rng() % 9 + 1, 2, 10, QLatin1Char('0')),
                               QStringLiteral("2026-12-14"), price, days, qty * price * days});
    }
    tx.commit();
}

// Only one of value and text is used, chosen by number.
struct Cell {
    bool number;
    double value;
    std::string text;
};

// The ten values of each row the export writes, read once into memory for the baseline.
std::vector<Cell> readValues(Database& db)
{
    // One million cells are reserved up front, so the loop never reallocates.
    std::vector<Cell> cells;
    cells.reserve(size_t(kRows) * kColumns);
    // The ten columns come in the order writeFromMemory writes them. The rows are ordered by code,
    // then start date.
    for (const Row& r : db.rows(QStringLiteral("SELECT CLMC, CLGG, JZDW, GYSBH, LLDWBH, ZJSL, KSRQ, JSRQ, TS, DJ "
                                               "FROM ZL_TEMP ORDER BY CLBH, KSRQ"))) {
        for (const QVariant& v : r) {
            // Double and LongLong values become numbers. Every other type is kept as its UTF-8
            // text, with value left at 0.
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
            cells.push_back({number, number ? v.toDouble() : 0, number ? std::string() : v.toString().toStdString()});
        }
    }
    return cells;
}

double writeFromMemory(const std::vector<Cell>& cells, const QString& path)
{
    const auto t0 = std::chrono::steady_clock::now();
    // encodeName turns the path into the local file-name bytes the C API takes.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "租赁单据报表");
    // Each value goes to row r + 4 and column c + 1, zero-based, so the first value lands in B5
    // and the first four rows and column A stay empty.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = cells[size_t(r) * kColumns + c];
            if (cell.number)
                worksheet_write_number(ws, lxw_row_t(r + 4), lxw_col_t(c + 1), cell.value, nullptr);
            else
                worksheet_write_string(ws, lxw_row_t(r + 4), lxw_col_t(c + 1), cell.text.c_str(), nullptr);
        }
    }
    // workbook_close writes the file and frees the workbook. It falls inside the timing, so the
    // baseline includes the save.
    workbook_close(wb);
    return seconds(t0);
}

} // namespace

int main()
{
    BenchBooks books;
    // The templates go into the benchmark's directory before any export runs.
    MasterSetup::installTemplates(books.dir.path());
    auto t0 = std::chrono::steady_clock::now();
    generate(books.session.DbConnection);
    std::printf("generated %d rows in %.1f s\n", kRows, seconds(t0));

    // engine starts far above any real time, so the first run's time always replaces it through
    // std::min.
    double engine = 1e9;
    QString written;
    for (int run = 0; run < 3; ++run) {
        // Each run a second later, so each writes a file of its own.
        books.clock.set(QDate(2026, 12, 14), QTime(10, 0, run));
        t0 = std::chrono::steady_clock::now();
        const Outcome<QString> out = ReportExportBook(books.session).run(ReportRequest(QStringLiteral("zl"), kColumns, 16, 1));
        const double t = seconds(t0);
        // One failed run ends the benchmark with exit code 1 and the export's message.
        if (!out.done()) {
            std::printf("export failed: %s\n", qPrintable(out.message));
            return 1;
        }
        // Only the last run's path is kept; its file size is the one printed.
        written = out.detail;
        engine = std::min(engine, t);
    }

    // The values are read after the export runs and outside both timings, so the baseline times
    // only the writing.
    const std::vector<Cell> cells = readValues(books.session.DbConnection);
    double baseline = 1e9;
    const QString plain = QDir(books.dir.path()).filePath(QStringLiteral("plain.xlsx"));
    // Each run overwrites the same plain.xlsx, and the best of the three is kept.
    for (int run = 0; run < 3; ++run)
        baseline = std::min(baseline, writeFromMemory(cells, plain));

    std::printf("export of %d rows x %d columns: best %.3f s (%.1f MB)\n", kRows, kColumns, engine,
                double(QFileInfo(written).size()) / 1e6);
    std::printf("libxlsxwriter from memory: best %.3f s (%.1f MB)\n", baseline, double(QFileInfo(plain).size()) / 1e6);
    // A ratio above 1 means the export is slower: 2.4 s against 0.8 s prints 3.00.
    std::printf("ratio %.2f\n", engine / baseline);
    return 0;
}
