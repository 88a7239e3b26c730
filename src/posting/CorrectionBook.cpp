/*
 * Corrects posted stock vouchers and lists the vouchers and lines that can be corrected. Reversing
 * a receipt line or an issue line marks the line reversed, moves stock back through StockBook and
 * writes a counter line with negated figures under a counter voucher number. Settling a
 * provisional receipt line writes a counter line and a settled line, and moves stock once by their
 * difference. Each correction first checks the operator's right. It then opens a transaction on
 * the session's database and checks the period lock. Stock is flushed before the counter line is
 * inserted, and the transaction commits only when the correction is done.
 */
#include "posting/CorrectionBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/StockBook.h"
#include "ledger/VoucherTables.h"
#include "posting/PostingBook.h"
#include "posting/VoucherLines.h"

#include <functional>

namespace morvane {

namespace {
using CorrectableVoucherList = Outcome<std::vector<CorrectableVoucher>>;
using CorrectableLineList = Outcome<std::vector<CorrectableLine>>;

// A receipt voucher a correction window lists, with its supplier.
const RowShape<CorrectableVoucher> receiptVoucherRow{
    {"R.XTBH", &CorrectableVoucher::systemNumber}, {"R.YSDJH", &CorrectableVoucher::voucherNumber},
    {"G.BH", &CorrectableVoucher::partyCode}, {"G.MC", &CorrectableVoucher::partyName},
    {"R.CZRQ", &CorrectableVoucher::date}, {"R.FPBH", &CorrectableVoucher::invoiceNo},
    {"R.ZPH", &CorrectableVoucher::chequeNo}, {"R.ZL", &CorrectableVoucher::kind},
};

// An issue voucher a correction window lists, with its consuming unit.
const RowShape<CorrectableVoucher> issueVoucherRow{
    {"L.XTBH", &CorrectableVoucher::systemNumber}, {"L.YSDJH", &CorrectableVoucher::voucherNumber},
    {"L.LLDWBH", &CorrectableVoucher::partyCode}, {"W.MC", &CorrectableVoucher::partyName},
    {"L.CZRQ", &CorrectableVoucher::date}, {"L.SGBW", &CorrectableVoucher::site},
    {"L.DH", &CorrectableVoucher::building},
};

// A receipt line as a reversal or a settlement reads it: what the counter line repeats as
// stored (NULL kept), the line's flags, the conversion factor and its material figures.
struct StoredReceiptLine {
    // The voucher's XTBH; a reversal builds its counter line's YSDJH marker from it.
    qint64 systemNumber = 0;
    // Kept as QVariant so that a NULL column is written back as NULL on the counter line rather
    // than as zero or empty text.
    QVariant supplier, invoiceNo, chequeNo, kind, price, certificate;
    bool settledOrReversed = false, posted = false;
    // Settlement multiplies the entered price by it and divides the quantity by it; a NULL factor
    // counts as 0 and refuses a conversion-unit settlement.
    QVariant factor; // CLJBXXB.HSXS
    MaterialLine line;
};

// Built once, on first call, by the static local's initialiser; every later call returns the same
// shape.
const RowShape<StoredReceiptLine>& storedReceiptLine()
{
    static const RowShape<StoredReceiptLine> shape = [] {
        // The alias must match "RKD R" in the queries that read rows with this shape, because the
        // columns and the ledger flag expressions are all qualified with it.
        const QString r = QStringLiteral("R");
        RowShape<StoredReceiptLine> s{
            {"R.XTBH", &StoredReceiptLine::systemNumber}, {"R.GYSBH", &StoredReceiptLine::supplier},
            {"R.FPBH", &StoredReceiptLine::invoiceNo}, {"R.ZPH", &StoredReceiptLine::chequeNo},
            {"R.ZL", &StoredReceiptLine::kind}, {"R.SJDJ", &StoredReceiptLine::price},
            {"R.CZZM", &StoredReceiptLine::certificate},
            {ledger::flagOf(ledger::settled(r) + QStringLiteral(" OR ") + ledger::reversed(r)), &StoredReceiptLine::settledOrReversed},
            {ledger::flagOf(ledger::posted(r)), &StoredReceiptLine::posted}, {"C.HSXS", &StoredReceiptLine::factor},
        };
        // The material figures are appended after the columns listed above, so read() fills `line`
        // from the tail of the row.
        materialLineBlock(s, &StoredReceiptLine::line, ledger::Receipts, r);
        return s;
    }();
    return shape;
}

// An issue line as its reversal reads it: what the counter line repeats and its material figures.
struct StoredIssueLine {
    // The issue voucher's XTBH, the base of the counter marker.
    qint64 systemNumber = 0;
    // Repeated unchanged on the counter line; `price` is used only under moving average and only
    // for a material that is not planned-price.
    QVariant kind, unit, price;
    MaterialLine line;
};

const RowShape<StoredIssueLine>& storedIssueLine()
{
    // Built once on first call, like the receipt shape; alias "L" must match "LLD L" in
    // reverseIssueLine's query.
    static const RowShape<StoredIssueLine> shape = [] {
        RowShape<StoredIssueLine> s{
            {"L.XTBH", &StoredIssueLine::systemNumber}, {"L.ZL", &StoredIssueLine::kind},
            {"L.LLDWBH", &StoredIssueLine::unit}, {"L.SJDJ", &StoredIssueLine::price},
        };
        materialLineBlock(s, &StoredIssueLine::line, ledger::Issues, QStringLiteral("L"));
        return s;
    }();
    return shape;
}

// What an issue line's takes carried out of one layer price; `fromOpening` orders the opening
// balance's takes after the receipts'.
struct IssueTakeGroup {
    // `price` is the receipt's SJDJ for a take from a receipt, else the opening row's KCDJ.
    double price = 0, qty = 0, value = 0;
    bool fromOpening = false;
};

// The value uses a take's CKJE where it is stored, else its CKSL times the layer price. Because
// the query groups by the same RKID-null test, MIN yields 1 only for a group that is wholly from
// the opening balance.
const RowShape<IssueTakeGroup> issueTakeGroup{
    {"COALESCE(R.SJDJ, Z.KCDJ)", &IssueTakeGroup::price}, {"SUM(X.CKSL)", &IssueTakeGroup::qty},
    {"SUM(COALESCE(X.CKJE, X.CKSL * COALESCE(R.SJDJ, Z.KCDJ)))", &IssueTakeGroup::value},
    {"MIN(CASE WHEN X.RKID IS NULL THEN 1 ELSE 0 END)", &IssueTakeGroup::fromOpening},
};

// The lines a correction window lists: the line's ID, then its material figures with the
// catalogue row under C, then what `extras` adds; code, name and specification without
// surrounding blanks.
Outcome<std::vector<CorrectableLine>> correctableLines(Database& db, const ledger::VoucherTable& table, const QString& alias,
                                                       const QString& conditions, qint64 systemNumber,
                                                       const std::function<void(RowShape<CorrectableLine>&)>& extras = {})
{
    // The INNER JOIN drops any line whose CLBH has no catalogue row, so such a line never appears
    // in a correction window.
    return readVoucherLines<CorrectableLine>(
        db, table, alias, QStringLiteral("INNER JOIN CLJBXXB C ON %1.CLBH = C.CLBH").arg(alias), conditions, systemNumber,
        extras, [](CorrectableLine& l) {
            l.material.code = l.material.code.trimmed();
            l.material.name = l.material.name.trimmed();
            l.material.specification = l.material.specification.trimmed();
        });
}
} // namespace

namespace {
// The stock a correction lacks and the two ways to bring it back before the correction is made.
QString shortStockMessage(const QString& action, const QString& what, const QString& material, const QString& name,
                          const QString& stock, const QString& takes, const QString& shortfall)
{
    // %4 appears twice and both are filled with `action`. %7 names what was issued, so the same
    // text serves both reversal and settlement.
    return QStringLiteral("材料“%1 %2”库存只有%3，%4要冲减%5，还差%6：这批%7已有出库。\n"
                          "请先用“领料单冲帐”或“调拨单冲帐”冲回出库单，或用“领料单退货”或“调拨单退货”把材料退回库存，然后再%4！")
        .arg(material, name, stock, action, takes, shortfall, what);
}
} // namespace

QString CorrectionBook::reversalShortMessage(const QString& material, const QString& name, const QString& stock,
                                             const QString& takes, const QString& shortfall)
{
    // The reversal wording: the action is the reversal and the shortage is of the material itself.
    return shortStockMessage(QStringLiteral("冲帐"), QStringLiteral("材料"), material, name, stock, takes, shortfall);
}

QString CorrectionBook::settlementShortMessage(const QString& material, const QString& name, const QString& stock,
                                               const QString& takes, const QString& shortfall)
{
    // The settlement wording: the action is the settlement and the shortage is of provisionally
    // priced material.
    return shortStockMessage(QStringLiteral("追加"), QStringLiteral("暂估材料"), material, name, stock, takes, shortfall);
}

// Returns empty text when the date is allowed. Otherwise it returns dateMessage(), for an invalid
// date, for a required close that was never made, or for a date not after the last close.
QString CorrectionBook::lastCloseCheck(const QDate& date, bool closeRequired)
{
    PeriodLock lock(session_.DbConnection);
    if (!date.isValid() || (closeRequired && !lock.hasClose()) || !lock.isAfterLastClose(date))
        return dateMessage();
    return {};
}

// Turns lastCloseCheck's text into an outcome: empty text is success, any other text is the
// refusal, and the check runs inside guarded.
Outcome<> CorrectionBook::checkReversalDate(const QDate& date, bool closeRequired)
{
    return guarded([&] {
        const QString refusal = lastCloseCheck(date, closeRequired);
        return refusal.isEmpty() ? Outcome<>::success() : Outcome<>::refused(refusal);
    });
}

// Compares the session clock's today with the last close, not a date the operator chose.
Outcome<> CorrectionBook::checkSystemDate()
{
    return guarded([&] {
        return PeriodLock(session_.DbConnection).isAfterLastClose(session_.clock.today())
                   ? Outcome<>::success()
                   : Outcome<>::refused(systemDateMessage());
    });
}

// Reuses counterNumber only when it is positive and every RKD or LLD row with that XTBH carries
// this marker. For example, with counterNumber 57 and marker "1203冲帐", one row under 57 with a
// NULL or different YSDJH makes others 1, so a fresh number is taken.
qint64 CorrectionBook::counterVoucher(const QString& table, qint64 counterNumber, const QString& marker)
{
    Database& db = session_.DbConnection;
    if (counterNumber > 0) {
        // The counter voucher of this voucher's earlier reversals, as long as no other rows took its number.
        const qint64 others = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE XTBH = ? AND "
                                                       "(YSDJH IS NULL OR YSDJH <> ?)").arg(table),
                                        {counterNumber, marker})
                                  .toLongLong();
        if (others == 0)
            return counterNumber;
    }
    // A zero or negative counterNumber always falls through to a fresh number.
    return nextNumber(db, table, QStringLiteral("XTBH"));
}

