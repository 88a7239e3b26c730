#include "output/SlipBook.h"

#include "common/Session.h"
#include "common/SlipPages.h"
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
        out << textOf(r.at(0));
    return out;
}

// The parent categories of the materials on a voucher's lines in `table`.
QString categoriesStatement(const char* table)
{
    return QStringLiteral("SELECT CLJBXXB.SJBH FROM %1 INNER JOIN CLJBXXB ON %1.CLBH = CLJBXXB.CLBH "
                          "WHERE %1.XTBH = ? GROUP BY CLJBXXB.SJBH ORDER BY CLJBXXB.SJBH")
        .arg(QLatin1String(table));
}

const QString kReceiptCategories = categoriesStatement(ledger::Receipts.name);

// A line's price, quantity and value, the table named as itself and its material under C.
QString valuedFigures(const ledger::VoucherTable& t)
{
    const QString table = QLatin1String(t.name);
    const QString qty = ledger::column(table, t.qty);
    return QStringLiteral("%1, %2, %3")
        .arg(ledger::priceOf(ledger::column(table, t.price)), qty, ledger::valueOf(qty, ledger::column(table, t.amount)));
}

// A material valued at its planned price shows that price and quantity times it; any other
// material (the flag absent counts as not planned) the line's own price and amount.
const QString kReceiptLines = QStringLiteral(
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, RKD.XTBH, RKD.YSDJH, GYS.MC, RKD.CZRQ, RKD.CZZM, "
    "%1, RKD.YFJE, P.CLMC "
    "FROM ((RKD INNER JOIN CLJBXXB C ON RKD.CLBH = C.CLBH) INNER JOIN GYS ON RKD.GYSBH = GYS.BH) "
    "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
    "WHERE RKD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, RKD.ID").arg(valuedFigures(ledger::Receipts));

const QString kIssueCategories = categoriesStatement(ledger::Issues.name);

const QString kIssueLinesAverage = QStringLiteral(
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, LLD.YSDJH, LLDW.MC, LLD.CZRQ, LLD.BZ, %1, P.CLMC "
    "FROM ((LLD INNER JOIN CLJBXXB C ON LLD.CLBH = C.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) "
    "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
    "WHERE LLD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, LLD.ID").arg(valuedFigures(ledger::Issues));

// First in, first out: each issue line at the cost layers its posting drew, one row per
// receipt price and one per opening price; an unposted line drew nothing and is left out.
// A row shows the values the takes stored (what the books hold, to the cent), its price that
// value over its quantity; a take stored without a value counts quantity times layer price.
QString fifoIssueRows(const QString& layerJoin, const QString& layerPrice, const QString& groupedBy)
{
    const QString value = QStringLiteral("SUM(COALESCE(X.CKJE, X.CKSL * %1))").arg(layerPrice);
    return QStringLiteral(
               "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, LLD.YSDJH, LLDW.MC, LLD.CZRQ, LLD.BZ, %1 / SUM(X.CKSL), "
               "SUM(X.CKSL), %1, P.CLMC "
               "FROM ((((LLD INNER JOIN CLJBXXB C ON LLD.CLBH = C.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) "
               "INNER JOIN XJXCSJB X ON X.CKID = LLD.ID) %2) "
               "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
               "WHERE LLD.XTBH = ? AND C.SJBH = ? "
               "GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, LLD.YSDJH, LLDW.MC, LLD.CZRQ, LLD.BZ, %3, P.CLMC "
               "HAVING SUM(X.CKSL) <> 0")
        .arg(value, layerJoin, groupedBy);
}

const QString kIssueLinesFifo =
    fifoIssueRows(QStringLiteral("INNER JOIN RKD ON RKD.ID = X.RKID"), QStringLiteral("RKD.SJDJ"),
                  QStringLiteral("LLD.SJDJ, RKD.SJDJ")) +
    QStringLiteral(" UNION ALL ") +
    fifoIssueRows(QStringLiteral("INNER JOIN ZWCSH Z ON Z.ID = X.CSHID"), QStringLiteral("Z.KCDJ"),
                  QStringLiteral("Z.KCDJ")) +
    QStringLiteral(" ORDER BY 1, 9");

