#include "posting/PostingBook.h"

#include "common/OperatorRights.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "inventory/FifoAllocator.h"
#include "ledger/StockBook.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"
#include "posting/VoucherLines.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace morvane {

namespace {
using VoucherList = Outcome<std::vector<UnpostedVoucher>>;
using LineList = Outcome<std::vector<UnpostedLine>>;
using ledger::VoucherTable;

// Each system number once, in the order given: a voucher listed twice is posted once.
std::vector<qint64> distinct(const std::vector<qint64>& numbers)
{
    std::vector<qint64> out;
    QSet<qint64> seen;
    for (qint64 n : numbers)
        if (!seen.contains(n)) {
            seen.insert(n);
            out.push_back(n);
        }
    return out;
}

// The columns a voucher list reads of one kind of voucher; an empty one reads NULL, where a
// kind has no such column.
struct VoucherListColumns {
    QString systemNumber, voucherNumber, party, date, invoiceNo, chequeNo, site, building, kind;
};

RowShape<UnpostedVoucher> voucherListRow(const VoucherListColumns& c)
{
    auto orNull = [](const QString& column) { return column.isEmpty() ? QStringLiteral("NULL") : column; };
    RowShape<UnpostedVoucher> s{
        {c.systemNumber, &UnpostedVoucher::systemNumber}, {c.voucherNumber, &UnpostedVoucher::voucherNumber},
        {c.party, &UnpostedVoucher::party}, {c.date, &UnpostedVoucher::date},
        {orNull(c.invoiceNo), &UnpostedVoucher::invoiceNo}, {orNull(c.chequeNo), &UnpostedVoucher::chequeNo},
        {orNull(c.site), &UnpostedVoucher::site}, {orNull(c.building), &UnpostedVoucher::building},
        {c.kind, &UnpostedVoucher::kind},
    };
    return s;
}

// The vouchers of one kind with an unposted line; `more` narrows them further.
VoucherList unpostedVouchers(Database& db, const VoucherListColumns& columns, const VoucherTable& table, const QString& alias,
                             const QString& party, const QString& more, const QString& kind)
{
    const RowShape<UnpostedVoucher> shape = voucherListRow(columns);
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 %3 %4 WHERE %3.ZL = ? AND %5%6 ORDER BY %3.XTBH")
                            .arg(shape.columns(), QLatin1String(table.name), alias, party, ledger::unposted(alias), more);
    return readRows<UnpostedVoucher>(db, sql, {kind}, [&](const Row& r) { return shape.read(r); });
}

// Every line list reads the line's ID and its material figures, then what `extras` adds.
LineList voucherLines(Database& db, const VoucherTable& table, const QString& alias, const QString& joins, qint64 systemNumber,
                      const std::function<void(RowShape<UnpostedLine>&)>& extras = {},
                      const std::function<void(UnpostedLine&)>& finish = {})
{
    return readVoucherLines<UnpostedLine>(db, table, alias, joins, {}, systemNumber, extras, finish);
}

// Blanks off both ends, as SQL's TRIM takes them.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// The issue side shows codes and names without the blanks around them.
void trimNames(MaterialLine& m)
{
    m.code = trimBlanks(m.code);
    m.name = trimBlanks(m.name);
    m.specification = trimBlanks(m.specification);
}

// The unposted lines of one voucher in line order, `columns` read over `table` under `alias`
// joined by `joins`; `more` narrows them further.
QString unpostedLines(const VoucherTable& table, const QString& alias, const QString& columns, const QString& joins,
                      const QString& more = {})
{
    return QStringLiteral("SELECT %1 FROM %2 %3 %4 WHERE %3.XTBH = ? AND %5%6 ORDER BY %3.ID")
        .arg(columns, QLatin1String(table.name), alias, joins, ledger::unposted(alias), more);
}

// The unposted lines of one voucher read as `shape` declares them, valued by the catalogue as it
// stands; a line whose material left the catalogue keeps its own figures.
template <class T>
QString unpostedMaterialLines(const VoucherTable& table, const QString& alias, const RowShape<T>& shape, const QString& more = {})
{
    return unpostedLines(table, alias, shape.columns(), QStringLiteral("LEFT JOIN CLJBXXB C ON C.CLBH = %1.CLBH").arg(alias), more);
}

// Stores on each line the value its move through StockBook answered, where that is not the
// amount the line held, so every line carries what it moved.
void storeAmounts(Database& db, const VoucherTable& table, const std::vector<std::pair<qint64, double>>& amounts)
{
    if (amounts.empty())
        return;
    QSqlQuery update = db.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(QLatin1String(table.name), QLatin1String(table.amount)));
    for (const auto& [id, amount] : amounts)
        Database::run(update, {amount, id});
}

