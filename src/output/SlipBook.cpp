#include "output/SlipBook.h"

#include "common/RowShape.h"
#include "common/Session.h"
#include "common/SlipPages.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"

namespace morvane {

namespace {

// An absent source value is written as empty text, as every slip column but the page shows it.
QString textOf(const QVariant& value) { return value.isNull() ? QStringLiteral("") : value.toString(); }

QString tableName(SlipTable table)
{
    return table == SlipTable::Receipt ? QStringLiteral("DY_TEMP") : QStringLiteral("DY1_TEMP");
}

// The parent categories of a voucher's materials, in code order.
QStringList categoriesOf(Database& db, const QString& sql, qint64 systemNumber)
{
    QStringList out;
    for (const Row& r : db.rows(sql, {systemNumber}))
        out << textOf(r.front()); // the statement's one column
    return out;
}

// The parent categories of the materials on a voucher's lines in `table`.
QString categoriesStatement(const char* table)
{
    return QStringLiteral("SELECT CLJBXXB.SJBH FROM %1 INNER JOIN CLJBXXB ON %1.CLBH = CLJBXXB.CLBH "
                          "WHERE %1.XTBH = ? GROUP BY CLJBXXB.SJBH ORDER BY CLJBXXB.SJBH")
        .arg(QLatin1String(table));
}

using SlipShape = RowShape<SlipRow>;

SlipShape::Fill textInto(QString SlipRow::*field)
{
    return [field](SlipRow& r, const QVariant& v) { r.*field = textOf(v); };
}

// Where a slip line's columns come from; an empty one is not read.
struct SlipSource {
    QString code, systemNumber, number, party, date, remark, paid;
    // A receipt's or an issue's number: an absent one is written as empty text. A return keeps
    // its number as stored, so a return without one leaves the column empty.
    bool numberAsText = true;
};

using SlipFigures = std::function<void(SlipShape&)>;

// A slip line: its material (the names from the catalogue row C), voucher, party, date and
// remark, the figures, what was paid, and the parent category under P.
SlipShape slipLine(const SlipSource& c, const SlipFigures& figures)
{
    SlipShape s;
    s.with(c.code, textInto(&SlipRow::code)).with(QStringLiteral("C.CLMC"), textInto(&SlipRow::name))
        .with(QStringLiteral("C.CLGG"), textInto(&SlipRow::spec)).with(QStringLiteral("C.JZDW"), textInto(&SlipRow::unit));
    if (!c.systemNumber.isEmpty())
        s.value(c.systemNumber, &SlipRow::systemNumber);
    if (c.numberAsText)
        s.with(c.number, [](SlipRow& r, const QVariant& v) { r.voucherNumber = textOf(v); });
    else
        s.value(c.number, &SlipRow::voucherNumber);
    s.with(c.party, textInto(&SlipRow::party)).with(c.date, textInto(&SlipRow::date));
    if (!c.remark.isEmpty())
        s.with(c.remark, textInto(&SlipRow::remark));
    figures(s);
    if (!c.paid.isEmpty())
        s.value(c.paid, &SlipRow::paid);
    s.with(QStringLiteral("P.CLMC"), textInto(&SlipRow::category));
    return s;
}

// Price, quantity and amount as the database gives them.
void slipFigures(SlipShape& s, const QString& price, const QString& qty, const QString& amount)
{
    s.value(price, &SlipRow::price).value(qty, &SlipRow::quantity).value(amount, &SlipRow::amount);
}

// A line's price, quantity and value, the table named as itself and its material under C.
// A material valued at its planned price shows that price and quantity times it; any other
// material (the flag absent counts as not planned) the line's own price and amount.
void valuedFigures(SlipShape& s, const ledger::VoucherTable& t)
{
    const QString table = QLatin1String(t.name);
    const QString qty = ledger::column(table, t.qty);
    slipFigures(s, ledger::priceOf(ledger::column(table, t.price)), qty, ledger::valueOf(qty, ledger::column(table, t.amount)));
}

const QString kReceiptCategories = categoriesStatement(ledger::Receipts.name);

SlipFigures valuedAs(const ledger::VoucherTable& t)
{
    return [&t](SlipShape& s) { valuedFigures(s, t); };
}

// A statement of slip lines and the shape of its rows.
struct SlipStatement {
    SlipShape shape;
    QString sql;
};

// SELECTs the shape's columns `from` the rest, where %1 stands for the columns again.
SlipStatement selectSlip(SlipShape shape, const QString& from)
{
    const QString columns = shape.columns();
    return {std::move(shape), QStringLiteral("SELECT %1 ").arg(columns) + QString(from).replace(QStringLiteral("%1"), columns)};
}

const SlipStatement& receiptLines()
{
    static const SlipStatement statement = selectSlip(
        slipLine({QStringLiteral("C.CLBH"), QStringLiteral("RKD.XTBH"), QStringLiteral("RKD.YSDJH"), QStringLiteral("GYS.MC"),
                  QStringLiteral("RKD.CZRQ"), QStringLiteral("RKD.CZZM"), QStringLiteral("RKD.YFJE")},
                 valuedAs(ledger::Receipts)),
        QStringLiteral("FROM ((RKD INNER JOIN CLJBXXB C ON RKD.CLBH = C.CLBH) INNER JOIN GYS ON RKD.GYSBH = GYS.BH) "
                       "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
                       "WHERE RKD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, RKD.ID"));
    return statement;
}

const QString kIssueCategories = categoriesStatement(ledger::Issues.name);

// An issue line's material, number, unit, date and remark; the figures follow, then the category.
SlipShape issueLine(const SlipFigures& figures)
{
    return slipLine({QStringLiteral("C.CLBH"), {}, QStringLiteral("LLD.YSDJH"), QStringLiteral("LLDW.MC"),
                     QStringLiteral("LLD.CZRQ"), QStringLiteral("LLD.BZ"), {}},
                    figures);
}

const SlipStatement& issueLinesAverage()
{
    static const SlipStatement statement = selectSlip(
        issueLine(valuedAs(ledger::Issues)),
        QStringLiteral("FROM ((LLD INNER JOIN CLJBXXB C ON LLD.CLBH = C.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) "
                       "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
                       "WHERE LLD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, LLD.ID"));
    return statement;
}

// First in, first out: each issue line at the cost layers its posting drew, one row per
// receipt price and one per opening price; an unposted line drew nothing and is left out.
// A row shows the values the takes stored (what the books hold, to the cent), its price that
// value over its quantity; a take stored without a value counts quantity times layer price.
SlipShape fifoIssueLine(const QString& layerPrice)
{
    const QString value = QStringLiteral("SUM(COALESCE(X.CKJE, X.CKSL * %1))").arg(layerPrice);
    return issueLine([&value](SlipShape& s) {
        slipFigures(s, QStringLiteral("%1 / SUM(X.CKSL)").arg(value), QStringLiteral("SUM(X.CKSL)"), value);
    });
}

QString fifoIssueRows(const QString& layerJoin, const QString& layerPrice, const QString& groupedBy)
{
    return QStringLiteral(
               "SELECT %1 "
               "FROM ((((LLD INNER JOIN CLJBXXB C ON LLD.CLBH = C.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) "
               "INNER JOIN XJXCSJB X ON X.CKID = LLD.ID) %2) "
               "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
               "WHERE LLD.XTBH = ? AND C.SJBH = ? "
               "GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, LLD.YSDJH, LLDW.MC, LLD.CZRQ, LLD.BZ, %3, P.CLMC "
               "HAVING SUM(X.CKSL) <> 0")
        .arg(fifoIssueLine(layerPrice).columns(), layerJoin, groupedBy);
}

// Both halves of the union read alike; rows are ordered by code, then price.
const SlipStatement& issueLinesFifo()
{
    static const SlipStatement statement{
        fifoIssueLine(QStringLiteral("RKD.SJDJ")),
        fifoIssueRows(QStringLiteral("INNER JOIN RKD ON RKD.ID = X.RKID"), QStringLiteral("RKD.SJDJ"),
                      QStringLiteral("LLD.SJDJ, RKD.SJDJ")) +
            QStringLiteral(" UNION ALL ") +
            fifoIssueRows(QStringLiteral("INNER JOIN ZWCSH Z ON Z.ID = X.CSHID"), QStringLiteral("Z.KCDJ"),
                          QStringLiteral("Z.KCDJ")) +
            QStringLiteral(" ORDER BY 1, 9")};
    return statement;
}

const QString kSupplierReturnCategories = categoriesStatement(ledger::SupplierReturns.name);

const SlipStatement& supplierReturnLines()
{
    static const SlipStatement statement = selectSlip(
        slipLine({QStringLiteral("C.CLBH"), QStringLiteral("THD.XTBH"), QStringLiteral("THD.THDJH"), QStringLiteral("GYS.MC"),
                  QStringLiteral("THD.CZRQ"), {}, {}, false},
                 valuedAs(ledger::SupplierReturns)),
        QStringLiteral("FROM ((THD INNER JOIN GYS ON THD.GYSBH = GYS.BH) INNER JOIN CLJBXXB C ON THD.CLBH = C.CLBH) "
                       "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
                       "WHERE THD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, THD.ID"));
    return statement;
}

// A unit return reaches its categories through the issue lines it returns.
const QString kUnitReturnCategories = QStringLiteral(
    "SELECT CLJBXXB.SJBH FROM (TKD INNER JOIN LLD ON LLD.ID = TKD.LLID) "
    "INNER JOIN CLJBXXB ON LLD.CLBH = CLJBXXB.CLBH "
    "WHERE TKD.XTBH = ? GROUP BY CLJBXXB.SJBH ORDER BY CLJBXXB.SJBH");

// A unit return's lines carry the system number they were asked for. Grouped with the line's
// ID: two equal return lines are two rows, not one.
const SlipStatement& unitReturnLines()
{
    static const SlipStatement statement = selectSlip(
        slipLine({QStringLiteral("TKD.CLBH"), {}, QStringLiteral("TKD.THDJH"), QStringLiteral("LLDW.MC"),
                  QStringLiteral("TKD.CZRQ"), {}, {}, false},
                 [](SlipShape& s) {
                     slipFigures(s, QStringLiteral("TKD.THDJ"), QStringLiteral("TKD.THSL"), QStringLiteral("TKD.THJE"));
                 }),
        QStringLiteral("FROM ((TKD INNER JOIN LLDW ON TKD.LLDWBH = LLDW.BH) INNER JOIN CLJBXXB C ON TKD.CLBH = C.CLBH) "
                       "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
                       "WHERE TKD.XTBH = ? AND C.SJBH = ? GROUP BY TKD.ID, %1 ORDER BY TKD.CLBH, TKD.ID"));
    return statement;
}

// A row of a slip's work table as it was written.
const SlipShape& storedSlipRow()
{
    static const SlipShape shape = SlipShape()
        .integer(QStringLiteral("YS"), &SlipRow::page).with(QStringLiteral("CLBH"), textInto(&SlipRow::code))
        .with(QStringLiteral("CLMC"), textInto(&SlipRow::name)).with(QStringLiteral("CLGG"), textInto(&SlipRow::spec))
        .value(QStringLiteral("XTBH"), &SlipRow::systemNumber).with(QStringLiteral("JZDW"), textInto(&SlipRow::unit))
        .value(QStringLiteral("YSDJH"), &SlipRow::voucherNumber).with(QStringLiteral("JZRQ"), textInto(&SlipRow::date))
        .text(QStringLiteral("CLZM"), &SlipRow::remark).value(QStringLiteral("SJDJ"), &SlipRow::price)
        .value(QStringLiteral("SJSL"), &SlipRow::quantity).value(QStringLiteral("SJJE"), &SlipRow::amount)
        .value(QStringLiteral("YFJE"), &SlipRow::paid).with(QStringLiteral("ZL"), textInto(&SlipRow::kind))
        .with(QStringLiteral("GYSMC"), textInto(&SlipRow::party)).with(QStringLiteral("SJCLMC"), textInto(&SlipRow::category))
        .flag(QStringLiteral("CLBH IS NULL"), &SlipRow::filler);
    return shape;
}

// The lines of one category, each marked with the slip's kind.
SlipCategory slipLines(Database& db, const SlipStatement& statement, const QVariantList& values, const QString& kind)
{
    SlipCategory lines = statement.shape.readAll(db, statement.sql, values);
    for (SlipRow& row : lines)
        row.kind = kind;
    return lines;
}

// The fill's reads and writes stand or fall together.
Outcome<> committed(Transaction& tx, Outcome<> written)
{
    if (written.done())
        tx.commit();
    return written;
}

} // namespace

Outcome<> SlipBook::fillVoucherSlip(qint64 systemNumber, const QString& kind, int side)
{
    return guarded([&]() -> Outcome<> {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<SlipCategory> categories;
        if (side == 1) {
            for (const QString& g : categoriesOf(db, kReceiptCategories, systemNumber))
                categories.push_back(slipLines(db, receiptLines(), {systemNumber, g}, kind));
            return committed(tx, writePaged(SlipTable::Receipt, categories, true));
        }
        const bool fifo = session_.fifo();
        for (const QString& g : categoriesOf(db, kIssueCategories, systemNumber)) {
            const QVariantList values = fifo ? QVariantList{systemNumber, g, systemNumber, g} : QVariantList{systemNumber, g};
            SlipCategory lines = slipLines(db, fifo ? issueLinesFifo() : issueLinesAverage(), values, kind);
            for (SlipRow& row : lines)
                row.systemNumber = systemNumber;
            categories.push_back(std::move(lines));
        }
        return committed(tx, writePaged(SlipTable::Issue, categories, true));
    });
}

Outcome<> SlipBook::fillReturnSlip(qint64 systemNumber, const QString& kind, int side)
{
    return guarded([&]() -> Outcome<> {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        std::vector<SlipCategory> categories;
        const bool fromSupplier = side == 1;
        const QStringList groups =
            categoriesOf(db, fromSupplier ? kSupplierReturnCategories : kUnitReturnCategories, systemNumber);
        for (const QString& g : groups) {
            SlipCategory lines =
                slipLines(db, fromSupplier ? supplierReturnLines() : unitReturnLines(), {systemNumber, g}, kind);
            if (!fromSupplier)
                for (SlipRow& row : lines)
                    row.systemNumber = systemNumber;
            categories.push_back(std::move(lines));
        }
        return committed(tx, writePaged(SlipTable::Receipt, categories, false));
    });
}

Outcome<> SlipBook::writePaged(SlipTable table, const std::vector<SlipCategory>& categories, bool emptyBoth)
{
    return guarded([&]() -> Outcome<> {
        Database& db = session_.DbConnection;
        Transaction tx(db);
        const QString name = tableName(table);
        db.exec(QStringLiteral("DELETE FROM ") + name);
        if (emptyBoth)
            db.exec(QStringLiteral("DELETE FROM ") + tableName(table == SlipTable::Receipt ? SlipTable::Issue : SlipTable::Receipt));
        QSqlQuery line = db.prepare(QStringLiteral("INSERT INTO ") + name +
                                    QStringLiteral(" (CLBH, CLMC, CLGG, XTBH, JZDW, YSDJH, JZRQ, CLZM, SJDJ, SJSL, SJJE, "
                                                   "YFJE, ZL, GYSMC, YS, SJCLMC) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery filler = db.prepare(QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (YS) VALUES (?)"));
        std::vector<int> sizes;
        for (const SlipCategory& lines : categories)
            sizes.push_back(static_cast<int>(lines.size()));
        // Every category starts a page of its own, so a full last page leaves one number unused.
        const auto places = layOutSlipPages(sizes, kLinesPerPage, true);
        size_t next = 0;
        for (const SlipCategory& lines : categories)
            for (const SlipRow& r : lines) {
                for (; places[next].second; ++next)
                    Database::run(filler, {places[next].first});
                Database::run(line, {r.code, r.name, r.spec, r.systemNumber, r.unit, r.voucherNumber, r.date, r.remark,
                                     r.price, r.quantity, r.amount, r.paid, r.kind, r.party, places[next++].first,
                                     r.category});
            }
        for (; next < places.size(); ++next)
            Database::run(filler, {places[next].first});
        tx.commit();
        return Outcome<>::success();
    });
}

Outcome<std::vector<SlipRow>> SlipBook::rows(SlipTable table)
{
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY YS, rowid").arg(storedSlipRow().columns(), tableName(table));
    return readRows<SlipRow>(session_.DbConnection, sql, {}, [](const Row& r) { return storedSlipRow().read(r); });
}

Outcome<QString> SlipBook::companyName()
{
    return guarded<QString>([&] {
        const std::vector<Row> found = session_.DbConnection.rows(QStringLiteral("SELECT GSMC FROM YHZL"));
        return Outcome<QString>::success({}, found.empty() ? QString() : textOf(found.front().front()));
    });
}

Outcome<QString> SlipBook::siteAndBuilding(qint64 systemNumber, bool unitReturn)
{
    struct Site {
        QString part, building;
    };
    static const RowShape<Site> site = RowShape<Site>()
        .with(QStringLiteral("SGBW"), [](Site& t, const QVariant& v) { t.part = textOf(v); })
        .with(QStringLiteral("DH"), [](Site& t, const QVariant& v) { t.building = textOf(v); });
    const QString sql = unitReturn ? QStringLiteral("SELECT %1 FROM LLD WHERE ID IN (SELECT LLID FROM TKD WHERE XTBH = ?) "
                                                    "ORDER BY ID")
                                   : QStringLiteral("SELECT %1 FROM LLD WHERE XTBH = ? ORDER BY ID");
    return guarded<QString>([&] {
        const std::vector<Site> found = site.readAll(session_.DbConnection, sql.arg(site.columns()), {systemNumber});
        if (found.empty())
            return Outcome<QString>::success({}, QStringLiteral("/"));
        return Outcome<QString>::success({}, found.front().part + u'/' + found.front().building);
    });
}

std::array<QString, 3> SlipBook::signatureLines(const QString& kind, const QStringList& captions, const QStringList& boxes)
{
    // Slips go by their titles; a transfer issue's return slip is titled as a requisition's.
    static const QStringList receiptSide = [] {
        QStringList titles;
        for (ledger::Kind k : ledger::ReceiptKinds)
            titles << ledger::slipTitle(k);
        for (ledger::Kind k : ledger::ReturnKinds)
            titles << ledger::slipTitle(k);
        return titles;
    }();
    static const QStringList issueSide = {ledger::slipTitle(ledger::Kind::Requisition), ledger::slipTitle(ledger::Kind::TransferIssue),
                                          ledger::slipTitle(ledger::Kind::RequisitionReturn)};
    int first; // the index of the supervisor's caption: 0 on the receipt side, 1 on the issue side
    if (receiptSide.contains(kind))
        first = 0;
    else if (issueSide.contains(kind))
        first = 1;
    else
        return {};
    auto line = [&](int captionIndex, int box) {
        return captions.value(first + captionIndex) + QStringLiteral("： ") + boxes.value(box);
    };
    return {line(4, 2), line(0, 0), line(2, 1)};
}

} // namespace morvane