const QString kSupplierReturnCategories = categoriesStatement(ledger::SupplierReturns.name);

const QString kSupplierReturnLines = QStringLiteral(
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, THD.XTBH, THD.THDJH, GYS.MC, THD.CZRQ, %1, P.CLMC "
    "FROM ((THD INNER JOIN GYS ON THD.GYSBH = GYS.BH) INNER JOIN CLJBXXB C ON THD.CLBH = C.CLBH) "
    "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
    "WHERE THD.XTBH = ? AND C.SJBH = ? ORDER BY C.CLBH, THD.ID").arg(valuedFigures(ledger::SupplierReturns));

// A unit return reaches its categories through the issue lines it returns.
const QString kUnitReturnCategories = QStringLiteral(
    "SELECT CLJBXXB.SJBH FROM (TKD INNER JOIN LLD ON LLD.ID = TKD.LLID) "
    "INNER JOIN CLJBXXB ON LLD.CLBH = CLJBXXB.CLBH "
    "WHERE TKD.XTBH = ? GROUP BY CLJBXXB.SJBH ORDER BY CLJBXXB.SJBH");

// Grouped with the line's ID: two equal return lines are two rows, not one.
const QString kUnitReturnLines = QStringLiteral(
    "SELECT TKD.CLBH, C.CLMC, C.CLGG, C.JZDW, TKD.THDJH, LLDW.MC, TKD.CZRQ, TKD.THDJ, TKD.THSL, TKD.THJE, P.CLMC "
    "FROM ((TKD INNER JOIN LLDW ON TKD.LLDWBH = LLDW.BH) INNER JOIN CLJBXXB C ON TKD.CLBH = C.CLBH) "
    "INNER JOIN CLJBXXB P ON C.SJBH = P.CLBH "
    "WHERE TKD.XTBH = ? AND C.SJBH = ? "
    "GROUP BY TKD.ID, TKD.CLBH, C.CLMC, C.CLGG, C.JZDW, TKD.THDJH, LLDW.MC, TKD.CZRQ, TKD.THDJ, TKD.THSL, TKD.THJE, P.CLMC "
    "ORDER BY TKD.CLBH, TKD.ID");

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
            for (const QString& g : categoriesOf(db, kReceiptCategories, systemNumber)) {
                SlipCategory lines;
                for (const Row& r : db.rows(kReceiptLines, {systemNumber, g})) {
                    SlipRow row;
                    row.code = textOf(r[0]);
                    row.name = textOf(r[1]);
                    row.spec = textOf(r[2]);
                    row.unit = textOf(r[3]);
                    row.systemNumber = r[4];
                    row.voucherNumber = textOf(r[5]);
                    row.party = textOf(r[6]);
                    row.date = textOf(r[7]);
                    row.remark = textOf(r[8]);
                    row.price = r[9];
                    row.quantity = r[10];
                    row.amount = r[11];
                    row.paid = r[12];
                    row.category = textOf(r[13]);
                    row.kind = kind;
                    lines.push_back(std::move(row));
                }
                categories.push_back(std::move(lines));
            }
            return committed(tx, writePaged(SlipTable::Receipt, categories, true));
        }
        const QString& lineSql = session_.fifo() ? kIssueLinesFifo : kIssueLinesAverage;
        for (const QString& g : categoriesOf(db, kIssueCategories, systemNumber)) {
            SlipCategory lines;
            const QVariantList values = session_.fifo() ? QVariantList{systemNumber, g, systemNumber, g}
                                                        : QVariantList{systemNumber, g};
            for (const Row& r : db.rows(lineSql, values)) {
                SlipRow row;
                row.code = textOf(r[0]);
                row.name = textOf(r[1]);
                row.spec = textOf(r[2]);
                row.unit = textOf(r[3]);
                row.systemNumber = systemNumber;
                row.voucherNumber = textOf(r[4]);
                row.party = textOf(r[5]);
                row.date = textOf(r[6]);
                row.remark = textOf(r[7]);
                row.price = r[8];
                row.quantity = r[9];
                row.amount = r[10];
                row.category = textOf(r[11]);
                row.kind = kind;
                lines.push_back(std::move(row));
            }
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
            SlipCategory lines;
            for (const Row& r : db.rows(fromSupplier ? kSupplierReturnLines : kUnitReturnLines, {systemNumber, g})) {
                // Both line shapes share their first four columns; a unit return's lines carry
                // the number passed in.
                const int at = fromSupplier ? 5 : 4;
                SlipRow row;
                row.code = textOf(r[0]);
                row.name = textOf(r[1]);
                row.spec = textOf(r[2]);
                row.unit = textOf(r[3]);
                row.systemNumber = fromSupplier ? r[4] : QVariant(systemNumber);
                row.voucherNumber = r[at]; // a return without its number keeps the column empty
                row.party = textOf(r[at + 1]);
                row.date = textOf(r[at + 2]);
                row.price = r[at + 3];
                row.quantity = r[at + 4];
                row.amount = r[at + 5];
                row.category = textOf(r[at + 6]);
                row.kind = kind;
                lines.push_back(std::move(row));
            }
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
    const QString sql = QStringLiteral("SELECT YS, CLBH, CLMC, CLGG, XTBH, JZDW, YSDJH, JZRQ, CLZM, SJDJ, SJSL, SJJE, YFJE, "
                                       "ZL, GYSMC, SJCLMC, CLBH IS NULL FROM ") +
                        tableName(table) + QStringLiteral(" ORDER BY YS, rowid");
    return readRows<SlipRow>(session_.DbConnection, sql, {}, [](const Row& r) {
        SlipRow row;
        row.page = r[0].toInt();
        row.code = textOf(r[1]);
        row.name = textOf(r[2]);
        row.spec = textOf(r[3]);
        row.systemNumber = r[4];
        row.unit = textOf(r[5]);
        row.voucherNumber = r[6];
        row.date = textOf(r[7]);
        row.remark = r[8].isNull() ? QString() : r[8].toString();
        row.price = r[9];
        row.quantity = r[10];
        row.amount = r[11];
        row.paid = r[12];
        row.kind = textOf(r[13]);
        row.party = textOf(r[14]);
        row.category = textOf(r[15]);
        row.filler = r[16].toInt() != 0;
        return row;
    });
}