// Marks the unposted lines of one voucher posted; run with {ledger::Yes, XTBH}.
QSqlQuery markPosted(Database& db, const VoucherTable& table, const QString& more = {})
{
    const QString name = QLatin1String(table.name);
    return db.prepare(ledger::setPosted(name, QStringLiteral("XTBH = ? AND %1%2").arg(ledger::unposted(name), more)));
}

// One unposted receipt line as posting reads it, and the amount it must store when its move
// through StockBook answered other than the amount it holds.
struct ReceiptToPost {
    qint64 id, systemNumber;
    MaterialLine line;
    QString date, number;
    bool settlement; // a settled line or its counter line
    std::optional<double> store;
};

const RowShape<ReceiptToPost>& receiptToPostRow()
{
    static const RowShape<ReceiptToPost> shape = [] {
        const QString r = QStringLiteral("R");
        RowShape<ReceiptToPost> s{
            {"R.ID", &ReceiptToPost::id},
            {"R.XTBH", &ReceiptToPost::systemNumber},
        };
        materialLineBlock(s, &ReceiptToPost::line, ledger::Receipts, r);
        s.text(QStringLiteral("R.CZRQ"), &ReceiptToPost::date)
            .with(QStringLiteral("R.YSDJH"), [](ReceiptToPost& p, const QVariant& v) { p.number = v.toString().trimmed(); })
            .flag(ledger::flagOf(ledger::settled(r)), &ReceiptToPost::settlement);
        return s;
    }();
    return shape;
}

// One unposted return line to a supplier as posting reads it.
struct ReturnToPost {
    qint64 xtbh = 0, id = 0;
    MaterialLine line;
    QString date;
};

const RowShape<ReturnToPost>& returnToPostRow()
{
    static const RowShape<ReturnToPost> shape = [] {
        RowShape<ReturnToPost> s{
            {"T.ID", &ReturnToPost::id},
        };
        materialLineBlock(s, &ReturnToPost::line, ledger::SupplierReturns, QStringLiteral("T"));
        s.text(QStringLiteral("T.CZRQ"), &ReturnToPost::date);
        return s;
    }();
    return shape;
}

// What the unposted returns take of one material.
struct MaterialTaken {
    QString code;
    double qty = 0;
};

const RowShape<MaterialTaken> materialTakenRow{
    {"CLBH", &MaterialTaken::code}, {"SUM(THSL)", &MaterialTaken::qty},
};

// One unposted issue line as posting reads it, with its voucher's number.
struct IssueToPost {
    qint64 id = 0;
    QString material;
    double qty = 0, amount = 0;
    QString voucherNumber;
};

const RowShape<IssueToPost>& issueToPostRow()
{
    static const RowShape<IssueToPost> shape = [] {
        auto trimmed = [](QString IssueToPost::*field) {
            return [field](IssueToPost& l, const QVariant& v) { l.*field = v.toString().trimmed(); };
        };
        RowShape<IssueToPost> s{
            {"L.ID", &IssueToPost::id}, {"L.CLBH", trimmed(&IssueToPost::material)}, {"L.SJSL", &IssueToPost::qty},
            {"L.SJJE", &IssueToPost::amount}, {"L.YSDJH", trimmed(&IssueToPost::voucherNumber)},
        };
        return s;
    }();
    return shape;
}

// One unposted return line from a unit as posting reads it; its price as stored (NULL kept).
struct UnitReturnToPost {
    QString material;
    QVariant price;
    double qty = 0, amount = 0;
    qint64 id = 0;
};

const RowShape<UnitReturnToPost> unitReturnToPostRow{
    {"T.CLBH", &UnitReturnToPost::material}, {"T.THDJ", &UnitReturnToPost::price}, {"T.THSL", &UnitReturnToPost::qty},
    {"T.THJE", &UnitReturnToPost::amount}, {"T.ID", &UnitReturnToPost::id},
};

// Where a receipt line stands among its voucher's lines, as the posting window lists them.
struct ReceiptLinePlace {
    QString code, name;
    int place = 0;
};

const RowShape<ReceiptLinePlace> receiptLinePlaceRow{
    {"R.CLBH", &ReceiptLinePlace::code}, {"C.CLMC", &ReceiptLinePlace::name},
    {QStringLiteral("(SELECT count(*) FROM RKD X INNER JOIN CLJBXXB Y ON X.CLBH = Y.CLBH "
                    "WHERE X.XTBH = R.XTBH AND X.ID <= R.ID)"),
     &ReceiptLinePlace::place},
};

