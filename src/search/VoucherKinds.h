#pragma once
#include <QString>

namespace morvane {

inline bool isReceiptKind(const QString& kind)
{
    return kind == QStringLiteral("采购入库") || kind == QStringLiteral("调拨入库") || kind == QStringLiteral("甲方供给") ||
           kind == QStringLiteral("暂估入库");
}

inline bool isReturnKind(const QString& kind)
{
    return kind == QStringLiteral("采购退货") || kind == QStringLiteral("调拨退货") || kind == QStringLiteral("甲供退货") ||
           kind == QStringLiteral("暂估退货");
}

// The posted flag as the lists show it.
inline QString postedText(bool posted) { return posted ? QStringLiteral("已记账") : QStringLiteral("未记账"); }

} // namespace morvane
