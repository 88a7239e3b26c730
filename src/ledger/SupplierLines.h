#pragma once
#include <QString>

namespace morvane::ledger {

// A receipt line a supplier's figures count as owed: posted, and either not reversed, or reversed
// while no posted counter line takes it back (a rollback to a close before the reversal leaves the
// counter unposted and the line in stock). A counter line itself never counts, so a reversed line
// and its counter count in no period at all. `alias` names an RKD row.
QString owedReceipt(const QString& alias);

} // namespace morvane::ledger
