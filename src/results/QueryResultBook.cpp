#include "results/QueryResultBook.h"

#include "common/Clock.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
#include "output/ReportExportBook.h"
#include "output/TemplateRestore.h"
#include "platform/Workbook.h"

#include <QDir>

namespace morvane {

namespace {

// The number a cell shows: the value through its pattern, 0 for an empty cell.
double shownNumber(const std::optional<double>& value, const QString& pattern)
{
    return value ? roundTo(*value, pattern) : 0.0;
}

} // namespace

Outcome<qint64> QueryResultBook::copyRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt)
{
    return guarded<qint64>([&] {
        Database& db = session_.DbConnection;
        const QString money = normalizePattern(session_.MoneyFormat);
        const QString qty = normalizePattern(session_.QtyFormat);
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM CX_TEMP"));
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO CX_TEMP (XH, JZBZ, CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (qint64 i = 0; i < count; ++i) {
            const ResultRow& r = rowAt(i);
            Database::run(insert, {i + 1, r.posted, r.materialName, r.specification, r.unit, r.voucherNumber, r.kindText,
                                   shownNumber(r.plannedPrice, money), shownNumber(r.actualPrice, money),
                                   shownNumber(r.quantity, qty), shownNumber(r.plannedAmount, money),
                                   r.actualAmount ? QVariant(roundTo(*r.actualAmount, money)) : QVariant(),
                                   shownNumber(r.paidAmount, money), r.party, r.part, r.building, r.date});
        }
        tx.commit();
        return Outcome<qint64>::success({}, count);
    });
}

Outcome<std::vector<ExportedRow>> QueryResultBook::exportedRows()
{
    return readRows<ExportedRow>(
        session_.DbConnection,
        QStringLiteral("SELECT CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW, DH, RQ "
                       "FROM CX_TEMP ORDER BY XH"),
        {}, [](const Row& row) {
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
    const auto rows = exportedRows();
    if (!rows.done())
        return Result::failed(ExportMessages::ReadFailed + rows.message);
    if (rows.detail.empty())
        return Result::refused(noRecordsMessage());

    const auto book = Workbook::open(QDir(root).filePath(workbookKey() + QStringLiteral(".xlsx")));
    Worksheet* sheet = book ? book->sheet(sheetName()) : nullptr;
    if (!sheet)
        return Result::refused(ExportMessages::Damaged);
    sheet->setText(2, 2, QStringLiteral("打印日期") + dateText(session_.clock.today()));
    sheet->clear(2, 3); // the template's stand-in for a company line this workbook does not have
    int r = 5;
    for (const ExportedRow& row : rows.detail) {
        for (size_t c = 0; c < row.size(); ++c)
            sheet->setValue(r, 2 + int(c), row[c]);
        ++r;
    }
    const QDir output(QDir(root).filePath(QStringLiteral("output")));
    if (!output.mkpath(QStringLiteral(".")))
        return Result::failed(ExportMessages::SaveFailed + output.path());
    const QString path = reportOutputPath(output, workbookKey(), session_.clock);
    QString error;
    if (!book->saveAs(path, &error))
        return Result::failed(ExportMessages::SaveFailed + error);
    return Result::success({}, path);
}

} // namespace morvane
