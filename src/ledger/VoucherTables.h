#pragma once
#include "common/CostingMethod.h"
#include "ledger/Kinds.h"

#include <QString>
#include <QStringList>

// The vocabulary of the books: the voucher tables, the flags every book tests and the valuation
// of a line. Each rule is written here once; a book builds its statements from these pieces and
// never spells a flag test or the planned-price rule itself.
namespace morvane::ledger {

// A table of voucher lines and the columns of its figures. A column a table lacks is empty.
struct VoucherTable {
    const char* name;   // the table
    const char* price;  // unit price
    const char* qty;    // quantity
    const char* amount; // amount
    const char* paid;   // amount paid to the supplier
    const char* remark; // the line's remark
};

inline constexpr VoucherTable Receipts{"RKD", "SJDJ", "SJSL", "SJJE", "YFJE", "CZZM"};
inline constexpr VoucherTable SupplierReturns{"THD", "THDJ", "THSL", "THJE", "", ""};
inline constexpr VoucherTable Issues{"LLD", "SJDJ", "SJSL", "SJJE", "", "BZ"};
inline constexpr VoucherTable UnitReturns{"TKD", "THDJ", "THSL", "THJE", "", ""};
inline constexpr VoucherTable Rentals{"ZLBIAO", "DJ", "ZLSL", "JE", "", ""};
inline constexpr VoucherTable RentalReturns{"ZLHZ", "DJ", "HZSL", "HZJE", "", ""};

// The table a kind's lines are stored in (the give-back layer rows are receipt rows); a direct
// in-out voucher is found by its receipt lines, whose system number is the voucher's.
const VoucherTable& tableOf(EntryKind kind);

// "A.column", or "NULL" when the table has no such column, so a column list keeps its shape.
QString column(const QString& alias, const char* name);

// Flag tests on the line under alias, each NULL-safe: a NULL flag counts as no. Yes/no columns
// are tested against 0, never against 1.
QString posted(const QString& alias);   // JZBZ set
QString unposted(const QString& alias); // JZBZ clear or NULL
// The ways a flag is clear (NULL, 0), each a condition an index on JZBZ can serve: a search for
// unposted lines looks each up in turn instead of reading the whole index under unposted().
QStringList unpostedLookups(const QString& alias);
QString reversed(const QString& alias); // CZBZ set
QString notReversed(const QString& alias);
QString returned(const QString& alias); // THBZ set
QString notReturned(const QString& alias);
QString settled(const QString& alias);  // ZJBZ: a provisional receipt line already settled
QString notSettled(const QString& alias);

// The two halves of a direct in-out voucher: a receipt line paired with an issue line through
// CKID, and the issue line flagged ZJZC. Neither ever passes through stock.
QString directPairReceipt(const QString& alias);    // RKD.CKID names an issue line
QString notDirectPairReceipt(const QString& alias); // an ordinary receipt line (CKID NULL or 0)
QString directIssue(const QString& alias);          // LLD.ZJZC set
QString notDirectIssue(const QString& alias);       // an ordinary issue line

// A voucher line, not a layer row: only the lines of a voucher carry a system number.
QString voucherLine(const QString& alias);

// The one statement that marks lines posted or clears the mark:
// "UPDATE table SET JZBZ = ?[, alsoSet] WHERE where". The first value bound is Yes or No.
QString setPosted(const QString& table, const QString& where, const QString& alsoSet = {});

// A test as a yes/no value for a column list: 1 when it holds, else 0.
QString flagOf(const QString& test);

// What a write stores in a flag: 1 for yes, 0 for no.
inline constexpr int Yes = 1;
inline constexpr int No = 0;

// The valuation of a line. Planned pricing is a rule of moving average: there a material
// flagged for it (CLJBXXB.JJFS) is carried in stock at its planned price JHDJ. Under first-in
// first-out the cost layers value every material at the figures its lines carry, so a planned
// price is only shown. `material` is the alias of the catalogue row joined to the line.
QString isPlanned(const QString& material = QStringLiteral("C"));
// Valued at the line's own figures (JJFS clear or NULL).
QString notPlanned(const QString& material = QStringLiteral("C"));
// Whether the set's costing method values the material at its planned price: isPlanned under
// moving average, never under first-in first-out.
QString valuedAtPlan(CostingMethod method, const QString& material = QStringLiteral("C"));
// The line's value under the method: quantity times planned price, or the line's amount.
QString valueOf(CostingMethod method, const QString& qty, const QString& amount,
                const QString& material = QStringLiteral("C"));
// The line's price under the method: the planned price, or the line's price.
QString priceOf(CostingMethod method, const QString& price, const QString& material = QStringLiteral("C"));
// Without a method: the planned figures a flagged material shows whatever the method, as the
// moving-average valuation gives them.
QString valueOf(const QString& qty, const QString& amount, const QString& material = QStringLiteral("C"));
QString priceOf(const QString& price, const QString& material = QStringLiteral("C"));

// The same rule in C++ for figures already read. The product is not rounded: a move through
// StockBook rounds it once, through the money pattern.
inline bool valuedAtPlan(CostingMethod method, bool planned) { return planned && method == CostingMovingAverage; }
inline double valueOf(CostingMethod method, bool planned, double plannedPrice, double qty, double amount)
{
    return valuedAtPlan(method, planned) ? qty * plannedPrice : amount;
}
inline double priceOf(CostingMethod method, bool planned, double plannedPrice, double price)
{
    return valuedAtPlan(method, planned) ? plannedPrice : price;
}
inline double valueOf(bool planned, double plannedPrice, double qty, double amount)
{
    return valueOf(CostingMovingAverage, planned, plannedPrice, qty, amount);
}
inline double priceOf(bool planned, double plannedPrice, double price)
{
    return priceOf(CostingMovingAverage, planned, plannedPrice, price);
}

} // namespace morvane::ledger
