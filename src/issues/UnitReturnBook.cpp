/*
 * Computes what material may be returned against a posted issue voucher, checks and stores returns
 * in TKD, and reads returns and issue vouchers back for display and search. Every save, change and
 * listing of lines starts from limitsOf, which builds per-key issued quantities and every stored
 * return row for one voucher. checkLimits compares those against the rows being written. The key
 * from limitKey ties them together: the issue line alone, or under first-in first-out the line
 * plus its layer price as money text. The session supplies the connection, the first-in first-out
 * switch, the money format and the rounding each step uses.
 */
#include "issues/UnitReturnBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "issues/IssueBook.h"
#include "issues/IssueMaterialLine.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>

namespace morvane {

namespace {

// A kind is compared as its decimal text against LLD.ZL, TKD.ZL and a line's kind, so kind 2 is
// bound as "2".
QString kindCode(int kind) { return QString::number(kind); }

// The alias the issue table takes in these statements, so returnable and notReversed build their
// filters on L.
const QString kReturnLine = QStringLiteral("L");

// An issue line material can be returned against: posted, and not half of a direct in-out pair.
QString returnable(const QString& line)
{
    // The argument is the table name or alias the filter applies to; limitsOf passes "LLD" because
    // its statement has no alias, the others pass L.
    return ledger::posted(line) + QStringLiteral(" AND ") + ledger::notDirectIssue(line);
}

// The layers an issue voucher's unreversed lines drew on, one row per line and layer price:
// receipt layers at the receipt line's price, opening layers at their opening price. Columns:
// the issue line (CKID), CLBH, the layer price SJDJ and the quantity drawn SJSL.
QString draws()
{
    // Both halves filter on L.XTBH = ?, so a caller binds the issue system number twice. Grouping
    // by price merges draws of one line at one price within a half; the same price found in both
    // halves still gives two rows, which limitsOf adds into one key. The second half's columns
    // take their names from the first.
    return QStringLiteral("SELECT X.CKID, X.CLBH, R.SJDJ AS SJDJ, sum(X.CKSL) AS SJSL "
                          "FROM ((XJXCSJB X INNER JOIN LLD L ON X.CKID = L.ID) INNER JOIN RKD R ON X.RKID = R.ID) "
                          "INNER JOIN CLJBXXB C ON C.CLBH = X.CLBH "
                          "WHERE L.XTBH = ? AND %1 GROUP BY X.CKID, X.CLBH, R.SJDJ "
                          "UNION ALL "
                          "SELECT X.CKID, X.CLBH, Z.KCDJ, sum(X.CKSL) "
                          "FROM ((XJXCSJB X INNER JOIN LLD L ON X.CKID = L.ID) INNER JOIN ZWCSH Z ON X.CSHID = Z.ID) "
                          "INNER JOIN CLJBXXB C ON C.CLBH = X.CLBH "
                          "WHERE L.XTBH = ? AND %1 GROUP BY X.CKID, X.CLBH, Z.KCDJ")
        .arg(ledger::notReversed(kReturnLine));
}
// The draws read as lines of material: price and quantity, the amount worked out per row.
constexpr ledger::VoucherTable kDrawn{"", "SJDJ", "SJSL", "", "", ""};

// What the limits read of one layer an issue line drew on.
struct LayerDraw {
    qint64 line = 0; // the issue line (CKID)
    // The layer price before formatting, and the quantity summed over the draws at that price.
    double price = 0, qty = 0;
};

// A stored return row under T, as the limits, a change and a removal read it.
struct StoredReturnRow {
    qint64 id = 0, line = 0; // TKD.ID, the issue line LLID
    double price = 0, qty = 0;
    // Any posted row makes saveModified and remove refuse the whole return.
    bool posted = false;
    // remove checks every row's date; saveModified reads only the first row's.
    QDate date;
    // Stored as text; saveModified parses it, trimmed, to find the voucher whose limits apply.
    QString issueNumber; // YSBH
};

// Built once on first use; the order of columns here is the order columns() lists them in, which
// storedReturnRows puts after SELECT.
const RowShape<StoredReturnRow>& storedReturnRow()
{
    static const RowShape<StoredReturnRow> shape = RowShape<StoredReturnRow>()
        .integer(QStringLiteral("T.ID"), &StoredReturnRow::id)
        .integer(QStringLiteral("T.LLID"), &StoredReturnRow::line)
        .real(QStringLiteral("T.THDJ"), &StoredReturnRow::price).real(QStringLiteral("T.THSL"), &StoredReturnRow::qty)
        .flag(QStringLiteral("T.JZBZ"), &StoredReturnRow::posted)
        .date(QStringLiteral("T.CZRQ"), &StoredReturnRow::date)
        .text(QStringLiteral("T.YSBH"), &StoredReturnRow::issueNumber);
    return shape;
}

std::vector<StoredReturnRow> storedReturnRows(Database& db, const QString& fromWhere, const QVariantList& values)
{
    // fromWhere must use the alias T, and values bind in the order its placeholders appear.
    return storedReturnRow().readAll(db, QStringLiteral("SELECT %1 ").arg(storedReturnRow().columns()) + fromWhere, values);
}

// An issue line a new return may take, with its reversed flag.
struct OpenIssueLine {
    UnitReturnLine line;
    // When set, returnableLines shows the line with nothing issued.
    bool reversed = false;
};

const RowShape<OpenIssueLine>& openIssueLine()
{
    // The id and the reversed flag come first, then a block of MaterialLineColumnCount material
    // columns under the alias L, read from the position the shape passes as first.
    static const RowShape<OpenIssueLine> shape = RowShape<OpenIssueLine>()
        .with(kReturnLine + QStringLiteral(".ID"), [](OpenIssueLine& l, const QVariant& v) { l.line.id = v.toLongLong(); })
        .flag(kReturnLine + QStringLiteral(".CZBZ"), &OpenIssueLine::reversed)
        .block(materialLineColumns(ledger::Issues, kReturnLine), MaterialLineColumnCount, [](OpenIssueLine& l, const Row& row, int first) { l.line.material = readTrimmedMaterialLine(row, first); });
    return shape;
}

// A layer an issue line drew on, read as a line of material.
const RowShape<UnitReturnLine>& drawnLayer()
{
    // Built once by the lambda: the issue line from D.CKID, then the material read through kDrawn
    // from the columns of D.
    static const RowShape<UnitReturnLine> shape = [] {
        RowShape<UnitReturnLine> s;
        s.integer(QStringLiteral("D.CKID"), &UnitReturnLine::id);
        trimmedMaterialLineBlock(s, &UnitReturnLine::material, kDrawn, QStringLiteral("D"));
        return s;
    }();
    return shape;
}

// A stored return row with its issue line's material: the issue line and the price returned at.
struct ShownReturnRow {
    // Carries the TKD row id, the quantity and amount returned, and the issue line's material.
    UnitReturnLine out;
    qint64 line = 0;
    // Kept apart from out because load uses them only under first-in first-out.
    double price = 0;
};

const RowShape<ShownReturnRow>& shownReturnRow()
{
    static const RowShape<ShownReturnRow> shape = RowShape<ShownReturnRow>()
        .with(QStringLiteral("T.ID"), [](ShownReturnRow& r, const QVariant& v) { r.out.id = v.toLongLong(); })
        .integer(QStringLiteral("T.LLID"), &ShownReturnRow::line)
        .real(QStringLiteral("T.THDJ"), &ShownReturnRow::price)
        .with(QStringLiteral("T.THSL"), [](ShownReturnRow& r, const QVariant& v) { r.out.returnQty = v.toDouble(); })
        .with(QStringLiteral("T.THJE"), [](ShownReturnRow& r, const QVariant& v) { r.out.returnAmount = v.toDouble(); })
        .block(materialLineColumns(ledger::Issues, kReturnLine), MaterialLineColumnCount, [](ShownReturnRow& r, const Row& row, int first) { r.out.material = readTrimmedMaterialLine(row, first); });
    return shape;
}

} // namespace

QString UnitReturnBook::lineGoneMessage(int row)
{
    // row counts from 1. One message covers a line that is missing, of another kind, of another
    // material, or not drawn at the price given.
    return QStringLiteral("第%1行不是该出库单中已记账的材料，请重新选择出库单！").arg(row);
}

// What may be returned against one issue voucher, read inside the command that checks it.
struct UnitReturnBook::Limits {
    struct IssueLine {
        QString code, kind;
        bool reversed = false;
        double qty = 0, amount = 0;
        qint64 id = 0; // LLD.ID
    };
    struct Returned {
        qint64 id;
        QString key;
        double qty;
    };
    // Keyed by LLD.ID; reversed lines stay in, with their flag, so kind and material checks still
    // find them.
    QHash<qint64, IssueLine> lines; // the voucher's posted lines, direct in-out never
    QHash<QString, double> issued;  // by key: the issue line, and under first-in first-out the layer price
    QHash<QString, double> issuedAmount;
    // Includes rows of the very return being changed; checkLimits leaves those out by id.
    std::vector<Returned> returned; // every return row against the voucher's lines
};

struct UnitReturnBook::Figures {
    // Indexes input.lines as row - 1.
    int row = 0; // grid row, from 1
    qint64 lineId = 0;
    // Set only when an existing return is changed.
    qint64 returnRowId = 0;
    QString key;
    double price = 0, qty = 0, amount = 0;
};

namespace {
// The bar keeps the line and the price apart; an empty price gives the per-line key used without
// first-in first-out.
QString limitKey(qint64 line, const QString& price) { return QString::number(line) + u'|' + price; }
} // namespace

// Reads the posted, non-direct lines of the voucher, then fills issued either per line or per
// layer draw, then keys every stored return row against those lines the same way. Every caller
// runs it inside its own transaction, so limits and the rows written afterwards see one state.
UnitReturnBook::Limits UnitReturnBook::limitsOf(qint64 issueSystemNumber)
{
    static const RowShape<LayerDraw> layerDraw = RowShape<LayerDraw>()
        .integer(QStringLiteral("D.CKID"), &LayerDraw::line).real(QStringLiteral("D.SJDJ"), &LayerDraw::price)
        .real(QStringLiteral("D.SJSL"), &LayerDraw::qty);
    Database& db = session_.DbConnection;
    // Read once, so every key built in this call follows one scheme.
    const bool fifo = session_.fifo();
    const QString& money = session_.MoneyFormat;
    Limits limits;
    static const RowShape<Limits::IssueLine> issuedLine = RowShape<Limits::IssueLine>()
        .integer(QStringLiteral("ID"), &Limits::IssueLine::id)
        .trimmed(QStringLiteral("CLBH"), &Limits::IssueLine::code)
        .text(QStringLiteral("ZL"), &Limits::IssueLine::kind)
        .flag(QStringLiteral("CZBZ"), &Limits::IssueLine::reversed)
        .real(QStringLiteral("SJSL"), &Limits::IssueLine::qty)
        .real(QStringLiteral("SJJE"), &Limits::IssueLine::amount);
    // Unaliased, so returnable builds its filter on LLD itself.
    const QString issueLine = QStringLiteral("LLD");
    for (const Limits::IssueLine& line : issuedLine.readAll(
             db, QStringLiteral("SELECT %1 FROM LLD WHERE XTBH = ? AND ").arg(issuedLine.columns()) + returnable(issueLine),
             {issueSystemNumber})) {
        limits.lines.insert(line.id, line);
        // Under first-in first-out the limits come from the draws instead; the line is still
        // recorded for the kind and material checks.
        if (!fifo) {
            // A reversed line has nothing left to return.
            limits.issued.insert(limitKey(line.id, {}), line.reversed ? 0 : line.qty);
            limits.issuedAmount.insert(limitKey(line.id, {}), line.reversed ? 0 : line.amount);
        }
    }
    // draws() already leaves out reversed lines, so no reversed check is needed here.
    if (fifo) {
        // An opening layer and a receipt layer at one price are one limit.
        for (const LayerDraw& d : layerDraw.readAll(
                 db, QStringLiteral("SELECT %1 FROM (%2) D").arg(layerDraw.columns(), draws()),
                 {issueSystemNumber, issueSystemNumber})) {
            // Formatting through the money pattern makes prices that print alike share one key;
            // return rows and typed prices are formatted the same way.
            const QString key = limitKey(d.line, formatTo(d.price, money));
            limits.issued[key] += d.qty;
            // Each draw is rounded to money before adding, so the amount is a sum of rounded
            // parts.
            limits.issuedAmount[key] += session_.roundMoney(d.price * d.qty);
        }
    }
    // Joins on the issue line, so rows of every return against this voucher count, whatever return
    // they belong to. Under first-in first-out the key uses the stored THDJ.
    for (const StoredReturnRow& r :
         storedReturnRows(db, QStringLiteral("FROM TKD T INNER JOIN LLD L ON T.LLID = L.ID WHERE L.XTBH = ?"), {issueSystemNumber}))
        limits.returned.push_back({r.id, limitKey(r.line, fifo ? formatTo(r.price, money) : QString()), r.qty});
    return limits;
}

// Starts from the stored returned quantities, leaving out rows being rewritten, then adds each new
// row in order and compares rounded totals. With 10 issued at a key and 4 returned elsewhere, row
// 1 asking 5 reaches 9 and passes; row 2 asking 2 at the same key reaches 11 and is refused with
// row 2's message. A key missing from issued has a limit of zero. An empty result means everything
// fits.
QString UnitReturnBook::checkLimits(const Limits& limits, const std::vector<Figures>& rows, const QList<qint64>& rewritten)
{
    // The stored rows these rows replace, whose old quantities would otherwise count twice.
    const QSet<qint64> own(rewritten.begin(), rewritten.end());
    QHash<QString, double> taken;
    for (const Limits::Returned& r : limits.returned)
        if (!own.contains(r.id))
            taken[r.key] += r.qty;
    for (const Figures& f : rows) {
        taken[f.key] += f.qty;
        // Compared as stored: both sides through the quantity pattern.
        if (session_.roundQty(taken.value(f.key)) > session_.roundQty(limits.issued.value(f.key)))
            return overLimitMessage(f.row);
    }
    return {};
}

// The number shown is not held: saveNew asks again inside its own transaction, so a saved return
// may get a different one.
Outcome<qint64> UnitReturnBook::nextSystemNumber()
{
    return guarded<qint64>([&] {
        return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("TKD"), QStringLiteral("XTBH")));
    });
}

