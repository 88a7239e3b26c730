#include "directinout/DirectInOutBook.h"

#include "common/OperatorRights.h"
#include "common/Passwords.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PeriodLock.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>
#include <map>

namespace morvane {

QString DirectInOutBook::factorMessage(int row)
{
    return QStringLiteral("第%1行材料没有可用的换算系数，不能按换算单位保存！").arg(row);
}

QString DirectInOutBook::foreignLineMessage(int row)
{
    return QStringLiteral("第%1行不是该单据的记录，请重新打开单据！").arg(row);
}

struct DirectInOutBook::Figures {
    int row = 0; // grid row, from 1
    double issuePrice = 0, issueQty = 0, issueAmount = 0;
    double receiptPrice = 0, receiptQty = 0, receiptAmount = 0, paid = 0;
};

namespace {

const QString kReceiptKind = QStringLiteral("采购入库");
// The aliases every statement gives the two sides of a pair.
const QString kReceipt = QStringLiteral("R");
const QString kIssue = QStringLiteral("L");

QString either(const QString& a, const QString& b) { return QStringLiteral("(%1 OR %2)").arg(a, b); }

VoucherNumberRule receiptRule() { return {QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }
VoucherNumberRule issueRule() { return {QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }

// The lines a save writes: a new voucher's grid keeps an entry line at the bottom, left out while
// its material code is empty. The check reads exactly these lines.
std::size_t linesToWrite(const DirectVoucherInput& voucher, bool newVoucher)
{
    std::size_t n = voucher.lines.size();
    if (newVoucher && n > 0 && voucher.lines.back().materialCode.isEmpty())
        --n;
    return n;
}

// The columns of a voucher list row, in the result grid's order.
QString listColumns()
{
    return QStringLiteral("SELECT DISTINCT L.LLDWBH, R.GYSBH, R.XTBH, %1, R.CZRQ, "
                          "R.YSDJH, G.MC, W.MC, R.FPBH, R.ZPH, L.YSDJH, L.SGBW, L.DH "
                          "FROM RKD R INNER JOIN GYS G ON G.BH = R.GYSBH INNER JOIN LLD L ON R.CKID = L.ID "
                          "INNER JOIN LLDW W ON L.LLDWBH = W.BH ")
        .arg(ledger::flagOf(ledger::posted(kReceipt)));
}

std::vector<DirectListLine> listLines(const std::vector<Row>& rows)
{
    std::vector<DirectListLine> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back({r.at(0).toString(), r.at(1).toString(), r.at(2).toLongLong(), r.at(3).toLongLong() != 0,
                       r.at(4).toString(), r.at(5).toString(), r.at(6).toString(), r.at(7).toString(),
                       r.at(8).toString(), r.at(9).toString(), r.at(10).toString(), r.at(11).toString(),
                       r.at(12).toString()});
    return out;
}

// The header columns of the posting and reversal lists.
const char* const kPostingColumns =
    "SELECT R.XTBH, L.XTBH, R.CZRQ, R.YSDJH, G.MC, L.YSDJH, W.MC, R.FPBH, R.ZPH, L.SGBW, L.DH, R.GYSBH, L.LLDWBH "
    "FROM RKD R INNER JOIN LLD L ON R.CKID = L.ID INNER JOIN LLDW W ON W.BH = L.LLDWBH "
    "INNER JOIN GYS G ON G.BH = R.GYSBH ";
const char* const kPostingGroup =
    " GROUP BY R.XTBH, L.XTBH, R.CZRQ, R.YSDJH, G.MC, L.YSDJH, W.MC, R.FPBH, R.ZPH, L.SGBW, L.DH, R.GYSBH, L.LLDWBH "
    "ORDER BY R.XTBH, L.XTBH";

std::vector<DirectPostingLine> postingLines(const std::vector<Row>& rows)
{
    std::vector<DirectPostingLine> out;
    // One row per voucher: a voucher whose lines disagree on a header field is listed once.
    QSet<QPair<qint64, qint64>> seen;
    for (const Row& r : rows) {
        const QPair<qint64, qint64> key{r.at(0).toLongLong(), r.at(1).toLongLong()};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back({key.first, key.second, r.at(2).toString(), r.at(3).toString(), r.at(4).toString(),
                       r.at(5).toString(), r.at(6).toString(), r.at(7).toString(), r.at(8).toString(),
                       r.at(9).toString(), r.at(10).toString(), r.at(11).toString(), r.at(12).toString()});
    }
    return out;
}

// The line pairs meeting a condition on R (receipt) and L (issue), in the order stored.
std::vector<DirectPair> pairLines(Database& db, const QString& condition, const QVariantList& values)
{
    std::vector<DirectPair> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT L.ID, R.ID, C.JHDJ IS NOT NULL, %1 FROM RKD R "
                                               "INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH INNER JOIN LLD L ON L.ID = R.CKID "
                                               "WHERE %2 ORDER BY R.ID")
                                    .arg(materialLineColumns(ledger::Receipts, kReceipt), condition),
                                values)) {
        DirectPair p;
        p.issueId = r.at(0).toLongLong();
        p.receiptId = r.at(1).toLongLong();
        p.hasPlannedPrice = r.at(2).toLongLong() != 0;
        p.material = readMaterialLine(r, 3);
        out.push_back(p);
    }
    return out;
}

QString caption(const Session& s, int line, const QString& fallback)
{
    const QStringList& c = s.VoucherCaptions;
    const QString text = line - 1 < c.size() ? c.at(line - 1) : QString();
    return text.isEmpty() ? fallback : text;
}

QString formula(const QString& name, const QString& value) { return name + QStringLiteral("= '") + value + u'\''; }
QString signature(const QString& caption) { return caption + QStringLiteral("： "); }

} // namespace