// --- receipts -------------------------------------------------------------------------------

// The receipts of a kind with a posted line that `more` keeps (direct in-out receipts never).
CorrectableVoucherList CorrectionBook::receiptVouchers(const QString& kind, const QString& more, const QVariantList& moreValues)
{
    // `more` must begin with " AND ". Its placeholders come after R.ZL's, so moreValues is
    // appended after kind in the same order.
    const QString r = QStringLiteral("R");
    // DISTINCT collapses the voucher's lines, because every selected column is per voucher.
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM RKD R "
                                       "INNER JOIN GYS G ON R.GYSBH = G.BH WHERE R.ZL = ? AND %2 AND %3%4 ORDER BY R.XTBH")
                            .arg(receiptVoucherRow.columns(), ledger::posted(r), ledger::notDirectPairReceipt(r), more);
    return readRows<CorrectableVoucher>(session_.DbConnection, sql, QVariantList{kind} + moreValues,
                                        [](const Row& row) { return receiptVoucherRow.read(row); });
}

// Lists only vouchers with at least one posted line that is not yet reversed.
CorrectableVoucherList CorrectionBook::reversibleReceipts(const QString& kind)
{
    return receiptVouchers(kind, QStringLiteral(" AND ") + ledger::notReversed(QStringLiteral("R")), {});
}