Outcome<QString> UnitReturnBook::proposeVoucherNumber()
{
    return guarded<QString>([&] {
        // One sequence over the whole table, both kinds and every date; the very first number
        // stands two blanks after the date.
        VoucherNumberRule rule{QStringLiteral("TKD"), QStringLiteral("THDJH"), QString()};
        rule.separator = QStringLiteral(" ");
        rule.firstSeparator = QStringLiteral("  ");
        // The counter the first number starts from.
        rule.firstCounter = 1001;
        return Outcome<QString>::success(
            {}, morvane::proposeVoucherNumber(session_.DbConnection, rule, session_.clock.today()));
    });
}

// Without first-in first-out one entry per posted line of the kind, in line order; under it one
// entry per layer draw, ordered by material code then line. Each entry carries what was returned
// against it before.
Outcome<std::vector<UnitReturnLine>> UnitReturnBook::returnableLines(qint64 issueSystemNumber, int kind)
{
    using LinesOutcome = Outcome<std::vector<UnitReturnLine>>;
    return guarded<std::vector<UnitReturnLine>>([&] {
        Database& db = session_.DbConnection;
        // Deferred, since this only reads; the limits and the lines still come from one state.
        Transaction tx(db, Transaction::Deferred);
        const Limits limits = limitsOf(issueSystemNumber);
        // Totals per key over every stored return against the voucher.
        QHash<QString, double> returned;
        for (const Limits::Returned& r : limits.returned)
            returned[r.key] += r.qty;
        std::vector<UnitReturnLine> out;
        if (!session_.fifo()) {
            for (const OpenIssueLine& open : openIssueLine().readAll(
                     db,
                     QStringLiteral("SELECT %1 FROM LLD L INNER JOIN CLJBXXB C ON L.CLBH = C.CLBH "
                                    "WHERE L.XTBH = ? AND L.ZL = ? AND %2 ORDER BY L.ID")
                         .arg(openIssueLine().columns(), returnable(kReturnLine)),
                     {issueSystemNumber, kindCode(kind)})) {
                UnitReturnLine line = open.line;
                if (open.reversed) // reversed: nothing issued any more
                    line.material.qty = line.material.amount = 0;
                // The empty price matches the per-line keys limitsOf builds without first-in
                // first-out.
                line.returnedBefore = returned.value(limitKey(line.id, {}));
                out.push_back(line);
            }
        } else {
            // Taken by value so its amount and returnedBefore can be set.
            for (UnitReturnLine layer : drawnLayer().readAll(
                     db,
                     QStringLiteral("SELECT %1 FROM (%2) D INNER JOIN CLJBXXB C ON C.CLBH = D.CLBH ORDER BY D.CLBH, D.CKID")
                         .arg(drawnLayer().columns(), draws()),
                     {issueSystemNumber, issueSystemNumber})) {
                // draws() does not filter by kind or by posting, so a layer whose line is absent
                // from the limits or of another kind is skipped here.
                const auto line = limits.lines.constFind(layer.id);
                if (line == limits.lines.constEnd() || line->kind != kindCode(kind))
                    continue;
                // The amount is the rounded product of the grouped row's price and quantity.
                layer.material.amount = session_.roundMoney(layer.material.price * layer.material.qty);
                layer.returnedBefore = returned.value(limitKey(layer.id, formatTo(layer.material.price, session_.MoneyFormat)));
                out.push_back(layer);
            }
        }
        tx.commit();
        return LinesOutcome::success({}, out);
    });
}

