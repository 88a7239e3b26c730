#include "receipts/ReceiptBook.h"

#include "common/EntryLines.h"
#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/PeriodLock.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "ledger/VoucherTables.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <string_view>

namespace morvane {

namespace {
ReceiptKind rulesOf(ledger::Kind kind)
{
    const QString supplier = QStringLiteral("请选择正确供应商！");
    switch (kind) {
    case ledger::Kind::PurchaseReceipt:
        return {kind, ledger::kindText(kind), supplier, true, true};
    case ledger::Kind::TransferReceipt:
        return {kind, ledger::kindText(kind), QStringLiteral("请选择正确调拨单位！"), false, false};
    case ledger::Kind::ClientSupplied:
        // Client-supplied goods come in like purchases, from a register of suppliers.
        return {kind, ledger::kindText(kind), supplier, true, false};
    case ledger::Kind::ProvisionalReceipt:
    default:
        return {kind, ledger::kindText(kind), supplier, false, false};
    }
}
} // namespace

const std::vector<ReceiptKind>& receiptKinds()
{
    static const std::vector<ReceiptKind> kinds = [] {
        std::vector<ReceiptKind> out;
        for (ledger::Kind k : ledger::ReceiptKinds)
            out.push_back(rulesOf(k));
        return out;
    }();
    return kinds;
}

const ReceiptKind* receiptKind(const QString& text)
{
    for (const ReceiptKind& k : receiptKinds())
        if (k.text == text)
            return &k;
    return nullptr;
}

QString ReceiptBook::factorMessage(int row)
{
    return QStringLiteral("第%1行材料没有可用的换算系数，不能按换算单位入库！").arg(row);
}

QString ReceiptBook::unknownKindMessage(const QString& kind)
{
    return QStringLiteral("“%1”不是入库单的种类！").arg(kind);
}

QString ReceiptBook::lineGoneMessage(int row)
{
    return QStringLiteral("第%1行已不在该单据中，请重新打开单据！").arg(row);
}

QString ReceiptBook::returnedLineRemovedMessage(int storedRow, const QString& material)
{
    return QStringLiteral("原单据第%1行材料%2已做过退货，不能删除！").arg(storedRow).arg(material);
}

QString ReceiptBook::returnedLineCutMessage(int row, const QString& material, const QString& returnedQty)
{
    return QStringLiteral("第%1行材料%2已退货%3，数量不能小于已退货数量！").arg(row).arg(material, returnedQty);
}

struct ReceiptBook::Figures {
    int row = 0; // grid row, from 1
    double price = 0, qty = 0, amount = 0, paid = 0;
};

namespace {

QVariant hsxs(Database& db, const QString& code)
{
    return db.scalar(QStringLiteral("SELECT HSXS FROM CLJBXXB WHERE CLBH = ?"), {code});
}

} // namespace

namespace {
// A voucher head kept beside the lines (RKDBT), each column beside the field it fills. The list
// is read straight off the statement: a month of long books lists tens of thousands of vouchers,
// and a generic value per cell would cost more than the statement does. The texts a list repeats
// (kind, supplier, date) are made once and shared by the lines that carry them.
class ListedTexts {
public:
    QString text(const RowReader& row, int column, bool repeats)
    {
        if (row.kind(column) == RowReader::Kind::Null)
            return {};
        const std::string_view utf8 = row.utf8(column);
        if (!repeats)
            return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        auto known = made_.find(utf8);
        if (known == made_.end())
            known = made_.emplace(std::string(utf8), QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).first;
        return known->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> made_;
};

struct ReceiptListColumn {
    const char* column;
    void (*fill)(ReceiptListLine&, const RowReader&, int, ListedTexts&);
};

template <QString ReceiptListLine::*Field, bool Repeats>
void fillListedText(ReceiptListLine& line, const RowReader& row, int column, ListedTexts& texts)
{
    line.*Field = texts.text(row, column, Repeats);
}

const ReceiptListColumn receiptListColumns[] = {
    {"H.XTBH", [](ReceiptListLine& l, const RowReader& r, int c, ListedTexts&) { l.systemNumber = r.integer(c); }},
    {"H.YSDJH", fillListedText<&ReceiptListLine::voucherNumber, false>},
    {"H.GYSBH", fillListedText<&ReceiptListLine::supplierCode, true>},
    {"H.CZRQ", fillListedText<&ReceiptListLine::date, true>},
    {"H.FPBH", fillListedText<&ReceiptListLine::invoiceNo, false>},
    {"H.ZPH", fillListedText<&ReceiptListLine::chequeNo, false>},
    {"H.ZL", fillListedText<&ReceiptListLine::kind, true>},
    {"GYS.MC", fillListedText<&ReceiptListLine::supplierName, true>},
    {"H.JZBZ", [](ReceiptListLine& l, const RowReader& r, int c, ListedTexts&) { l.posted = r.integer(c) != 0; }},
};

// A stored line of one receipt voucher with the voucher's head, as a load reads it.
struct StoredReceiptRow {
    ReceiptVoucher head; // without lines
    ReceiptLine line;    // its material figures apart, in `material`
    bool posted = false;
    MaterialLine material;
};

const RowShape<StoredReceiptRow>& storedReceiptRow()
{
    static const RowShape<StoredReceiptRow> shape = [] {
        auto head = [](QString ReceiptVoucher::*field) {
            return [field](StoredReceiptRow& r, const QVariant& v) { r.head.*field = v.toString(); };
        };
        const QString r = QStringLiteral("R");
        RowShape<StoredReceiptRow> s{
            {"R.ID", [](StoredReceiptRow& row, const QVariant& v) { row.line.id = v.toLongLong(); }},
            {"R.YSDJH", head(&ReceiptVoucher::voucherNumber)}, {"R.GYSBH", head(&ReceiptVoucher::supplierCode)},
            {"G.MC", head(&ReceiptVoucher::supplierName)}, {"R.FPBH", head(&ReceiptVoucher::invoiceNo)},
            {"R.ZPH", head(&ReceiptVoucher::chequeNo)}, {"R.CZRQ", head(&ReceiptVoucher::date)},
            {ledger::flagOf(ledger::settled(r)),
             [](StoredReceiptRow& row, const QVariant& v) { row.line.settled = v.toLongLong() != 0; }},
            {ledger::flagOf(ledger::posted(r)), &StoredReceiptRow::posted},
        };
        materialLineBlock(s, &StoredReceiptRow::material, ledger::Receipts, r);
        return s;
    }();
    return shape;
}

// A stored line of a voucher being changed, with what returns took of it.
struct ReturnedReceiptLine {
    qint64 id = 0;
    QString material;
    qint64 returns = 0;
    double returnedQty = 0;
};

const RowShape<ReturnedReceiptLine> returnedReceiptLineRow{
    {"R.ID", &ReturnedReceiptLine::id}, {"R.CLBH", &ReturnedReceiptLine::material},
    {"(SELECT COUNT(*) FROM THD T WHERE T.RKID = R.ID)", &ReturnedReceiptLine::returns},
    {"(SELECT COALESCE(SUM(T.THSL), 0) FROM THD T WHERE T.RKID = R.ID)", &ReturnedReceiptLine::returnedQty},
};
} // namespace

std::vector<ReceiptListLine> listReceipts(Database& db, const ReceiptListFilter& filter)
{
    // The kept heads hold one row per distinct head of a voucher's lines, so a month of seventy
    // years is read as its vouchers, not as every line of them. The order is the index's, so
    // two heads of one system number come in the order the lines' index gave them.
    QStringList columns;
    for (const ReceiptListColumn& c : receiptListColumns)
        columns << QLatin1String(c.column);
    QString sql = QStringLiteral("SELECT DISTINCT %1 "
                                 "FROM GYS INNER JOIN RKDBT H ON GYS.BH = H.GYSBH WHERE H.ZL = ?")
                      .arg(columns.join(QStringLiteral(", ")));
    QVariantList values{ledger::storedKind(filter.kind)};
    if (filter.postedOnly)
        sql += QStringLiteral(" AND ") + ledger::posted(QStringLiteral("H"));
    if (filter.month != 0) {
        sql += QStringLiteral(" AND H.YF = ?");
        values << filter.month;
    }
    if (filter.excludeDirectInOut)
        sql += QStringLiteral(" AND H.ZJ = 0");
    sql += QStringLiteral(" ORDER BY H.XTBH, H.YSDJH, H.GYSBH, H.CZRQ, H.FPBH, H.ZPH, H.JZBZ");
    std::vector<ReceiptListLine> out;
    ListedTexts texts;
    RowReader row(db, sql, values);
    while (row.next()) {
        ReceiptListLine& line = out.emplace_back();
        for (int c = 0; c < int(std::size(receiptListColumns)); ++c)
            receiptListColumns[c].fill(line, row, c, texts);
    }
    return out;
}

bool storedDatesAfterLastClose(Database& db, const ledger::VoucherTable& table, qint64 systemNumber, const QString& kind)
{
    QString sql = QStringLiteral("SELECT DISTINCT CZRQ FROM %1 WHERE XTBH = ?").arg(QLatin1String(table.name));
    QVariantList values{systemNumber};
    if (!kind.isEmpty()) {
        sql += QStringLiteral(" AND ZL = ?");
        values << kind;
    }
    PeriodLock lock(db);
    QSqlQuery dates = db.exec(sql, values);
    while (dates.next()) {
        const QDate d = dateFromColumn(dates.value(QStringLiteral("CZRQ")));
        if (!d.isValid() || !lock.isAfterLastClose(d))
            return false;
    }
    return true;
}

Outcome<ReceiptNumbers> ReceiptBook::proposeNumbers()
{
    return guarded<ReceiptNumbers>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred);
        ReceiptNumbers n;
        n.systemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        n.voucherNumber = proposeVoucherNumber(
            db, VoucherNumberRule{QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")},
            session_.clock.today());
        tx.commit();
        return Outcome<ReceiptNumbers>::success({}, n);
    });
}