Outcome<DirectNumbers> DirectInOutBook::proposeNumbers()
{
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
    return guarded<qint64>(
        [&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("RKD"), QStringLiteral("XTBH"))); });
}

Outcome<bool> DirectInOutBook::hasReceipts()
{
    return guarded<bool>([&] {
        const bool any = !session_.DbConnection.scalar(QStringLiteral("SELECT 1 FROM RKD LIMIT 1")).isNull();
        return Outcome<bool>::success({}, any);
    });
}

Outcome<DirectEntryLists> DirectInOutBook::entryLists()
{
    return guarded<DirectEntryLists>([&] {
        Database& db = session_.DbConnection;
        DirectEntryLists out;
        auto fill = [&](QStringList& list, const QString& sql, const QVariantList& values, bool trim) {
            QSet<QString> seen;
            for (const Row& r : db.rows(sql, values)) {
                if (r.at(0).isNull())
                    continue;
                const QString text = trim ? r.at(0).toString().trimmed() : r.at(0).toString();
                if (!seen.contains(text)) {
                    seen.insert(text);
                    list << text;
                }
            }
        };
        // The numbers come from those kept in step with the lines, not from every line of the kind.
        fill(out.receiptNumbers, QStringLiteral("SELECT YSDJH FROM RKDHM WHERE ZL = ? GROUP BY YSDJH ORDER BY YSDJH"),
             {kReceiptKind}, false);
        fill(out.issueNumbers, QStringLiteral("SELECT YSDJH FROM LLDHM WHERE ZL = ? GROUP BY YSDJH ORDER BY YSDJH"),
             {issueKind()}, false);
        // Each part and building found from the one below it through the column's index.
        const QString distinct = QStringLiteral("WITH RECURSIVE V(X) AS (SELECT min(%1) FROM LLD UNION ALL "
                                                "SELECT (SELECT min(%1) FROM LLD WHERE %1 > X) FROM V "
                                                "WHERE X IS NOT NULL) SELECT X FROM V WHERE X IS NOT NULL");
        fill(out.sites, distinct.arg(QStringLiteral("SGBW")), {}, true);
        fill(out.buildings, distinct.arg(QStringLiteral("DH")), {}, true);
        return Outcome<DirectEntryLists>::success({}, out);
    });
}

