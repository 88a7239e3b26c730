/*
 * Maps result-row kinds to and from ledger voucher kinds through a single table of twelve pairs.
 * ledgerKindOf looks a result kind up in it, while resultKindOf first turns a row's kind text into
 * a ledger kind and then looks that up in reverse.
 */
#include "results/ResultRow.h"

#include "ledger/Kinds.h"

#include <array>
#include <utility>

namespace morvane {

namespace {
// Not every pair shares a name: UnitReturn pairs with RequisitionReturn and TransferUnitReturn
// with TransferIssueReturn. Both lookups scan in order, so the first match wins.
constexpr std::array<std::pair<ResultKind, ledger::Kind>, 12> kVoucherKinds{{
    {ResultKind::PurchaseReceipt, ledger::Kind::PurchaseReceipt},
    {ResultKind::TransferReceipt, ledger::Kind::TransferReceipt},
    {ResultKind::ProvisionalReceipt, ledger::Kind::ProvisionalReceipt},
    {ResultKind::ClientSupplied, ledger::Kind::ClientSupplied},
    {ResultKind::PurchaseReturn, ledger::Kind::PurchaseReturn},
    {ResultKind::TransferReturn, ledger::Kind::TransferReturn},
    {ResultKind::ProvisionalReturn, ledger::Kind::ProvisionalReturn},
    {ResultKind::ClientReturn, ledger::Kind::ClientReturn},
    {ResultKind::Requisition, ledger::Kind::Requisition},
    {ResultKind::TransferIssue, ledger::Kind::TransferIssue},
    {ResultKind::UnitReturn, ledger::Kind::RequisitionReturn},
    {ResultKind::TransferUnitReturn, ledger::Kind::TransferIssueReturn},
}};
} // namespace

std::optional<ledger::Kind> ledgerKindOf(ResultKind kind)
{
    for (const auto& [result, ledgerKind] : kVoucherKinds)
        if (result == kind)
            return ledgerKind;
    // Kinds missing from the table, such as DirectInOut and Other, have no ledger kind.
    return std::nullopt;
}

ResultKind resultKindOf(const QString& kindText)
{
    // This one text is matched before the ledger lookup and gives DirectInOut.
    if (kindText == QStringLiteral("直进直出"))
        return ResultKind::DirectInOut;
    const std::optional<ledger::Kind> named = ledger::kindNamed(kindText);
    // A text the ledger does not name gives nullopt, which equals no table entry, so it falls
    // through to Other.
    for (const auto& [result, ledgerKind] : kVoucherKinds)
        if (named == ledgerKind)
            return result;
    return ResultKind::Other;
}

} // namespace morvane
