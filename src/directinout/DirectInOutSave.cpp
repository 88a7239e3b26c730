/*
 * Checks and stores a direct voucher, in which each grid line becomes an issue line in LLD and a
 * receipt line in RKD. The receipt points at its issue by ID (CKID) and by the issue's system
 * number (CKBH). `checkInto` parses and validates the lines and, when asked, turns them into
 * rounded Figures. `check` runs it without writing. `saveNew` draws the numbers and writes every
 * pair. `saveModified` reads the stored pairs and refuses locked or closed ones. It confirms each
 * receipt ID in the grid belongs to the voucher, deletes the old issue lines and the dropped
 * receipts, then writes the grid back.
 */
#include "directinout/DirectInOutBook.h"

#include "common/EntryLines.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/OperatorRights.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>

namespace morvane {

using directinout::issueRule;
using directinout::kIssue;
using directinout::kReceipt;
using directinout::kReceiptKind;
using directinout::receiptRule;

namespace {

// A stored pair as a change of its voucher reads it: either side posted or reversed locks it.
struct StoredPair {
    qint64 receiptId = 0, issueId = 0, issueXtbh = 0;
    bool locked = false;
    QDate date;
};

// `locked` is true when either side is posted or reversed. `issueXtbh` is read from the receipt's
// CKBH, not from the joined issue line.
const RowShape<StoredPair>& storedPair()
{
    static const RowShape<StoredPair> shape = RowShape<StoredPair>()
        .integer(QStringLiteral("R.ID"), &StoredPair::receiptId)
        .integer(QStringLiteral("R.CKID"), &StoredPair::issueId)
        .integer(QStringLiteral("R.CKBH"), &StoredPair::issueXtbh)
        .flag(ledger::flagOf(QStringLiteral("%1 OR %2 OR %3 OR %4") .arg(ledger::posted(kReceipt), ledger::reversed(kReceipt), ledger::posted(kIssue), ledger::reversed(kIssue))), &StoredPair::locked)
        .date(QStringLiteral("R.CZRQ"), &StoredPair::date);
    return shape;
}

} // namespace

// `row` is the grid row counted from 1, as in Figures.
QString DirectInOutBook::factorMessage(int row)
{
    return QStringLiteral("第%1行材料没有可用的换算系数，不能按换算单位保存！").arg(row);
}

QString DirectInOutBook::foreignLineMessage(int row)
{
    return QStringLiteral("第%1行不是该单据的记录，请重新打开单据！").arg(row);
}

struct DirectInOutBook::Figures {
    // Used as `voucher.lines[row - 1]`, so it must stay 1-based.
    int row = 0; // grid row, from 1
    double issuePrice = 0, issueQty = 0, issueAmount = 0;
    double receiptPrice = 0, receiptQty = 0, receiptAmount = 0, paid = 0;
};

// Messages are appended rather than returned early, so one pass reports every faulty row. An empty
// result means all is valid. Only the first `linesToWrite` lines are examined, and `out` may be
// null when only checking.
QString DirectInOutBook::checkInto(const DirectVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out)
{
    Database& db = session_.DbConnection;
    const DirectHeaderInput& h = voucher.header;
    QString result;
    // A date that does not read is refused like one on or before the last close.
    const QDate date = parseDate(h.dateText);
    if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
        result += dateMessage();
    // Header problems are reported along with any line problems.
    if (h.supplierCode.isEmpty())
        result += supplierMessage();
    if (h.unitCode.isEmpty())
        result += unitMessage();

    const std::size_t count = linesToWrite(voucher, newVoucher);
    for (std::size_t i = 0; i < count; ++i) {
        const DirectLineInput& line = voucher.lines[i];
        const int row = int(i) + 1;
        // A field that does not parse adds its own message, and the row is then skipped whole.
        const TypedNumber price = parseTypedNumber(line.priceText, priceField(), row);
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
        const TypedNumber amount = parseTypedNumber(line.amountText, amountField(), row);
        const TypedNumber paid = parseTypedNumber(line.paidText, paidField(), row);
        // Only moving average issues a planned-price material at its planned price; first in,
        // first out issues the pair's own layer, at what it cost.
        const bool planned = ledger::valuedAtPlan(session_.CostingMode, line.plannedPricing);
        // The planned figures are written by the program; they are read only where they are stored.
        const TypedNumber plannedPrice = parseTypedNumber(planned ? line.plannedPriceText : QString(), plannedPriceField(), row);
        const TypedNumber plannedAmount =
            parseTypedNumber(planned ? line.plannedAmountText : QString(), plannedAmountField(), row);
        bool readable = true;
        for (const TypedNumber* n : {&price, &qty, &amount, &paid, &plannedPrice, &plannedAmount})
            if (!n->ok) {
                result += n->message;
                readable = false;
            }
        if (!readable)
            continue;
        // A line needs a material and a non-zero price, quantity and amount; the amount paid may
        // be zero.
        if (line.materialCode.isEmpty() || price.value == 0 || qty.value == 0 || amount.value == 0) {
            result += incompleteMessage(row);
            continue;
        }
        double factor = 1;
        // A conversion unit needs the material's factor; a missing row, null or zero is refused,
        // since the quantity is divided by it.
        if (!line.conversionUnit.isEmpty()) {
            const QVariant f = db.scalar(QStringLiteral("SELECT HSXS FROM CLJBXXB WHERE CLBH = ?"), {line.materialCode});
            factor = f.isNull() ? 0 : f.toDouble();
            if (factor == 0) {
                result += factorMessage(row);
                continue;
            }
        }
        if (out) {
            Figures f;
            f.row = row;
            // The issue line keeps the grid's unit; a material valued at its planned price is
            // issued at that price.
            f.issuePrice =
                session_.roundMoney(ledger::priceOf(session_.CostingMode, line.plannedPricing, plannedPrice.value, price.value));
            f.issueQty = session_.roundQty(qty.value);
            f.issueAmount = session_.roundMoney(planned ? plannedAmount.value : amount.value);
            // The receipt line is in the unit of account; amounts are never converted.
            f.receiptPrice = session_.roundMoney(price.value * factor);
            f.receiptQty = session_.roundQty(qty.value / factor);
            f.receiptAmount = session_.roundMoney(amount.value);
            f.paid = session_.roundMoney(paid.value);
            out->push_back(f);
        }
    }
    return result;
}

Outcome<> DirectInOutBook::check(const DirectVoucherInput& voucher, bool newVoucher)
{
    return guarded<>([&] {
        // The check only reads, so a deferred transaction is committed as soon as it is done.
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, newVoucher, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

// Returns the new line's ID, which the receipt line needs for CKID; ZJZC is set to Yes on every
// issue line written here.
qint64 DirectInOutBook::insertIssueLine(const DirectHeaderInput& h, const QString& date, const DirectLineInput& line,
                                        const Figures& f, qint64 issueXtbh, const QString& issueNumber)
{
    return session_.DbConnection.insert(
        QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, ZL, CLBH, SJDJ, SJSL, SJJE, SGBW, DH, BZ, ZJZC) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {issueXtbh, issueNumber, h.unitCode, date, issueKind(), line.materialCode, f.issuePrice, f.issueQty,
         f.issueAmount, h.site, h.building, line.certificate, ledger::Yes});
}

void DirectInOutBook::writePair(const DirectHeaderInput& h, const QString& date, const DirectLineInput& line,
                                const Figures& f, qint64 receiptXtbh, qint64 issueXtbh, const QString& receiptNumber,
                                const QString& issueNumber)
{
    Database& db = session_.DbConnection;
    // The issue line is written first because the receipt stores its ID in CKID and its system
    // number in CKBH.
    const qint64 issueId = insertIssueLine(h, date, line, f, issueXtbh, issueNumber);
    db.insert(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                             "CZZM, CKBH, CKID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {receiptXtbh, receiptNumber, h.supplierCode, date, h.invoiceNo, h.chequeNo, kReceiptKind,
               line.materialCode, f.receiptPrice, f.receiptQty, f.receiptAmount, f.paid, line.certificate, issueXtbh,
               issueId});
}

DirectOutcome DirectInOutBook::saveNew(const DirectVoucherInput& voucher)
{
    // The right is checked before the transaction, so a refusal opens nothing.
    if (const std::optional<QString> no = refusalForRight(session_, Right::ZJZC, reachedThrough_))
        return DirectOutcome::refused(*no);
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the check, the numbers and the rows see no other writer in between.
        Transaction tx(db);
        std::vector<Figures> figures;
        // Any message refuses the whole save before any number is drawn or any row written.
        if (const QString message = checkInto(voucher, true, &figures); !message.isEmpty())
            return DirectOutcome::refused(message);
        DirectSaved saved;
        // With no lines to store, the save succeeds with no system numbers drawn and zero pairs
        // written.
        if (figures.empty())
            return DirectOutcome::success({}, saved); // nothing to store
        const DirectHeaderInput& h = voucher.header;
        const QDate today = session_.clock.today();
        // Both system numbers are drawn inside the transaction, so they are shared by every pair
        // of this voucher.
        saved.issueSystemNumber = nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"));
        saved.receiptSystemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        // A box still holding the number 增加 proposed takes the number now, inside the save.
        auto number = [&](const QString& typed, const QString& proposed, const VoucherNumberRule& rule) {
            return !proposed.isEmpty() && typed == proposed ? proposeVoucherNumber(db, rule, today) : typed;
        };
        saved.receiptNumber = number(h.receiptNumber, h.proposedReceiptNumber, receiptRule());
        saved.issueNumber = number(h.issueNumber, h.proposedIssueNumber, issueRule());
        // The date is parsed again here, since `checkInto` has already proved it valid.
        const QString date = dateText(parseDate(h.dateText));
        for (const Figures& f : figures) {
            // `f.row - 1` maps the Figures back to the grid line they came from.
            writePair(h, date, voucher.lines[size_t(f.row - 1)], f, saved.receiptSystemNumber, saved.issueSystemNumber,
                      saved.receiptNumber, saved.issueNumber);
            ++saved.pairsWritten;
        }
        tx.commit();
        return DirectOutcome::success({}, saved);
    });
}

