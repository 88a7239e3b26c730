/*
 * Keeps direct in-out vouchers. A voucher is a set of pairs: a receipt line in RKD points to its
 * own issue line in LLD through CKID (the issue line's ID) and CKBH (the issue system number).
 * checkInto is shared by check, saveNew and saveModified, and turns the grid into rounded Figures.
 * Writes run in an immediate Transaction; reads that span several statements use a deferred one. A
 * pair must be saved, then posted, before it can be reversed. Once posted, it can no longer be
 * changed or deleted. Lists, search choices, the loaded voucher and the two printed slips are read
 * from the same joined tables through RowShape readers.
 */
#include "directinout/DirectInOutBook.h"

#include "common/OperatorRights.h"
#include "common/Passwords.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/CodeAndName.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/StockBook.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>
#include <map>

namespace morvane {

// Refusal text for a grid row, counted from 1, whose material has no conversion factor or a factor
// of 0 while a conversion unit is set; checkInto appends it to the other messages.
QString DirectInOutBook::factorMessage(int row)
{
    return QStringLiteral("第%1行材料没有可用的换算系数，不能按换算单位保存！").arg(row);
}

// Used by saveModified when a grid line carries a receipt ID that is not one of the voucher's
// stored pairs, or that repeats on another row.
QString DirectInOutBook::foreignLineMessage(int row)
{
    return QStringLiteral("第%1行不是该单据的记录，请重新打开单据！").arg(row);
}

// The figures of one grid line that passed every check, already rounded. row minus 1 indexes back
// into voucher.lines. The issue side is in the grid's unit and the receipt side is in the unit of
// account.
struct DirectInOutBook::Figures {
    int row = 0; // grid row, from 1
    double issuePrice = 0, issueQty = 0, issueAmount = 0;
    double receiptPrice = 0, receiptQty = 0, receiptAmount = 0, paid = 0;
};

namespace {

// Read once, during static initialisation. This ZL value is written on every direct receipt line,
// and it filters both the receipt numbers and the supplier choices.
const QString kReceiptKind = DirectInOutBook::receiptKind();
// The aliases every statement gives the two sides of a pair.
const QString kReceipt = QStringLiteral("R");
const QString kIssue = QStringLiteral("L");

// The parentheses let the OR be joined to other conditions with AND without any change of
// precedence.
QString either(const QString& a, const QString& b) { return QStringLiteral("(%1 OR %2)").arg(a, b); }

// The table, number column and date column handed to proposeVoucherNumber for receipt numbers;
// issueRule names the same columns in LLD.
VoucherNumberRule receiptRule() { return {QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }
VoucherNumberRule issueRule() { return {QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }

// The lines a save writes: a new voucher's grid keeps an entry line at the bottom, left out while
// its material code is empty. The check reads exactly these lines.
std::size_t linesToWrite(const DirectVoucherInput& voucher, bool newVoucher)
{
    // For example, a new voucher of 3 lines whose last code is empty writes 2 lines. A changed
    // voucher keeps all 3, so an empty code there is refused as incomplete by checkInto.
    std::size_t n = voucher.lines.size();
    if (newVoucher && n > 0 && voucher.lines.back().materialCode.isEmpty())
        --n;
    return n;
}

// The header every list of vouchers and a stored voucher read: both sides' numbers, parties,
// documents and place, the receipt line under R, its issue line under L, the supplier under G and
// the unit under W.
template <class T>
RowShape<T>& directHeader(RowShape<T>& s)
{
    // In this order the posting list groups by it, a voucher whose lines disagree keeping its first group.
    return s.text(QStringLiteral("R.CZRQ"), &T::date)
        .text(QStringLiteral("R.YSDJH"), &T::receiptNumber).text(QStringLiteral("G.MC"), &T::supplierName)
        .text(QStringLiteral("L.YSDJH"), &T::issueNumber).text(QStringLiteral("W.MC"), &T::unitName)
        .text(QStringLiteral("R.FPBH"), &T::invoiceNo).text(QStringLiteral("R.ZPH"), &T::chequeNo)
        .text(QStringLiteral("L.SGBW"), &T::site).text(QStringLiteral("L.DH"), &T::building)
        .text(QStringLiteral("R.GYSBH"), &T::supplierCode).text(QStringLiteral("L.LLDWBH"), &T::unitCode);
}

// A row of the voucher lists.
const RowShape<DirectListLine>& directListRow()
{
    // Built once, on the first call. The system number and the receipt's posted flag come before
    // the header columns.
    static const RowShape<DirectListLine> shape =
        directHeader(RowShape<DirectListLine>()
                         .integer(QStringLiteral("R.XTBH"), &DirectListLine::systemNumber)
                         .flag(ledger::flagOf(ledger::posted(kReceipt)), &DirectListLine::posted));
    return shape;
}

QString listColumns()
{
    // DISTINCT folds the pair rows of one voucher into one list row when every listed column
    // agrees. The inner joins drop pairs whose supplier, issue line or unit is not found.
    return QStringLiteral("SELECT DISTINCT %1 FROM RKD R INNER JOIN GYS G ON G.BH = R.GYSBH INNER JOIN LLD L ON R.CKID = L.ID "
                          "INNER JOIN LLDW W ON L.LLDWBH = W.BH ")
        .arg(directListRow().columns());
}

std::vector<DirectListLine> listLines(const std::vector<Row>& rows) { return directListRow().readAll(rows); }

// A voucher of the posting and reversal lists: its header, grouped over its pairs.
const RowShape<DirectPostingLine>& postingRow()
{
    // Both system numbers come first, then the header; postingLines keys on the two of them.
    static const RowShape<DirectPostingLine> shape =
        directHeader(RowShape<DirectPostingLine>()
                         .integer(QStringLiteral("R.XTBH"), &DirectPostingLine::receiptSystemNumber)
                         .integer(QStringLiteral("L.XTBH"), &DirectPostingLine::issueSystemNumber));
    return shape;
}

QString postingColumns()
{
    return QStringLiteral("SELECT %1 FROM RKD R INNER JOIN LLD L ON R.CKID = L.ID INNER JOIN LLDW W ON W.BH = L.LLDWBH "
                          "INNER JOIN GYS G ON G.BH = R.GYSBH ")
        .arg(postingRow().columns());
}

QString postingGroup()
{
    // Grouping by every listed column gives one row per distinct combination. Ordering by both
    // system numbers makes the rows of one voucher follow each other.
    return QStringLiteral(" GROUP BY %1 ORDER BY R.XTBH, L.XTBH").arg(postingRow().columns());
}

std::vector<DirectPostingLine> postingLines(const std::vector<Row>& rows)
{
    std::vector<DirectPostingLine> out;
    // One row per voucher: a voucher whose lines disagree on a header field is listed once.
    QSet<QPair<qint64, qint64>> seen;
    // Keeps the first row read for each pair of receipt and issue system numbers. For example,
    // rows (5,9,site A) and (5,9,site B) list voucher 5 once, with site A.
    for (const DirectPostingLine& line : postingRow().readAll(rows)) {
        const QPair<qint64, qint64> key{line.receiptSystemNumber, line.issueSystemNumber};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(line);
    }
    return out;
}

// A line pair: the receipt line under R with its material, and its issue line under L.
const RowShape<DirectPair>& pairRow()
{
    // Built once: the issue ID, the receipt ID and the planned-price flag, then the material
    // columns of the receipt line under alias R.
    static const RowShape<DirectPair> shape = [] {
        RowShape<DirectPair> s;
        s.integer(QStringLiteral("L.ID"), &DirectPair::issueId)
            .integer(QStringLiteral("R.ID"), &DirectPair::receiptId)
            .flag(QStringLiteral("C.JHDJ IS NOT NULL"), &DirectPair::hasPlannedPrice);
        materialLineBlock(s, &DirectPair::material, ledger::Receipts, kReceipt);
        return s;
    }();
    return shape;
}

// The line pairs meeting a condition on R (receipt) and L (issue), in the order stored.
std::vector<DirectPair> pairLines(Database& db, const QString& condition, const QVariantList& values)
{
    // R.ID order gives the pairs in the order they were stored, which is the grid order that load
    // and the reversal list show.
    return pairRow().readAll(db,
                             QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                                            "INNER JOIN LLD L ON L.ID = R.CKID WHERE %2 ORDER BY R.ID")
                                 .arg(pairRow().columns(), condition),
                             values);
}

// A stored pair as a change of its voucher reads it: either side posted or reversed locks it.
struct StoredPair {
    // issueId and issueXtbh are read from the receipt's own CKID and CKBH. saveModified reads them
    // through a LEFT JOIN, so a receipt line whose issue line is gone still appears.
    qint64 receiptId = 0, issueId = 0, issueXtbh = 0;
    bool locked = false;
    QDate date;
};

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

// A pair as posting reads it; its figures go into a take as they are stored.
struct PostingPair {
    // code, qty and amount stay QVariants so they go into the take row as stored, a null included;
    // issueQty is the issue line's quantity, read as a number.
    qint64 receiptId = 0, issueId = 0, issueXtbh = 0;
    QVariant code, qty, amount;
    double issueQty = 0;
    bool posted = false;
};

const RowShape<PostingPair>& postingPair()
{
    // post reads these through a join that also requires L.XTBH = R.CKBH and L.CLBH = R.CLBH, so
    // only pairs whose two sides agree are posted.
    static const RowShape<PostingPair> shape = RowShape<PostingPair>()
        .integer(QStringLiteral("R.ID"), &PostingPair::receiptId)
        .integer(QStringLiteral("L.ID"), &PostingPair::issueId).value(QStringLiteral("R.CLBH"), &PostingPair::code)
        .value(QStringLiteral("R.SJSL"), &PostingPair::qty).value(QStringLiteral("R.SJJE"), &PostingPair::amount)
        .flag(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue))), &PostingPair::posted)
        .integer(QStringLiteral("R.CKBH"), &PostingPair::issueXtbh).real(QStringLiteral("L.SJSL"), &PostingPair::issueQty);
    return shape;
}