Outcome<QString> SlipBook::companyName()
{
    return guarded<QString>([&] {
        const std::vector<Row> found = session_.DbConnection.rows(QStringLiteral("SELECT GSMC FROM YHZL"));
        return Outcome<QString>::success({}, found.empty() ? QString() : textOf(found.front().at(0)));
    });
}

Outcome<QString> SlipBook::siteAndBuilding(qint64 systemNumber, bool unitReturn)
{
    const QString sql = unitReturn ? QStringLiteral("SELECT SGBW, DH FROM LLD WHERE ID IN (SELECT LLID FROM TKD WHERE XTBH = ?) "
                                                    "ORDER BY ID")
                                   : QStringLiteral("SELECT SGBW, DH FROM LLD WHERE XTBH = ? ORDER BY ID");
    return guarded<QString>([&] {
        const std::vector<Row> found = session_.DbConnection.rows(sql, {systemNumber});
        if (found.empty())
            return Outcome<QString>::success({}, QStringLiteral("/"));
        return Outcome<QString>::success({}, textOf(found.front().at(0)) + u'/' + textOf(found.front().at(1)));
    });
}

std::array<QString, 3> SlipBook::signatureLines(const QString& kind, const QStringList& captions, const QStringList& boxes)
{
    static const QStringList receiptSide = {QStringLiteral("调拨入库"), QStringLiteral("采购入库"), QStringLiteral("暂估入库"),
                                            QStringLiteral("甲方供给"), QStringLiteral("调拨退货"), QStringLiteral("采购退货"),
                                            QStringLiteral("暂估退货"), QStringLiteral("甲方退货")};
    static const QStringList issueSide = {QStringLiteral("领料出库"), QStringLiteral("调拨出库"), QStringLiteral("领料退货")};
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
