#pragma once
#include "common/Outcome.h"
#include "results/ResultRow.h"

#include <QString>
#include <optional>

namespace morvane {

class Session;

// The voucher a result row opens: the kind of entry window that shows it (the row's own kind, or
// a direct in-out voucher for either side of one), its system number in that window, and the
// issue kind of the issue and unit-return windows (0 for the others).
struct DrillTarget {
    ledger::EntryKind kind;
    qint64 systemNumber = 0;
    int issueKind = 0;
    bool operator==(const DrillTarget&) const = default;
};

// Finds the voucher behind a line of the account queries. Reads only; every look-up is bound and
// goes through an index.
class DrillDownBook {
public:
    explicit DrillDownBook(Session& session) : session_(session) {}

    // The voucher of the line: none for a kind that has no voucher window and for a line deleted
    // since the query ran; failed when the books cannot be read.
    Outcome<std::optional<DrillTarget>> locate(ResultKind kind, qint64 lineId);

private:
    Session& session_;
};

} // namespace morvane