DirectOutcome DirectInOutBook::saveModified(qint64 receiptXtbh, const DirectVoucherInput& voucher)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::ZJZC, reachedThrough_))
        return DirectOutcome::refused(*no);
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The LEFT JOIN still reads a receipt whose issue line is missing; `directPairReceipt`
        // limits the rows to direct pairs.
        const std::vector<StoredPair> stored = storedPair().readAll(
            db,
            QStringLiteral("SELECT %1 FROM RKD R LEFT JOIN LLD L ON L.ID = R.CKID WHERE R.XTBH = ? AND %2 ORDER BY R.ID")
                .arg(storedPair().columns(), ledger::directPairReceipt(kReceipt)),
            {receiptXtbh});
        if (stored.empty())
            return DirectOutcome::refused(noDataMessage());
        // Posting may have happened in another window since the voucher was loaded.
        PeriodLock lock(db);
        QHash<qint64, qint64> issueOf; // receipt ID -> its issue line
        for (const StoredPair& p : stored) {
            // One locked pair or one pair dated on or before the last close refuses the whole
            // change.
            if (p.locked)
                return DirectOutcome::refused(postedMessage());
            if (!p.date.isValid() || !lock.isAfterLastClose(p.date))
                return DirectOutcome::refused(dateMessage());
            // The map holds the stored issue line of each receipt and decides below which receipt
            // IDs a grid line may carry.
            issueOf.insert(p.receiptId, p.issueId);
        }
        std::vector<Figures> figures;
        if (const QString message = checkInto(voucher, false, &figures); !message.isEmpty())
            return DirectOutcome::refused(message);
        // A stored voucher cannot be emptied this way; with no line left, the change is refused as
        // row 1 being incomplete.
        if (figures.empty())
            return DirectOutcome::refused(incompleteMessage(1));
        QSet<qint64> kept;
        for (const Figures& f : figures) {
            // ID 0 marks a new line. Any other ID must belong to this voucher and appear only
            // once, so a repeat also gets the foreign-line message.
            const qint64 id = voucher.lines[size_t(f.row - 1)].receiptId;
            if (id == 0)
                continue;
            if (!issueOf.contains(id) || kept.contains(id))
                return DirectOutcome::refused(foreignLineMessage(f.row));
            kept.insert(id);
        }

        DirectSaved saved;
        saved.receiptSystemNumber = receiptXtbh;
        // Every stored pair shares one issue system number, so the first one's is used.
        saved.issueSystemNumber = stored.front().issueXtbh;
        saved.receiptNumber = voucher.header.receiptNumber;
        saved.issueNumber = voucher.header.issueNumber;
        // Every issue line of the voucher is written again; pairs gone from the grid go whole.
        db.exec(QStringLiteral("DELETE FROM LLD WHERE XTBH = ? AND ") + ledger::directIssue(QStringLiteral("LLD")),
                {saved.issueSystemNumber});
        for (auto it = issueOf.cbegin(); it != issueOf.cend(); ++it) {
            db.exec(QStringLiteral("DELETE FROM LLD WHERE ID = ?"), {it.value()});
            if (!kept.contains(it.key()))
                db.exec(QStringLiteral("DELETE FROM RKD WHERE ID = ?"), {it.key()});
        }
        const DirectHeaderInput& h = voucher.header;
        const QString date = dateText(parseDate(h.dateText));
        for (const Figures& f : figures) {
            const DirectLineInput& line = voucher.lines[size_t(f.row - 1)];
            // A new line writes a fresh pair. A kept line gets a fresh issue line, and its receipt
            // row is updated in place, keeping its ID and system number.
            if (line.receiptId == 0) {
                writePair(h, date, line, f, receiptXtbh, saved.issueSystemNumber, saved.receiptNumber, saved.issueNumber);
            } else {
                const qint64 issueId = insertIssueLine(h, date, line, f, saved.issueSystemNumber, saved.issueNumber);
                db.exec(QStringLiteral("UPDATE RKD SET CZRQ = ?, CKID = ?, YSDJH = ?, GYSBH = ?, FPBH = ?, ZPH = ?, "
                                       "CLBH = ?, SJDJ = ?, SJSL = ?, SJJE = ?, YFJE = ?, CZZM = ? WHERE ID = ? AND XTBH = ?"),
                        {date, issueId, saved.receiptNumber, h.supplierCode, h.invoiceNo, h.chequeNo, line.materialCode,
                         f.receiptPrice, f.receiptQty, f.receiptAmount, f.paid, line.certificate, line.receiptId,
                         receiptXtbh});
            }
            // `pairsWritten` counts new and kept lines alike.
            ++saved.pairsWritten;
        }
        tx.commit();
        return DirectOutcome::success({}, saved);
    });
}

} // namespace morvane