Outcome<qint64> ReceiptBook::nextSystemNumber()
{
    return guarded<qint64>(
        [&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("RKD"), QStringLiteral("XTBH"))); });
}

QString ReceiptBook::checkInto(const ReceiptVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out)
{
    const ReceiptKind* kind = receiptKind(voucher.header.kind);
    if (!kind)
        return unknownKindMessage(voucher.header.kind);
    Database& db = session_.DbConnection;
    QString result;

    // A date that does not read is refused like one on or before the last close.
    const QDate date = parseDate(voucher.header.dateText);
    if (!date.isValid() || !PeriodLock(db).isAfterLastClose(date))
        result += dateMessage();
    if (voucher.header.supplierCode.isEmpty())
        result += kind->missingCodeMessage;

    const std::size_t count = linesToWrite(voucher, newVoucher);
    for (std::size_t i = 0; i < count; ++i) {
        const ReceiptLineInput& line = voucher.lines[i];
        const int row = static_cast<int>(i) + 1;
        const TypedNumber price = parseTypedNumber(line.priceText, priceField(), row);
        const TypedNumber qty = parseTypedNumber(line.qtyText, qtyField(), row);
        const TypedNumber amount = parseTypedNumber(line.amountText, amountField(), row);
        const TypedNumber paid = parseTypedNumber(line.paidText, paidField(), row);
        bool readable = true;
        for (const TypedNumber* n : {&price, &qty, &amount, &paid})
            if (!n->ok) {
                result += n->message;
                readable = false;
            }
        if (!readable)
            continue;

        // The paid check ends the whole check at once.
        if (paid.value > amount.value)
            return result + paidMessage();

        // Quantities are stored on the pattern: one that shows as nothing there would bring its
        // amount into stock with no quantity, whatever the kind, so it counts as missing.
        const bool qtyMissing = session_.roundQty(qty.value) == 0;
        const bool amountMissing =
            kind->checkRoundedFigures ? session_.roundMoney(amount.value) == 0 : amount.value == 0;
        if (line.materialCode.isEmpty() || price.value == 0 || qtyMissing || amountMissing) {
            result += incompleteMessage(row);
            continue;
        }

        double factor = 1;
        if (!line.conversionUnit.isEmpty()) {
            const QVariant f = hsxs(db, line.materialCode);
            factor = f.isNull() ? 0 : f.toDouble();
            if (factor == 0) {
                result += factorMessage(row);
                continue;
            }
            // A quantity that converts to nothing on the pattern would bring its amount into stock
            // with no quantity to carry it: the line is as incomplete as one with no quantity.
            if (session_.roundQty(qty.value / factor) == 0) {
                result += incompleteMessage(row);
                continue;
            }
        }
        if (out) {
            // Price and quantity are converted from the unrounded figures, then rounded.
            out->push_back({row, session_.roundMoney(price.value * factor), session_.roundQty(qty.value / factor),
                            session_.roundMoney(amount.value), session_.roundMoney(paid.value)});
        }
    }
    return result;
}

