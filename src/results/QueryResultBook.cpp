#include "results/QueryResultBook.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/FailureText.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "output/ReportExportBook.h"
#include "output/TemplateRestore.h"
#include "platform/Workbook.h"

#include <QDir>
#include <string_view>

namespace morvane {

namespace {

// In the order the rows were written: their row ids rise as XH does, since every export empties
// the table and writes its rows in one transaction, and the table's own order needs no sort.
const QString kExportedColumns = QStringLiteral(
    "SELECT CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ FROM CX_TEMP ORDER BY rowid");

// The number a cell shows: the value through the pattern's decimals, 0 for an empty cell.
double shownNumber(const std::optional<double>& value, int decimals)
{
    return value ? roundDecimals(*value, decimals) : 0.0;
}

// The exported columns of CX_TEMP written into the sheet from (firstRow, firstColumn): through
// generic values the read costs more than the cells. Each value lands as a value read back would:
// a number as a number, a text as its text, a null as an empty cell. A null sheet only counts the
// rows. Answers the number of rows; throws DbError when the read fails.
qint64 fillFromWorkTable(Database& db, Worksheet* sheet, int firstRow, int firstColumn)
{
    RowReader rows(db, kExportedColumns);
    const int columns = rows.columns();
    qint64 count = 0;
    while (rows.next()) {
        if (sheet) {
            const int r = firstRow + int(count);
            for (int c = 0; c < columns; ++c) {
                switch (rows.kind(c)) {
                case RowReader::Kind::Integer:
                    sheet->setNumber(r, firstColumn + c, double(rows.integer(c)));
                    break;
                case RowReader::Kind::Real:
                    sheet->setNumber(r, firstColumn + c, rows.real(c));
                    break;
                case RowReader::Kind::Null:
                    sheet->clear(r, firstColumn + c);
                    break;
                case RowReader::Kind::Text:
                    sheet->setTextUtf8(r, firstColumn + c, rows.utf8(c));
                    break;
                }
            }
        }
        ++count;
    }
    return count;
}

} // namespace

Outcome<qint64> QueryResultBook::copyRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt)
{
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        const int money = patternDecimals(session_.MoneyFormat);
        const int qty = patternDecimals(session_.QtyFormat);
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM CX_TEMP"));
        {
            // Bound on the connection itself: through generic values the binding of 15,000 rows
            // costs more than SQLite's write.
            BulkInsert insert(db, QStringLiteral("INSERT INTO CX_TEMP (XH, JZBZ, CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, "
                                                 "SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (qint64 i = 0; i < count; ++i) {
                const ResultRow& r = rowAt(i);
                insert.bind(1, i + 1);
                insert.bind(2, r.posted);
                insert.bind(3, r.materialName);
                insert.bind(4, r.specification);
                insert.bind(5, r.unit);
                insert.bind(6, r.voucherNumber);
                insert.bind(7, r.kindText);
                insert.bind(8, shownNumber(r.plannedPrice, money));
                insert.bind(9, shownNumber(r.actualPrice, money));
                insert.bind(10, shownNumber(r.quantity, qty));
                insert.bind(11, shownNumber(r.plannedAmount, money));
                if (r.actualAmount)
                    insert.bind(12, roundDecimals(*r.actualAmount, money));
                else
                    insert.bindNull(12);
                insert.bind(13, shownNumber(r.paidAmount, money));
                insert.bind(14, r.party);
                insert.bind(15, r.part);
                insert.bind(16, r.building);
                insert.bind(17, r.date);
                insert.insertRow();
            }
        }
        tx.commit();
        return Outcome<qint64>::success({}, count);
    });
}

Outcome<std::vector<ExportedRow>> QueryResultBook::exportedRows()
{
    return readRows<ExportedRow>(
        session_.DbConnection, kExportedColumns, {}, [](const Row& row) {
            ExportedRow out;
            for (size_t c = 0; c < out.size() && c < size_t(row.size()); ++c)
                out[c] = row[int(c)];
            return out;
        });
}

Outcome<QString> QueryResultBook::exportRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt)
{
    using Result = Outcome<QString>;
    const auto copied = copyRows(count, rowAt);
    if (!copied.done())
        return Result::failed(QStringLiteral("查询结果无法写入：") + copied.message);
    const QString root = session_.paths.root();
    const auto restored = RestoreReportTemplate(root, workbookKey());
    if (!restored.done())
        return {restored.wasRefused() ? Result::Status::Refused : Result::Status::Failed, restored.message, {}};
    // The workbook is opened before the rows are read so that they go straight into its cells;
    // a damaged workbook is still told only after the rows were read and found.
    const auto book = Workbook::open(QDir(root).filePath(workbookKey() + QStringLiteral(".xlsx")));
    Worksheet* sheet = book ? book->sheet(sheetName()) : nullptr;
    if (sheet) {
        sheet->setText(2, 2, QStringLiteral("打印日期") + dateText(session_.clock.today()));
        sheet->clear(2, 3); // the template's stand-in for a company line this workbook does not have
    }
    const auto read = guarded<qint64>([&] {
        return Outcome<qint64>::success({}, fillFromWorkTable(session_.DbConnection, sheet, 5, 2));
    });
    if (!read.done())
        return Result::failed(ExportMessages::ReadFailed + read.message);
    if (read.detail == 0)
        return Result::refused(noRecordsMessage());
    if (!sheet)
        return Result::refused(ExportMessages::Damaged);
    const QDir output(QDir(root).filePath(QStringLiteral("output")));
    if (QString why; !makeFolder(output.path(), &why))
        return Result::failed(ExportMessages::SaveFailed + why);
    const QString path = reportOutputPath(output, workbookKey(), session_.clock);
    QString error;
    if (!book->saveAs(path, &error))
        return Result::failed(ExportMessages::SaveFailed + error);
    return Result::success({}, path);
}

} // namespace morvane