// Flags the lines posted, with the amount a line must store where that changed, in one statement
// over the whole set: a statement per line would run the receipt triggers and index updates line
// by line, which costs more than the writes themselves.
void markReceiptsPosted(Database& db, const std::vector<ReceiptToPost>& lines)
{
    const QString rkd = QLatin1String(ledger::Receipts.name);
    const QString amount = QLatin1String(ledger::Receipts.amount);
    std::vector<qint64> ids;
    ids.reserve(lines.size());
    for (const ReceiptToPost& l : lines)
        ids.push_back(l.id);
    // The heads and price counts the flag moves are moved once for all the lines, not line by line.
    ledger::KeptMove kept(db, rkd, {QStringLiteral("JZBZ"), amount}, ids);
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS POSTED_AMOUNTS (ID INTEGER PRIMARY KEY, A REAL NOT NULL)"));
    db.exec(QStringLiteral("DELETE FROM temp.POSTED_AMOUNTS"));
    {
        BulkInsert stored(db, QStringLiteral("INSERT INTO temp.POSTED_AMOUNTS (ID, A) VALUES (?, ?)"));
        for (const ReceiptToPost& l : lines)
            if (l.store) {
                stored.bind(1, l.id);
                stored.bind(2, *l.store);
                stored.insertRow();
            }
    }
    db.exec(ledger::setPosted(rkd, QStringLiteral("ID IN (%1)").arg(ledger::KeptMove::movedLines()),
                              QStringLiteral("%1 = COALESCE((SELECT P.A FROM temp.POSTED_AMOUNTS P WHERE P.ID = %2.ID), %1)")
                                  .arg(amount, rkd)),
            {qint64(ledger::Yes)});
    db.exec(QStringLiteral("DELETE FROM temp.POSTED_AMOUNTS"));
    kept.finish();
}

// Whether taking `sum` from the stock a material has leaves it below zero.
bool goesNegative(Session& session, double stock, double sum) { return session.roundQty(stock - sum) < 0; }

// A posting command: the operator's right, one transaction, and stock moved through one StockBook
// written at the end. The body answers an outcome only to stop early, which writes nothing.
template <class Body>
PostingOutcome posting(Session& session, Body&& body)
{
    if (const std::optional<QString> no = refusalForRight(session, Right::DZCL))
        return PostingOutcome::refused(*no);
    return guarded<PostingResult>([&] {
        Database& db = session.DbConnection;
        Transaction tx(db);
        StockBook stock(session);
        PostingResult result;
        if (std::optional<PostingOutcome> stop = body(db, stock, result))
            return *stop;
        stock.flush();
        tx.commit();
        return PostingOutcome::success({}, result);
    });
}
} // namespace

QString PostingBook::layersShortMessage(const QString& material, const QString& name, const QString& voucher)
{
    return QStringLiteral("材料“%1 %2”的库存批次不足以出库，单据“%3”未登账！").arg(material, name, voucher);
}

QString PostingBook::receiptStockMessage(const QString& vouchers, const QString& material, const QString& name,
                                         const QString& stock, const QString& asked, const QString& broughtToo)
{
    if (broughtToo.isEmpty())
        return QStringLiteral("单据“%1”要冲减材料“%2 %3”%4，库存只有%5，不能登账！").arg(vouchers, material, name, asked, stock);
    return QStringLiteral("单据“%1”要冲减材料“%2 %3”%4，库存只有%5，连同一起登账的入库%6也不够，不能登账！")
        .arg(vouchers, material, name, asked, stock, broughtToo);
}

QString PostingBook::returnedLineMessage(int lineNumber, const QString& material, const QString& name)
{
    return QStringLiteral("第%1行材料“%2 %3”已有退货单，不能删除！").arg(lineNumber).arg(material, name);
}

QStringList PostingBook::receiptKinds() { return ledger::receiptKinds(); }

QStringList PostingBook::returnKinds() { return ledger::returnKinds(); }

// --- receipts ---------------------------------------------------------------------------

VoucherList PostingBook::unpostedReceipts(const QString& kind)
{
    return unpostedVouchers(session_.DbConnection,
                            {QStringLiteral("R.XTBH"), QStringLiteral("R.YSDJH"), QStringLiteral("G.MC"), QStringLiteral("R.CZRQ"),
                             QStringLiteral("R.FPBH"), QStringLiteral("R.ZPH"), {}, {}, QStringLiteral("R.ZL")},
                            ledger::Receipts, QStringLiteral("R"), QStringLiteral("INNER JOIN GYS G ON R.GYSBH = G.BH"),
                            QStringLiteral(" AND ") + ledger::notDirectPairReceipt(QStringLiteral("R")), kind);
}