Outcome<> ReceiptBook::check(const ReceiptVoucherInput& voucher, bool newVoucher)
{
    return guarded<>([&] {
        Transaction tx(session_.DbConnection, Transaction::Deferred);
        const QString message = checkInto(voucher, newVoucher, nullptr);
        tx.commit();
        return message.isEmpty() ? Outcome<>::success() : Outcome<>::refused(message);
    });
}

namespace {
// A command that writes receipts: refused when the operator lacks the right, else one
// transaction, written only when the body is done.
template <class Body>
ReceiptOutcome receiptCommand(Session& session, const std::optional<QString>& refusal, Body&& body)
{
    if (refusal)
        return ReceiptOutcome::refused(*refusal);
    return guarded<ReceiptSaved>([&] {
        Database& db = session.DbConnection;
        Transaction tx(db);
        ReceiptOutcome outcome = body(db);
        if (outcome.done())
            tx.commit();
        return outcome;
    });
}
} // namespace

ReceiptOutcome ReceiptBook::saveNew(const ReceiptVoucherInput& voucher)
{
    // Immediate: the check, the system number and the rows see no other writer in between.
    return receiptCommand(session_, refusalForRight(session_, Right::RKYW, reachedThrough_), [&](Database& db) {
        std::vector<Figures> figures;
        const QString message = checkInto(voucher, true, &figures);
        if (!message.isEmpty())
            return ReceiptOutcome::refused(message);
        ReceiptSaved saved;
        saved.systemNumber = nextNumber(db, QStringLiteral("RKD"), QStringLiteral("XTBH"));
        const ReceiptHeaderInput& h = voucher.header;
        const QString date = dateText(parseDate(h.dateText));
        QSqlQuery insert = db.prepare(QStringLiteral(
            "INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, CZZM) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Figures& f : figures) {
            const ReceiptLineInput& line = voucher.lines[f.row - 1];
            Database::run(insert, {saved.systemNumber, h.voucherNumber, h.supplierCode, date, h.invoiceNo, h.chequeNo,
                                   h.kind, line.materialCode, f.price, f.qty, f.amount, f.paid, line.remark});
            ++saved.linesWritten;
        }
        return ReceiptOutcome::success({}, saved);
    });
}

QString ReceiptBook::postedCheck(qint64 systemNumber, const QString& kind)
{
    Database& db = session_.DbConnection;
    const qint64 posted = db.scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE XTBH = ? AND ZL = ? AND %1")
                                        .arg(ledger::posted(QStringLiteral("RKD"))),
                                    {systemNumber, kind})
                              .toLongLong();
    return posted != 0 ? postedMessage() : QString();
}

