#pragma once

#include "ledger/Kinds.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace morvane {

// What a result row stands for: the voucher kinds a double-click can open, or Other for
// balances, stock-count differences, rentals and totals rows, which open nothing.
enum class ResultKind {
    Other,
    // The ledger's kinds of the same names (ledgerKindOf).
    PurchaseReceipt,
    TransferReceipt,
    ProvisionalReceipt,
    ClientSupplied,
    PurchaseReturn,
    TransferReturn,
    ProvisionalReturn,
    ClientReturn,
    Requisition,
    TransferIssue,
    UnitReturn,         // a return from a unit of a requisition
    TransferUnitReturn, // of a transfer issue
    DirectInOut,        // "直进直出"
};

// The kind a row's kind text names; any text outside the voucher kinds is Other.
ResultKind resultKindOf(const QString& kindText);
// The ledger's kind of a row's kind; none for Other and the direct in-out voucher.
std::optional<ledger::Kind> ledgerKindOf(ResultKind kind);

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
    ResultKind kind = ResultKind::Other;
};

// One run of a query: its rows and the closing "合计：" row. The window numbers the rows of
// each block from 1; the closing row takes the number after the last row.
struct ResultBlock {
    std::vector<ResultRow> rows;
    ResultRow closing;
};

} // namespace morvane
