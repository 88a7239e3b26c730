#pragma once
#include "common/CostingMethod.h"
#include "common/QueryStatement.h"
#include "common/ReportRequest.h"

#include <QString>
#include <vector>

namespace morvane {

// What the line above the header row says, beside the company name.
enum class DateLine {
    CompanyOnly, // the company name alone
    Period,      // company, "     ", start, "   至   ", end
    Day,         // company, "     ", the one date
};

// A layout key: where the company and date line goes and what it holds.
struct ReportLayout {
    const char* key;
    int rowsAbove; // rows above the header row, in column C
    DateLine dateLine;
};

// One report kind of the workbook export: the sheet it fills, its layout, the header marker (the
// field name the header row starts with, case counting) and the statement of its rows.
struct ReportKind {
    int kind;
    bool monthly;       // kinds with column-group captions: rows always from the open account set
    const char* sheet;
    const char* layout; // a key of the layout table
    const char* marker;
    // The statement, for kinds whose statement is fixed; empty when build is set.
    const char* sql;
    QueryStatement (*build)(const ReportRequest& request, CostingMethod costing);
};

namespace ReportKinds {

// The kind of that number; null for a kind the export does not know.
const ReportKind* find(int kind);
const ReportLayout* layout(const char* key);

// The statement the kind runs for this request.
QueryStatement statement(const ReportKind& kind, const ReportRequest& request, CostingMethod costing);

// Every kind, for tests and for the template check.
const ReportKind* begin();
const ReportKind* end();

} // namespace ReportKinds
} // namespace morvane