LineList PostingBook::receiptLines(qint64 systemNumber)
{
    return voucherLines(session_.DbConnection, ledger::Receipts, QStringLiteral("R"),
                        QStringLiteral("INNER JOIN CLJBXXB C ON R.CLBH = C.CLBH"), systemNumber);
}

double PostingBook::receiptIntoStock(StockBook& stock, const MaterialLine& line, CostingMethod method, const QString& date,
                                     bool quantityLine)
{
    // What the supplier delivered stays the line's amount, whatever the stock held.
    const double kept = stock.moveKeeping(line.code, line.qty, line.value(method), date, quantityLine);
    return line.valuedAtPlan(method) ? line.amount : kept;
}

PostingOutcome PostingBook::postReceipts(const std::vector<qint64>& systemNumbers)
{
    return posting(session_, [&](Database& db, StockBook& stock, PostingResult& result) -> std::optional<PostingOutcome> {
        // A direct in-out receipt never enters stock: its issue line takes it out again at once.
        const QString ordinary = QStringLiteral(" AND ") + ledger::notDirectPairReceipt(QStringLiteral("R"));
        QSqlQuery lines = db.prepare(unpostedMaterialLines(ledger::Receipts, QStringLiteral("R"), receiptToPostRow(), ordinary));
        std::vector<ReceiptToPost> toPost;
        for (qint64 xtbh : distinct(systemNumbers)) {
            Database::run(lines, {xtbh});
            int n = 0;
            while (lines.next()) {
                toPost.push_back(receiptToPostRow().read(lines));
                ++n;
            }
            lines.finish();
            if (n == 0)
                continue;
            ++result.vouchersPosted;
            result.linesPosted += n;
        }
        // Every line moves by its quantity on the pattern, which it then stores; a line whose
        // quantity rounds to nothing still moves as a line of quantity.
        std::vector<bool> quantityLine(toPost.size());
        for (size_t i = 0; i < toPost.size(); ++i) {
            quantityLine[i] = toPost[i].line.qty != 0;
            toPost[i].line.qty = stock.postedQty(ledger::Receipts, toPost[i].id, toPost[i].line.qty);
        }

        // A settlement's counter line "<n>冲帐" posted with its settled line "<n>追加" moves
        // stock with it as the settlement did, once by their difference, whichever comes first.
        QHash<QString, size_t> counters, settledLines;
        for (size_t i = 0; i < toPost.size(); ++i) {
            const ReceiptToPost& p = toPost[i];
            if (!p.settlement)
                continue;
            if (p.number.endsWith(QStringLiteral("冲帐")))
                counters.insert(p.line.code + u'|' + p.number.chopped(2), i);
            else if (p.number.endsWith(QStringLiteral("追加")))
                settledLines.insert(p.line.code + u'|' + p.number.chopped(2), i);
        }
        // One move of stock: a line, or a settlement's counter line with its settled line.
        struct StockMove {
            size_t line;
            std::optional<size_t> settled;
            double qty;
        };
        std::vector<StockMove> moves;
        QSet<size_t> paired;
        for (auto it = counters.cbegin(); it != counters.cend(); ++it)
            if (settledLines.contains(it.key()))
                paired.insert(settledLines.value(it.key()));
        for (size_t i = 0; i < toPost.size(); ++i) {
            if (paired.contains(i))
                continue;
            const ReceiptToPost& p = toPost[i];
            StockMove m{i, std::nullopt, p.line.qty};
            if (p.settlement && p.number.endsWith(QStringLiteral("冲帐")))
                if (const auto s = settledLines.constFind(p.line.code + u'|' + p.number.chopped(2)); s != settledLines.cend()) {
                    m.settled = *s;
                    m.qty += toPost[*s].line.qty;
                }
            moves.push_back(m);
        }

        // Lines that take stock away (a counter line posted again after a rollback, a settlement's
        // pair by their difference) take only what is there: the stock with all that the command
        // brings in of the material, whatever the order the vouchers were listed in.
        struct MaterialNeed {
            QString name;
            double brought = 0, taken = 0;
            QStringList takers; // the vouchers of the lines that take
        };
        std::map<QString, MaterialNeed> materials;
        for (const StockMove& m : moves) {
            const ReceiptToPost& p = toPost[m.line];
            MaterialNeed& material = materials[p.line.code];
            material.name = p.line.name.trimmed();
            if (m.qty >= 0) {
                material.brought += m.qty;
            } else {
                material.taken -= m.qty;
                const QString voucher = p.number.isEmpty() ? QString::number(p.systemNumber) : p.number;
                if (!material.takers.contains(voucher))
                    material.takers << voucher;
            }
        }
        QStringList shortOf;
        for (const auto& [code, m] : materials) {
            if (m.taken == 0)
                continue;
            const double there = stock.level(code).qty;
            if (goesNegative(session_, there + m.brought, m.taken))
                shortOf << receiptStockMessage(m.takers.join(u'、'), code.trimmed(), m.name, formatTo(there, session_.QtyFormat),
                                              formatTo(m.taken, session_.QtyFormat),
                                              m.brought > 0 ? formatTo(m.brought, session_.QtyFormat) : QString());
        }
        if (!shortOf.isEmpty())
            return PostingOutcome::refused(shortOf.join(u'\n'));

        // What comes in moves first, so that no line takes stock that the command still brings.
        std::stable_partition(moves.begin(), moves.end(), [](const StockMove& m) { return m.qty >= 0; });
        const CostingMethod method = session_.CostingMode;
        for (const StockMove& m : moves) {
            ReceiptToPost& p = toPost[m.line];
            if (m.settled) {
                stock.settle(p.line, toPost[*m.settled].line, method, p.date);
                if (const double kept = session_.roundMoney(p.line.amount); kept != p.line.amount)
                    p.store = kept;
                continue;
            }
            if (const double kept = receiptIntoStock(stock, p.line, method, p.date, quantityLine[m.line]); kept != p.line.amount)
                p.store = kept;
        }
        markReceiptsPosted(db, toPost);
        return std::nullopt;
    });
}

