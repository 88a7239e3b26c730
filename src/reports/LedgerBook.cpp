/*
 * Reads a material running ledger from the database and writes it into a copy of a workbook.
 * read() picks the materials in scope, sets each one's opening stock from a month-end close, then
 * attaches the posted movement lines of the window, all inside one deferred transaction. A QHash
 * from material code to position in the output vector links these three queries. write() restores
 * the template, calls read(), hands the result to layOutLedger and copies the laid-out header
 * blocks and cells into the sheet. Statements are written with :start, :end and at most one "?",
 * and run() turns these into positional values.
 */
#include "reports/LedgerBook.h"

#include "common/CategoryScope.h"
#include "common/Database.h"
#include "common/FailureText.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"
#include "output/ReportExportBook.h"
#include "output/TemplateRestore.h"
#include "platform/Workbook.h"
#include "reports/LedgerLayout.h"
#include "reports/ReportBuild.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>

namespace morvane {

namespace {

// The materials of the scope, as a condition on the catalogue row M.
QString scopeCondition(const LedgerScope& scope, QVariantList* values)
{
    // The narrowest filled field wins: a material code outranks a second-level code, which
    // outranks a top-level one. Each branch adds exactly one value, matching its one "?".
    if (!scope.material.isEmpty()) {
        values->push_back(scope.material);
        return QStringLiteral(" AND M.CLBH = ?");
    }
    if (!scope.sub.isEmpty()) {
        values->push_back(scope.sub);
        return QStringLiteral(" AND ") +
               underCategory(QStringLiteral("M.CLBH"), CategoryLevel::Second, QStringLiteral("?"));
    }
    if (!scope.top.isEmpty()) {
        values->push_back(scope.top);
        return QStringLiteral(" AND ") +
               underCategory(QStringLiteral("M.CLBH"), CategoryLevel::Top, QStringLiteral("?"));
    }
    // With nothing filled there is no condition and no value, so every listed material is taken.
    return {};
}

// The planned flag is a column computed by ledger::isPlanned on M, not a stored field.
const RowShape<LedgerMaterial> ledgerMaterialRow{
    {"M.CLBH", &LedgerMaterial::code}, {"M.CLMC", &LedgerMaterial::name}, {"M.CLGG", &LedgerMaterial::grade},
    {"M.JZDW", &LedgerMaterial::unit},
    {ledger::flagOf(ledger::isPlanned(QStringLiteral("M"))), &LedgerMaterial::planned},
    {"M.JHDJ", &LedgerMaterial::plannedPrice},
};

// A material's stock at the close.
struct ClosedStock {
    QString code;
    double qty = 0, amount = 0;
};

const RowShape<ClosedStock> closedStockRow{
    {"K.CLBH", &ClosedStock::code}, {"K.JCSL", &ClosedStock::qty}, {"K.JCJE", &ClosedStock::amount},
};

// A movement line of the union below, before the kind and the planned price make it a LedgerLine.
struct Movement {
    QString code, date, voucher;
    bool issueSide = false;
    QString kind, party;
    double qty = 0, price = 0, amount = 0;
};

const RowShape<Movement> movementRow{
    {"Q.CLBH", &Movement::code}, {"Q.CZRQ", &Movement::date}, {"Q.DJH", &Movement::voucher},
    {"Q.SIDE", &Movement::issueSide}, {"Q.KIND", &Movement::kind}, {"Q.MC", &Movement::party},
    {"Q.SL", &Movement::qty}, {"Q.DJ", &Movement::price}, {"Q.JE", &Movement::amount},
};

// One arm of the movement union after the issues': the posted lines of `table` under `alias`,
// whose party joins as `party` on `partyColumn`; `sign` turns what leaves into a negative.
QString movementArm(const ledger::VoucherTable& table, const QString& alias, const QString& voucher, int side,
                    const QString& party, const QString& partyColumn, const QString& sign, int rank)
{
    // Each QString::arg call fills the lowest markers still left, so the chain fills %1–%2, then
    // %3, %4–%7, %8 and finally %9–%13. The trailing 0 fills the TID column, which only first-in
    // first-out issue rows use.
    const QString a = alias + u'.';
    return QStringLiteral("SELECT %1CLBH, %1CZRQ, %1%2, %3, %1ZL, P.MC, %4%1%5, %1%6, %4%1%7, %8, %1ID, 0 "
                          "FROM %9 AS %10 INNER JOIN %11 AS P ON %1%12 = P.BH WHERE %13 AND %1CZRQ > :start AND %1CZRQ <= :end")
        .arg(a, voucher)
        .arg(side)
        .arg(sign, QLatin1String(table.qty), QLatin1String(table.price), QLatin1String(table.amount))
        .arg(rank)
        .arg(QLatin1String(table.name), alias, party, partyColumn, ledger::posted(alias));
}

// Every movement of the window, posted or not, lists its material; so does an opening balance.
QString materialList(const QString& condition)
{
    // A material is listed if any line in the window names it, posted or not, or if it has a ZWCSH
    // row, even with no movement. The scope condition then narrows the list, which is ordered by
    // code.
    return QStringLiteral(
               "SELECT %2 FROM CLJBXXB AS M WHERE M.CLBH IN ("
               "SELECT CLBH FROM RKD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM THD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM LLD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM TKD WHERE CZRQ > :start AND CZRQ <= :end "
               "UNION SELECT CLBH FROM ZWCSH)%1 ORDER BY M.CLBH")
        .arg(condition, ledgerMaterialRow.columns());
}

// The posted lines of the window for the scope's materials, in the ledger's order. Lines whose
// supplier or unit has no register row (stock-count rows) drop out with the inner joins.
QString movementLines(bool fifo, const QString& condition)
{
    // Under first-in first-out there is one row per layer take in XJXCSJB, priced at the layer's
    // source: the opening balance's KCDJ, or else the receipt's SJDJ, with the amount from
    // reportsql::takeValue on that price. Otherwise each posted issue is one row at its own price
    // and amount.
    const QString issues =
        fifo ? QStringLiteral(
                   "SELECT L.CLBH, L.CZRQ, L.YSDJH AS DJH, 1 AS SIDE, L.ZL AS KIND, U.MC, X.CKSL AS SL, "
                   "COALESCE(Z.KCDJ, R2.SJDJ) AS DJ, %2 AS JE, "
                   "3 AS RANK, L.ID AS LID, X.ID AS TID "
                   "FROM ((XJXCSJB AS X INNER JOIN LLD AS L ON X.CKID = L.ID AND X.CLBH = L.CLBH) "
                   "INNER JOIN LLDW AS U ON L.LLDWBH = U.BH) "
                   "LEFT JOIN ZWCSH AS Z ON Z.ID = X.CSHID LEFT JOIN RKD AS R2 ON R2.ID = X.RKID "
                   "WHERE %1 AND L.CZRQ > :start AND L.CZRQ <= :end")
                   .arg(ledger::posted(QStringLiteral("L")), reportsql::takeValue(QStringLiteral("COALESCE(Z.KCDJ, R2.SJDJ)")))
             : QStringLiteral(
                   "SELECT L.CLBH, L.CZRQ, L.YSDJH AS DJH, 1 AS SIDE, L.ZL AS KIND, U.MC, L.SJSL AS SL, L.SJDJ AS DJ, "
                   "L.SJJE AS JE, 3 AS RANK, L.ID AS LID, 0 AS TID "
                   "FROM LLD AS L INNER JOIN LLDW AS U ON L.LLDWBH = U.BH "
                   "WHERE %1 AND L.CZRQ > :start AND L.CZRQ <= :end")
                   .arg(ledger::posted(QStringLiteral("L")));
    const QString gys = QStringLiteral("GYS"), lldw = QStringLiteral("LLDW");
    // Side 0 puts receipts and supplier returns in the receipt columns, and side 1 puts unit
    // returns with the issues. The minus sign makes supplier returns lower stock; a unit return of
    // 5 becomes -5 issued, and -1 × -5 raises the balance by 5. Rank orders lines of the same day:
    // receipts 1, supplier returns 2, issues 3, unit returns 4.
    const QString receipts = movementArm(ledger::Receipts, QStringLiteral("R"), QStringLiteral("YSDJH"), 0, gys,
                                         QStringLiteral("GYSBH"), {}, 1);
    const QString returns = movementArm(ledger::SupplierReturns, QStringLiteral("T"), QStringLiteral("THDJH"), 0, gys,
                                        QStringLiteral("GYSBH"), QStringLiteral("-"), 2);
    const QString unitReturns = movementArm(ledger::UnitReturns, QStringLiteral("K"), QStringLiteral("THDJH"), 1, lldw,
                                            QStringLiteral("LLDWBH"), QStringLiteral("-"), 4);
    QString where;
    // The scope filter wraps the whole union rather than each arm, so the condition's single "?"
    // appears only once in the statement.
    if (!condition.isEmpty())
        where = QStringLiteral(" WHERE Q.CLBH IN (SELECT M.CLBH FROM CLJBXXB AS M WHERE 1 = 1%1)").arg(condition);
    // The issues come first so that their column names name the union's columns.
    return QStringLiteral("SELECT %6 FROM (%1 UNION ALL %2 "
                          "UNION ALL %3 UNION ALL %4) AS Q%5 ORDER BY Q.CLBH, Q.CZRQ, Q.RANK, Q.LID, Q.TID")
        .arg(issues, receipts, returns, unitReturns, where, movementRow.columns());
}

// Runs a statement whose dates are written ":start" and ":end" and whose scope condition holds
// one "?": every one becomes a positional value, in the order they stand.
QSqlQuery run(Database& db, QString sql, const QString& start, const QString& end, const QVariantList& scope)
{
    // Positional values must follow their order in the text, so the scan walks the text once and
    // appends a value at each "?" or named date as it meets them.
    QVariantList values;
    for (qsizetype at = 0;;) {
        const qsizetype named = sql.indexOf(QLatin1Char(':'), at);
        const qsizetype mark = sql.indexOf(QLatin1Char('?'), at);
        if (named < 0 && mark < 0)
            break;
        // A "?" takes the whole scope list, which scopeCondition fills with one value for its one
        // marker.
        if (mark >= 0 && (named < 0 || mark < named)) {
            values += scope;
            at = mark + 1;
            continue;
        }
        // Any colon that does not start ":start" is taken as ":end", and its four characters are
        // replaced; the colons in the statements built here all start one of these two names.
        // Resuming at named + 1 steps past the "?" just written, so it is not taken as the scope's
        // marker.
        const bool isStart = sql.mid(named, 6) == QStringLiteral(":start");
        sql.replace(named, isStart ? 6 : 4, QStringLiteral("?"));
        values.push_back(isStart ? start : end);
        at = named + 1;
    }
    return db.exec(sql, values);
}

// Issue-side lines show either the transfer-issue text or the requisition text, chosen by the
// trimmed stored kind; returns from units are issue-side too, so they get one of these.
// Receipt-side lines show their stored kind as it stands.
QString kindText(const QString& kind, bool issueSide)
{
    if (!issueSide)
        return kind;
    const ledger::Kind issueKind = kind.trimmed() == ledger::storedKind(ledger::Kind::TransferIssue) ? ledger::Kind::TransferIssue
                                                                                                      : ledger::Kind::Requisition;
    return ledger::kindText(issueKind);
}

} // namespace

Outcome<std::vector<LedgerMaterial>> LedgerBook::read(const LedgerScope& scope, const QString& closeDate,
                                                       const QString& end)
{
    using Result = Outcome<std::vector<LedgerMaterial>>;
    return guarded<std::vector<LedgerMaterial>>([&] {
        Database& db = session_.DbConnection;
        Transaction tx(db, Transaction::Deferred); // one consistent reading
        QVariantList scopeValues;
        const QString condition = scopeCondition(scope, &scopeValues);

        std::vector<LedgerMaterial> out;
        QHash<QString, size_t> index;
        {
            // Materials are read first so that the index exists before stock and lines are
            // attached; a stock row or line whose code is not in the list is dropped.
            QSqlQuery q = run(db, materialList(condition), closeDate, end, scopeValues);
            while (q.next()) {
                LedgerMaterial m = ledgerMaterialRow.read(q);
                index.insert(m.code, out.size());
                out.push_back(std::move(m));
            }
        }
        {
            // The stock at the close; the first row of a material counts.
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM YJKCB AS K INNER JOIN YJSJB AS S "
                                                 "ON K.YJID = S.YJID WHERE S.YJSJ = ? ORDER BY K.CLBH DESC, S.YJID DESC")
                                      .arg(closedStockRow.columns()),
                                  {closeDate});
            // A material with no row at the close keeps openQty and openAmount at 0.
            while (q.next()) {
                const ClosedStock k = closedStockRow.read(q);
                const auto it = index.constFind(k.code);
                if (it == index.constEnd())
                    continue;
                out[*it].openQty = k.qty;
                out[*it].openAmount = k.amount;
            }
        }
        {
            // closeDate fills :start, and each arm uses a strict >, so lines dated on the close
            // day are left out.
            QSqlQuery q = run(db, movementLines(session_.fifo(), condition), closeDate, end, scopeValues);
            while (q.next()) {
                const Movement v = movementRow.read(q);
                const auto it = index.constFind(v.code);
                if (it == index.constEnd())
                    continue;
                LedgerMaterial& m = out[*it];
                LedgerLine l;
                l.date = v.date;
                l.voucher = v.voucher;
                l.issueSide = v.issueSide;
                // The kind text is directly followed by the party's name, with no separator.
                l.summary = kindText(v.kind, l.issueSide) + v.party;
                l.qty = v.qty;
                // Price and amount go through ledger::priceOf and ledger::valueOf with the
                // material's planned flag and planned price; layOutLedger does the same for its
                // balances.
                l.price = ledger::priceOf(m.planned, m.plannedPrice, v.price);
                l.amount = ledger::valueOf(m.planned, m.plannedPrice, l.qty, v.amount);
                m.lines.push_back(std::move(l));
            }
        }
        tx.commit();
        return Result::success({}, std::move(out));
    });
}