// One pair looked up by its two IDs, with both system numbers, both dates and its flags.
struct FoundPair {
    // issueXtbhAsStored is R.CKBH as stored; reversePair compares counter receipt lines with it.
    qint64 receiptXtbh = 0, issueXtbh = 0;
    QDate receiptDate, issueDate;
    bool posted = false;                          // either side
    bool receiptPosted = false, issuePosted = false;
    bool reversed = false;                        // either side
    QVariant issueXtbhAsStored;                   // R.CKBH
};

const RowShape<FoundPair>& foundPair()
{
    static const RowShape<FoundPair> shape = RowShape<FoundPair>()
        .integer(QStringLiteral("R.XTBH"), &FoundPair::receiptXtbh)
        .integer(QStringLiteral("L.XTBH"), &FoundPair::issueXtbh)
        .date(QStringLiteral("R.CZRQ"), &FoundPair::receiptDate).date(QStringLiteral("L.CZRQ"), &FoundPair::issueDate)
        .flag(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue))), &FoundPair::posted)
        .flag(ledger::flagOf(ledger::posted(kReceipt)), &FoundPair::receiptPosted)
        .flag(ledger::flagOf(ledger::posted(kIssue)), &FoundPair::issuePosted)
        .flag(ledger::flagOf(either(ledger::reversed(kReceipt), ledger::reversed(kIssue))), &FoundPair::reversed)
        .value(QStringLiteral("R.CKBH"), &FoundPair::issueXtbhAsStored);
    return shape;
}

