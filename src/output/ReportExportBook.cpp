#include "output/ReportExportBook.h"

#include "common/Clock.h"
#include "common/FailureText.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "output/ReportKinds.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include <vector>

namespace morvane {

namespace {

constexpr int HeaderSearchRows = 20;
constexpr int MaxPlaceholders = 6;
constexpr int DateLineColumn = 3;

struct Field {
    QString name;
    int column;
};

// A key names a workbook in the data folder and nothing else.
bool isBareName(const QString& key)
{
    return !key.isEmpty() && !key.contains(u'/') && !key.contains(u'\\') && key != QStringLiteral(".")
           && key != QStringLiteral("..");
}

QString dateLine(const ReportLayout& layout, const QString& company, const ReportRequest& request)
{
    const QString start = request.start.isValid() ? dateText(request.start) : QString();
    const QString end = request.end.isValid() ? dateText(request.end) : QString();
    switch (layout.dateLine) {
    case DateLine::CompanyOnly: return company;
    case DateLine::Day: return company + QStringLiteral("     ") + start;
    case DateLine::Period: return company + QStringLiteral("     ") + start + QStringLiteral("   至   ") + end;
    }
    return company;
}

QString companyName(Session& session)
{
    if (!session.DbConnection.isOpen())
        return {};
    try {
        return session.DbConnection.scalar(QStringLiteral("SELECT GSMC FROM YHZL GROUP BY GSMC")).toString();
    } catch (const DbError&) {
        return {}; // the date line is still written
    }
}

} // namespace

// output/<key>-<yyyyMMdd-HHmmss>.xlsx, with a count behind it when that name is taken, so a
// second export within one second never replaces the first.
QString reportOutputPath(const QDir& folder, const QString& key, const Clock& clock)
{
    const QString stamp = clock.today().toString(QStringLiteral("yyyyMMdd")) + u'-'
                          + clock.now().toString(QStringLiteral("HHmmss"));
    QString path = folder.filePath(QStringLiteral("%1-%2.xlsx").arg(key, stamp));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2-%3.xlsx").arg(key, stamp).arg(n));
    return path;
}

QString ReportExportBook::workbookPath(const QString& key) const
{
    return QDir(session_.paths.root()).filePath(key + QStringLiteral(".xlsx"));
}

Outcome<QString> ReportExportBook::run(const ReportRequest& request, const Progress& progress)
{
    using Result = Outcome<QString>;
    tell(progress, 0, 0);

    const ReportKind* kind = ReportKinds::find(request.kind);
    const ReportLayout* layout = kind ? ReportKinds::layout(kind->layout) : nullptr;
    if (!kind || !layout || !isBareName(request.key))
        return Result::refused(ExportMessages::Damaged);
    std::unique_ptr<Workbook> book = Workbook::open(workbookPath(request.key));
    Worksheet* sheet = book ? book->sheet(QString::fromUtf8(kind->sheet)) : nullptr;
    if (!sheet)
        return Result::refused(ExportMessages::Damaged);

    // The header row: the first cell of rows 1 to 20, row by row and left to right, that holds
    // the marker exactly. On the way, the caption placeholders of the monthly kinds.
    const QString marker = QString::fromUtf8(kind->marker);
    const int lastColumn = sheet->lastColumn();
    int headerRow = 0, markerColumn = 0;
    std::vector<std::pair<int, int>> placeholders;
    for (int r = 1; r <= HeaderSearchRows && headerRow == 0; ++r) {
        for (int c = 1; c <= lastColumn; ++c) {
            const QVariant v = sheet->value(r, c);
            if (v.typeId() != QMetaType::QString)
                continue;
            const QString text = v.toString();
            if (kind->monthly && text.startsWith(QStringLiteral("DW")) && placeholders.size() < MaxPlaceholders)
                placeholders.emplace_back(r, c);
            if (text == marker) {
                headerRow = r;
                markerColumn = c;
                break;
            }
        }
    }
    std::vector<Field> fields;
    if (headerRow > 0) {
        for (int c = markerColumn; c <= lastColumn && int(fields.size()) < request.columns + 1; ++c) {
            const QString name = sheet->text(headerRow, c);
            if (!name.isEmpty())
                fields.push_back({name, c});
        }
    }
    if (fields.empty())
        return Result::refused(ExportMessages::Damaged);

    // Rows an earlier fill left under the header go: a block as large as the region around B1,
    // starting the header's row count below its top.
    const CellRange region = sheet->currentRegion(1, 2);
    if (!region.isEmpty()) {
        const int top = region.top + headerRow;
        sheet->deleteShiftUp({top, region.left, top + region.rowCount() - 1, region.right});
    }
    for (size_t k = 0; k < placeholders.size() && k < size_t(request.captions.size()); ++k) {
        const auto [r, c] = placeholders[k];
        if (r > 1)
            sheet->setText(r - 1, c, request.captions.at(int(k)));
    }

    // The rows, read whole before anything is written, so a failing statement writes nothing.
    // Read on the connection itself into one store: through a generic value per cell, a report
    // of a hundred thousand rows spends longer reading than writing its workbook.
    Database& db = (kind->monthly || request.source == 1) ? session_.DbConnection : session_.RootConnection;
    const QueryStatement statement = ReportKinds::statement(*kind, request, session_.CostingMode);
    const int used = std::min<int>(request.columns, int(fields.size()));
    // A number, or where a text lies in `texts`: eight bytes a cell, with its kind beside it, since
    // a large report holds millions of cells.
    union Read {
        double number;
        struct {
            quint32 at;
            quint32 size;
        } text;
    };
    enum Kind : quint8 { Empty, Number, Text };
    std::vector<Read> values;
    std::vector<Kind> kinds;
    std::string texts;
    size_t rowCount = 0;
    try {
        RowReader rows(db, statement.sql, statement.values);
        // Field names match the statement's columns whatever their case.
        std::vector<int> index(used, -1);
        for (int f = 0; f < used; ++f) {
            for (int c = 0; c < rows.columns() && index[f] < 0; ++c) {
                if (rows.name(c).compare(fields[f].name, Qt::CaseInsensitive) == 0)
                    index[f] = c;
            }
        }
        while (rows.next()) {
            ++rowCount;
            for (int f = 0; f < used; ++f) {
                Read& v = values.emplace_back();
                Kind& k = kinds.emplace_back(Empty);
                const int c = index[f];
                if (c < 0)
                    continue;
                switch (rows.kind(c)) {
                case RowReader::Kind::Null:
                    break;
                case RowReader::Kind::Integer:
                    k = Number;
                    v.number = double(rows.integer(c));
                    break;
                case RowReader::Kind::Real:
                    k = Number;
                    v.number = rows.real(c);
                    break;
                case RowReader::Kind::Text: {
                    // An empty text shows as an empty cell, as a null does.
                    const std::string_view text = rows.utf8(c);
                    if (text.empty())
                        break;
                    k = Text;
                    v.text = {quint32(texts.size()), quint32(text.size())};
                    texts.append(text);
                    break;
                }
                }
            }
        }
    } catch (const DbError& e) {
        return Result::failed(ExportMessages::ReadFailed + e.message());
    }
    if (rowCount == 0)
        return Result::refused(ExportMessages::NoRecords);

    tell(progress, 0, qint64(rowCount));
    size_t at = 0;
    for (size_t row = 0; row < rowCount; ++row) {
        const int r = headerRow + 1 + int(row);
        for (int f = 0; f < used; ++f, ++at) {
            const Read& v = values[at];
            if (kinds[at] == Number)
                sheet->setNumber(r, fields[f].column, v.number);
            else if (kinds[at] == Text)
                sheet->setTextUtf8(r, fields[f].column, std::string_view(texts).substr(v.text.at, v.text.size));
        }
        tell(progress, qint64(row) + 1, qint64(rowCount));
    }

    const int lineRow = headerRow - layout->rowsAbove;
    if (lineRow >= 1)
        sheet->setText(lineRow, DateLineColumn, dateLine(*layout, companyName(session_), request));

    const QDir output(QDir(session_.paths.root()).filePath(QStringLiteral("output")));
    if (QString why; !makeFolder(output.path(), &why))
        return Result::failed(ExportMessages::SaveFailed + why);
    const QString path = reportOutputPath(output, request.key, session_.clock);
    QString error;
    if (!book->saveAs(path, &error))
        return Result::failed(ExportMessages::SaveFailed + error);
    return Result::success({}, path);
}

} // namespace morvane
