#pragma once
#include "ledger/VoucherTables.h"

#include <QString>

namespace morvane {

inline bool isReceiptKind(const QString& kind) { return !ledger::returnKindFor(kind).isEmpty(); }

inline bool isReturnKind(const QString& kind) { return !ledger::receiptKindFor(kind).isEmpty(); }

// The posted flag as the lists show it.
inline QString postedText(bool posted) { return posted ? QStringLiteral("已记账") : QStringLiteral("未记账"); }

} // namespace morvane
