/*
 * Lists posted direct pairs and the line pairs of one voucher that can still be reversed, and
 * reverses one pair. A reversal first checks the operator's right, then works in one transaction.
 * It refuses a bad or closed date, a pair that is not found, not fully posted or already reversed.
 * It then flags both original lines as reversed and writes a negative copy of each. For a first-in
 * first-out pair it also writes a negative take. The returned numbers can be passed back as `held`
 * on a later call, and they are reused only while the check in `stillOurs` passes.
 */
#include "directinout/DirectInOutBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/OperatorRights.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/VoucherTables.h"

namespace morvane {

using directinout::FoundPair;
using directinout::findPair;
using directinout::kIssue;
using directinout::kReceipt;
using directinout::pairLines;
using directinout::postingList;

Outcome<std::vector<DirectPostingLine>> DirectInOutBook::posted(std::optional<std::pair<QDate, QDate>> period)
{
    return guarded<std::vector<DirectPostingLine>>([&] {
        // The issue side must be a direct issue and the receipt side must be posted; both
        // conditions are built by ledger helpers over the aliases L and R.
        QString where = QStringLiteral("WHERE %1 AND %2").arg(ledger::directIssue(kIssue), ledger::posted(kReceipt));
        QVariantList values;
        // Without a period every posted pair is listed; with one, the filter is on the receipt
        // date and BETWEEN includes both ends.
        if (period) {
            where += QStringLiteral(" AND R.CZRQ BETWEEN ? AND ?");
            values << dateText(period->first) << dateText(period->second);
        }
        return Outcome<std::vector<DirectPostingLine>>::success({}, postingList(session_.DbConnection, where, values));
    });
}

Outcome<std::vector<DirectPair>> DirectInOutBook::reversiblePairs(qint64 receiptXtbh, qint64 issueXtbh)
{
    return guarded<std::vector<DirectPair>>([&] {
        // The values bind in placeholder order, so issueXtbh comes first to match L.XTBH, which
        // the condition names first.
        return Outcome<std::vector<DirectPair>>::success(
            {}, pairLines(session_.DbConnection,
                          QStringLiteral("L.XTBH = ? AND R.XTBH = ? AND ") + ledger::notReversed(kReceipt),
                          {issueXtbh, receiptXtbh}));
    });
}

ReversalOutcome DirectInOutBook::reversePair(qint64 receiptId, qint64 issueId, const QDate& date,
                                             std::optional<CounterNumbers> held)
{
    // The right is checked before any transaction is opened, so a refusal here touches no table.
    if (const std::optional<QString> no = refusalForRight(session_, Right::CZCL))
        return ReversalOutcome::refused(*no);
    return guarded<CounterNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // Every refusal below returns before tx.commit(), so nothing done inside this transaction
        // is committed.
        if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
            return ReversalOutcome::refused(reversalDateMessage());
        const std::optional<FoundPair> found = findPair(db, receiptId, issueId);
        if (!found)
            return ReversalOutcome::refused(noDataMessage());
        // Both sides must be posted; a pair with only one side posted is refused here rather than
        // half reversed.
        if (!found->receiptPosted || !found->issuePosted)
            return ReversalOutcome::refused(notPostedMessage());
        if (found->reversed)
            return ReversalOutcome::refused(reversedMessage());

        // Numbers held from an earlier reversal stay only while nothing but this voucher's
        // counter lines carries them: a row that is not reversed, or not such a counter line.
        const QString receipts = QStringLiteral("RKD"), issues = QStringLiteral("LLD");
        // The receipt count finds rows with the held receipt number that are not reversed, or
        // whose number does not end with the reversal marker, or that point at a different stored
        // issue number. The issue count does the same, and also counts rows that are not direct
        // issues. Any hit means someone else now uses the number.
        const auto stillOurs = [&](const CounterNumbers& n) {
            const qint64 foreignReceipts =
                db.scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE XTBH = ? AND (%1 OR NOT (YSDJH LIKE ? AND CKBH = ?))")
                              .arg(ledger::notReversed(receipts)),
                          {n.receipt, QStringLiteral("%") + reversalMarker(), found->issueXtbhAsStored})
                    .toLongLong();
            const qint64 foreignIssues =
                db.scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE XTBH = ? AND (%1 OR %2 OR NOT (YSDJH LIKE ?))")
                              .arg(ledger::notReversed(issues), ledger::notDirectIssue(issues)),
                          {n.issue, QStringLiteral("%") + reversalMarker()})
                    .toLongLong();
            return foreignReceipts == 0 && foreignIssues == 0;
        };
        CounterNumbers numbers;
        // Held numbers are reused only when both are positive and still ours; for example, held
        // {0, 5} or a foreign row draws two fresh numbers.
        if (held && held->receipt > 0 && held->issue > 0 && stillOurs(*held))
            numbers = *held;
        else
            numbers = {nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")),
                       nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"))};

        const QString day = dateText(date);
        // The original is flagged reversed before it is copied, so the counter line inherits CZBZ
        // = Yes; `stillOurs` relies on that flag when the numbers are reused.
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, issueId});
        // The counter issue negates the quantity and amount, dates the line on the reversal day,
        // and appends the marker to the voucher number, with a null number read as empty first.
        const qint64 counterIssue = db.insert(
            QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, THBZ, JZBZ, "
                           "CZBZ, ZL, HSBZ, BZBZ, ZJZC, BZ) SELECT ?, COALESCE(YSDJH, '') || ?, LLDWBH, ?, SGBW, DH, "
                           "CLBH, SJDJ, -SJSL, -SJJE, THBZ, JZBZ, CZBZ, ZL, HSBZ, BZBZ, ZJZC, BZ FROM LLD WHERE ID = ?"),
            {numbers.issue, reversalMarker(), day, issueId});
        // As on the issue side, flagging first makes the counter receipt copy the reversed flag.
        db.exec(QStringLiteral("UPDATE RKD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, receiptId});
        // The amount paid is copied as it stands: what was paid stays paid.
        const qint64 counterReceipt = db.insert(
            QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, CLBH, CZZM, SJDJ, SJSL, SJJE, YFJE, "
                           "JZBZ, THBZ, CZBZ, ZJBZ, ZL, CKBH, BZBZ, CKID) SELECT ?, COALESCE(YSDJH, '') || ?, GYSBH, ?, "
                           "FPBH, ZPH, CLBH, CZZM, SJDJ, -SJSL, -SJJE, YFJE, JZBZ, THBZ, CZBZ, ZJBZ, ZL, CKBH, BZBZ, ? "
                           "FROM RKD WHERE ID = ?"),
            {numbers.receipt, reversalMarker(), day, counterIssue, receiptId});
        // Under first-in first-out the pair's take is answered by a negative one, so that the
        // reversed pair still adds nothing to stock at the close.
        db.exec(QStringLiteral("INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) "
                               "SELECT R.CLBH, R.ID, NULL, ?, R.SJSL, 0, R.SJJE FROM RKD R WHERE R.ID = ? AND EXISTS "
                               "(SELECT 1 FROM XJXCSJB X WHERE X.RKID = ? AND X.CKID = ?)"),
                {counterIssue, counterReceipt, receiptId, issueId});
        // The commit comes after both counter lines and the optional negative take, so they are
        // stored together or not at all.
        tx.commit();
        // The numbers actually used are returned, so a caller can hold them for a later reversal
        // of the same kind.
        return ReversalOutcome::success({}, numbers);
    });
}

} // namespace morvane
