#pragma once
#include "ledger/VoucherTables.h"

#include <QString>
#include <optional>

namespace morvane {

inline bool isReceiptKind(std::optional<ledger::Kind> kind) { return kind && ledger::isOneOf(*kind, ledger::ReceiptKinds); }

inline bool isReturnKind(std::optional<ledger::Kind> kind) { return kind && ledger::isOneOf(*kind, ledger::ReturnKinds); }

// The posted flag as the lists show it.
inline QString postedText(bool posted) { return posted ? QStringLiteral("已记账") : QStringLiteral("未记账"); }

} // namespace morvane
