#pragma once
#include "common/CostingMethod.h"
#include "common/QueryStatement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace morvane {

// What a window asks of the workbook export: which workbook, how many of its header fields,
// which report kind and where the rows come from, plus what the report shows of the window
// itself (its period, its level choice, its query, its column-group captions). The export reads
// nothing else of the caller.
struct ReportRequest {
    // The three levels of the cross-set receipt and issue reports (kinds 20 and 21).
    enum class Level {
        FirstLevel = 0,  // one total row per top-level category
        SecondLevel = 1, // the rows of second-level categories, by code and set
        All = 2,         // every row, by set
    };

    QString key;     // the workbook <key>.xlsx in the data folder; a bare name
    int columns = 0; // how many of the header row's fields are filled
    int kind = 0;    // the report kind: sheet, header marker, statement and date line
    int source = 1;  // 1: the open account set; any other value: the master database

    // The period the date line shows; a report of one day (the stock count) puts it in start.
    QDate start;
    QDate end;

    Level level = Level::All;  // kinds 20 and 21
    // Kinds 20 and 21: the costing method of each ticked set by its position ZT (from 1), filled
    // as the run visits the sets; each set's rows merge by its own method, a position without
    // one by the open set's.
    std::shared_ptr<std::vector<CostingMethod>> setMethods;
    QueryStatement query;      // kind 27: the statement whose rows the result grid shows
    QStringList captions;      // kinds 6, 7, 12 and 13: the column-group captions, in order

    ReportRequest() = default;
    ReportRequest(QString key, int columns, int kind, int source = 1)
        : key(std::move(key)), columns(columns), kind(kind), source(source)
    {
    }
};

} // namespace morvane