QString DirectInOutBook::checkInto(const DirectVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out)
{
    Database& db = session_.DbConnection;
    const DirectHeaderInput& h = voucher.header;
    QString result;
    // A date that does not read is refused like one on or before the last close.
    const QDate date = parseDate(h.dateText);
    if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
        result += dateMessage();
    if (h.supplierCode.isEmpty())
        result += supplierMessage();
    if (h.unitCode.isEmpty())
        result += unitMessage();

    const std::size_t count = linesToWrite(voucher, newVoucher);
    for (std::size_t i = 0; i < count; ++i) {
        const DirectLineInput& line = voucher.lines[i];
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
        for (const TypedNumber* n : {&price, &qty, &amount, &paid, &plannedPrice, &plannedAmount})
            if (!n->ok) {
                result += n->message;
                readable = false;
            }
        if (!readable)
            continue;
        if (line.materialCode.isEmpty() || price.value == 0 || qty.value == 0 || amount.value == 0) {
            result += incompleteMessage(row);
            continue;
        }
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
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, newVoucher, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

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
    const qint64 issueId = insertIssueLine(h, date, line, f, issueXtbh, issueNumber);
    db.insert(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, "
                             "CZZM, CKBH, CKID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {receiptXtbh, receiptNumber, h.supplierCode, date, h.invoiceNo, h.chequeNo, kReceiptKind,
               line.materialCode, f.receiptPrice, f.receiptQty, f.receiptAmount, f.paid, line.certificate, issueXtbh,
               issueId});
}

DirectOutcome DirectInOutBook::saveNew(const DirectVoucherInput& voucher)
{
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
        if (figures.empty())
            return DirectOutcome::success({}, saved); // nothing to store
        const DirectHeaderInput& h = voucher.header;
        const QDate today = session_.clock.today();
        saved.issueSystemNumber = nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"));
        saved.receiptSystemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        // A box still holding the number 增加 proposed takes the number now, inside the save.
        auto number = [&](const QString& typed, const QString& proposed, const VoucherNumberRule& rule) {
            return !proposed.isEmpty() && typed == proposed ? proposeVoucherNumber(db, rule, today) : typed;
        };
        saved.receiptNumber = number(h.receiptNumber, h.proposedReceiptNumber, receiptRule());
        saved.issueNumber = number(h.issueNumber, h.proposedIssueNumber, issueRule());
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
        const auto stored = db.rows(
            QStringLiteral("SELECT R.ID, R.CKID, R.CKBH, %1, R.CZRQ FROM RKD R LEFT JOIN LLD L ON L.ID = R.CKID "
                           "WHERE R.XTBH = ? AND %2 ORDER BY R.ID")
                .arg(ledger::flagOf(QStringLiteral("%1 OR %2 OR %3 OR %4")
                               .arg(ledger::posted(kReceipt), ledger::reversed(kReceipt), ledger::posted(kIssue),
                                    ledger::reversed(kIssue))),
                     ledger::directPairReceipt(kReceipt)),
            {receiptXtbh});
        if (stored.empty())
            return DirectOutcome::refused(noDataMessage());
        // Posting may have happened in another window since the voucher was loaded.
        PeriodLock lock(db);
        QHash<qint64, qint64> issueOf; // receipt ID -> its issue line
        for (const Row& r : stored) {
            if (r.at(3).toLongLong() != 0)
                return DirectOutcome::refused(postedMessage());
            const QDate d = dateFromColumn(r.at(4));
            if (!d.isValid() || !lock.isAfterLastClose(d))
                return DirectOutcome::refused(dateMessage());
            issueOf.insert(r.at(0).toLongLong(), r.at(1).toLongLong());
        }
        std::vector<Figures> figures;
        if (const QString message = checkInto(voucher, false, &figures); !message.isEmpty())
            return DirectOutcome::refused(message);
        if (figures.empty())
            return DirectOutcome::refused(incompleteMessage(1));
        QSet<qint64> kept;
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
        saved.issueSystemNumber = stored.front().at(2).toLongLong();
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
        const auto pairs = db.rows(
            QStringLiteral("SELECT R.ID, L.ID, R.CLBH, R.SJSL, R.SJJE, %1, R.CKBH "
                           "FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID AND L.XTBH = R.CKBH AND L.CLBH = R.CLBH "
                           "WHERE R.XTBH = ? ORDER BY R.ID")
                .arg(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue)))),
            {receiptXtbh});
        if (pairs.empty())
            return DirectOutcome::refused(noDataMessage());
        for (const Row& p : pairs)
            if (p.at(5).toLongLong() != 0)
                return DirectOutcome::refused(alreadyPostedMessage());
        DirectSaved saved;
        saved.receiptSystemNumber = receiptXtbh;
        saved.issueSystemNumber = pairs.front().at(6).toLongLong();
        if (session_.fifo()) {
            // Each pair is a layer used up by its own issue line: its take carries the receipt's
            // quantity and value, so the pair adds nothing to stock at the close. The walk of the
            // ordinary issues passes these takes over, so stock left from earlier receipts stays
            // where it is.
            QSqlQuery take = db.prepare(QStringLiteral(
                "INSERT INTO XJXCSJB (CLBH, RKID, CSHID, CKID, CKSL, SYSL, CKJE) VALUES (?, ?, NULL, ?, ?, 0, ?)"));
            for (const Row& p : pairs)
                Database::run(take, {p.at(2), p.at(0), p.at(1), p.at(3), p.at(4)});
        }
        db.exec(QStringLiteral("UPDATE LLD SET JZBZ = ? WHERE XTBH = ? AND ") + ledger::directIssue(QStringLiteral("LLD")),
                {ledger::Yes, saved.issueSystemNumber});
        db.exec(QStringLiteral("UPDATE RKD SET JZBZ = ? WHERE XTBH = ? AND ") + ledger::directPairReceipt(QStringLiteral("RKD")),
                {ledger::Yes, receiptXtbh});
        saved.pairsWritten = int(pairs.size());
        tx.commit();
        return DirectOutcome::success({}, saved);
    });
}