CorrectableVoucherList CorrectionBook::postedReceiptsBetween(const QString& kind, const QDate& from, const QDate& to)
{
    // Equal dates are allowed and select a single day; a reversed range is refused before any
    // query runs.
    if (from > to)
        return CorrectableVoucherList::refused(rangeMessage());
    return receiptVouchers(kind, QStringLiteral(" AND R.CZRQ BETWEEN ? AND ?"), {dateText(from), dateText(to)});
}

// Lines of the voucher already reversed are left out of the list.
CorrectableLineList CorrectionBook::unreversedReceiptLines(qint64 systemNumber)
{
    return correctableLines(session_.DbConnection, ledger::Receipts, QStringLiteral("R"),
                            ledger::notReversed(QStringLiteral("R")), systemNumber);
}

// The right is checked before any transaction opens. The period check runs inside the transaction
// so that it and the body's writes share it. A refused or failed body returns without commit, so
// its writes are not committed.
CorrectionOutcome CorrectionBook::reversal(const QDate& date, bool closeRequired,
                                           const std::function<CorrectionOutcome(Database&)>& body)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CZCL))
        return CorrectionOutcome::refused(*no);
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        if (const QString refusal = lastCloseCheck(date, closeRequired); !refusal.isEmpty())
            return CorrectionOutcome::refused(refusal);
        CorrectionOutcome outcome = body(db);
        if (outcome.done())
            tx.commit();
        return outcome;
    });
}

