#pragma once
#include "ledger/Kinds.h"

#include <optional>

namespace morvane {

// What a window is opened for: the opener says which of its kinds it serves, so no window reads
// another's choice from the session. Zero and none mean "not said": a window opened without
// arguments, or shown again without them, keeps what it serves.
struct WindowArgs {
    int kind = 0;        // a numbered kind: issue kind 1/2, report kind 101..104, sheet 1/2, ...
    std::optional<ledger::Kind> voucherKind; // a voucher kind

    static WindowArgs ofKind(int kind)
    {
        WindowArgs a;
        a.kind = kind;
        return a;
    }
    static WindowArgs ofVoucherKind(std::optional<ledger::Kind> voucherKind)
    {
        WindowArgs a;
        a.voucherKind = voucherKind;
        return a;
    }
    bool operator==(const WindowArgs&) const = default;
};

} // namespace morvane
