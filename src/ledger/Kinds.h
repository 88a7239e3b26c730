#pragma once
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The kinds a voucher line is stored under. The books and windows name a kind by the enum; its
// text appears only at the edge, in a statement or a caption, and is spelled here alone.
namespace morvane::ledger {

enum class Kind {
    // RKD.ZL: the four receipt kinds, in menu order.
    PurchaseReceipt,    // "采购入库"
    TransferReceipt,    // "调拨入库"
    ProvisionalReceipt, // "暂估入库"
    ClientSupplied,     // "甲方供给"
    // RKD.ZL of the layer rows an issue reversal gives back under first-in first-out.
    RequisitionGiveBack, // "领料冲帐"
    TransferGiveBack,    // "调拨冲帐"
    // THD.ZL: the return kind made against each receipt kind, in the same order.
    PurchaseReturn,
    TransferReturn,
    ProvisionalReturn,
    ClientReturn,
    // LLD.ZL, stored as the codes "1" and "2".
    Requisition,
    TransferIssue,
    // TKD.ZL: returns from units against each issue kind, stored as the same codes.
    RequisitionReturn,
    TransferIssueReturn,
};

inline constexpr std::array<Kind, 4> ReceiptKinds{Kind::PurchaseReceipt, Kind::TransferReceipt, Kind::ProvisionalReceipt,
                                                  Kind::ClientSupplied};
inline constexpr std::array<Kind, 4> ReturnKinds{Kind::PurchaseReturn, Kind::TransferReturn, Kind::ProvisionalReturn,
                                                 Kind::ClientReturn};
inline constexpr std::array<Kind, 2> IssueKinds{Kind::Requisition, Kind::TransferIssue};
inline constexpr std::array<Kind, 2> UnitReturnKinds{Kind::RequisitionReturn, Kind::TransferIssueReturn};
inline constexpr std::array<Kind, 14> AllKinds{
    Kind::PurchaseReceipt, Kind::TransferReceipt,     Kind::ProvisionalReceipt, Kind::ClientSupplied,
    Kind::RequisitionGiveBack, Kind::TransferGiveBack, Kind::PurchaseReturn,   Kind::TransferReturn,
    Kind::ProvisionalReturn, Kind::ClientReturn,      Kind::Requisition,        Kind::TransferIssue,
    Kind::RequisitionReturn, Kind::TransferIssueReturn};

// Whether the kind is one of a group (ReceiptKinds, IssueKinds ...).
template <std::size_t N> constexpr bool isOneOf(Kind kind, const std::array<Kind, N>& group)
{
    for (Kind k : group)
        if (k == kind)
            return true;
    return false;
}

// Whether vouchers are entered under the kind: all but the give-back kinds of layer rows.
constexpr bool isVoucherKind(Kind kind) { return kind != Kind::RequisitionGiveBack && kind != Kind::TransferGiveBack; }

// The kind's name, as a receipt or return line stores it and as windows, lists and slips show
// it ("采购入库", "领料出库").
QString kindText(Kind kind);
// The kind named `text`; none for a text that names no kind.
std::optional<Kind> kindNamed(const QString& text);

// What a voucher window opens: a voucher stored under one kind, or a direct in-out voucher, whose
// halves are stored as purchase receipt and requisition lines paired through CKID and are shown
// together under a name of their own.
class EntryKind {
public:
    constexpr EntryKind(Kind kind) : kind_(kind) {}
    static constexpr EntryKind directInOut() { return EntryKind(); }
    // The stored kind; none for a direct in-out voucher.
    constexpr std::optional<Kind> kind() const { return kind_; }
    constexpr bool isDirectInOut() const { return !kind_; }
    constexpr bool operator==(const EntryKind&) const = default;

private:
    constexpr EntryKind() = default;
    std::optional<Kind> kind_;
};
// The name a list shows: the kind's, or "直进直出" for a direct in-out voucher.
QString kindText(EntryKind kind);
// The voucher a list's kind text names: a kind vouchers are entered under, or a direct in-out
// voucher; none for any other text, the give-back kinds of layer rows included.
std::optional<EntryKind> entryKindNamed(const QString& text);
size_t qHash(EntryKind kind, size_t seed = 0) noexcept;

// What the line's ZL column holds: the name, or for issues and returns from units the issue
// kind's code ("1", "2").
QString storedKind(Kind kind);
// The issue kind's code (1 requisition, 2 transfer issue) of an issue or unit-return kind; 0 else.
int issueCode(Kind kind);
// The issue kind, and the unit-return kind, of a code; none for a code that is neither.
std::optional<Kind> issueKindOf(int code);
std::optional<Kind> unitReturnKindOf(int code);
// The kind a slip is titled with: its name, except a client return's slip, titled "甲方退货".
QString slipTitle(Kind kind);

// The line under alias is stored under the kind: "alias.ZL = '...'".
QString kindIs(const QString& alias, Kind kind);

// The receipt kinds' names (RKD.ZL) and the return kinds' (THD.ZL), in menu order.
QStringList receiptKinds();
QStringList returnKinds();
// The return kind made against receipts of `receiptKind`, and the receipt kind a return kind is
// made against; empty for a text that is no such kind.
QString returnKindFor(const QString& receiptKind);
QString receiptKindFor(const QString& returnKind);
Kind returnKindFor(Kind receiptKind);
Kind receiptKindFor(Kind returnKind);

} // namespace morvane::ledger