CorrectionOutcome CorrectionBook::reverseReceiptLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    // closeRequired is false, so a receipt may be reversed even when no close has ever been made.
    return reversal(date, false, [&](Database& db) {
        const QString r = QStringLiteral("R");
        // The LEFT JOIN keeps the line even without a catalogue row; its factor then reads as
        // NULL.
        const auto rows = db.rows(
            QStringLiteral("SELECT %1 FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE R.ID = ? AND %2 AND %3 AND %4")
                .arg(storedReceiptLine().columns(), ledger::posted(r), ledger::notReversed(r),
                     ledger::notDirectPairReceipt(r)),
            {lineId});
        // No row means the line is missing, not posted, already reversed or a direct in-out
        // receipt.
        if (rows.empty())
            return CorrectionOutcome::refused(goneMessage());
        // A line that returns or issues already refer to would leave them pointing at nothing.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(returnedMessage());
        // Takes with positive CKSL record that issues drew on this receipt layer.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE RKID = ? AND CKSL > 0"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(drawnMessage());

        const StoredReceiptLine h = storedReceiptLine().read(rows.front());
        const MaterialLine& l = h.line;
        StockBook stock(session_);
        // What the line brought in may since have been issued: stock never goes below zero.
        if (const double there = stock.level(l.code).qty; session_.roundQty(there - l.qty) < 0) {
            const QString& pattern = session_.QtyFormat;
            return CorrectionOutcome::refused(reversalShortMessage(l.code, l.name.trimmed(), formatTo(there, pattern),
                                                                   formatTo(l.qty, pattern),
                                                                   formatTo(session_.roundQty(l.qty - there), pattern)));
        }
        // The counter voucher's YSDJH; counterVoucher also uses it to decide whether counterNumber
        // can be reused.
        const QString marker = QString::number(h.systemNumber) + QStringLiteral("冲帐");
        const qint64 counter = counterVoucher(QStringLiteral("RKD"), counterNumber, marker);

        // Marks the original line reversed, so the query above no longer finds it and a second
        // reversal is refused.
        db.exec(QStringLiteral("UPDATE RKD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, lineId});
        // Under moving average a planned-price material leaves at its planned price, as it came
        // in. The counter line takes back exactly the line's amount, which the supplier's account
        // reads; when the reversal empties the stock, the value left goes to a count row.
        stock.moveKeeping(l.code, -l.qty, -l.value(session_.CostingMode), dateText(date));
        // The counter line's SJJE: the line's stored amount rounded, not the stock value that
        // moveKeeping took out.
        const double counterAmount = session_.roundMoney(l.amount);
        // Writes the stock changes before the counter line is inserted.
        stock.flush();
        // The counter line repeats the price and certificate as stored, an empty one included.
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {counter, marker, h.supplier, dateText(date), h.invoiceNo, h.chequeNo, h.kind, l.code, h.price, -l.qty,
                 -counterAmount, -session_.roundMoney(l.paid), h.certificate, ledger::Yes, ledger::Yes});
        // Hands back the counter voucher number, which a later reversal of the same voucher can
        // pass in as counterNumber.
        return CorrectionOutcome::success({}, {counter});
    });
}

