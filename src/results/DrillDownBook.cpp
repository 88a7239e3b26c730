#include "results/DrillDownBook.h"

#include "common/Session.h"
#include "ledger/VoucherTables.h"

#include <array>

namespace morvane {

namespace {

enum class LineTable { Receipt, Return, Issue, UnitReturn };

struct Route {
    ResultKind kind;
    LineTable table;
};

// Which table a row's line ID belongs to; the window opens under the kind's name and works in
// its issue kind.
constexpr std::array<Route, 13> routes{{
    {ResultKind::PurchaseReceipt, LineTable::Receipt},
    {ResultKind::TransferReceipt, LineTable::Receipt},
    {ResultKind::ProvisionalReceipt, LineTable::Receipt},
    {ResultKind::ClientSupplied, LineTable::Receipt},
    {ResultKind::PurchaseReturn, LineTable::Return},
    {ResultKind::TransferReturn, LineTable::Return},
    {ResultKind::ProvisionalReturn, LineTable::Return},
    {ResultKind::ClientReturn, LineTable::Return},
    {ResultKind::Requisition, LineTable::Issue},
    {ResultKind::TransferIssue, LineTable::Issue},
    {ResultKind::UnitReturn, LineTable::UnitReturn},
    {ResultKind::TransferUnitReturn, LineTable::UnitReturn},
    {ResultKind::DirectInOut, LineTable::Receipt},
}};

QString systemNumberOfLine(LineTable table)
{
    switch (table) {
    case LineTable::Receipt: return QStringLiteral("SELECT XTBH FROM RKD WHERE ID = ?");
    case LineTable::Return: return QStringLiteral("SELECT XTBH FROM THD WHERE ID = ?");
    case LineTable::Issue: return QStringLiteral("SELECT XTBH FROM LLD WHERE ID = ?");
    case LineTable::UnitReturn: return QStringLiteral("SELECT XTBH FROM TKD WHERE ID = ?");
    }
    return {};
}

} // namespace

Outcome<std::optional<DrillTarget>> DrillDownBook::locate(ResultKind kind, qint64 lineId)
{
    using Answer = Outcome<std::optional<DrillTarget>>;
    const Route* route = nullptr;
    for (const Route& r : routes)
        if (r.kind == kind)
            route = &r;
    if (!route)
        return Answer::success();
    return guarded<std::optional<DrillTarget>>([&]() -> Answer {
        Database& db = session_.DbConnection;
        const QVariant found = db.scalar(systemNumberOfLine(route->table), {lineId});
        if (found.isNull())
            return Answer::success(); // deleted since the query ran
        const std::optional<ledger::Kind> ledgerKind = ledgerKindOf(kind);
        DrillTarget target{ledgerKind ? ledger::kindText(*ledgerKind) : directInOutKind(), found.toLongLong(),
                           ledgerKind ? ledger::issueCode(*ledgerKind) : 0};

        if (kind == ResultKind::PurchaseReceipt) {
            // The receipt side of a direct in-out voucher: its first line names its issue line.
            const QVariant pair = db.scalar(
                QStringLiteral("SELECT %1 FROM RKD WHERE ID = (SELECT MIN(ID) FROM RKD WHERE XTBH = ?)")
                    .arg(ledger::directPairReceipt(QStringLiteral("RKD"))),
                {target.systemNumber});
            if (pair.toLongLong() != 0)
                target = {directInOutKind(), target.systemNumber, 0};
        } else if (kind == ResultKind::Requisition) {
            const QVariant direct = db.scalar(
                QStringLiteral("SELECT %1 FROM LLD WHERE ID = ?").arg(ledger::directIssue(QStringLiteral("LLD"))), {lineId});
            if (direct.toLongLong() != 0) {
                // The direct in-out window shows the voucher by its receipt side: the line paired
                // with this one, else any receipt line of the voucher's issue side.
                QVariant receipt = db.scalar(QStringLiteral("SELECT MIN(XTBH) FROM RKD WHERE CKID = ?"), {lineId});
                if (receipt.isNull())
                    receipt = db.scalar(QStringLiteral("SELECT MIN(XTBH) FROM RKD WHERE CKBH = ?"), {target.systemNumber});
                if (receipt.isNull())
                    return Answer::success(); // no receipt side left to show
                target = {directInOutKind(), receipt.toLongLong(), 0};
            }
        }
        return Answer::success({}, target);
    });
}

} // namespace morvane