// Found only when the issue ID is the receipt's own CKID. Otherwise it returns nullopt, which
// deletePair and reversePair report as no data. If several rows come back, the first is used.
std::optional<FoundPair> findPair(Database& db, qint64 receiptId, qint64 issueId)
{
    const std::vector<FoundPair> found = foundPair().readAll(
        db,
        QStringLiteral("SELECT %1 FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.ID = ? AND L.ID = ?")
            .arg(foundPair().columns()),
        {receiptId, issueId});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// The reversed lines of one voucher side, grouped by material and voucher number.
struct ReversedGroup {
    // One group of reversed lines of one side: its system number, material code and voucher
    // number, as repairReversedFlags reads them.
    QVariant xtbh, code;
    QString number;
};

// A stored voucher's row: a pair's receipt line with its material, and the voucher's header.
struct DirectVoucherRow {
    // One row of load: the pair's receipt line and a full copy of the header; load keeps only the
    // first row's header.
    DirectLine line;
    DirectVoucher head;
};

const RowShape<DirectVoucherRow>& directVoucherRow()
{
    // The head shape reads the receipt's posted flag and then the header. The row shape reads
    // R.ID, then the material block, then the head block, each block read from its first column
    // on.
    static const RowShape<DirectVoucher> head =
        directHeader(RowShape<DirectVoucher>().flag(ledger::flagOf(ledger::posted(kReceipt)), &DirectVoucher::posted));
    static const RowShape<DirectVoucherRow> shape = [] {
        using V = DirectVoucherRow;
        RowShape<V> s;
        s.with(QStringLiteral("R.ID"), [](V& r, const QVariant& v) { r.line.receiptId = v.toLongLong(); })
            .block(materialLineColumns(ledger::Receipts, kReceipt), MaterialLineColumnCount,
                   [](V& r, const Row& row, int first) { r.line.material = readMaterialLine(row, first); })
            .block(head.columns(), head.width(), [](V& r, const Row& row, int first) { r.head = head.read(row, first); });
        return s;
    }();
    return shape;
}

QString caption(const Session& s, int line, const QString& fallback)
{
    const QStringList& c = s.VoucherCaptions;
    const QString text = line - 1 < c.size() ? c.at(line - 1) : QString();
    return text.isEmpty() ? fallback : text;
}

// For example, formula("ZG", "X： ") gives ZG= 'X： '. The value is put between single quotes as it
// stands.
QString formula(const QString& name, const QString& value) { return name + QStringLiteral("= '") + value + u'\''; }
QString signature(const QString& caption) { return caption + QStringLiteral("： "); }

} // namespace

Outcome<DirectNumbers> DirectInOutBook::proposeNumbers()
{
    // A deferred transaction, so the three reads see one state. Nothing is written here. saveNew
    // draws the system numbers again, and proposes again any voucher number still left as
    // proposed.
    return guarded<DirectNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        DirectNumbers n;
        const QDate today = session_.clock.today();
        n.systemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        n.receiptNumber = proposeVoucherNumber(db, receiptRule(), today);
        n.issueNumber = proposeVoucherNumber(db, issueRule(), today);
        tx.commit();
        return Outcome<DirectNumbers>::success({}, n);
    });
}

Outcome<qint64> DirectInOutBook::nextSystemNumber()
{
    // A single read, outside any transaction; the number can be taken by a save before it is used.
    return guarded<qint64>(
        [&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("RKD"), QStringLiteral("XTBH"))); });
}

Outcome<bool> DirectInOutBook::hasReceipts()
{
    return guarded<bool>([&] {
        // scalar gives a null value when RKD has no row at all.
        const bool any = !session_.DbConnection.scalar(QStringLiteral("SELECT 1 FROM RKD LIMIT 1")).isNull();
        return Outcome<bool>::success({}, any);
    });
}

Outcome<DirectEntryLists> DirectInOutBook::entryLists()
{
    return guarded<DirectEntryLists>([&] {
        Database& db = session_.DbConnection;
        DirectEntryLists out;
        // Skips nulls, trims the text and keeps only the first copy, in the order read. For
        // example, "A " and "A" give one "A".
        auto fill = [&](QStringList& list, const QString& sql) {
            QSet<QString> seen;
            for (const QVariant& v : columnValues(db, sql)) {
                if (v.isNull())
                    continue;
                const QString text = v.toString().trimmed();
                if (!seen.contains(text)) {
                    seen.insert(text);
                    list << text;
                }
            }
        };
        // The numbers come from those kept in step with the lines, not from every line of the kind.
        out.receiptNumbers =
            distinctTexts(db, QStringLiteral("SELECT YSDJH FROM RKDHM WHERE ZL = ? AND YSDJH IS NOT NULL ORDER BY YSDJH"), {kReceiptKind});
        out.issueNumbers =
            distinctTexts(db, QStringLiteral("SELECT YSDJH FROM LLDHM WHERE ZL = ? AND YSDJH IS NOT NULL ORDER BY YSDJH"), {issueKind()});
        // Each part and building found from the one below it through the column's index.
        const QString distinct = QStringLiteral("WITH RECURSIVE V(X) AS (SELECT min(%1) FROM LLD UNION ALL "
                                                "SELECT (SELECT min(%1) FROM LLD WHERE %1 > X) FROM V "
                                                "WHERE X IS NOT NULL) SELECT X FROM V WHERE X IS NOT NULL");
        fill(out.sites, distinct.arg(QStringLiteral("SGBW")));
        fill(out.buildings, distinct.arg(QStringLiteral("DH")));
        return Outcome<DirectEntryLists>::success({}, out);
    });
}