// --- settlement -----------------------------------------------------------------------------

CorrectionOutcome CorrectionBook::settleProvisionalLine(qint64 lineId, const SettlementInput& in)
{
    // Settlement needs the RKYW right, not the reversal right CZCL.
    if (const std::optional<QString> no = refusalForRight(session_, Right::RKYW))
        return CorrectionOutcome::refused(*no);
    return guarded<CorrectionDone>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const QDate today = session_.clock.today();
        // Settlement is always dated today, so today must fall after the last close.
        if (!PeriodLock(db).isAfterLastClose(today))
            return CorrectionOutcome::refused(settlementDateMessage());
        const QString r = QStringLiteral("R");
        // Only the provisional receipt kind qualifies; unlike a reversal, an unposted line is
        // accepted here and posted below.
        const auto rows = db.rows(
            QStringLiteral("SELECT %1 FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH WHERE R.ID = ? AND %2")
                .arg(storedReceiptLine().columns(), ledger::kindIs(r, ledger::Kind::ProvisionalReceipt)),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(QStringLiteral("请选择追加记录！"));
        const StoredReceiptLine h = storedReceiptLine().read(rows.front());
        const MaterialLine& l = h.line;
        // A settled line is also marked reversed at the end of a settlement, so this refuses both
        // a second settlement and a reversed line.
        if (h.settledOrReversed)
            return CorrectionOutcome::refused(settledMessage());
        const bool linePosted = h.posted;
        // What was returned of the line went back against it: the line can no longer be replaced.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(returnedSettlementMessage());
        // Under first-in first-out a layer already drawn on cannot be replaced by a fresh one.
        if (session_.fifo() &&
            db.scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE RKID = ? AND CKSL > 0"), {lineId}).toLongLong() > 0)
            return CorrectionOutcome::refused(drawnSettlementMessage());

        // Every field is read with these limits; only the name differs, and each read sets it.
        const NumberField field{QString(), NumberField::Sign::Any, 1e11, false};
        QString message;
        // Errors are gathered, not returned at once, so one refusal lists every bad field; the
        // value is still returned on failure but is never used then.
        auto read = [&](const QString& text, const QString& name) {
            NumberField f = field;
            f.name = name;
            const TypedNumber n = parseTypedNumber(text, f);
            if (!n.ok)
                message += n.message;
            return n.value;
        };
        double price = read(in.priceText, QStringLiteral("暂估单价"));
        double qty = read(in.qtyText, QStringLiteral("数量"));
        const double amount = read(in.amountText, QStringLiteral("实际金额"));
        const double paid = read(in.paidText, QStringLiteral("已付金额"));
        if (!message.isEmpty())
            return CorrectionOutcome::refused(message);
        // Example: quantity 50 and price 3 in the conversion unit with factor 10 become quantity 5
        // and price 30; the amount of 150 is unchanged.
        if (!in.conversionUnit.isEmpty()) {
            const double factor = h.factor.isNull() ? 0 : h.factor.toDouble();
            if (factor == 0)
                return CorrectionOutcome::refused(QStringLiteral("该材料没有可用的换算系数，不能按换算单位追加！"));
            price *= factor;
            qty /= factor;
        }

        // Takes one fresh number and uses the next two: if nextNumber gives 900, n is 899, the
        // counter voucher is 900 with marker "899冲帐" and the settled voucher is 901 with "899追加".
        const qint64 n = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")) - 1;
        const QString today_ = dateText(today);
        const QString& material = l.code;
        StockBook stock(session_);
        const CostingMethod method = session_.CostingMode;
        MaterialLine stored = l;
        // After this block `stored` holds the figures as posted, which the counter line negates.
        if (!linePosted) {
            // The counter line and the settled line are written posted; a line not yet posted is
            // posted with them, as its posting would, so its counter never takes out what never
            // came in and nothing of the settlement is left waiting to be changed or posted alone.
            stored.qty = stock.postedQty(ledger::Receipts, lineId, stored.qty);
            // When posting moved a different amount than stored, SJJE is rewritten so the line and
            // the stock agree.
            if (const double moved = PostingBook::receiptIntoStock(stock, stored, method, today_); moved != stored.amount) {
                db.exec(QStringLiteral("UPDATE RKD SET SJJE = ? WHERE ID = ?"), {moved, lineId});
                stored.amount = moved;
            }
            db.exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("ID = ?")), {ledger::Yes, lineId});
        }
        // The settled line is written first, posted and flagged ZJBZ, with the entered figures
        // rounded and the entered supplier, invoice, cheque and remark.
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {n + 2, QString::number(n) + QStringLiteral("追加"), in.supplierCode, today_, in.invoiceNo, in.chequeNo,
                 ledger::storedKind(ledger::Kind::ProvisionalReceipt), material, session_.roundMoney(price),
                 session_.roundQty(qty), session_.roundMoney(amount), session_.roundMoney(paid), in.remark, ledger::Yes,
                 ledger::Yes});
        const double oldQty = stored.qty; // as stored: the counter line takes back exactly what came in
        const double oldAmount = session_.roundMoney(stored.amount);
        const double newQty = session_.roundQty(qty);
        const double newAmount = session_.roundMoney(amount);

        // Stock moves once, by the difference of the counter line and the settled line, each
        // keeping its amount; when that empties the stock the value left goes to a count row.
        if (const double there = stock.level(material).qty; session_.roundQty(there + newQty - oldQty) < 0) {
            const QString& pattern = session_.QtyFormat;
            return CorrectionOutcome::refused(settlementShortMessage(
                material, l.name.trimmed(), formatTo(there, pattern), formatTo(session_.roundQty(oldQty - newQty), pattern),
                formatTo(session_.roundQty(oldQty - newQty - there), pattern)));
        }
        // Both lines copy the stored line, so they keep its material code and pricing and differ
        // only in quantity and amount.
        MaterialLine counterLine = stored, settledLine = stored;
        counterLine.qty = -oldQty;
        counterLine.amount = -oldAmount;
        settledLine.qty = newQty;
        settledLine.amount = newAmount;
        // Moves stock once by the difference between the counter line and the settled line.
        stock.settle(counterLine, settledLine, method, today_);
        stock.flush();
        // The counter line repeats the price and certificate as stored, an empty one included.
        db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                               "CZZM, JZBZ, ZJBZ, CZBZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {n + 1, QString::number(n) + QStringLiteral("冲帐"), h.supplier, today_, h.invoiceNo, h.chequeNo, h.kind, material,
                 h.price, -oldQty, -oldAmount, -session_.roundMoney(l.paid),
                 h.certificate, ledger::Yes, ledger::Yes, ledger::Yes});
        // The original line becomes settled and reversed, so neither a settlement nor a reversal
        // finds it again.
        db.exec(QStringLiteral("UPDATE RKD SET ZJBZ = ?, CZBZ = ? WHERE ID = ?"), {ledger::Yes, ledger::Yes, lineId});
        tx.commit();
        // Hands back the counter voucher's number, n + 1; the settled voucher is n + 2.
        return CorrectionOutcome::success({}, {n + 1});
    });
}