Outcome<std::vector<DirectPostingLine>> DirectInOutBook::unposted()
{
    return guarded<std::vector<DirectPostingLine>>([&] {
        const auto rows = session_.DbConnection.rows(
            QString::fromUtf8(kPostingColumns) +
            QStringLiteral("WHERE %1 AND %2").arg(ledger::unposted(kReceipt), ledger::unposted(kIssue)) +
            QString::fromUtf8(kPostingGroup));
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

void DirectInOutBook::repairReversedFlags(qint64 receiptXtbh, qint64 issueXtbh)
{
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
        for (const Row& g : db.rows(QStringLiteral("SELECT XTBH, CLBH, YSDJH FROM %1 WHERE XTBH = ? AND %2 AND SJSL > 0 "
                                                   "GROUP BY XTBH, CLBH, YSDJH")
                                        .arg(s.table, s.lines),
                                    {s.xtbh})) {
            const QString byNumber = g.at(0).toString() + QStringLiteral("冲帐");
            const QString byVoucher = g.at(2).toString() + reversalMarker();
            if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE CLBH = ? AND (YSDJH = ? OR YSDJH = ?)").arg(s.table),
                          {g.at(1), byNumber, byVoucher})
                    .toLongLong() == 0)
                db.exec(QStringLiteral("UPDATE %1 SET CZBZ = ? WHERE XTBH = ? AND CLBH = ?").arg(s.table),
                        {ledger::No, g.at(0), g.at(1)});
        }
}

DirectOutcome DirectInOutBook::deletePair(qint64 receiptId, qint64 issueId)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::ZJZC))
        return DirectOutcome::refused(*no);
    return guarded<DirectSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const auto found = db.rows(
            QStringLiteral("SELECT R.XTBH, L.XTBH, %1, R.CZRQ, L.CZRQ "
                           "FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.ID = ? AND L.ID = ?")
                .arg(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue)))),
            {receiptId, issueId});
        if (found.empty())
            return DirectOutcome::refused(noDataMessage());
        const Row& r = found.front();
        if (r.at(2).toLongLong() != 0)
            return DirectOutcome::refused(postedMessage());
        PeriodLock lock(db);
        for (int c : {3, 4}) {
            const QDate d = dateFromColumn(r.at(c));
            if (!d.isValid() || !lock.isAfterLastClose(d))
                return DirectOutcome::refused(dateMessage());
        }
        db.exec(QStringLiteral("DELETE FROM RKD WHERE ID = ?"), {receiptId});
        db.exec(QStringLiteral("DELETE FROM LLD WHERE ID = ?"), {issueId});
        repairReversedFlags(r.at(0).toLongLong(), r.at(1).toLongLong());
        tx.commit();
        DirectSaved saved;
        saved.receiptSystemNumber = r.at(0).toLongLong();
        saved.issueSystemNumber = r.at(1).toLongLong();
        saved.pairsWritten = 1;
        return DirectOutcome::success({}, saved);
    });
}

