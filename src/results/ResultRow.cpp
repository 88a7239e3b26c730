#include "results/ResultRow.h"

#include <array>
#include <utility>

namespace morvane {

ResultKind resultKindOf(const QString& kindText)
{
    static const std::array<std::pair<const char16_t*, ResultKind>, 13> kinds{{
        {u"采购入库", ResultKind::PurchaseReceipt},
        {u"调拨入库", ResultKind::TransferReceipt},
        {u"暂估入库", ResultKind::ProvisionalReceipt},
        {u"甲方供给", ResultKind::ClientSupplied},
        {u"采购退货", ResultKind::PurchaseReturn},
        {u"调拨退货", ResultKind::TransferReturn},
        {u"暂估退货", ResultKind::ProvisionalReturn},
        {u"甲供退货", ResultKind::ClientReturn},
        {u"领料出库", ResultKind::Requisition},
        {u"调拨出库", ResultKind::TransferIssue},
        {u"领料退货", ResultKind::UnitReturn},
        {u"调拨退库", ResultKind::TransferUnitReturn},
        {u"直进直出", ResultKind::DirectInOut},
    }};
    for (const auto& [text, kind] : kinds)
        if (kindText == QString::fromUtf16(text))
            return kind;
    return ResultKind::Other;
}

} // namespace morvane
