#include "directinout/DirectInOutBook.h"

#include "common/Database.h"
#include "common/OperatorRights.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/StockBook.h"
#include "ledger/VoucherTables.h"

namespace morvane {

using directinout::either;
using directinout::kIssue;
using directinout::kReceipt;
using directinout::pairLines;
using directinout::postingList;

namespace {

// A pair as posting reads it; its figures go into a take as they are stored.
struct PostingPair {
    qint64 receiptId = 0, issueId = 0, issueXtbh = 0;
    QVariant code, qty, amount;
    double issueQty = 0;
    bool posted = false;
};

const RowShape<PostingPair>& postingPair()
{
    static const RowShape<PostingPair> shape = RowShape<PostingPair>()
        .integer(QStringLiteral("R.ID"), &PostingPair::receiptId)
        .integer(QStringLiteral("L.ID"), &PostingPair::issueId).value(QStringLiteral("R.CLBH"), &PostingPair::code)
        .value(QStringLiteral("R.SJSL"), &PostingPair::qty).value(QStringLiteral("R.SJJE"), &PostingPair::amount)
        .flag(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue))), &PostingPair::posted)
        .integer(QStringLiteral("R.CKBH"), &PostingPair::issueXtbh).real(QStringLiteral("L.SJSL"), &PostingPair::issueQty);
    return shape;
}

} // namespace

DirectOutcome DirectInOutBook::post(qint64 receiptXtbh)
{
    // The entry window posts its own voucher, the posting window any: either right will do.
    if (refusalForRight(session_, Right::ZJZC) && refusalForRight(session_, Right::DZCL))
        return DirectOutcome::refused(noRightMessage());
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<PostingPair> pairs = postingPair().readAll(
            db,
            QStringLiteral("SELECT %1 FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID AND L.XTBH = R.CKBH AND L.CLBH = R.CLBH "
                           "WHERE R.XTBH = ? ORDER BY R.ID")
                .arg(postingPair().columns()),
            {receiptXtbh});
        if (pairs.empty())
            return DirectOutcome::refused(noDataMessage());
        for (const PostingPair& p : pairs)
            if (p.posted)
                return DirectOutcome::refused(alreadyPostedMessage());
        DirectSaved saved;
        saved.receiptSystemNumber = receiptXtbh;
        saved.issueSystemNumber = pairs.front().issueXtbh;
        // Both halves are put on the quantity pattern as they are posted, as every posted line is.
        StockBook lines(session_);
        for (PostingPair& p : pairs) {
            if (!p.qty.isNull())
                p.qty = lines.postedQty(ledger::Receipts, p.receiptId, p.qty.toDouble());
            lines.postedQty(ledger::Issues, p.issueId, p.issueQty);
        }
        lines.flush();
        if (session_.fifo()) {
            // Each pair is a layer used up by its own issue line: its take carries the receipt's
            // quantity and value, so the pair adds nothing to stock at the close. The walk of the
            // ordinary issues passes these takes over, so stock left from earlier receipts stays
            // where it is.
            QSqlQuery take = db.prepare(QStringLiteral(
                "INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) VALUES (?, ?, NULL, ?, ?, 0, ?)"));
            for (const PostingPair& p : pairs)
                Database::run(take, {p.code, p.receiptId, p.issueId, p.qty, p.amount});
        }
        db.exec(ledger::setPosted(QStringLiteral("LLD"), QStringLiteral("XTBH = ? AND ") + ledger::directIssue(QStringLiteral("LLD"))),
                {ledger::Yes, saved.issueSystemNumber});
        db.exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("XTBH = ? AND ") + ledger::directPairReceipt(QStringLiteral("RKD"))),
                {ledger::Yes, receiptXtbh});
        saved.pairsWritten = int(pairs.size());
        tx.commit();
        return DirectOutcome::success({}, saved);
    });
}

Outcome<std::vector<DirectPostingLine>> DirectInOutBook::unposted()
{
    return guarded<std::vector<DirectPostingLine>>([&] {
        return Outcome<std::vector<DirectPostingLine>>::success(
            {}, postingList(session_.DbConnection,
                            QStringLiteral("WHERE %1 AND %2").arg(ledger::unposted(kReceipt), ledger::unposted(kIssue))));
    });
}

Outcome<std::vector<DirectPair>> DirectInOutBook::pairs(qint64 receiptXtbh)
{
    return guarded<std::vector<DirectPair>>([&] {
        return Outcome<std::vector<DirectPair>>::success(
            {}, pairLines(session_.DbConnection, QStringLiteral("R.XTBH = ?"), {receiptXtbh}));
    });
}

} // namespace morvane