Outcome<std::vector<DirectPostingLine>> DirectInOutBook::posted(std::optional<std::pair<QDate, QDate>> period)
{
    return guarded<std::vector<DirectPostingLine>>([&] {
        QString sql = QString::fromUtf8(kPostingColumns) +
                      QStringLiteral("WHERE %1 AND %2").arg(ledger::directIssue(kIssue), ledger::posted(kReceipt));
        QVariantList values;
        if (period) {
            sql += QStringLiteral(" AND R.CZRQ BETWEEN ? AND ?");
            values << dateText(period->first) << dateText(period->second);
        }
        const auto rows = session_.DbConnection.rows(sql + QString::fromUtf8(kPostingGroup), values);
        return Outcome<std::vector<DirectPostingLine>>::success({}, postingLines(rows));
    });
}

Outcome<std::vector<DirectPair>> DirectInOutBook::reversiblePairs(qint64 receiptXtbh, qint64 issueXtbh)
{
    return guarded<std::vector<DirectPair>>([&] {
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
        if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
            return ReversalOutcome::refused(reversalDateMessage());
        const auto found = db.rows(
            QStringLiteral("SELECT %1, %2, %3, R.CKBH FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.ID = ? AND L.ID = ?")
                .arg(ledger::flagOf(ledger::posted(kReceipt)), ledger::flagOf(ledger::posted(kIssue)),
                     ledger::flagOf(either(ledger::reversed(kReceipt), ledger::reversed(kIssue)))),
            {receiptId, issueId});
        if (found.empty())
            return ReversalOutcome::refused(noDataMessage());
        const Row& r = found.front();
        if (r.at(0).toLongLong() == 0 || r.at(1).toLongLong() == 0)
            return ReversalOutcome::refused(notPostedMessage());
        if (r.at(2).toLongLong() != 0)
            return ReversalOutcome::refused(reversedMessage());

        // Numbers held from an earlier reversal stay only while nothing but this voucher's
        // counter lines carries them: a row that is not reversed, or not such a counter line.
        const QString receipts = QStringLiteral("RKD"), issues = QStringLiteral("LLD");
        const auto stillOurs = [&](const CounterNumbers& n) {
            const qint64 foreignReceipts =
                db.scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE XTBH = ? AND (%1 OR NOT (YSDJH LIKE ? AND CKBH = ?))")
                              .arg(ledger::notReversed(receipts)),
                          {n.receipt, QStringLiteral("%") + reversalMarker(), r.at(3)})
                    .toLongLong();
            const qint64 foreignIssues =
                db.scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE XTBH = ? AND (%1 OR %2 OR NOT (YSDJH LIKE ?))")
                              .arg(ledger::notReversed(issues), ledger::notDirectIssue(issues)),
                          {n.issue, QStringLiteral("%") + reversalMarker()})
                    .toLongLong();
            return foreignReceipts == 0 && foreignIssues == 0;
        };
        CounterNumbers numbers;
        if (held && held->receipt > 0 && held->issue > 0 && stillOurs(*held))
            numbers = *held;
        else
            numbers = {nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH")),
                       nextNumber(db, QStringLiteral("LLD"), QStringLiteral("XTBH"))};

        const QString day = dateText(date);
        db.exec(QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE ID = ?"), {ledger::Yes, issueId});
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
        for (const Row& r : db.rows(QStringLiteral("SELECT G.BH, G.MC FROM GYS G WHERE EXISTS (SELECT 1 FROM RKD R "
                                                   "WHERE R.GYSBH = G.BH AND R.ZL = ?) GROUP BY G.BH, G.MC ORDER BY G.BH"),
                                    {kReceiptKind}))
            out.suppliers.emplace_back(r.at(1).toString(), r.at(0).toString());
        for (const Row& r : db.rows(QStringLiteral("SELECT W.BH, W.MC FROM LLDW W WHERE EXISTS (SELECT 1 FROM LLD L "
                                                   "WHERE L.LLDWBH = W.BH AND L.ZL = ?) GROUP BY W.BH, W.MC ORDER BY W.BH"),
                                    {issueKind()}))
            out.units.emplace_back(r.at(1).toString(), r.at(0).toString());
        return Outcome<DirectChoices>::success({}, out);
    });
}

