#include "results/DrillDownBook.h"

#include "common/Session.h"
#include "ledger/VoucherTables.h"

namespace morvane {

Outcome<std::optional<DrillTarget>> DrillDownBook::locate(ResultKind kind, qint64 lineId)
{
    using Answer = Outcome<std::optional<DrillTarget>>;
    // A row of no voucher, or of layer rows an issue reversal gave back, opens nothing.
    if (!kind || (kind->kind() && !ledger::isVoucherKind(*kind->kind())))
        return Answer::success();
    return guarded<std::optional<DrillTarget>>([&]() -> Answer {
        Database& db = session_.DbConnection;
        const QVariant found =
            db.scalar(QStringLiteral("SELECT XTBH FROM %1 WHERE ID = ?").arg(QLatin1String(ledger::tableOf(*kind).name)), {lineId});
        if (found.isNull())
            return Answer::success(); // deleted since the query ran
        const std::optional<ledger::Kind> ledgerKind = kind->kind();
        DrillTarget target{*kind, found.toLongLong(), ledgerKind ? ledger::issueCode(*ledgerKind) : 0};
        const ledger::EntryKind directInOut = ledger::EntryKind::directInOut();

        if (ledgerKind == ledger::Kind::PurchaseReceipt) {
            // The receipt side of a direct in-out voucher: its first line names its issue line.
            const QVariant pair = db.scalar(
                QStringLiteral("SELECT %1 FROM RKD WHERE ID = (SELECT MIN(ID) FROM RKD WHERE XTBH = ?)")
                    .arg(ledger::directPairReceipt(QStringLiteral("RKD"))),
                {target.systemNumber});
            if (pair.toLongLong() != 0)
                target = {directInOut, target.systemNumber, 0};
        } else if (ledgerKind == ledger::Kind::Requisition) {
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
                target = {directInOut, receipt.toLongLong(), 0};
            }
        }
        return Answer::success({}, target);
    });
}

} // namespace morvane
