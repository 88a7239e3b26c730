/*
 * Deletes one direct in-out pair, which is a receipt line in RKD and its issue line in LLD. It
 * then clears the reversed flag on lines of either voucher that no counter line names any more.
 * deletePair checks the right, finds the pair and refuses it when it is missing, posted or dated
 * on or before the last close. Only then does it delete both rows and call repairReversedFlags in
 * the same transaction, so the flag check sees the pair already gone.
 */
#include "directinout/DirectInOutBook.h"

#include "common/Database.h"
#include "common/OperatorRights.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/VoucherTables.h"

namespace morvane {

using directinout::FoundPair;
using directinout::findPair;

namespace {

// The reversed lines of one voucher side, grouped by material and voucher number.
struct ReversedGroup {
    QVariant xtbh, code;
    QString number;
};

} // namespace

// For each side, the voucher's reversed lines with a positive SJSL are grouped by material and
// voucher number. A group keeps its flag only while some line of that material in the same table
// has a YSDJH equal to the system number plus the fixed suffix, or to the voucher number plus
// reversalMarker(). Otherwise CZBZ is set to No on every line of that voucher and material.
// Example: a group with XTBH 120, code M1 and number R5 needs an M1 line whose YSDJH is "120" plus
// the suffix or "R5" plus the marker.
void DirectInOutBook::repairReversedFlags(qint64 receiptXtbh, qint64 issueXtbh)
{
    static const RowShape<ReversedGroup> reversedGroup = RowShape<ReversedGroup>()
        .value(QStringLiteral("XTBH"), &ReversedGroup::xtbh).value(QStringLiteral("CLBH"), &ReversedGroup::code)
        .text(QStringLiteral("YSDJH"), &ReversedGroup::number);
    Database& db = session_.DbConnection;
    // A reversed line keeps its flag while a counter line names it, by either marker.
    struct Side {
        QString table;
        QString lines; // the side's lines of the voucher
        qint64 xtbh;
    };
    const QString receipts = QStringLiteral("RKD"), issues = QStringLiteral("LLD");
    const Side sides[] = {
        {receipts, ledger::reversed(receipts), receiptXtbh},
        {issues, ledger::directIssue(issues) + QStringLiteral(" AND ") + ledger::reversed(issues), issueXtbh},
    };
    for (const Side& s : sides)
        for (const ReversedGroup& g : reversedGroup.readAll(
                 db,
                 QStringLiteral("SELECT %1 FROM %2 WHERE XTBH = ? AND %3 AND SJSL > 0 GROUP BY XTBH, CLBH, YSDJH")
                     .arg(reversedGroup.columns(), s.table, s.lines),
                 {s.xtbh})) {
            const QString byNumber = g.xtbh.toString() + QStringLiteral("冲帐");
            const QString byVoucher = g.number + reversalMarker();
            if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CLBH = ? AND (YSDJH = ? OR YSDJH = ?)").arg(s.table),
                          {g.code, byNumber, byVoucher})
                    .toLongLong() == 0)
                db.exec(QStringLiteral("UPDATE %1 SET CZBZ = ? WHERE XTBH = ? AND CLBH = ?").arg(s.table),
                        {ledger::No, g.xtbh, g.code});
        }
}

DirectOutcome DirectInOutBook::deletePair(qint64 receiptId, qint64 issueId)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::ZJZC))
        return DirectOutcome::refused(*no);
    // A refusal returns before commit() is reached, and the deletes run only after every check has
    // passed.
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const std::optional<FoundPair> found = findPair(db, receiptId, issueId);
        if (!found)
            return DirectOutcome::refused(noDataMessage());
        if (found->posted)
            return DirectOutcome::refused(postedMessage());
        PeriodLock lock(db);
        // Both dates must be valid and fall after the last close; an invalid date is refused the
        // same way as a closed one.
        for (const QDate& d : {found->receiptDate, found->issueDate}) {
            if (!d.isValid() || !lock.isAfterLastClose(d))
                return DirectOutcome::refused(dateMessage());
        }
        db.exec(QStringLiteral("DELETE FROM RKD WHERE ID = ?"), {receiptId});
        db.exec(QStringLiteral("DELETE FROM LLD WHERE ID = ?"), {issueId});
        // This runs after the deletes so that the removed lines no longer count as counter lines.
        repairReversedFlags(found->receiptXtbh, found->issueXtbh);
        tx.commit();
        DirectSaved saved;
        saved.receiptSystemNumber = found->receiptXtbh;
        saved.issueSystemNumber = found->issueXtbh;
        saved.pairsWritten = 1;
        return DirectOutcome::success({}, saved);
    });
}

} // namespace morvane