// Checks the right first, then inside one transaction checks the date, parses quantities, rebuilds
// the limits, checks each row and the totals, and only then writes. Every refusal returns before
// tx.commit().
UnitReturnOutcome UnitReturnBook::saveNew(const UnitReturnInput& input)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CKYW))
        return UnitReturnOutcome::refused(*no);
    return guarded<UnitReturnSaved>([&] {
        Database& db = session_.DbConnection;
        // Immediate: the limits, the system number and the rows see no other writer in between.
        Transaction tx(db);
        const QDate date = parseDate(input.dateText);
        // An unparsable date, or one on or before the last close, is refused.
        if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
            return UnitReturnOutcome::refused(newDateMessage());

        std::vector<Figures> rows;
        for (std::size_t i = 0; i < input.lines.size(); ++i) {
            const UnitReturnInput::Line& line = input.lines[i];
            const int row = int(i) + 1;
            // The row number goes in so a parse message names the row.
            const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
            if (!qty.ok)
                return UnitReturnOutcome::refused(qty.message);
            // A quantity of zero or below drops the row.
            if (qty.value <= 0)
                continue; // rows without a quantity to return are not part of the return
            Figures f;
            f.row = row;
            f.lineId = line.id;
            f.qty = qty.value;
            rows.push_back(f);
        }
        // Refused when every row was dropped.
        if (rows.empty())
            return UnitReturnOutcome::refused(nothingSavedMessage());

        // Every row answers to a posted line of the issue voucher named in the header, of the
        // return's kind, and under first-in first-out to a price that line drew on.
        const qint64 issue = input.issueNumber.trimmed().toLongLong();
        const Limits limits = limitsOf(issue);
        for (Figures& f : rows) {
            const UnitReturnInput::Line& line = input.lines[size_t(f.row - 1)];
            const auto issued = limits.lines.constFind(f.lineId);
            // The line must be in the limits (posted, not direct, of this voucher), of the
            // return's kind, and of the material the grid row shows.
            if (issue <= 0 || issued == limits.lines.constEnd() || issued->kind != kindCode(input.kind) ||
                issued->code != line.materialCode.trimmed())
                return UnitReturnOutcome::refused(lineGoneMessage(f.row));
            // The price may carry any sign.
            const TypedNumber price = parseTypedNumber(line.priceText, {QStringLiteral("实际单价"), NumberField::Sign::Any}, f.row);
            if (!price.ok)
                return UnitReturnOutcome::refused(price.message);
            // Rounded before the key is built, so the key's price text matches a layer price
            // formatted the same way.
            f.price = session_.roundMoney(price.value);
            f.key = limitKey(f.lineId, session_.fifo() ? formatTo(f.price, session_.MoneyFormat) : QString());
            // Under first-in first-out a price the line never drew at has no key; without it every
            // line in the limits has its "id|" key.
            if (!limits.issued.contains(f.key))
                return UnitReturnOutcome::refused(lineGoneMessage(f.row));
            f.amount = session_.roundMoney(f.price * f.qty);
        }
        // A new return rewrites no stored row, so every stored return counts.
        if (const QString over = checkLimits(limits, rows, {}); !over.isEmpty())
            return UnitReturnOutcome::refused(over);

        UnitReturnSaved saved;
        // Taken inside the immediate transaction, so no other writer takes the same number before
        // the rows are in.
        saved.systemNumber = nextNumber(db, QStringLiteral("TKD"), QStringLiteral("XTBH"));
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO TKD (XTBH, THDJH, YSBH, LLDWBH, CZRQ, CLBH, THDJ, THSL, THJE, LLID, ZL) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery mark = db.prepare(QStringLiteral("UPDATE LLD SET THBZ = ? WHERE ID = ?"));
        for (const Figures& f : rows) {
            const UnitReturnInput::Line& line = input.lines[size_t(f.row - 1)];
            // The issue number is stored as the parsed number's text, so " 00123 " is stored as
            // "123"; the quantity goes through the quantity pattern.
            Database::run(insert, {saved.systemNumber, input.voucherNumber, QString::number(issue), input.unitCode,
                                   dateText(date), line.materialCode.trimmed(), f.price, session_.roundQty(f.qty),
                                   f.amount, f.lineId, kindCode(input.kind)});
            // A line that shows nothing issued is returned against without being marked.
            if (limits.issuedAmount.value(f.key) != 0)
                Database::run(mark, {ledger::Yes, f.lineId});
            // Counts rows inserted.
            ++saved.linesWritten;
        }
        tx.commit();
        return UnitReturnOutcome::success({}, saved);
    });
}

