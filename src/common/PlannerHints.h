#pragma once
#include <QString>

// Where a statement tells the planner which index to read a table through. The form
// ("INDEXED BY") is SQLite's own, so it is spelled here alone; a book names the hint it needs.
// Each index is made by a schema step; the hints below stand beside the index they name.
namespace morvane::planner {

struct IndexHint {
    const char* table;
    const char* index;
};

// "table alias INDEXED BY index", for a FROM clause.
QString readThrough(const IndexHint& hint, const QString& alias);

// IX_YJCLSJCL (YJID, CLBH): a close's value adjustments are found by its number, not by material.
inline constexpr IndexHint CloseAdjustments{"YJCLSJCL", "IX_YJCLSJCL"};
// IX_PYK_HELD (YJID, RQ): the count rows the closes hold, summed in the order the kept sums were.
inline constexpr IndexHint CountRowsHeld{"PYK", "IX_PYK_HELD"};
// IX_PYK_RQ (RQ): count rows by date, summed in date order so that kept sums go on bit for bit.
inline constexpr IndexHint CountRowsByDate{"PYK", "IX_PYK_RQ"};
// IX_CLSJCL_CZRQ (CZRQ): value adjustments by date, in the order their kept sums were added.
inline constexpr IndexHint AdjustmentsByDate{"CLSJCL", "IX_CLSJCL_CZRQ"};
// IX_CLSJCL_AMOUNTS (CLBH, CZRQ, ID, JE): each material's adjustments summed from the index
// alone, in date order, with no sort and no row fetched.
inline constexpr IndexHint AdjustmentAmounts{"CLSJCL", "IX_CLSJCL_AMOUNTS"};
// IX_RKD_PRICES (CLBH, JZBZ, SJDJ): whether a material has a receipt line, one step into the
// price index rather than a read of its lines.
inline constexpr IndexHint ReceiptPrices{"RKD", "IX_RKD_PRICES"};

} // namespace morvane::planner
