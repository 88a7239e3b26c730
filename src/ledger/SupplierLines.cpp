#include "ledger/SupplierLines.h"

#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"

#include <initializer_list>

namespace morvane::ledger {

namespace {

QString inKinds(const QString& alias, std::initializer_list<Kind> kinds)
{
    QStringList texts;
    for (Kind k : kinds)
        texts << QStringLiteral("'%1'").arg(storedKind(k));
    return QStringLiteral("%1.ZL IN (%2)").arg(alias, texts.join(QStringLiteral(", ")));
}

// A receipt line that no posted counter line takes back.
QString standing(const QString& alias)
{
    // The counter lines the books write carry their line's marker in YSDJH: a reversal's
    // "<line's XTBH>冲帐", a direct in-out pair's "<line's YSDJH> 冲帐"; a settlement's counter
    // repeats the settled line's figures negated under a number just above the line's.
    const QString c = QStringLiteral("CX");
    const QString counterOfLine =
        QStringLiteral("%2.CLBH = %1.CLBH AND %3 AND %4 AND COALESCE(%2.YSDJH, '') LIKE '%冲帐' AND ("
                       "%2.YSDJH = CAST(%1.XTBH AS TEXT) || '冲帐'"
                       " OR (%5 AND %2.CKBH = %1.CKBH AND %2.YSDJH = COALESCE(%1.YSDJH, '') || ' 冲帐')"
                       " OR (%6 AND %7 AND %2.GYSBH = %1.GYSBH AND %2.SJSL = -%1.SJSL AND %2.SJJE = -%1.SJJE"
                       " AND %2.XTBH > %1.XTBH))")
            .arg(alias, c, posted(c), reversed(c), directPairReceipt(c), settled(c), settled(alias));
    return QStringLiteral("(%1 OR (COALESCE(%2.YSDJH, '') NOT LIKE '%冲帐' AND NOT EXISTS "
                          "(SELECT 1 FROM RKD %3 WHERE %4)))")
        .arg(notReversed(alias), alias, c, counterOfLine);
}

} // namespace

QString postedPurchaseLine(const QString& alias)
{
    return QStringLiteral("%1 AND %2 AND %3")
        .arg(inKinds(alias, {Kind::PurchaseReceipt, Kind::ProvisionalReceipt}), voucherLine(alias), posted(alias));
}

QString owingReceipt(const QString& alias)
{
    return QStringLiteral("%1 AND %2").arg(postedPurchaseLine(alias), standing(alias));
}

QString owingReturn(const QString& alias)
{
    return QStringLiteral("%1 AND %2").arg(inKinds(alias, {Kind::PurchaseReturn, Kind::ProvisionalReturn}), posted(alias));
}

} // namespace morvane::ledger