// Collects every message rather than stopping at the first, so one refusal shows every problem.
// When out is given, Figures are appended only for lines that passed every check. Callers treat a
// non-empty result as a refusal and must run this inside their transaction.
QString DirectInOutBook::checkInto(const DirectVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out)
{
    Database& db = session_.DbConnection;
    const DirectHeaderInput& h = voucher.header;
    QString result;
    // A date that does not read is refused like one on or before the last close.
    const QDate date = parseDate(h.dateText);
    // Checked against the last close before the header's other checks; an unreadable date gets the
    // same message.
    if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
        result += dateMessage();
    if (h.supplierCode.isEmpty())
        result += supplierMessage();
    if (h.unitCode.isEmpty())
        result += unitMessage();

    const std::size_t count = linesToWrite(voucher, newVoucher);
    for (std::size_t i = 0; i < count; ++i) {
        const DirectLineInput& line = voucher.lines[i];
        // Grid rows are counted from 1 in every message and in Figures::row.
        const int row = int(i) + 1;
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
        // Every unreadable figure of the line adds its own message before the line is skipped.
        for (const TypedNumber* n : {&price, &qty, &amount, &paid, &plannedPrice, &plannedAmount})
            if (!n->ok) {
                result += n->message;
                readable = false;
            }
        if (!readable)
            continue;
        // A line with no code or with a price, quantity or amount of 0 is incomplete; the amount
        // paid may be 0.
        if (line.materialCode.isEmpty() || price.value == 0 || qty.value == 0 || amount.value == 0) {
            result += incompleteMessage(row);
            continue;
        }
        // Without a conversion unit the factor is 1. With one, a null or 0 HSXS refuses the line
        // rather than dividing by 0.
        double factor = 1;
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
            f.issuePrice = session_.roundMoney(planned ? plannedPrice.value : price.value);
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
        // Runs only the check, with no Figures. The deferred transaction makes its reads of the
        // period lock and the factors see one state.
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, newVoucher, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

qint64 DirectInOutBook::insertIssueLine(const DirectHeaderInput& h, const QString& date, const DirectLineInput& line,
                                        const Figures& f, qint64 issueXtbh, const QString& issueNumber)
{
    // Returns the new LLD row's ID. ZJZC is written as ledger::Yes on every issue line this class
    // writes.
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
    // The issue line is written first because the receipt line stores its ID in CKID and its
    // system number in CKBH.
    const qint64 issueId = insertIssueLine(h, date, line, f, issueXtbh, issueNumber);
    db.insert(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                             "CZZM, CKBH, CKID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {receiptXtbh, receiptNumber, h.supplierCode, date, h.invoiceNo, h.chequeNo, kReceiptKind,
               line.materialCode, f.receiptPrice, f.receiptQty, f.receiptAmount, f.paid, line.certificate, issueXtbh,
               issueId});
}

DirectOutcome DirectInOutBook::saveNew(const DirectVoucherInput& voucher)
{
    // The right is checked before any transaction starts; reachedThrough_ is passed to the check.
    if (const std::optional<QString> no = refusalForRight(session_, Right::ZJZC, reachedThrough_))
        return DirectOutcome::refused(*no);
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the check, the numbers and the rows see no other writer in between.
        Transaction tx(db);
        std::vector<Figures> figures;
        if (const QString message = checkInto(voucher, true, &figures); !message.isEmpty())
            return DirectOutcome::refused(message);
        DirectSaved saved;
        // When every line is blank after the entry line is dropped, the save succeeds with no
        // pairs and no numbers drawn.
        if (figures.empty())
            return DirectOutcome::success({}, saved); // nothing to store
        const DirectHeaderInput& h = voucher.header;
        const QDate today = session_.clock.today();
        // Drawn once per save, so every pair of the voucher shares the same two system numbers and
        // the same two voucher numbers.
        saved.issueSystemNumber = nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"));
        saved.receiptSystemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        // A box still holding the number 增加 proposed takes the number now, inside the save.
        auto number = [&](const QString& typed, const QString& proposed, const VoucherNumberRule& rule) {
            // A number still equal to its proposal is proposed again inside this transaction. A
            // typed number is kept as typed, and an empty proposal always keeps the typed text.
            return !proposed.isEmpty() && typed == proposed ? proposeVoucherNumber(db, rule, today) : typed;
        };
        saved.receiptNumber = number(h.receiptNumber, h.proposedReceiptNumber, receiptRule());
        saved.issueNumber = number(h.issueNumber, h.proposedIssueNumber, issueRule());
        // The date was already checked by checkInto; it is re-read and written in the stored text
        // form.
        const QString date = dateText(parseDate(h.dateText));
        for (const Figures& f : figures) {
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
        // Reads the voucher's stored pairs, limited by ledger::directPairReceipt to receipt lines
        // of pairs, in ID order.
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
            // A single posted or reversed side, or a stored date on or before the last close,
            // refuses the whole save.
            if (p.locked)
                return DirectOutcome::refused(postedMessage());
            if (!p.date.isValid() || !lock.isAfterLastClose(p.date))
                return DirectOutcome::refused(dateMessage());
            issueOf.insert(p.receiptId, p.issueId);
        }
        std::vector<Figures> figures;
        if (const QString message = checkInto(voucher, false, &figures); !message.isEmpty())
            return DirectOutcome::refused(message);
        // Unlike saveNew, a changed voucher left with no writable lines is refused, as incomplete
        // at row 1, instead of being emptied.
        if (figures.empty())
            return DirectOutcome::refused(incompleteMessage(1));
        QSet<qint64> kept;
        // Lines with receipt ID 0 are new. Every other ID must be a stored pair of this voucher
        // and appear once; for example, two rows carrying ID 7 refuse the second.
        for (const Figures& f : figures) {
            const qint64 id = voucher.lines[size_t(f.row - 1)].receiptId;
            if (id == 0)
                continue;
            if (!issueOf.contains(id) || kept.contains(id))
                return DirectOutcome::refused(foreignLineMessage(f.row));
            kept.insert(id);
        }

        DirectSaved saved;
        saved.receiptSystemNumber = receiptXtbh;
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
            // A new grid line becomes a new pair. A kept one gets a fresh issue line, and its
            // receipt is re-pointed to that line through CKID.
            if (line.receiptId == 0) {
                writePair(h, date, line, f, receiptXtbh, saved.issueSystemNumber, saved.receiptNumber, saved.issueNumber);
            } else {
                const qint64 issueId = insertIssueLine(h, date, line, f, saved.issueSystemNumber, saved.issueNumber);
                // ID and XTBH together keep the update on this voucher's own receipt line.
                db.exec(QStringLiteral("UPDATE RKD SET CZRQ = ?, CKID = ?, YSDJH = ?, GYSBH = ?, FPBH = ?, ZPH = ?, "
                                       "CLBH = ?, SJDJ = ?, SJSL = ?, SJJE = ?, YFJE = ?, CZZM = ? WHERE ID = ? AND XTBH = ?"),
                        {date, issueId, saved.receiptNumber, h.supplierCode, h.invoiceNo, h.chequeNo, line.materialCode,
                         f.receiptPrice, f.receiptQty, f.receiptAmount, f.paid, line.certificate, line.receiptId,
                         receiptXtbh});
            }
            ++saved.pairsWritten;
        }
        tx.commit();
        return DirectOutcome::success({}, saved);
    });
}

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
        // One posted side in any pair refuses the whole voucher, and nothing is written.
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
        // Posts the voucher's direct issue lines by their system number, then its pair receipts,
        // both flagged ledger::Yes in the same transaction.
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
        // Only pairs with neither side posted; postingLines lists each voucher once.
        const auto rows = session_.DbConnection.rows(
            postingColumns() + QStringLiteral("WHERE %1 AND %2").arg(ledger::unposted(kReceipt), ledger::unposted(kIssue)) +
            postingGroup());
        return Outcome<std::vector<DirectPostingLine>>::success({}, postingLines(rows));
    });
}