Outcome<> PostingBook::deleteLine(const QString& table, qint64 id, const QString& repair, const QVariantList& repairValues,
                                  const std::function<QString()>& refusal)
{
    if (const std::optional<QString> no = refusalForRight(session_, Right::DZCL))
        return Outcome<>::refused(*no);
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const QVariant posted = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                                              .arg(ledger::flagOf(ledger::posted(table)), table),
                                          {id});
        if (posted.isNull())
            return Outcome<>::refused(QStringLiteral("该记录已不存在，请重新选择！"));
        if (posted.toLongLong() != 0)
            return Outcome<>::refused(postedLineMessage());
        if (refusal)
            if (const QString why = refusal(); !why.isEmpty())
                return Outcome<>::refused(why);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
        db.exec(repair, repairValues);
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<> PostingBook::deleteReceiptLine(qint64 id)
{
    // A reversed line whose counter line is gone counts as not reversed again; a settled
    // provisional line keeps its flag, its counter line being numbered otherwise.
    const QString rkd = QStringLiteral("RKD");
    // A line a saved return points at stays: the return would lower stock against nothing.
    auto returned = [&]() -> QString {
        Database& db = session_.DbConnection;
        if (db.scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {id}).toLongLong() == 0)
            return {};
        // The line's place among its voucher's lines, as the posting window lists them.
        const auto rows = db.rows(QStringLiteral("SELECT %1 FROM RKD R LEFT JOIN CLJBXXB C ON C.CLBH = R.CLBH WHERE R.ID = ?")
                                      .arg(receiptLinePlaceRow.columns()),
                                  {id});
        const ReceiptLinePlace r = receiptLinePlaceRow.read(rows.front());
        return returnedLineMessage(r.place, r.code.trimmed(), r.name.trimmed());
    };
    return deleteLine(rkd, id, reversedRepair(), {ledger::No}, returned);
}

QString PostingBook::reversedRepair()
{
    const QString rkd = QStringLiteral("RKD");
    return QStringLiteral("UPDATE RKD SET CZBZ = ? WHERE %1 AND SJSL > 0 AND %2 "
                          "AND NOT EXISTS (SELECT 1 FROM RKD C WHERE C.CLBH = RKD.CLBH "
                          "AND C.YSDJH = CAST(RKD.XTBH AS TEXT) || '冲帐')")
        .arg(ledger::reversed(rkd), ledger::notSettled(rkd));
}

QString PostingBook::returnedRepair()
{
    return QStringLiteral("UPDATE RKD SET THBZ = ? WHERE %1 AND NOT EXISTS (SELECT 1 FROM THD T WHERE T.RKID = RKD.ID)")
        .arg(ledger::returned(QStringLiteral("RKD")));
}

Outcome<> PostingBook::repair(const QString& statement)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        db.exec(statement, {ledger::No});
        tx.commit();
        return Outcome<>::success();
    });
}