// Gathers every date and row problem before refusing, then rewrites only the quantity, amount and
// voucher number of the rows given; each row keeps its stored issue line and price. Stored rows
// absent from the input are left as they are.
UnitReturnOutcome UnitReturnBook::saveModified(qint64 systemNumber, const UnitReturnInput& input)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CKYW))
        return UnitReturnOutcome::refused(*no);
    return guarded<UnitReturnSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const std::vector<StoredReturnRow> stored = storedReturnRows(db, QStringLiteral("FROM TKD T WHERE T.XTBH = ?"), {systemNumber});
        if (systemNumber <= 0 || stored.empty())
            return UnitReturnOutcome::refused(noReturnMessage());
        // Posting may have happened in another window since the return was shown.
        for (const StoredReturnRow& r : stored)
            if (r.posted)
                return UnitReturnOutcome::refused(postedChangeMessage());

        // Messages add up so every problem shows at once, the date's first.
        QString message;
        PeriodLock lock(db);
        const QDate date = parseDate(input.dateText);
        // The first stored row's date stands for the return.
        const QDate storedDate = stored.front().date;
        // The return keeps its stored date, which must lie after the close as well.
        if (!date.isValid() || !lock.isAfterLastClose(date) || !storedDate.isValid() || !lock.isAfterLastClose(storedDate))
            message += changeDateMessage();
        std::vector<Figures> rows;
        for (std::size_t i = 0; i < input.lines.size(); ++i) {
            const UnitReturnInput::Line& line = input.lines[i];
            const int row = int(i) + 1;
            const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
            if (!qty.ok) {
                message += qty.message;
                continue;
            }
            // Unlike a new return, an empty material or a quantity of zero or below is an error
            // here, not a row to skip.
            if (line.materialCode.trimmed().isEmpty() || qty.value <= 0) {
                message += incompleteMessage(row);
                continue;
            }
            Figures f;
            f.row = row;
            f.returnRowId = line.id;
            f.qty = qty.value;
            rows.push_back(f);
        }
        if (!message.isEmpty())
            return UnitReturnOutcome::refused(message);

        // The price and the issue line are the stored row's; only the quantity changes.
        QHash<qint64, const StoredReturnRow*> byId;
        for (const StoredReturnRow& r : stored)
            byId.insert(r.id, &r);
        // Limits of the voucher named in the stored row, not the header as typed.
        const Limits limits = limitsOf(stored.front().issueNumber.trimmed().toLongLong());
        QList<qint64> rewritten;
        for (Figures& f : rows) {
            const StoredReturnRow* r = byId.value(f.returnRowId);
            // The grid's id must be a row of this return.
            if (!r)
                return UnitReturnOutcome::refused(lineGoneMessage(f.row));
            f.lineId = r->line;
            f.price = r->price;
            f.key = limitKey(f.lineId, session_.fifo() ? formatTo(f.price, session_.MoneyFormat) : QString());
            f.amount = session_.roundMoney(f.price * f.qty);
            // Collected so checkLimits leaves these rows' stored quantities out.
            rewritten << f.returnRowId;
        }
        if (const QString over = checkLimits(limits, rows, rewritten); !over.isEmpty())
            return UnitReturnOutcome::refused(over);

        // The condition also requires the return's system number and an unposted row, so an id
        // from another return, or a row posted since, is left untouched.
        QSqlQuery update = db.prepare(
            QStringLiteral("UPDATE TKD SET THDJH = ?, THSL = ?, THJE = ? WHERE ID = ? AND XTBH = ? AND ") +
            ledger::unposted(QStringLiteral("TKD")));
        // Counts the updates run, not the rows they changed.
        UnitReturnSaved saved{systemNumber, 0};
        for (const Figures& f : rows) {
            Database::run(update, {input.voucherNumber, session_.roundQty(f.qty), f.amount, f.returnRowId, systemNumber});
            ++saved.linesWritten;
        }
        tx.commit();
        return UnitReturnOutcome::success({}, saved);
    });
}

