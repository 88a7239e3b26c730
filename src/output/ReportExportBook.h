#pragma once
#include "common/Outcome.h"
#include "common/Progress.h"
#include "common/ReportRequest.h"

#include <QDir>
#include <QString>

namespace morvane {

class Clock;
class Session;

// The name a filled copy of a workbook is saved under in the output folder:
// <key>-<yyyyMMdd-HHmmss>.xlsx, with a count behind it when that name is taken.
QString reportOutputPath(const QDir& folder, const QString& key, const Clock& clock);

// The messages of the workbook export, as the user reads them.
namespace ExportMessages {
inline const QString Damaged = QStringLiteral("报表遭到致命破坏！请恢复原表！");
inline const QString NoRecords = QStringLiteral("没有记录！");
inline const QString ReadFailed = QStringLiteral("报表数据读取失败："); // followed by the cause
inline const QString SaveFailed = QStringLiteral("报表无法保存：");     // followed by the cause
inline const QString SavedAs = QStringLiteral("报表已保存为 ");         // followed by the path
inline const QString Scanning = QStringLiteral("系统正在扫描报表……");
inline const QString Reading = QStringLiteral("系统正在读取数据……");
// The step an export is at, by what it told its progress: it scans the workbook and reads the
// report while the number of rows is not known (total 0), and then writes them row by row.
inline const QString& step(qint64 total) { return total > 0 ? Reading : Scanning; }
} // namespace ExportMessages

// Fills a copy of the working workbook <key>.xlsx of the data folder with one report and saves
// it as output/<key>-<yyyyMMdd-HHmmss>.xlsx; the workbook itself is never written. Progress is
// told 0 of 0 while the workbook is scanned and the report read, then the rows written of the
// rows read; the fill does not stop between rows, so its answer is not asked.
//
// Done: the detail is the path of the filled copy. Refused: a damaged workbook (missing file,
// sheet or header marker, a kind the export does not know, a key that is not a bare name) or a
// report without rows; no file is left. Failed: the statement could not be read, or the copy
// could not be saved; no file is left.
class ReportExportBook {
public:
    explicit ReportExportBook(Session& session) : session_(session) {}

    Outcome<QString> run(const ReportRequest& request, const Progress& progress = {});

    // The working workbook of a key in the data folder.
    QString workbookPath(const QString& key) const;

private:
    Session& session_;
};

} // namespace morvane