// --- returns to suppliers -------------------------------------------------------------------

VoucherList PostingBook::unpostedReturns(const QString& kind)
{
    return unpostedVouchers(session_.DbConnection,
                            {QStringLiteral("T.XTBH"), QStringLiteral("T.THDJH"), QStringLiteral("G.MC"), QStringLiteral("T.CZRQ"),
                             QStringLiteral("T.FPBH"), {}, {}, {}, QStringLiteral("T.ZL")},
                            ledger::SupplierReturns, QStringLiteral("T"), QStringLiteral("INNER JOIN GYS G ON T.GYSBH = G.BH"),
                            {}, kind);
}

LineList PostingBook::returnLines(qint64 systemNumber)
{
    return voucherLines(session_.DbConnection, ledger::SupplierReturns, QStringLiteral("T"),
                        QStringLiteral("INNER JOIN RKD R ON R.ID = T.RKID INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH"),
                        systemNumber, [](RowShape<UnpostedLine>& s) {
                            s.real(QStringLiteral("R.SJDJ"), &UnpostedLine::receiptPrice)
                                .real(QStringLiteral("R.SJSL"), &UnpostedLine::receiptQty)
                                .real(QStringLiteral("R.SJJE"), &UnpostedLine::receiptAmount)
                                .real(QStringLiteral("(SELECT SUM(X.THSL) FROM THD X WHERE X.RKID = T.RKID)"),
                                      &UnpostedLine::returnedSoFar);
                        });
}

PostingOutcome PostingBook::postReturns(const std::vector<qint64>& systemNumbers, bool everyUnposted)
{
    return posting(session_, [&](Database& db, StockBook& stock, PostingResult& result) -> std::optional<PostingOutcome> {
        using Line = ReturnToPost;
        std::vector<Line> toPost;
        QSqlQuery lines = db.prepare(unpostedMaterialLines(ledger::SupplierReturns, QStringLiteral("T"), returnToPostRow()));
        const std::vector<qint64> vouchers = distinct(systemNumbers);
        for (qint64 xtbh : vouchers) {
            Database::run(lines, {xtbh});
            while (lines.next()) {
                toPost.push_back(returnToPostRow().read(lines));
                toPost.back().xtbh = xtbh;
            }
            lines.finish();
        }

        // No material may go below zero, over the lines posted or over every unposted return.
        QHash<QString, double> taken;
        if (everyUnposted) {
            const auto rows = db.rows(QStringLiteral("SELECT %1 FROM THD WHERE %2 GROUP BY CLBH")
                                          .arg(materialTakenRow.columns(), ledger::unposted(QStringLiteral("THD"))));
            for (const MaterialTaken& t : materialTakenRow.readAll(rows))
                taken[t.code] = t.qty;
        } else {
            for (const Line& l : toPost)
                taken[l.line.code] += session_.roundQty(l.line.qty);
        }
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            if (goesNegative(session_, stock.level(it.key()).qty, it.value()))
                return PostingOutcome::refused(negativeStockMessage());

        QSet<qint64> posted;
        std::vector<std::pair<qint64, double>> amounts;
        for (Line& l : toPost) {
            l.line.qty = stock.postedQty(ledger::SupplierReturns, l.id, l.line.qty);
            // The supplier takes back what the return was saved with; a return that empties the
            // stock leaves what the stock held beyond that to a count row of its own.
            stock.moveKeeping(l.line.code, -l.line.qty, -l.line.value(session_.CostingMode), l.date);
            // An amount with more decimals than the money pattern is stored as stock moved it.
            if (const double rounded = session_.roundMoney(l.line.amount); rounded != l.line.amount)
                amounts.push_back({l.id, rounded});
            posted.insert(l.xtbh);
            ++result.linesPosted;
        }
        storeAmounts(db, ledger::SupplierReturns, amounts);
        QSqlQuery flag = markPosted(db, ledger::SupplierReturns);
        for (qint64 xtbh : vouchers)
            if (posted.contains(xtbh)) {
                Database::run(flag, {ledger::Yes, xtbh});
                ++result.vouchersPosted;
            }
        return std::nullopt;
    });
}

Outcome<> PostingBook::deleteReturnLine(qint64 id)
{
    return deleteLine(QStringLiteral("THD"), id, returnedRepair(), {ledger::No});
}

// --- issues ---------------------------------------------------------------------------------