// --- issues ---------------------------------------------------------------------------------

CorrectableVoucherList CorrectionBook::postedIssuesBetween(const QString& issueKind, const QDate& from, const QDate& to)
{
    // Unlike postedReceiptsBetween, the date range is checked inside guarded.
    return guarded<std::vector<CorrectableVoucher>>([&] {
        if (from > to)
            return CorrectableVoucherList::refused(rangeMessage());
        std::vector<CorrectableVoucher> out;
        for (const Row& r : session_.DbConnection.rows(
                 QStringLiteral("SELECT DISTINCT %1 FROM LLD L "
                                "INNER JOIN LLDW W ON L.LLDWBH = W.BH WHERE L.CZRQ BETWEEN ? AND ? AND %2 "
                                "AND L.ZL = ? AND %3 ORDER BY L.XTBH")
                     .arg(issueVoucherRow.columns(), ledger::posted(QStringLiteral("L")),
                          ledger::notDirectIssue(QStringLiteral("L"))),
                 {dateText(from), dateText(to), issueKind})) {
            CorrectableVoucher v = issueVoucherRow.read(r);
            // Voucher number, party name, date, site and building are trimmed; the code and system
            // number are kept as read.
            for (QString* text : {&v.voucherNumber, &v.partyName, &v.date, &v.site, &v.building})
                *text = text->trimmed();
            // issueVoucherRow reads no kind column, so the kind asked for is filled in.
            v.kind = issueKind;
            out.push_back(v);
        }
        return CorrectableVoucherList::success({}, out);
    });
}

