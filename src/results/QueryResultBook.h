#pragma once
#include "common/Outcome.h"
#include "results/ResultRow.h"

#include <QVariant>
#include <array>
#include <functional>
#include <vector>

namespace morvane {

class Session;

// One exported row: CLMC, CLGG, JLDW, DJH, ZLXX, JHDJ, SJDJ, SJSL, JHJE, SJJE, YFJE, GYS, SGBW,
// DH, RQ; numbers as numbers, SJJE null where the grid shows no actual amount.
using ExportedRow = std::array<QVariant, 15>;

// The work table of the query-result workbook: the result rows copied in grid order, then read
// back for the workbook.
class QueryResultBook {
public:
    explicit QueryResultBook(Session& session) : session_(session) {}

    // Empties CX_TEMP and writes one row per result row, in one transaction. Texts go as they
    // stand; prices, quantities and amounts as the number the grid shows (0 for an empty cell),
    // but an actual amount the grid leaves empty stays empty. Answers the number of rows written.
    Outcome<qint64> copyRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt);
    // The exported columns of CX_TEMP in the order the rows were written.
    Outcome<std::vector<ExportedRow>> exportedRows();

    // F2 of the result window: the rows copied into CX_TEMP, the working workbook cx.xlsx put back
    // to its pristine copy, and a copy of it filled from CX_TEMP (sheet "信息查询结果", B2 the
    // print date, the rows from B5) saved in the output folder. Done: the copy's path. Refused:
    // no rows ("没有记录!", no file), a damaged workbook. Failed: the rows could not be written or
    // read, or the copy could not be saved; no file is left.
    Outcome<QString> exportRows(qint64 count, const std::function<const ResultRow&(qint64)>& rowAt);

    static QString workbookKey() { return QStringLiteral("cx"); }
    static QString sheetName() { return QStringLiteral("信息查询结果"); }
    static QString noRecordsMessage() { return QStringLiteral("没有记录!"); }

private:
    Session& session_;
};

} // namespace morvane