VoucherList PostingBook::unpostedIssues(const QString& issueKind)
{
    return unpostedVouchers(session_.DbConnection,
                            {QStringLiteral("L.XTBH"), QStringLiteral("TRIM(L.YSDJH)"), QStringLiteral("TRIM(W.MC)"),
                             QStringLiteral("L.CZRQ"), {}, {}, QStringLiteral("TRIM(L.SGBW)"), QStringLiteral("TRIM(L.DH)"),
                             QStringLiteral("L.ZL")},
                            ledger::Issues, QStringLiteral("L"), QStringLiteral("INNER JOIN LLDW W ON L.LLDWBH = W.BH"),
                            QStringLiteral(" AND ") + ledger::notDirectIssue(QStringLiteral("L")), issueKind);
}

LineList PostingBook::issueLines(qint64 systemNumber)
{
    // A line kept in the conversion unit shows that unit.
    return voucherLines(session_.DbConnection, ledger::Issues, QStringLiteral("L"),
                        QStringLiteral("INNER JOIN CLJBXXB C ON L.CLBH = C.CLBH"), systemNumber,
                        [](RowShape<UnpostedLine>& s) {
                            s.with(QStringLiteral("CASE WHEN L.HSBZ <> 0 THEN C.HSDW ELSE C.JZDW END"),
                                   [](UnpostedLine& l, const QVariant& v) { l.material.unit = v.toString(); });
                        },
                        [](UnpostedLine& l) { trimNames(l.material); });
}

PostingOutcome PostingBook::postIssues(const std::vector<qint64>& systemNumbers)
{
    return posting(session_, [&](Database& db, StockBook& stock, PostingResult& result) -> std::optional<PostingOutcome> {
        std::optional<FifoAllocator> layers;
        if (session_.fifo())
            layers.emplace(session_);

        // A direct in-out issue never leaves stock: its receipt line never entered it.
        const QString ordinary = QStringLiteral(" AND ") + ledger::notDirectIssue(QStringLiteral("L"));
        QSqlQuery read = db.prepare(unpostedLines(ledger::Issues, QStringLiteral("L"), issueToPostRow().columns(), {}, ordinary));
        QSqlQuery flag = markPosted(db, ledger::Issues, QStringLiteral(" AND ") + ledger::notDirectIssue(QStringLiteral("LLD")));
        QSqlQuery amount = db.prepare(QStringLiteral("UPDATE LLD SET SJJE = ? WHERE ID = ?"));
        using Line = IssueToPost;
        QStringList layersShort;
        for (qint64 xtbh : distinct(systemNumbers)) {
            std::vector<Line> lines;
            QString voucherNumber;
            Database::run(read, {xtbh});
            while (read.next()) {
                lines.push_back(issueToPostRow().read(read));
                voucherNumber = lines.back().voucherNumber;
            }
            read.finish();
            if (lines.empty())
                continue;

            // Every material of the voucher must be in stock for all its lines together.
            QHash<QString, double> wanted;
            for (const Line& l : lines)
                wanted[l.material] += session_.roundQty(l.qty);
            bool enough = true;
            for (auto it = wanted.cbegin(); it != wanted.cend() && enough; ++it)
                enough = !goesNegative(session_, stock.level(it.key()).qty, it.value());
            if (!enough) {
                result.refused.push_back(xtbh);
                continue;
            }

            // Each voucher is posted whole or not at all: a line its layers cannot cover takes
            // back the takes its earlier lines wrote, and the others of the command go on.
            Transaction voucher(db);
            std::vector<double> values;
            QString shortOf;
            for (const Line& l : lines) {
                double value = l.amount;
                if (layers) {
                    const FifoAllocation a = layers->allocate(l.id, l.material, l.qty);
                    if (!a.error.isEmpty())
                        return PostingOutcome::failed(a.error);
                    if (a.shortfall) {
                        const QString name =
                            db.scalar(QStringLiteral("SELECT CLMC FROM CLJBXXB WHERE CLBH = ?"), {l.material}).toString();
                        shortOf = layersShortMessage(l.material, name.trimmed(), voucherNumber);
                        break;
                    }
                    value = a.amount;
                }
                values.push_back(value);
            }
            if (!shortOf.isEmpty()) {
                // The allocator still holds the takes just undone: it reads the layers afresh.
                layers.reset();
                layers.emplace(session_);
                result.refused.push_back(xtbh);
                result.layersShort.push_back(xtbh);
                layersShort << shortOf;
                continue;
            }
            Database::run(flag, {ledger::Yes, xtbh});
            for (size_t i = 0; i < lines.size(); ++i) {
                const Line& l = lines[i];
                // The issue that empties the stock takes all of its value with it.
                const double taken = stock.issue(l.material, stock.postedQty(ledger::Issues, l.id, l.qty), values[i]);
                if (taken != l.amount)
                    Database::run(amount, {taken, l.id});
                if (layers)
                    CarryIntoLastTake(session_, l.id, session_.roundMoney(taken - values[i]));
            }
            voucher.commit();
            ++result.vouchersPosted;
            result.linesPosted += int(lines.size());
        }
        result.layersMessage = layersShort.join(u'\n');
        return std::nullopt;
    });
}