Outcome<std::vector<DirectPair>> DirectInOutBook::pairs(qint64 receiptXtbh)
{
    return guarded<std::vector<DirectPair>>([&] {
        return Outcome<std::vector<DirectPair>>::success(
            {}, pairLines(session_.DbConnection, QStringLiteral("R.XTBH = ?"), {receiptXtbh}));
    });
}

// After a pair is deleted, each reversed group with a positive quantity on either side keeps CZBZ
// only while some line of the same table and material still carries one of the two counter
// markers. Otherwise the flag of every line with that system number and material is cleared.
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
            // For example, group system number 15 with number A1 looks for YSDJH equal to 15 with
            // the fixed suffix, or A1 followed by reversalMarker().
            const QString byNumber = g.xtbh.toString() + QStringLiteral("冲帐");
            const QString byVoucher = g.number + reversalMarker();
            // The count runs over the whole table for that material, not only over this voucher.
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
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const std::optional<FoundPair> found = findPair(db, receiptId, issueId);
        if (!found)
            return DirectOutcome::refused(noDataMessage());
        // A posted side refuses the delete, and both dates must lie after the last close.
        if (found->posted)
            return DirectOutcome::refused(postedMessage());
        PeriodLock lock(db);
        for (const QDate& d : {found->receiptDate, found->issueDate}) {
            if (!d.isValid() || !lock.isAfterLastClose(d))
                return DirectOutcome::refused(dateMessage());
        }
        // Both lines are deleted and the flags repaired in one transaction, so a failure leaves
        // the pair and its flags as they were.
        db.exec(QStringLiteral("DELETE FROM RKD WHERE ID = ?"), {receiptId});
        db.exec(QStringLiteral("DELETE FROM LLD WHERE ID = ?"), {issueId});
        repairReversedFlags(found->receiptXtbh, found->issueXtbh);
        tx.commit();
        DirectSaved saved;
        saved.receiptSystemNumber = found->receiptXtbh;
        saved.issueSystemNumber = found->issueXtbh;
        saved.pairsWritten = 1;
        return DirectOutcome::success({}, saved);
    });
}

Outcome<std::vector<DirectPostingLine>> DirectInOutBook::posted(std::optional<std::pair<QDate, QDate>> period)
{
    return guarded<std::vector<DirectPostingLine>>([&] {
        // Direct issue lines with a posted receipt. The optional range includes both ends and
        // applies to the receipt date.
        QString sql = postingColumns() +
                      QStringLiteral("WHERE %1 AND %2").arg(ledger::directIssue(kIssue), ledger::posted(kReceipt));
        QVariantList values;
        if (period) {
            sql += QStringLiteral(" AND R.CZRQ BETWEEN ? AND ?");
            values << dateText(period->first) << dateText(period->second);
        }
        const auto rows = session_.DbConnection.rows(sql + postingGroup(), values);
        return Outcome<std::vector<DirectPostingLine>>::success({}, postingLines(rows));
    });
}

Outcome<std::vector<DirectPair>> DirectInOutBook::reversiblePairs(qint64 receiptXtbh, qint64 issueXtbh)
{
    return guarded<std::vector<DirectPair>>([&] {
        // Both system numbers must match, and only receipts not yet reversed are offered.
        return Outcome<std::vector<DirectPair>>::success(
            {}, pairLines(session_.DbConnection,
                          QStringLiteral("L.XTBH = ? AND R.XTBH = ? AND ") + ledger::notReversed(kReceipt),
                          {issueXtbh, receiptXtbh}));
    });
}

ReversalOutcome DirectInOutBook::reversePair(qint64 receiptId, qint64 issueId, const QDate& date,
                                             std::optional<CounterNumbers> held)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CZCL))
        return ReversalOutcome::refused(*no);
    return guarded<CounterNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        // The reversal date is checked before the pair is looked up; it must lie after the last
        // close.
        if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
            return ReversalOutcome::refused(reversalDateMessage());
        const std::optional<FoundPair> found = findPair(db, receiptId, issueId);
        if (!found)
            return ReversalOutcome::refused(noDataMessage());
        // Both sides must be posted, and neither may be reversed already.
        if (!found->receiptPosted || !found->issuePosted)
            return ReversalOutcome::refused(notPostedMessage());
        if (found->reversed)
            return ReversalOutcome::refused(reversedMessage());

        // Numbers held from an earlier reversal stay only while nothing but this voucher's
        // counter lines carries them: a row that is not reversed, or not such a counter line.
        const QString receipts = QStringLiteral("RKD"), issues = QStringLiteral("LLD");
        // Counts rows under the held numbers that are not this voucher's counter lines. For
        // receipts these are rows not reversed, without the marker at the end, or with another
        // CKBH. For issues they are rows not reversed, not direct, or without the marker. When
        // both counts are 0, the numbers are reused, so repeated reversals of one voucher share
        // them.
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
        // Held numbers of 0 or less are never reused; fresh system numbers are drawn instead.
        if (held && held->receipt > 0 && held->issue > 0 && stillOurs(*held))
            numbers = *held;
        else
            numbers = {nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")),
                       nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"))};

        const QString day = dateText(date);
        // The original is flagged before it is copied, so the counter issue line copies CZBZ = Yes
        // as well.
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, issueId});
        // The copy negates quantity and amount, takes the new date and the new system number, and
        // appends the marker to the number; COALESCE gives a null number an empty base.
        const qint64 counterIssue = db.insert(
            QStringLiteral("INSERT INTO LLD (XTBH, YSDJH, LLDWBH, CZRQ, SGBW, DH, CLBH, SJDJ, SJSL, SJJE, THBZ, JZBZ, "
                           "CZBZ, ZL, HSBZ, BZBZ, ZJZC, BZ) SELECT ?, COALESCE(YSDJH, '') || ?, LLDWBH, ?, SGBW, DH, "
                           "CLBH, SJDJ, -SJSL, -SJJE, THBZ, JZBZ, CZBZ, ZL, HSBZ, BZBZ, ZJZC, BZ FROM LLD WHERE ID = ?"),
            {numbers.issue, reversalMarker(), day, issueId});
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
        tx.commit();
        return ReversalOutcome::success({}, numbers);
    });
}