// Lists only lines neither returned nor reversed.
CorrectableLineList CorrectionBook::reversibleIssueLines(qint64 systemNumber)
{
    const QString l = QStringLiteral("L");
    return correctableLines(session_.DbConnection, ledger::Issues, l,
                            ledger::notReturned(l) + QStringLiteral(" AND ") + ledger::notReversed(l), systemNumber,
                            [](RowShape<CorrectableLine>& s) {
                                // The unit shown is C.HSDW when the line's HSBZ is nonzero, else
                                // C.JZDW.
                                s.with(QStringLiteral("CASE WHEN L.HSBZ <> 0 THEN C.HSDW ELSE C.JZDW END"),
                                       [](CorrectableLine& line, const QVariant& v) { line.material.unit = v.toString(); });
                            });
}

CorrectionOutcome CorrectionBook::reverseIssueLine(qint64 lineId, const QDate& date, qint64 counterNumber)
{
    // closeRequired is true: an issue is reversed only once a close exists and the chosen date is
    // after it. Today must also be after the last close.
    return reversal(date, true, [&](Database& db) {
        if (!PeriodLock(db).isAfterLastClose(session_.clock.today()))
            return CorrectionOutcome::refused(systemDateMessage());
        const QString a = QStringLiteral("L");
        const auto rows = db.rows(
            QStringLiteral("SELECT %1 FROM LLD L LEFT JOIN CLJBXXB C ON C.CLBH = L.CLBH "
                           "WHERE L.ID = ? AND %2 AND %3 AND %4 AND %5")
                .arg(storedIssueLine().columns(), ledger::posted(a), ledger::notReversed(a), ledger::notReturned(a),
                     ledger::notDirectIssue(a)),
            {lineId});
        if (rows.empty())
            return CorrectionOutcome::refused(issueDoneMessage());
        const StoredIssueLine h = storedIssueLine().read(rows.front());
        const MaterialLine& l = h.line;
        // A counter line (negative figures) is never reversed itself.
        if (l.qty < 0 || l.amount < 0)
            return CorrectionOutcome::refused(issueDoneMessage());
        const QString& material = l.code;
        const QString marker = QString::number(h.systemNumber) + QStringLiteral("冲帐");
        const QString date_ = dateText(date);
        StockBook stock(session_);

        // The reversal gives back exactly what the line took, whatever the material's pricing.
        double qty = l.qty;
        // Under moving average these stay the line's stored quantity and amount; under first-in
        // first-out they are replaced by the sums of the takes.
        double value = l.amount;
        struct Group {
            double price, qty, value;
        };
        std::vector<Group> layers;
        // Groups are ordered with receipt layers first, by price, and opening-balance takes last.
        if (session_.fifo()) {
            // What the takes carried comes back exactly, one layer row per layer price.
            const auto takes = db.rows(
                QStringLiteral("SELECT %1 FROM XJXCSJB X "
                               "LEFT JOIN RKD R ON R.ID = X.RKID LEFT JOIN ZWCSH Z ON Z.ID = X.CSHID "
                               "WHERE X.CKID = ? AND X.CKSL > 0 GROUP BY COALESCE(R.SJDJ, Z.KCDJ), "
                               "CASE WHEN X.RKID IS NULL THEN 1 ELSE 0 END "
                               "ORDER BY CASE WHEN X.RKID IS NULL THEN 1 ELSE 0 END, COALESCE(R.SJDJ, Z.KCDJ)")
                    .arg(issueTakeGroup.columns()),
                {lineId});
            // A first-in first-out issue without positive takes has nothing recorded to give back,
            // so it is refused.
            if (takes.empty())
                return CorrectionOutcome::refused(noLayersMessage());
            // Example: takes of 3 at 10 and 2 at 12 give layers 30 and 24, and qty 5 with value
            // 54.
            qty = value = 0;
            for (const IssueTakeGroup& t : issueTakeGroup.readAll(takes)) {
                layers.push_back({t.price, t.qty, t.value});
                qty += t.qty;
                value += t.value;
            }
        }

        // The same reuse rule as for receipts, applied to LLD.
        const qint64 counter = counterVoucher(QStringLiteral("LLD"), counterNumber, marker);
        // Marks the issue line reversed before stock moves, so the selection above refuses it
        // again.
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, lineId});
        // Positive figures bring the quantity back into stock; `back` is the value that came back
        // and becomes the counter line's amount.
        const double back = stock.move(material, qty, value);
        stock.flush();
        // The counter line keeps what came back. Under moving average it repeats the line's price
        // as stored, an empty one included, but a planned-price material's is the amount that came
        // back over the quantity; under first-in first-out it has none.
        const double counterQty = session_.roundQty(qty);
        // Example: a planned-price material with 120 back over quantity 8 gets price 15; a zero
        // quantity leaves the price NULL.
        QVariant price;
        if (!session_.fifo())
            price = !l.plannedPricing ? h.price
                    : counterQty != 0 ? QVariant(session_.roundMoney(back / counterQty))
                                      : QVariant();
        // The new line's ID links the mirrored takes below to the counter line.
        const qint64 counterLine = db.insert(
            QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, SJSL, SJJE, SJDJ, CLBH, CZRQ, JZBZ, ZL, LLDWBH, CZBZ) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {counter, marker, -counterQty, -back, price, material, date_, ledger::Yes, h.kind, h.unit, ledger::Yes});
        if (session_.fifo()) {
            // A requisition gives back as a requisition give-back; every other issue kind gives
            // back as a transfer give-back.
            const QString kind = ledger::kindText(h.kind.toString() == ledger::storedKind(ledger::Kind::Requisition)
                                                      ? ledger::Kind::RequisitionGiveBack
                                                      : ledger::Kind::TransferGiveBack);
            // One posted RKD row per layer group, with no XTBH, holding what came back at that
            // layer price.
            for (const Group& g : layers)
                db.exec(QStringLiteral("INSERT INTO RKD (CLBH, SJDJ, SJSL, SJJE, ZL, JZBZ) VALUES (?, ?, ?, ?, ?, ?)"),
                        {material, session_.roundMoney(g.price), session_.roundQty(g.qty), session_.roundMoney(g.value), kind,
                         ledger::Yes});
            // Mirrors each positive take of the original line under the counter line, with CKSL
            // and CKJE negated and SYSL raised by the quantity taken.
            db.exec(QStringLiteral("INSERT INTO XJXCSJB (CKSL, SYSL, CLBH, CKID, CSHID, RKID, CKJE) "
                                   "SELECT -CKSL, SYSL + CKSL, CLBH, ?, CSHID, RKID, -CKJE FROM XJXCSJB "
                                   "WHERE CKID = ? AND CKSL > 0"),
                    {counterLine, lineId});
        }
        // Hands back the counter voucher number for reuse by later reversals of the same voucher.
        return CorrectionOutcome::success({}, {counter});
    });
}

} // namespace morvane