Outcome<> PostingBook::deleteIssueLine(qint64 id)
{
    const QString lld = QStringLiteral("LLD");
    return deleteLine(lld, id,
                      QStringLiteral("UPDATE LLD SET CZBZ = ? WHERE %1 AND SJSL > 0 AND %2 "
                                     "AND NOT EXISTS (SELECT 1 FROM LLD C WHERE C.CLBH = LLD.CLBH "
                                     "AND C.YSDJH = CAST(LLD.XTBH AS TEXT) || '冲帐')")
                          .arg(ledger::notDirectIssue(lld), ledger::reversed(lld)),
                      {ledger::No});
}

// --- returns from units -------------------------------------------------------------------

VoucherList PostingBook::unpostedUnitReturns(const QString& issueKind)
{
    return unpostedVouchers(session_.DbConnection,
                            {QStringLiteral("T.XTBH"), QStringLiteral("T.YSBH"), QStringLiteral("TRIM(W.MC)"),
                             QStringLiteral("T.CZRQ"), {}, {}, {}, {}, QStringLiteral("T.ZL")},
                            ledger::UnitReturns, QStringLiteral("T"), QStringLiteral("INNER JOIN LLDW W ON W.BH = T.LLDWBH"),
                            {}, issueKind);
}

LineList PostingBook::unitReturnLines(qint64 systemNumber)
{
    return voucherLines(session_.DbConnection, ledger::UnitReturns, QStringLiteral("T"),
                        QStringLiteral("INNER JOIN CLJBXXB C ON T.CLBH = C.CLBH"), systemNumber, {},
                        [](UnpostedLine& l) {
                            MaterialLine& m = l.material;
                            trimNames(m);
                            m.unit = trimBlanks(m.unit);
                            // The price shown is what the amount and quantity give.
                            m.price = m.qty != 0 ? m.amount / m.qty : 0;
                        });
}

PostingOutcome PostingBook::postUnitReturns(const std::vector<qint64>& systemNumbers)
{
    return posting(session_, [&](Database& db, StockBook& stock, PostingResult& result) -> std::optional<PostingOutcome> {
        QSqlQuery read = db.prepare(unpostedLines(ledger::UnitReturns, QStringLiteral("T"), unitReturnToPostRow.columns(), {}));
        std::vector<std::pair<qint64, double>> amounts;
        QSqlQuery flag = markPosted(db, ledger::UnitReturns);
        // Under first-in first-out what comes back is a cost layer of its own, taken after the older ones.
        std::optional<QSqlQuery> layer;
        if (session_.fifo())
            layer = db.prepare(QStringLiteral("INSERT INTO RKD (SJDJ, SJSL, SJJE, CLBH, CZRQ, JZBZ) VALUES (?, ?, ?, ?, ?, ?)"));
        const QString today = dateText(session_.clock.today());
        for (qint64 xtbh : distinct(systemNumbers)) {
            Database::run(read, {xtbh});
            int n = 0;
            while (read.next()) {
                const UnitReturnToPost l = unitReturnToPostRow.read(read);
                // What comes back enters stock at the amount the line keeps.
                const double qty = stock.postedQty(ledger::UnitReturns, l.id, l.qty);
                const double value = stock.move(l.material, qty, l.amount);
                if (value != l.amount)
                    amounts.push_back({l.id, value});
                if (layer)
                    Database::run(*layer, {l.price, qty, value, l.material, today, ledger::Yes});
                ++n;
            }
            read.finish();
            if (n == 0)
                continue;
            Database::run(flag, {ledger::Yes, xtbh});
            ++result.vouchersPosted;
            result.linesPosted += n;
        }
        storeAmounts(db, ledger::UnitReturns, amounts);
        return std::nullopt;
    });
}

Outcome<> PostingBook::deleteUnitReturnLine(qint64 id)
{
    return deleteLine(QStringLiteral("TKD"), id,
                      QStringLiteral("UPDATE LLD SET THBZ = ? WHERE %1 "
                                     "AND NOT EXISTS (SELECT 1 FROM TKD T WHERE T.LLID = LLD.ID)")
                          .arg(ledger::returned(QStringLiteral("LLD"))),
                      {ledger::No});
}

} // namespace morvane