Outcome<QString> LedgerBook::write(const LedgerScope& scope, const QString& closeDate, const QString& end)
{
    using Result = Outcome<QString>;
    const QString root = session_.paths.root();
    // The template is restored before anything is read, so a failure here returns before any query
    // runs, and its message is passed on.
    if (const Outcome<> restored = RestoreReportTemplate(root, key()); !restored.done())
        return Result::failed(restored.message);
    const auto ledger = read(scope, closeDate, end);
    if (!ledger.done())
        return Result::failed(ledger.message);

    QString error;
    std::unique_ptr<Workbook> book = Workbook::open(QDir(root).filePath(key() + QStringLiteral(".xlsx")), &error);
    Worksheet* sheet = book ? book->sheet(sheetName(), &error) : nullptr;
    if (!sheet)
        return Result::failed(error.isEmpty() ? QStringLiteral("工作表 %1 不存在").arg(sheetName()) : error);
    // Header blocks are copied before the cells are set; the information line sits inside each
    // copied block, and copying afterwards would overwrite it.
    const LedgerSheet laid = layOutLedger(ledger.detail);
    const CellRange header{1, 1, LedgerPage::HeaderRows, LedgerPage::Columns};
    for (int row : laid.headerCopies)
        sheet->copyBlock(header, row, 1);
    for (const LedgerCell& c : laid.cells)
        sheet->setValue(c.row, c.column, c.value);

    const QDir output(QDir(root).filePath(QStringLiteral("output")));
    if (QString why; !makeFolder(output.path(), &why))
        return Result::failed(why);
    // The copy is saved under a name drawn from the session clock in the output folder, leaving
    // the restored template at the root as it is.
    const QString path = reportOutputPath(output, key(), session_.clock);
    if (!book->saveAs(path, &error))
        return Result::failed(error);
    return Result::success({}, path);
}

} // namespace morvane