Outcome<std::vector<DirectListLine>> DirectInOutBook::monthList(const QDate& today)
{
    return guarded<std::vector<DirectListLine>>([&] {
        // Reads the two characters after the year and its separator as the month, so vouchers of
        // that month in any year are listed.
        const auto rows = session_.DbConnection.rows(
            listColumns() +
                QStringLiteral("WHERE CAST(substr(R.CZRQ, 6, 2) AS INTEGER) = ? ORDER BY R.XTBH"),
            {today.month()});
        return Outcome<std::vector<DirectListLine>>::success({}, listLines(rows));
    });
}

Outcome<std::vector<DirectListLine>> DirectInOutBook::search(const DirectConditions& c)
{
    return guarded<std::vector<DirectListLine>>([&] {
        // An invalid date or an end before the start is refused before any read.
        if (!c.from.isValid() || !c.to.isValid() || c.to < c.from)
            return Outcome<std::vector<DirectListLine>>::refused(rangeMessage());
        // A condition whose box is empty holds for every voucher; a typed one matches without
        // regard to letter case. The pairs of the period are
        // read by their date and then sorted: ordering by "+R.XTBH" keeps the reading off the
        // system-number index, which would walk every receipt line.
        const auto rows = session_.DbConnection.rows(
            listColumns() +
                QStringLiteral("WHERE (COALESCE(?, '') = '' OR R.GYSBH = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR L.LLDWBH = ? COLLATE NOCASE) "
                               "AND (COALESCE(?, '') = '' OR R.CLBH = ? COLLATE NOCASE) AND R.CZRQ BETWEEN ? AND ? "
                               "ORDER BY +R.XTBH"),
            {c.supplierCode, c.supplierCode, c.unitCode, c.unitCode, c.materialCode, c.materialCode, dateText(c.from),
             dateText(c.to)});
        return Outcome<std::vector<DirectListLine>>::success({}, listLines(rows));
    });
}

Outcome<DirectChoices> DirectInOutBook::searchChoices()
{
    return guarded<DirectChoices>([&] {
        Database& db = session_.DbConnection;
        DirectChoices out;
        // The suppliers and units on record that have a voucher of the kind: one index look-up each.
        const RowShape<CodeAndName> supplier{{QStringLiteral("G.BH"), &CodeAndName::code}, {QStringLiteral("G.MC"), &CodeAndName::name}};
        for (const CodeAndName& g : supplier.readAll(db, QStringLiteral("SELECT %1 FROM GYS G WHERE EXISTS (SELECT 1 FROM RKD R "
                                                                        "WHERE R.GYSBH = G.BH AND R.ZL = ?) GROUP BY G.BH, G.MC ORDER BY G.BH")
                                                             .arg(supplier.columns()),
                                                         {kReceiptKind}))
            out.suppliers.emplace_back(g.name, g.code);
        const RowShape<CodeAndName> unit{{QStringLiteral("W.BH"), &CodeAndName::code}, {QStringLiteral("W.MC"), &CodeAndName::name}};
        for (const CodeAndName& u : unit.readAll(db, QStringLiteral("SELECT %1 FROM LLDW W WHERE EXISTS (SELECT 1 FROM LLD L "
                                                                    "WHERE L.LLDWBH = W.BH AND L.ZL = ?) GROUP BY W.BH, W.MC ORDER BY W.BH")
                                                         .arg(unit.columns()),
                                                     {issueKind()}))
            out.units.emplace_back(u.name, u.code);
        return Outcome<DirectChoices>::success({}, out);
    });
}

Outcome<DirectVoucher> DirectInOutBook::load(qint64 receiptXtbh)
{
    return guarded<DirectVoucher>([&] {
        // Material and issue line are inner joins. Supplier and unit are left joins, so a voucher
        // whose party is gone still loads, with empty names.
        const std::vector<DirectVoucherRow> rows = directVoucherRow().readAll(
            session_.DbConnection,
            QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "INNER JOIN LLD L ON L.ID = R.CKID LEFT JOIN GYS G ON G.BH = R.GYSBH "
                           "LEFT JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY R.ID")
                .arg(directVoucherRow().columns()),
            {receiptXtbh});
        if (rows.empty())
            return Outcome<DirectVoucher>::refused(noDataMessage());
        // The header comes from the first pair; the voucher counts as posted when any pair's
        // receipt is posted.
        DirectVoucher v = rows.front().head;
        v.systemNumber = receiptXtbh;
        for (const DirectVoucherRow& r : rows) {
            v.posted = v.posted || r.head.posted;
            v.lines.push_back(r.line);
        }
        return Outcome<DirectVoucher>::success({}, v);
    });
}

std::optional<QString> DirectInOutBook::conversionUnit(const QString& materialCode)
{
    const QVariant unit =
        session_.DbConnection.scalar(QStringLiteral("SELECT HSDW FROM CLJBXXB WHERE CLBH = ?"), {materialCode});
    // No material, or an empty or null HSDW, means the material has no conversion unit.
    if (unit.isNull() || unit.toString().isEmpty())
        return std::nullopt;
    return unit.toString();
}