// Refuses when the return has no rows, any row is posted or any row's date is on or before the
// last close; otherwise deletes all rows and clears marks.
UnitReturnOutcome UnitReturnBook::remove(qint64 systemNumber)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::CKYW))
        return UnitReturnOutcome::refused(*no);
    return guarded<UnitReturnSaved>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const std::vector<StoredReturnRow> stored = storedReturnRows(db, QStringLiteral("FROM TKD T WHERE T.XTBH = ?"), {systemNumber});
        if (systemNumber <= 0 || stored.empty())
            return UnitReturnOutcome::refused(noReturnMessage());
        PeriodLock lock(db);
        for (const StoredReturnRow& r : stored) {
            if (r.posted)
                return UnitReturnOutcome::refused(postedDeleteMessage());
            const QDate d = r.date;
            if (!d.isValid() || !lock.isAfterLastClose(d))
                return UnitReturnOutcome::refused(changeDateMessage());
        }
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM TKD WHERE XTBH = ?"), {systemNumber});
        // The rows actually removed, returned in the outcome.
        const int deleted = q.numRowsAffected();
        // The issue lines this return answered lose their mark once no return row is left for them.
        QSqlQuery unmark = db.prepare(QStringLiteral(
            "UPDATE LLD SET THBZ = ? WHERE ID = ? AND NOT EXISTS (SELECT 1 FROM TKD WHERE TKD.LLID = LLD.ID)"));
        // A set, so each issue line is unmarked once; the NOT EXISTS runs after the delete, so a
        // line still answered by another return keeps its mark.
        QSet<qint64> lines;
        for (const StoredReturnRow& r : stored)
            lines.insert(r.line);
        for (qint64 line : lines)
            Database::run(unmark, {ledger::No, line});
        tx.commit();
        return UnitReturnOutcome::success({}, {systemNumber, deleted});
    });
}