Outcome<DirectVoucher> DirectInOutBook::load(qint64 receiptXtbh)
{
    return guarded<DirectVoucher>([&] {
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT R.ID, %1, R.CZRQ, R.YSDJH, R.FPBH, R.ZPH, R.GYSBH, G.MC, L.LLDWBH, W.MC, L.YSDJH, L.SGBW, "
                           "L.DH, %2 FROM RKD R INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "INNER JOIN LLD L ON L.ID = R.CKID LEFT JOIN GYS G ON G.BH = R.GYSBH "
                           "LEFT JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY R.ID")
                .arg(materialLineColumns(ledger::Receipts, kReceipt), ledger::flagOf(ledger::posted(kReceipt))),
            {receiptXtbh});
        if (rows.empty())
            return Outcome<DirectVoucher>::refused(noDataMessage());
        DirectVoucher v;
        constexpr int head = 1 + MaterialLineColumnCount; // the header after the line's own columns
        const Row& h = rows.front();
        v.systemNumber = receiptXtbh;
        v.date = h.at(head).toString();
        v.receiptNumber = h.at(head + 1).toString();
        v.invoiceNo = h.at(head + 2).toString();
        v.chequeNo = h.at(head + 3).toString();
        v.supplierCode = h.at(head + 4).toString();
        v.supplierName = h.at(head + 5).toString();
        v.unitCode = h.at(head + 6).toString();
        v.unitName = h.at(head + 7).toString();
        v.issueNumber = h.at(head + 8).toString();
        v.site = h.at(head + 9).toString();
        v.building = h.at(head + 10).toString();
        for (const Row& r : rows) {
            v.posted = v.posted || r.at(head + 11).toLongLong() != 0;
            v.lines.push_back({r.at(0).toLongLong(), readMaterialLine(r, 1)});
        }
        return Outcome<DirectVoucher>::success({}, v);
    });
}

std::optional<QString> DirectInOutBook::conversionUnit(const QString& materialCode)
{
    const QVariant unit =
        session_.DbConnection.scalar(QStringLiteral("SELECT HSDW FROM CLJBXXB WHERE CLBH = ?"), {materialCode});
    if (unit.isNull() || unit.toString().isEmpty())
        return std::nullopt;
    return unit.toString();
}

namespace {

// The rows of one slip grouped by parent category: the groups in the order given, each group's
// lines in their own order; a group without printable lines still takes its page.
SlipRun paginate(const QStringList& groups, std::multimap<QString, PairSlipRow>& lines)
{
    SlipRun run;
    std::vector<int> sizes;
    for (const QString& g : groups)
        sizes.push_back(int(lines.count(g)));
    const auto pages = layOutSlipPages(sizes, 5, false);
    size_t next = 0;
    for (const QString& g : groups) {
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

// One slip line from the columns both slips select: the parent category, CLBH, CLMC, CLGG, JZDW,
// the receipt system number, the voucher number, the party, the date, the certificate, price,
// quantity, amount and paid as the database gives them, and the parent category's name. Each
// line is filed under its parent category.
void addSlipLine(std::multimap<QString, PairSlipRow>& lines, const Row& r, const QString& kind)
{
    PairSlipRow s;
    s.code = r.at(1).toString();
    s.name = r.at(2).toString();
    s.spec = r.at(3).toString();
    s.unit = r.at(4).toString();
    s.systemNumber = r.at(5).toString();
    s.voucherNumber = r.at(6).toString();
    s.party = r.at(7).toString();
    s.date = r.at(8).toString();
    s.certificate = r.at(9).toString();
    s.price = r.at(10);
    s.qty = r.at(11);
    s.amount = r.at(12);
    s.paid = r.at(13);
    s.group = r.at(14).toString();
    s.kind = kind;
    lines.emplace(r.at(0).toString(), s);
}

QStringList groupCodes(Database& db, qint64 receiptXtbh)
{
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT C.SJBH FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH "
                                               "WHERE R.XTBH = ? GROUP BY C.SJBH ORDER BY C.SJBH"),
                                {receiptXtbh}))
        out << r.at(0).toString();
    return out;
}

} // namespace

