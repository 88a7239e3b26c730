#pragma once
#include <QString>

// The lines that make a supplier's debt, written once for every book and report that reads it.
namespace morvane::ledger {

// Posted voucher lines of purchases and provisional receipts, reversed or not: a reversed line
// and its counter line each count with their own amount. `alias` names an RKD row.
QString postedPurchaseLine(const QString& alias);
// The receipts a supplier is owed for: the posted purchase lines above that stand. A line stands
// while it is not reversed, or is reversed but no posted counter line takes it back (a rollback
// to a close before the reversal leaves the counter unposted and the line in stock). A counter
// line itself never counts, so a reversed line and its counter count in no period at all.
// `alias` names an RKD row.
QString owingReceipt(const QString& alias);
// The returns that take from what a supplier is owed: posted returns of those two kinds.
QString owingReturn(const QString& alias);

} // namespace morvane::ledger