// Builds the header from the grouped TKD rows and each line from a stored row joined to its issue
// line and material; rows whose issue line or material is gone do not show.
Outcome<UnitReturn> UnitReturnBook::load(qint64 systemNumber)
{
    // posted takes max over the group, so one posted row marks the header posted.
    static const RowShape<UnitReturn> unitReturnHead = RowShape<UnitReturn>()
        .text(QStringLiteral("T.THDJH"), &UnitReturn::voucherNumber)
        .text(QStringLiteral("T.YSBH"), &UnitReturn::issueNumber)
        .text(QStringLiteral("T.LLDWBH"), &UnitReturn::unitCode).text(QStringLiteral("W.MC"), &UnitReturn::unitName)
        .text(QStringLiteral("T.CZRQ"), &UnitReturn::date)
        .flag(QStringLiteral("max(%1)").arg(ledger::flagOf(ledger::posted(QStringLiteral("T")))), &UnitReturn::posted);
    return guarded<UnitReturn>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        // Rows disagreeing on a header field give several header rows, ordered by their first id;
        // the first is used and posted is joined over all.
        const std::vector<UnitReturn> header = unitReturnHead.readAll(
            db,
            QStringLiteral("SELECT %1 FROM TKD T LEFT JOIN LLDW W ON W.BH = T.LLDWBH "
                           "WHERE T.XTBH = ? GROUP BY T.THDJH, T.YSBH, T.LLDWBH, W.MC, T.CZRQ ORDER BY min(T.ID)")
                .arg(unitReturnHead.columns()),
            {systemNumber});
        if (header.empty())
            return Outcome<UnitReturn>::refused(QStringLiteral("该单据不存在！"));
        UnitReturn v = header.front();
        v.systemNumber = systemNumber;
        for (const UnitReturn& h : header)
            v.posted = v.posted || h.posted;
        const qint64 issue = v.issueNumber.trimmed().toLongLong();
        // The earliest date among the issue voucher's lines; a null result reads as empty text.
        v.issueDate = db.scalar(QStringLiteral("SELECT min(CZRQ) FROM LLD WHERE XTBH = ?"), {issue}).toString();

        const bool fifo = session_.fifo();
        const Limits limits = limitsOf(issue);
        QHash<QString, double> returned;
        for (const Limits::Returned& r : limits.returned)
            returned[r.key] += r.qty;
        // Every row of the return whose issue line and material are still there, in the order stored.
        for (const ShownReturnRow& shown : shownReturnRow().readAll(
                 db,
                 QStringLiteral("SELECT %1 FROM (TKD T INNER JOIN LLD L ON T.LLID = L.ID) INNER JOIN CLJBXXB C "
                                "ON C.CLBH = L.CLBH WHERE T.XTBH = ? ORDER BY T.ID")
                     .arg(shownReturnRow().columns()),
                 {systemNumber})) {
            const qint64 line = shown.line;
            UnitReturnLine out = shown.out;
            // Without first-in first-out the material stays the issue line's own quantity and
            // amount.
            QString key = limitKey(line, {});
            if (fifo) {
                // The layer price the row was returned at, and what the line drew at it.
                MaterialLine& issued = out.material;
                issued.price = shown.price;
                key = limitKey(line, formatTo(issued.price, session_.MoneyFormat));
                // A row whose price the line no longer drew at is not shown.
                if (!limits.issued.contains(key))
                    continue;
                // Shows what the line drew at that price, with its amount rounded.
                issued.qty = limits.issued.value(key);
                issued.amount = session_.roundMoney(issued.price * issued.qty);
            }
            // Includes this return's own rows as well as every other return's.
            out.returnedBefore = returned.value(key);
            v.lines.push_back(out);
        }
        tx.commit();
        return Outcome<UnitReturn>::success({}, v);
    });
}

