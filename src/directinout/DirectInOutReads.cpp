/*
 * Reads direct in-out vouchers for the entry and list windows: numbers to propose, choices for the
 * entry and search boxes, the month's list, searched lists, and a stored voucher with its lines.
 * Each public method runs inside guarded and returns an Outcome, refusing with a message when a
 * voucher is missing or a date range is wrong. The list queries share one SELECT built by
 * listColumns over the receipt, supplier, issue and unit tables, and directListRow turns its rows
 * into list lines.
 */
#include "directinout/DirectInOutBook.h"

#include "common/Clock.h"
#include "common/CodeAndName.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/VoucherNumbering.h"
#include "directinout/DirectInOutRows.h"
#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"

#include <QSet>

namespace morvane {

using directinout::directHeader;
using directinout::issueRule;
using directinout::kReceipt;
using directinout::kReceiptKind;
using directinout::receiptRule;

namespace {

// A row of the voucher lists.
const RowShape<DirectListLine>& directListRow()
{
    // A list row is the shared voucher header plus the receipt's system number and its posted
    // flag.
    static const RowShape<DirectListLine> shape =
        directHeader(RowShape<DirectListLine>()
                         .integer(QStringLiteral("R.XTBH"), &DirectListLine::systemNumber)
                         .flag(ledger::flagOf(ledger::posted(kReceipt)), &DirectListLine::posted));
    return shape;
}

QString listColumns()
{
    // The inner joins drop any receipt whose supplier, issue line or issuing unit is missing.
    // DISTINCT folds rows that agree in every listed column, so a voucher's several pairs can show
    // once.
    return QStringLiteral("SELECT DISTINCT %1 FROM RKD R INNER JOIN GYS G ON G.BH = R.GYSBH INNER JOIN LLD L ON R.CKID = L.ID "
                          "INNER JOIN LLDW W ON L.LLDWBH = W.BH ")
        .arg(directListRow().columns());
}

std::vector<DirectListLine> listLines(const std::vector<Row>& rows) { return directListRow().readAll(rows); }

// A stored voucher's row: a pair's receipt line with its material, and the voucher's header.
struct DirectVoucherRow {
    DirectLine line;
    DirectVoucher head;
};

const RowShape<DirectVoucherRow>& directVoucherRow()
{
    // This is static so that the lambda below can use it without a capture and the header shape is
    // built once.
    static const RowShape<DirectVoucher> head =
        directHeader(RowShape<DirectVoucher>().flag(ledger::flagOf(ledger::posted(kReceipt)), &DirectVoucher::posted));
    // Columns run R.ID, then the material block, then the header block. Each block reader is
    // handed the index where its columns start in the row.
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

} // namespace

Outcome<DirectNumbers> DirectInOutBook::proposeNumbers()
{
    return guarded<DirectNumbers>([&] {
        Database& db = session_.DbConnection;
        // The system number and both voucher numbers are read within one deferred transaction.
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

// Gives the same system number that proposeNumbers reads, but on its own and without a
// transaction.
Outcome<qint64> DirectInOutBook::nextSystemNumber()
{
    return guarded<qint64>(
        [&] { return Outcome<qint64>::success({}, nextNumber(session_.DbConnection, QStringLiteral("RKD"), QStringLiteral("XTBH"))); });
}

Outcome<bool> DirectInOutBook::hasReceipts()
{
    return guarded<bool>([&] {
        // LIMIT 1 stops at the first receipt line, and an empty table gives a null value and so
        // false.
        const bool any = !session_.DbConnection.scalar(QStringLiteral("SELECT 1 FROM RKD LIMIT 1")).isNull();
        return Outcome<bool>::success({}, any);
    });
}

Outcome<DirectEntryLists> DirectInOutBook::entryLists()
{
    return guarded<DirectEntryLists>([&] {
        Database& db = session_.DbConnection;
        DirectEntryLists out;
        // Values are deduplicated after trimming, so values that differ only by surrounding spaces
        // appear once, in order of first appearance. Nulls are skipped, but a value that trims to
        // empty is kept.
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
        // Each step of the recursive query seeks the next larger value, so the values come in
        // ascending order without NULL, using one index seek per value rather than a scan of every
        // LLD line.
        fill(out.sites, distinct.arg(QStringLiteral("SGBW")));
        fill(out.buildings, distinct.arg(QStringLiteral("DH")));
        return Outcome<DirectEntryLists>::success({}, out);
    });
}

Outcome<std::vector<DirectListLine>> DirectInOutBook::monthList(const QDate& today)
{
    return guarded<std::vector<DirectListLine>>([&] {
        // Only characters six and seven of CZRQ, cast to an integer, are compared with today's
        // month, so a voucher from that month of any year is listed.
        const auto rows = session_.DbConnection.rows(
            listColumns() +
                QStringLiteral("WHERE CAST(substr(R.CZRQ, 6, 2) AS INTEGER) = ? ORDER BY R.XTBH"),
            {today.month()});
        return Outcome<std::vector<DirectListLine>>::success({}, listLines(rows));
    });
}

// Each code is bound twice, once for the emptiness test and once for the match, so a null or empty
// code leaves that condition true. BETWEEN on the date text makes the range inclusive at both
// ends.
Outcome<std::vector<DirectListLine>> DirectInOutBook::search(const DirectConditions& c)
{
    return guarded<std::vector<DirectListLine>>([&] {
        // Equal from and to dates make a one-day range; an invalid date, or a to date before the
        // from date, is refused before any read.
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
        // EXISTS keeps only suppliers with at least one receipt line of the direct kind, and each
        // entry is built from the name first, then the code.
        for (const CodeAndName& g : supplier.readAll(db, QStringLiteral("SELECT %1 FROM GYS G WHERE EXISTS (SELECT 1 FROM RKD R "
                                                                        "WHERE R.GYSBH = G.BH AND R.ZL = ?) GROUP BY G.BH, G.MC ORDER BY G.BH")
                                                             .arg(supplier.columns()),
                                                         {kReceiptKind}))
            out.suppliers.emplace_back(g.name, g.code);
        // Units are chosen the same way, from issue lines of the issue kind.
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
        // The material catalogue and the issue line are inner joins, so a receipt line lacking
        // either is left out. Supplier and unit are left joins, so a voucher still loads without
        // them.
        const std::vector<DirectVoucherRow> rows = directVoucherRow().readAll(
            session_.DbConnection,
            QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                           "INNER JOIN LLD L ON L.ID = R.CKID LEFT JOIN GYS G ON G.BH = R.GYSBH "
                           "LEFT JOIN LLDW W ON W.BH = L.LLDWBH WHERE R.XTBH = ? ORDER BY R.ID")
                .arg(directVoucherRow().columns()),
            {receiptXtbh});
        if (rows.empty())
            return Outcome<DirectVoucher>::refused(noDataMessage());
        // The header comes from the first line in R.ID order. posted becomes true when any line's
        // flag is set, and the system number is the one asked for.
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
    // A material whose HSDW is null or empty has no conversion unit.
    if (unit.isNull() || unit.toString().isEmpty())
        return std::nullopt;
    return unit.toString();
}

} // namespace morvane