QString ReceiptBook::returnedLinesCheck(qint64 systemNumber, const ReceiptVoucherInput& voucher,
                                        const std::vector<Figures>& figures)
{
    Database& db = session_.DbConnection;
    // The stored lines in the order the voucher shows them, each with what returns took of it.
    struct Returned {
        int storedRow;
        QString material;
        double qty;
    };
    QHash<qint64, Returned> returned;
    std::vector<qint64> order;
    int storedRow = 0;
    const auto rows = db.rows(QStringLiteral("SELECT %1 FROM RKD R WHERE R.XTBH = ? AND R.ZL = ? ORDER BY R.ID")
                                  .arg(returnedReceiptLineRow.columns()),
                              {systemNumber, voucher.header.kind});
    for (const ReturnedReceiptLine& r : returnedReceiptLineRow.readAll(rows)) {
        ++storedRow;
        if (r.returns == 0)
            continue;
        returned.insert(r.id, {storedRow, r.material, r.returnedQty});
        order.push_back(r.id);
    }
    if (returned.isEmpty())
        return {};

    QString result;
    QSet<qint64> kept;
    for (const Figures& f : figures) {
        const ReceiptLineInput& line = voucher.lines[f.row - 1];
        const auto it = returned.constFind(line.id);
        if (line.id <= 0 || it == returned.constEnd())
            continue;
        kept.insert(line.id);
        // Compared as stored: both through the quantity pattern.
        if (f.qty < session_.roundQty(it->qty))
            result += returnedLineCutMessage(f.row, line.materialCode, formatTo(it->qty, session_.QtyFormat));
    }
    for (qint64 id : order)
        if (!kept.contains(id))
            result += returnedLineRemovedMessage(returned.value(id).storedRow, returned.value(id).material);
    return result;
}