namespace {
// where is appended after the kind filter, so values must start with the kind. min picks one text
// per voucher from its lines.
std::vector<PostedIssueRow> issueRows(Database& db, const QString& where, const QVariantList& values)
{
    // A posted issue voucher, its fields read from any of its lines.
    using P = PostedIssueRow;
    static const RowShape<P> postedIssueRow = RowShape<P>()
        .integer(QStringLiteral("L.XTBH"), &P::systemNumber).trimmed(QStringLiteral("min(L.YSDJH)"), &P::voucherNumber)
        .trimmed(QStringLiteral("min(W.MC)"), &P::unitName).trimmed(QStringLiteral("min(L.CZRQ)"), &P::date)
        .trimmed(QStringLiteral("min(L.SGBW)"), &P::site).trimmed(QStringLiteral("min(L.DH)"), &P::building)
        .trimmed(QStringLiteral("min(W.BH)"), &P::unitCode);
    return postedIssueRow.readAll(db,
                                    QStringLiteral("SELECT %1 FROM LLD L INNER JOIN LLDW W ON L.LLDWBH = W.BH "
                                                   "WHERE %2 AND L.ZL = ?")
                                            .arg(postedIssueRow.columns(), returnable(kReturnLine)) +
                                        where + QStringLiteral(" GROUP BY L.XTBH ORDER BY L.XTBH"),
                                    values);
}

// The inner join leaves out returns whose unit code matches no unit.
std::vector<UnitReturnListRow> returnRows(Database& db, const QString& where, const QVariantList& values)
{
    // A stored return, its fields read from any of its rows; posted when any row is.
    using U = UnitReturnListRow;
    static const RowShape<U> unitReturnListRow = RowShape<U>()
        .integer(QStringLiteral("T.XTBH"), &U::systemNumber).text(QStringLiteral("min(T.YSBH)"), &U::issueNumber)
        .text(QStringLiteral("min(T.THDJH)"), &U::voucherNumber).text(QStringLiteral("min(T.CZRQ)"), &U::date)
        .text(QStringLiteral("min(T.LLDWBH)"), &U::unitCode).text(QStringLiteral("min(W.MC)"), &U::unitName)
        .flag(QStringLiteral("max(%1)").arg(ledger::flagOf(ledger::posted(QStringLiteral("T")))), &U::posted);
    return unitReturnListRow.readAll(db,
                                       QStringLiteral("SELECT %1 FROM TKD T INNER JOIN LLDW W ON T.LLDWBH = W.BH WHERE T.ZL = ?")
                                               .arg(unitReturnListRow.columns()) +
                                           where + QStringLiteral(" GROUP BY T.XTBH ORDER BY T.XTBH"),
                                       values);
}

// What a search adds to its statement: the period on `dateColumn`, then "AND column = ?" for each
// condition that is set; typed text matches without regard to case. The kind comes first.
struct SearchWhere {
    QString where;
    QVariantList values;
};

// Values run kind, from, to, then each set condition in the order given. A unit "U1" with every
// other condition empty adds " AND L.CZRQ BETWEEN ? AND ? AND L.LLDWBH = ? COLLATE NOCASE" with
// the kind, both dates and "U1".
SearchWhere searchWhere(int kind, const char* dateColumn, const QDate& from, const QDate& to,
                        std::initializer_list<std::pair<const char*, QString>> conditions)
{
    SearchWhere w{QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(QLatin1String(dateColumn)),
                  {kindCode(kind), dateText(from), dateText(to)}};
    for (const auto& [column, value] : conditions) {
        if (value.isEmpty())
            continue;
        w.where += QStringLiteral(" AND %1 = ? COLLATE NOCASE").arg(QLatin1String(column));
        w.values << value;
    }
    return w;
}
} // namespace

