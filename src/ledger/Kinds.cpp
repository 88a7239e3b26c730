/*
 * Maps each Kind to its display text and stored code through one static table indexed by the
 * enum's value, and builds the lookups by text, by issue code and between paired receipt and
 * return kinds on top of it. Lookups by text scan the table row by row. Kinds with a nonzero issue
 * code are stored as that number, the others by their text.
 */
#include "ledger/Kinds.h"

namespace morvane::ledger {

namespace {

struct KindEntry {
    Kind kind;
    QString text;
    int issueCode; // LLD.ZL and TKD.ZL hold the issue kind's code in place of the name
};

// Built once, on the first call, and shared by every lookup after it.
const std::array<KindEntry, AllKinds.size()>& entries()
{
    static const std::array<KindEntry, AllKinds.size()> all{{
        {Kind::PurchaseReceipt, QStringLiteral("采购入库"), 0},
        {Kind::TransferReceipt, QStringLiteral("调拨入库"), 0},
        {Kind::ProvisionalReceipt, QStringLiteral("暂估入库"), 0},
        {Kind::ClientSupplied, QStringLiteral("甲方供给"), 0},
        {Kind::RequisitionGiveBack, QStringLiteral("领料冲帐"), 0},
        {Kind::TransferGiveBack, QStringLiteral("调拨冲帐"), 0},
        {Kind::PurchaseReturn, QStringLiteral("采购退货"), 0},
        {Kind::TransferReturn, QStringLiteral("调拨退货"), 0},
        {Kind::ProvisionalReturn, QStringLiteral("暂估退货"), 0},
        {Kind::ClientReturn, QStringLiteral("甲供退货"), 0},
        {Kind::Requisition, QStringLiteral("领料出库"), 1},
        {Kind::TransferIssue, QStringLiteral("调拨出库"), 2},
        {Kind::RequisitionReturn, QStringLiteral("领料退货"), 1},
        {Kind::TransferIssueReturn, QStringLiteral("调拨退库"), 2},
    }};
    return all;
}

// Row i of the table must hold the Kind whose value is i; a reordered row would give every lookup
// through here another kind's entry.
const KindEntry& entry(Kind kind) { return entries()[static_cast<std::size_t>(kind)]; }

// Returns the first of `kinds` whose code matches; a code of 0 matches the first listed kind that
// has no issue code.
template <std::size_t N> std::optional<Kind> byCode(const std::array<Kind, N>& kinds, int code)
{
    for (Kind k : kinds)
        if (entry(k).issueCode == code)
            return k;
    return std::nullopt;
}

template <std::size_t N> QStringList textsOf(const std::array<Kind, N>& kinds)
{
    QStringList out;
    for (Kind k : kinds)
        out << kindText(k);
    return out;
}

// Each receipt kind's position in ReceiptKinds is its return kind's in ReturnKinds.
template <std::size_t N> std::optional<std::size_t> indexIn(const std::array<Kind, N>& kinds, Kind kind)
{
    for (std::size_t i = 0; i < N; ++i)
        if (kinds[i] == kind)
            return i;
    return std::nullopt;
}

} // namespace

QString kindText(Kind kind) { return entry(kind).text; }

std::optional<Kind> kindNamed(const QString& text)
{
    for (const KindEntry& e : entries())
        if (e.text == text)
            return e.kind;
    return std::nullopt;
}

// An EntryKind without a Kind is the direct in-out entry, which has a text of its own.
QString kindText(EntryKind kind) { return kind.kind() ? kindText(*kind.kind()) : QStringLiteral("直进直出"); }

std::optional<EntryKind> entryKindNamed(const QString& text)
{
    // The direct text is checked first because kindNamed does not know it; a known kind that is
    // not a voucher kind is refused.
    if (text == kindText(EntryKind::directInOut()))
        return EntryKind::directInOut();
    const std::optional<Kind> kind = kindNamed(text);
    if (!kind || !isVoucherKind(*kind))
        return std::nullopt;
    return EntryKind(*kind);
}

size_t qHash(EntryKind kind, size_t seed) noexcept
{
    // The direct entry hashes as -1, apart from every Kind, whose value indexes the table from 0.
    return ::qHash(kind.kind() ? static_cast<int>(*kind.kind()) : -1, seed);
}

QString storedKind(Kind kind)
{
    const KindEntry& e = entry(kind);
    // For example, Requisition is stored as "1" and PurchaseReceipt as its text.
    return e.issueCode ? QString::number(e.issueCode) : e.text;
}

int issueCode(Kind kind) { return entry(kind).issueCode; }

std::optional<Kind> issueKindOf(int code) { return byCode(IssueKinds, code); }
std::optional<Kind> unitReturnKindOf(int code) { return byCode(UnitReturnKinds, code); }

// ClientReturn's slip carries its own title in place of its kind text.
QString slipTitle(Kind kind) { return kind == Kind::ClientReturn ? QStringLiteral("甲方退货") : kindText(kind); }

// For alias L and Requisition this gives "L.ZL = '1'".
QString kindIs(const QString& alias, Kind kind) { return QStringLiteral("%1.ZL = '%2'").arg(alias, storedKind(kind)); }

QStringList receiptKinds() { return textsOf(ReceiptKinds); }
QStringList returnKinds() { return textsOf(ReturnKinds); }

// value() throws std::bad_optional_access when the kind is not in the list it is looked up in.
Kind returnKindFor(Kind receiptKind) { return ReturnKinds.at(indexIn(ReceiptKinds, receiptKind).value()); }
Kind receiptKindFor(Kind returnKind) { return ReceiptKinds.at(indexIn(ReturnKinds, returnKind).value()); }

QString returnKindFor(const QString& receiptKind)
{
    const std::optional<Kind> k = kindNamed(receiptKind);
    const std::optional<std::size_t> i = k ? indexIn(ReceiptKinds, *k) : std::nullopt;
    // Unknown text, or a kind outside ReceiptKinds, gives an empty QString rather than throwing.
    return i ? kindText(ReturnKinds[*i]) : QString();
}

QString receiptKindFor(const QString& returnKind)
{
    const std::optional<Kind> k = kindNamed(returnKind);
    const std::optional<std::size_t> i = k ? indexIn(ReturnKinds, *k) : std::nullopt;
    return i ? kindText(ReceiptKinds[*i]) : QString();
}

} // namespace morvane::ledger