namespace {

// The rows of one slip grouped by parent category: the groups in the order given, each group's
// lines in their own order; a group without printable lines still takes its page.
SlipRun paginate(const QStringList& groups, std::multimap<QString, PairSlipRow>& lines)
{
    // One size per group. Each line takes the page of the next entry, and entries whose second
    // flag is set after a group become blank rows on their page.
    SlipRun run;
    std::vector<int> sizes;
    for (const QString& g : groups)
        sizes.push_back(int(lines.count(g)));
    const auto pages = layOutSlipPages(sizes, 5, false);
    size_t next = 0;
    for (const QString& g : groups) {
        // A multimap keeps equal keys in insertion order, so each group's lines stay in the order
        // read.
        const auto [from, to] = lines.equal_range(g);
        for (auto it = from; it != to; ++it) {
            PairSlipRow row = it->second;
            row.page = pages[next++].first;
            run.rows.push_back(row);
        }
        while (next < pages.size() && pages[next].second) {
            PairSlipRow blank;
            blank.blank = true;
            blank.page = pages[next++].first;
            run.rows.push_back(blank);
        }
    }
    return run;
}

// A slip line filed under its material's parent category.
struct PairSlipLine {
    // Lines are filed under this code and later printed group by group, in the order groupCodes
    // returns.
    QString parent; // C.SJBH
    PairSlipRow row;
};

// The columns a slip's lines differ in; the rest are the material's catalogue row C, its parent
// P and the receipt line R.
struct PairSlipColumns {
    // Each member is an SQL expression put into the select list; "NULL" leaves that figure empty.
    QString code, number, party, date, certificate, price, qty, amount, paid;
};

RowShape<PairSlipLine> pairSlipShape(const PairSlipColumns& c)
{
    using L = PairSlipLine;
    // Text columns are read into strings. Figures stay QVariants, so a NULL amount paid stays null
    // on the slip.
    const auto text = [](QString PairSlipRow::*field) {
        return [field](L& l, const QVariant& v) { l.row.*field = v.toString(); };
    };
    const auto figure = [](QVariant PairSlipRow::*field) { return [field](L& l, const QVariant& v) { l.row.*field = v; }; };
    RowShape<L> s;
    s.text(QStringLiteral("C.SJBH"), &L::parent)
        .with(c.code, text(&PairSlipRow::code))
        .with(QStringLiteral("C.CLMC"), text(&PairSlipRow::name))
        .with(QStringLiteral("C.CLGG"), text(&PairSlipRow::spec))
        .with(QStringLiteral("C.JZDW"), text(&PairSlipRow::unit))
        .with(QStringLiteral("R.XTBH"), text(&PairSlipRow::systemNumber))
        .with(c.number, text(&PairSlipRow::voucherNumber))
        .with(c.party, text(&PairSlipRow::party))
        .with(c.date, text(&PairSlipRow::date))
        .with(c.certificate, text(&PairSlipRow::certificate))
        .with(c.price, figure(&PairSlipRow::price))
        .with(c.qty, figure(&PairSlipRow::qty))
        .with(c.amount, figure(&PairSlipRow::amount))
        .with(c.paid, figure(&PairSlipRow::paid))
        .with(QStringLiteral("P.CLMC"), text(&PairSlipRow::group));
    return s;
}

// A material valued at its planned price prints at that price, its amount worked out here and
// left unrounded.
const RowShape<PairSlipLine>& receiptSlipLine()
{
    // The amount comes from ledger::valueOf over quantity and amount, with no rounding here.
    static const RowShape<PairSlipLine> shape = pairSlipShape(
        {QStringLiteral("C.CLBH"), QStringLiteral("R.YSDJH"), QStringLiteral("G.MC"), QStringLiteral("R.CZRQ"),
         QStringLiteral("R.CZZM"), ledger::priceOf(QStringLiteral("R.SJDJ")), QStringLiteral("R.SJSL"),
         ledger::valueOf(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE")), QStringLiteral("R.YFJE")});
    return shape;
}

// Moving average: each paired issue line at its stored figures.
const RowShape<PairSlipLine>& averageIssueSlipLine()
{
    // The amount paid is NULL because an issue line carries none.
    static const RowShape<PairSlipLine> shape = pairSlipShape(
        {QStringLiteral("C.CLBH"), QStringLiteral("L.YSDJH"), QStringLiteral("W.MC"), QStringLiteral("L.CZRQ"),
         QStringLiteral("R.CZZM"), QStringLiteral("L.SJDJ"), QStringLiteral("L.SJSL"), QStringLiteral("L.SJJE"),
         QStringLiteral("NULL")});
    return shape;
}

// First-in first-out: a take of an issue line at the price of the layer it drew, `code` and
// `price` naming the layer's; the take's ID follows, to order the union by.
RowShape<PairSlipLine> takeSlipLine(const QString& code, const QString& price)
{
    // The amount is quantity times the layer price, worked out in SQL. X.ID is added as an unread
    // last column so the union can be ordered by its position.
    RowShape<PairSlipLine> s =
        pairSlipShape({code, QStringLiteral("L.YSDJH"), QStringLiteral("W.MC"), QStringLiteral("L.CZRQ"),
                       QStringLiteral("L.BZ"), price, QStringLiteral("X.CKSL"), QStringLiteral("X.CKSL * %1").arg(price),
                       QStringLiteral("NULL")});
    s.unread(QStringLiteral("X.ID"));
    return s;
}

const RowShape<PairSlipLine>& openingTakeSlipLine()
{
    static const RowShape<PairSlipLine> shape = takeSlipLine(QStringLiteral("Z.CLBH"), QStringLiteral("Z.KCDJ"));
    return shape;
}

const RowShape<PairSlipLine>& receiptTakeSlipLine()
{
    static const RowShape<PairSlipLine> shape = takeSlipLine(QStringLiteral("L.CLBH"), QStringLiteral("R.SJDJ"));
    return shape;
}

void addSlipLines(std::multimap<QString, PairSlipRow>& lines, const std::vector<PairSlipLine>& read, const QString& kind)
{
    // Each line is copied, marked with the slip's kind and filed under its parent code.
    for (PairSlipLine l : read) {
        l.row.kind = kind;
        lines.emplace(l.parent, l.row);
    }
}

QStringList groupCodes(Database& db, qint64 receiptXtbh)
{
    QStringList out;
    // The distinct parent codes of the voucher's materials, sorted; paginate prints the groups in
    // this order.
    for (const Row& r : db.rows(QStringLiteral("SELECT C.SJBH FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                               "WHERE R.XTBH = ? GROUP BY C.SJBH ORDER BY C.SJBH"),
                                {receiptXtbh}))
        out << r.front().toString(); // the statement's one column
    return out;
}

} // namespace

Outcome<SlipRun> DirectInOutBook::receiptSlip(qint64 receiptXtbh)
{
    return guarded<SlipRun>([&] {
        Database& db = session_.DbConnection;
        // A deferred transaction, so the groups, the lines and the company name are read from one
        // state.
        Transaction tx(db, Transaction::Deferred);
        const QStringList groups = groupCodes(db, receiptXtbh);
        std::multimap<QString, PairSlipRow> lines;
        addSlipLines(lines,
                     receiptSlipLine().readAll(db,
                                               QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                                              "INNER JOIN GYS G ON R.GYSBH = G.BH "
                                                              "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH WHERE R.XTBH = ? "
                                                              "ORDER BY R.ID")
                                                   .arg(receiptSlipLine().columns()),
                                               {receiptXtbh}),
                     kReceiptKind);
        SlipRun run = paginate(groups, lines);
        // Taken from the first YHZL row; with none, the null value gives empty text.
        const QVariant company = db.scalar(QStringLiteral("SELECT GSMC FROM YHZL LIMIT 1"));
        run.company = company.toString();
        // Session captions 5, 1 and 3, each with its own fallback text when missing or empty.
        run.signatures = {signature(caption(session_, 5, QStringLiteral("验 收 员"))),
                          signature(caption(session_, 1, QStringLiteral("主    管"))),
                          signature(caption(session_, 3, QStringLiteral("材料会计")))};
        run.formulas = {QStringLiteral("BT='") + company.toString() + u'\'',
                        formula(QStringLiteral("LLMC"), signature(caption(session_, 5, QStringLiteral("验 收 员")))),
                        formula(QStringLiteral("CLHJ"), signature(caption(session_, 3, QStringLiteral("材料会计")))),
                        formula(QStringLiteral("ZG"), signature(caption(session_, 1, QStringLiteral("主    管"))))};
        tx.commit();
        return Outcome<SlipRun>::success({}, run);
    });
}

Outcome<SlipRun> DirectInOutBook::issueSlip(qint64 receiptXtbh)
{
    return guarded<SlipRun>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const QStringList groups = groupCodes(db, receiptXtbh);
        std::vector<PairSlipLine> read;
        // Under moving average, each paired issue line is printed at its stored figures.
        if (!session_.fifo()) {
            read = averageIssueSlipLine().readAll(
                db,
                QStringLiteral("SELECT %1 FROM LLD L INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH "
                               "INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH INNER JOIN LLDW W ON W.BH = L.LLDWBH "
                               "INNER JOIN RKD R ON R.CKID = L.ID WHERE R.XTBH = ? ORDER BY L.ID")
                    .arg(averageIssueSlipLine().columns()),
                {receiptXtbh});
        } else {
            // First-in first-out: each take of an issue line, from an opening layer at its price or
            // from the line's own receipt at the receipt's price, in the order taken.
            read = openingTakeSlipLine().readAll(
                db,
                QStringLiteral("SELECT %1 FROM XJXCSJB X INNER JOIN ZWCSH Z ON Z.ID = X.CSHID "
                               "INNER JOIN LLD L ON L.ID = X.CKID INNER JOIN RKD R ON R.CKID = L.ID "
                               "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                               "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? "
                               "UNION ALL "
                               "SELECT %2 FROM XJXCSJB X INNER JOIN LLD L ON L.ID = X.CKID "
                               "INNER JOIN RKD R ON R.ID = X.RKID AND R.CKID = L.ID "
                               "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                               "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY %3")
                    .arg(openingTakeSlipLine().columns(), receiptTakeSlipLine().columns(),
                         QString::number(openingTakeSlipLine().width())),
                {receiptXtbh, receiptXtbh});
        }
        std::multimap<QString, PairSlipRow> lines;
        addSlipLines(lines, read, ledger::kindText(ledger::Kind::Requisition));
        SlipRun run = paginate(groups, lines);
        struct Site {
            QString part, building;
        };
        static const RowShape<Site> siteRow = RowShape<Site>()
            .text(QStringLiteral("L.SGBW"), &Site::part).text(QStringLiteral("L.DH"), &Site::building);
        // Grouped by part and building. Only the first group is printed, and a voucher with no
        // issue line gives empty text.
        const std::vector<Site> site = siteRow.readAll(
            db,
            QStringLiteral("SELECT %1 FROM LLD L INNER JOIN RKD R ON L.ID = R.CKID WHERE R.XTBH = ? GROUP BY L.SGBW, L.DH")
                .arg(siteRow.columns()),
            {receiptXtbh});
        const QString sgbw = site.empty() ? QString() : site.front().part + u'/' + site.front().building;
        run.siteAndBuilding = sgbw;
        run.signatures = {signature(caption(session_, 6, QStringLiteral("领 料 人"))),
                          signature(caption(session_, 1, QStringLiteral("主    管"))),
                          signature(caption(session_, 3, QStringLiteral("材料会计")))};
        // The issue slip's first formula is left empty; the others give the supervisor, the
        // receiver, the site and building, and the accountant.
        run.formulas = {QString(),
                        formula(QStringLiteral("ZG"), signature(caption(session_, 1, QStringLiteral("主    管")))),
                        formula(QStringLiteral("LLMC"), signature(caption(session_, 6, QStringLiteral("领 料 人")))),
                        formula(QStringLiteral("SGBW"), sgbw),
                        formula(QStringLiteral("CLHJ"), signature(caption(session_, 3, QStringLiteral("材料会计"))))};
        tx.commit();
        return Outcome<SlipRun>::success({}, run);
    });
}

} // namespace morvane