Outcome<std::vector<PostedIssueRow>> UnitReturnBook::postedIssues(int kind)
{
    return guarded<std::vector<PostedIssueRow>>([&] {
        return Outcome<std::vector<PostedIssueRow>>::success({}, issueRows(session_.DbConnection, {}, {kindCode(kind)}));
    });
}

Outcome<std::vector<PostedIssueRow>> UnitReturnBook::searchIssues(const IssueSearch& s)
{
    using Rows = Outcome<std::vector<PostedIssueRow>>;
    // A reversed range is refused before any query.
    if (s.to < s.from)
        return Rows::refused(dateRangeMessage());
    const SearchWhere w = searchWhere(s.kind, "L.CZRQ", s.from, s.to,
                                      {{"L.LLDWBH", s.unitCode}, {"L.SGBW", s.site}, {"L.YSDJH", s.voucherNumber},
                                       {"L.DH", s.building}, {"L.CLBH", s.materialCode}});
    return guarded<std::vector<PostedIssueRow>>([&] { return Rows::success({}, issueRows(session_.DbConnection, w.where, w.values)); });
}

// Compares only characters 6 and 7 of CZRQ as a month number, so returns of that month in any year
// are listed.
Outcome<std::vector<UnitReturnListRow>> UnitReturnBook::monthReturns(int kind, const QDate& today)
{
    return guarded<std::vector<UnitReturnListRow>>([&] {
        return Outcome<std::vector<UnitReturnListRow>>::success(
            {}, returnRows(session_.DbConnection, QStringLiteral(" AND CAST(substr(T.CZRQ, 6, 2) AS INTEGER) = ?"),
                           {kindCode(kind), today.month()}));
    });
}

Outcome<std::vector<UnitReturnListRow>> UnitReturnBook::searchReturns(const ReturnSearch& s)
{
    using Rows = Outcome<std::vector<UnitReturnListRow>>;
    if (s.to < s.from)
        return Rows::refused(dateRangeMessage());
    const SearchWhere w = searchWhere(s.kind, "T.CZRQ", s.from, s.to,
                                      {{"T.LLDWBH", s.unitCode}, {"T.THDJH", s.voucherNumber}, {"T.CLBH", s.materialCode}});
    return guarded<std::vector<UnitReturnListRow>>(
        [&] { return Rows::success({}, returnRows(session_.DbConnection, w.where, w.values)); });
}

namespace {
// Every value of the statement's column, as text.
QStringList column(Database& db, const char* sql)
{
    QStringList out;
    for (const QVariant& v : columnValues(db, QString::fromLatin1(sql)))
        out << v.toString();
    return out;
}
} // namespace

Outcome<SearchChoices> UnitReturnBook::issueSearchChoices()
{
    return guarded<SearchChoices>([&] {
        Database& db = session_.DbConnection;
        SearchChoices c;
        c.unitCodes = column(db, "SELECT BH FROM LLDW WHERE BH IS NOT NULL ORDER BY BH");
        // The numbers from those kept in step with the lines; each part and building found from
        // the one below it through the column's index, never by reading every line.
        c.voucherNumbers = distinctTexts(db, QStringLiteral("SELECT YSDJH FROM LLDHM WHERE YSDJH <> '' ORDER BY YSDJH"));
        // Each step takes the smallest SGBW above the previous one; values A, A, B give A then B,
        // and the null after B ends the recursion.
        c.sites = column(db, "WITH RECURSIVE V(X) AS (SELECT min(SGBW) FROM LLD UNION ALL SELECT (SELECT min(SGBW) FROM LLD "
                             "WHERE SGBW > X) FROM V WHERE X IS NOT NULL) SELECT X FROM V WHERE X IS NOT NULL");
        c.buildings = column(db, "WITH RECURSIVE V(X) AS (SELECT min(DH) FROM LLD UNION ALL SELECT (SELECT min(DH) FROM LLD "
                                 "WHERE DH > X) FROM V WHERE X IS NOT NULL) SELECT X FROM V WHERE X IS NOT NULL");
        return Outcome<SearchChoices>::success({}, c);
    });
}

Outcome<SearchChoices> UnitReturnBook::returnSearchChoices()
{
    return guarded<SearchChoices>([&] {
        Database& db = session_.DbConnection;
        SearchChoices c;
        c.unitCodes = column(db, "SELECT BH FROM LLDW WHERE BH IS NOT NULL ORDER BY BH");
        c.voucherNumbers = distinctTexts(db, QStringLiteral("SELECT THDJH FROM TKDHM WHERE THDJH <> '' ORDER BY THDJH"));
        return Outcome<SearchChoices>::success({}, c);
    });
}

// nullopt when no unit has the code or its name is null; a found name is returned as it stands.
std::optional<QString> UnitReturnBook::unitName(const QString& code)
{
    const QVariant name = session_.DbConnection.scalar(QStringLiteral("SELECT MC FROM LLDW WHERE BH = ?"), {code});
    if (name.isNull())
        return std::nullopt;
    return name.toString();
}

} // namespace morvane