ReceiptOutcome ReceiptBook::saveModified(qint64 systemNumber, const ReceiptVoucherInput& voucher)
{
    return receiptCommand(session_, refusalForRight(session_, Right::RKYW, reachedThrough_), [&](Database& db) {
        // Posting may have happened in another window since the voucher was loaded.
        if (const QString posted = postedCheck(systemNumber, voucher.header.kind); !posted.isEmpty())
            return ReceiptOutcome::refused(posted);
        std::vector<Figures> figures;
        const QString message = checkInto(voucher, false, &figures);
        if (!message.isEmpty())
            return ReceiptOutcome::refused(message);
        // Removing every line is deleting the voucher, which has its own command.
        if (figures.empty())
            return ReceiptOutcome::refused(emptyVoucherMessage());
        // A return keeps pointing at its receipt line and lowers the stock by what it took.
        if (const QString returns = returnedLinesCheck(systemNumber, voucher, figures); !returns.isEmpty())
            return ReceiptOutcome::refused(returns);

        const ReceiptHeaderInput& h = voucher.header;
        const QString date = dateText(parseDate(h.dateText));
        ReceiptSaved saved{systemNumber, 0};
        QSet<qint64> kept;
        for (const ReceiptLineInput& line : voucher.lines)
            if (line.id > 0)
                kept.insert(line.id);
        // Stored lines the user removed from the voucher go first.
        QSqlQuery stored = db.exec(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = ? AND ZL = ?"), {systemNumber, h.kind});
        std::vector<qint64> removed;
        while (stored.next())
            if (const qint64 id = stored.value(QStringLiteral("ID")).toLongLong(); !kept.contains(id))
                removed.push_back(id);
        stored.finish();
        for (qint64 id : removed)
            db.exec(QStringLiteral("DELETE FROM RKD WHERE ID = ?"), {id});

        for (const Figures& f : figures) {
            const ReceiptLineInput& line = voucher.lines[f.row - 1];
            if (line.id > 0) {
                QSqlQuery q = db.exec(
                    QStringLiteral("UPDATE RKD SET YSDJH = ?, GYSBH = ?, FPBH = ?, ZPH = ?, CLBH = ?, SJDJ = ?, SJSL = ?, "
                                   "SJJE = ?, YFJE = ?, CZZM = ?, CZRQ = ? WHERE ID = ? AND XTBH = ? AND ZL = ?"),
                    {h.voucherNumber, h.supplierCode, h.invoiceNo, h.chequeNo, line.materialCode, f.price, f.qty,
                     f.amount, f.paid, line.remark, date, line.id, systemNumber, h.kind});
                if (q.numRowsAffected() != 1)
                    return ReceiptOutcome::refused(lineGoneMessage(f.row)); // rolls back what was written
            } else {
                db.exec(QStringLiteral("INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, "
                                       "YFJE, CZZM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {systemNumber, h.voucherNumber, h.supplierCode, date, h.invoiceNo, h.chequeNo, h.kind,
                         line.materialCode, f.price, f.qty, f.amount, f.paid, line.remark});
            }
            ++saved.linesWritten;
        }
        return ReceiptOutcome::success({}, saved);
    });
}

ReceiptOutcome ReceiptBook::remove(qint64 systemNumber, const QString& kind)
{
    return receiptCommand(session_, refusalForRight(session_, Right::RKYW), [&](Database& db) {
        if (const QString posted = postedCheck(systemNumber, kind); !posted.isEmpty())
            return ReceiptOutcome::refused(posted);
        // A movement on or before the last close stays as it is.
        if (!storedDatesAfterLastClose(db, ledger::Receipts, systemNumber, kind))
            return ReceiptOutcome::refused(dateMessage());
        // Deleting the voucher removes every line: a line a return points at is refused as it
        // would be when removed by a modification.
        ReceiptVoucherInput none;
        none.header.kind = kind;
        if (const QString returns = returnedLinesCheck(systemNumber, none, {}); !returns.isEmpty())
            return ReceiptOutcome::refused(returns);
        QSqlQuery q = db.exec(QStringLiteral("DELETE FROM RKD WHERE XTBH = ? AND ZL = ?"), {systemNumber, kind});
        const int deleted = q.numRowsAffected();
        return ReceiptOutcome::success({}, {systemNumber, deleted});
    });
}

Outcome<std::vector<ReceiptListLine>> ReceiptBook::list(const QString& kind, const QDate& today)
{
    using ListOutcome = Outcome<std::vector<ReceiptListLine>>;
    return guarded<std::vector<ReceiptListLine>>([&] {
        const ReceiptKind* k = receiptKind(kind);
        if (!k)
            return ListOutcome::refused(unknownKindMessage(kind));
        ReceiptListFilter filter;
        filter.kind = k->kind;
        filter.month = today.month();
        filter.excludeDirectInOut = k->excludeDirectInOut;
        return ListOutcome::success({}, listReceipts(session_.DbConnection, filter));
    });
}

Outcome<ReceiptVoucher> ReceiptBook::load(qint64 systemNumber, const QString& kind)
{
    return guarded<ReceiptVoucher>([&] {
        const QString r = QStringLiteral("R");
        const auto rows = session_.DbConnection.rows(
            QStringLiteral("SELECT %1 FROM RKD R "
                           "LEFT JOIN GYS G ON G.BH = R.GYSBH LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "WHERE R.XTBH = ? AND R.ZL = ? ORDER BY R.ID")
                .arg(storedReceiptRow().columns()),
            {systemNumber, kind});
        if (rows.empty())
            return Outcome<ReceiptVoucher>::refused(QStringLiteral("该单据不存在！"));
        const std::vector<StoredReceiptRow> stored = storedReceiptRow().readAll(rows);
        ReceiptVoucher v = stored.front().head;
        v.systemNumber = systemNumber;
        v.kind = kind;
        for (const StoredReceiptRow& row : stored) {
            v.posted = v.posted || row.posted;
            v.lines.push_back(row.line);
            v.lines.back().material = row.material;
        }
        return Outcome<ReceiptVoucher>::success({}, v);
    });
}

Outcome<QStringList> ReceiptBook::voucherNumbers(const QString& kind)
{
    return guarded<QStringList>([&] {
        // Hundreds of thousands of numbers on long books: read from the numbers kept in step with
        // the lines (a row per combination of numbers, not per line) in the index's order.
        const QStringList out = distinctTexts(
            session_.DbConnection, QStringLiteral("SELECT YSDJH FROM RKDHM WHERE ZL = ? AND YSDJH IS NOT NULL ORDER BY YSDJH"), {kind});
        return Outcome<QStringList>::success({}, out);
    });
}

std::optional<QString> ReceiptBook::conversionUnit(const QString& materialCode)
{
    const QVariant unit =
        session_.DbConnection.scalar(QStringLiteral("SELECT HSDW FROM CLJBXXB WHERE CLBH = ?"), {materialCode});
    if (unit.isNull())
        return std::nullopt;
    return unit.toString();
}

} // namespace morvane