Outcome<SlipRun> DirectInOutBook::receiptSlip(qint64 receiptXtbh)
{
    return guarded<SlipRun>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        const QStringList groups = groupCodes(db, receiptXtbh);
        std::multimap<QString, PairSlipRow> lines;
        // A material valued at its planned price prints at that price, its amount worked out
        // here and left unrounded.
        for (const Row& r : db.rows(
                 QStringLiteral("SELECT C.SJBH, C.CLBH, C.CLMC, C.CLGG, C.JZDW, R.XTBH, R.YSDJH, G.MC, R.CZRQ, R.CZZM, "
                                "%1, R.SJSL, %2, R.YFJE, P.CLMC "
                                "FROM RKD R INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH INNER JOIN GYS G ON R.GYSBH = G.BH "
                                "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH WHERE R.XTBH = ? ORDER BY R.ID")
                     .arg(ledger::priceOf(QStringLiteral("R.SJDJ")),
                          ledger::valueOf(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE"))),
                 {receiptXtbh}))
            addSlipLine(lines, r, kReceiptKind);
        SlipRun run = paginate(groups, lines);
        const QVariant company = db.scalar(QStringLiteral("SELECT GSMC FROM YHZL LIMIT 1"));
        run.company = company.toString();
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
        QString sql;
        if (!session_.fifo()) {
            // Moving average: each paired issue line at its stored figures.
            sql = QStringLiteral(
                "SELECT C.SJBH, C.CLBH, C.CLMC, C.CLGG, C.JZDW, R.XTBH, L.YSDJH, W.MC, L.CZRQ, R.CZZM, L.SJDJ, L.SJSL, "
                "L.SJJE, NULL, P.CLMC FROM LLD L INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                "INNER JOIN LLDW W ON W.BH = L.LLDWBH INNER JOIN RKD R ON R.CKID = L.ID WHERE R.XTBH = ? "
                "ORDER BY L.ID");
        } else {
            // First-in first-out: each take of an issue line, from an opening layer at its price or
            // from the line's own receipt at the receipt's price.
            sql = QStringLiteral(
                "SELECT C.SJBH, Z.CLBH, C.CLMC, C.CLGG, C.JZDW, R.XTBH, L.YSDJH, W.MC, L.CZRQ, L.BZ, Z.KCDJ, X.CKSL, "
                "X.CKSL * Z.KCDJ, NULL, P.CLMC, X.ID FROM XJXCSJB X INNER JOIN ZWCSH Z ON Z.ID = X.CSHID "
                "INNER JOIN LLD L ON L.ID = X.CKID INNER JOIN RKD R ON R.CKID = L.ID "
                "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? "
                "UNION ALL "
                "SELECT C.SJBH, L.CLBH, C.CLMC, C.CLGG, C.JZDW, R.XTBH, L.YSDJH, W.MC, L.CZRQ, L.BZ, R.SJDJ, X.CKSL, "
                "X.CKSL * R.SJDJ, NULL, P.CLMC, X.ID FROM XJXCSJB X INNER JOIN LLD L ON L.ID = X.CKID "
                "INNER JOIN RKD R ON R.ID = X.RKID AND R.CKID = L.ID "
                "INNER JOIN CLJBXXB C ON C.CLBH = L.CLBH INNER JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                "INNER JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY 16");
        }
        const QVariantList values = session_.fifo() ? QVariantList{receiptXtbh, receiptXtbh} : QVariantList{receiptXtbh};
        std::multimap<QString, PairSlipRow> lines;
        for (const Row& r : db.rows(sql, values))
            addSlipLine(lines, r, QStringLiteral("领料出库"));
        SlipRun run = paginate(groups, lines);
        const auto site = db.rows(QStringLiteral("SELECT L.SGBW, L.DH FROM LLD L INNER JOIN RKD R ON L.ID = R.CKID "
                                                 "WHERE R.XTBH = ? GROUP BY L.SGBW, L.DH"),
                                  {receiptXtbh});
        const QString sgbw = site.empty() ? QString()
                                          : site.front().at(0).toString() + u'/' + site.front().at(1).toString();
        run.siteAndBuilding = sgbw;
        run.signatures = {signature(caption(session_, 6, QStringLiteral("领 料 人"))),
                          signature(caption(session_, 1, QStringLiteral("主    管"))),
                          signature(caption(session_, 3, QStringLiteral("材料会计")))};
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
