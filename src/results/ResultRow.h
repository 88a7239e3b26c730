#pragma once

#include "ledger/Kinds.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace morvane {

// What a double-click on a result row opens: the voucher of the row's kind (ledger::entryKindNamed
// of its kind text), or nothing for balances, stock-count differences, rentals and totals rows.
using ResultKind = std::optional<ledger::EntryKind>;

// One line of the account-query result window, kept as typed values; the window formats the
// numbers when it draws them, so nothing is ever read back from a cell's text.
struct ResultRow {
    QString posted;        // "已记帐" / "未记帐" or a section's own word
    QString materialName;  // "合计：" on a block's closing row
    QString specification;
    QString unit;
    QString voucherNumber;
    QString kindText;      // shown as it stands; `kind` is what the drill-down dispatches on
    std::optional<double> plannedPrice;
    std::optional<double> actualPrice;
    std::optional<double> quantity;
    std::optional<double> plannedAmount;
    std::optional<double> actualAmount;
    std::optional<double> paidAmount;
    QString party;         // supplier or consuming unit
    QString part;          // construction part
    QString building;
    QString date;          // "yyyy-MM-dd"
    QString materialCode;
    std::optional<qint64> lineId; // RKD/THD/LLD/TKD ID of the line behind the row
    ResultKind kind;
};

// One run of a query: its rows and the closing "合计：" row. The window numbers the rows of
// each block from 1; the closing row takes the number after the last row.
struct ResultBlock {
    std::vector<ResultRow> rows;
    ResultRow closing;
};

} // namespace morvane
