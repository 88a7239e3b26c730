#include "reports/BalanceMovements.h"

#include "common/CategoryScope.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/PlannerHints.h"
#include "ledger/Closes.h"
#include "ledger/KeptTables.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"
#include "reports/CategoryRows.h"

#include <QRegularExpression>
#include <utility>

namespace morvane::balance {

const QStringList kBalanceColumns = {QStringLiteral("SYSL"),  QStringLiteral("SYJE"),  QStringLiteral("RKSL"),
                                     QStringLiteral("RKJE"),  QStringLiteral("LLSL1"), QStringLiteral("LLJE1"),
                                     QStringLiteral("LLSL2"), QStringLiteral("LLJE2"), QStringLiteral("LLSL3"),
                                     QStringLiteral("LLJE3"), QStringLiteral("LLSL"),  QStringLiteral("LLJE"),
                                     QStringLiteral("BYSL"),  QStringLiteral("BYJE"),  QStringLiteral("YJE"),
                                     QStringLiteral("KJE")};
const QStringList kFifoColumns = kBalanceColumns.mid(0, 14);

namespace {

// What the moving-average movements yield per material before pricing: the balances split into
// the quantity of the priced sources (QP), their stored value (JV) and the amounts kept as
// stored whatever the pricing (JU: stock-count differences, value adjustments). SYN and BYN are
// not null when some source of the balance exists, which leaves a balance without one empty.
const QStringList kAverageRaw = {QStringLiteral("SYSL"),  QStringLiteral("SYQP"),  QStringLiteral("SYJV"),
                                 QStringLiteral("SYJU"),  QStringLiteral("RKSL"),  QStringLiteral("RKJE"),
                                 QStringLiteral("LLSL1"), QStringLiteral("LLJE1"), QStringLiteral("LLSL2"),
                                 QStringLiteral("LLJE2"), QStringLiteral("LLSL3"), QStringLiteral("LLJE3"),
                                 QStringLiteral("LLSL"),  QStringLiteral("LLJE"),  QStringLiteral("BYSL"),
                                 QStringLiteral("BYQP"),  QStringLiteral("BYJV"),  QStringLiteral("BYJU"),
                                 QStringLiteral("YJE"),   QStringLiteral("KJE"),   QStringLiteral("SYN"),
                                 QStringLiteral("BYN")};

QString when(const QString& condition, const QString& value)
{
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, value);
}

// One part of a movement union, summed in one pass per material (and price). The few values the
// columns tell apart (dims: in the period or before it, posted, issue kind, unit ...) and the
// summed values are named once; each column is an expression over them as G.name (NULL where the
// part does not feed a column, so that a column no part feeds sums to NULL), worked out for every
// line and summed. Grouping by the material alone lets its index give the order without a sort.
// The catalogue is joined once per material afterwards, not per line.
struct Part {
    QString key, price;
    QStringList dims;   // "expression AS name"
    QStringList values; // "expression AS name", summed
    QMap<QString, QString> columns;
    QString fromWhere;
    // The rows go to the union as they are, unsummed: for a close's stock, which has few rows
    // to a key and price, summing them here would only sort them once more before the union's sum.
    bool rowsAsTheyAre = false;
};

QString partSql(const QStringList& columnList, const Part& p)
{
    // The columns' G.name references, each put back as the expression it names.
    QList<std::pair<QRegularExpression, QString>> named;
    for (const QStringList* list : {&p.dims, &p.values})
        for (const QString& d : *list) {
            const qsizetype as = d.lastIndexOf(QStringLiteral(" AS "));
            named.append({QRegularExpression(QStringLiteral("\\bG\\.%1\\b").arg(d.mid(as + 4).trimmed())),
                          QStringLiteral("(%1)").arg(d.left(as))});
        }
    // Grouped by the key as a value: on the code index the planner would read every line in code
    // order to spare a sort, ahead of the index that narrows the lines to the few read.
    QStringList select{p.key + QStringLiteral(" AS K")}, groups{QStringLiteral("+") + p.key};
    if (!p.price.isEmpty()) {
        select << p.price + QStringLiteral(" AS PX");
        groups << p.price;
    }
    for (const QString& c : columnList) {
        if (!p.columns.contains(c)) {
            select << QStringLiteral("NULL AS ") + c;
            continue;
        }
        QString e = p.columns.value(c);
        for (const auto& [name, expression] : named)
            e.replace(name, expression);
        select << (p.rowsAsTheyAre ? e : QStringLiteral("SUM(%1)").arg(e)) + QStringLiteral(" AS ") + c;
    }
    if (p.rowsAsTheyAre)
        return QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), p.fromWhere);
    return QStringLiteral("SELECT %1 FROM %2 GROUP BY %3")
        .arg(select.join(QStringLiteral(", ")), p.fromWhere, groups.join(QStringLiteral(", ")));
}

} // namespace

QString sumsOf(const QStringList& columns, const QString& prefix)
{
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("SUM(%1%2)").arg(prefix, c);
    return out.join(QStringLiteral(", "));
}

// The same sums, each named for its column.
QString namedSums(const QStringList& columns, const QString& prefix)
{
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("SUM(%1%2) AS %2").arg(prefix, c);
    return out.join(QStringLiteral(", "));
}

namespace {

// The dims of an issue or unit-return line T: in the period, its kind and its unit.
QStringList issueDims(const QString& t)
{
    return {QStringLiteral("(%1.CZRQ >= :sd) AS INP").arg(t), QStringLiteral("%1.ZL AS ZL").arg(t),
            QStringLiteral("%1.LLDWBH AS DW").arg(t)};
}

// The issue kind of an issue or unit-return line G: both store the issue kind's code, so the
// issue kinds' tests serve the returns from units too.
QString issueKindIs(ledger::Kind kind) { return ledger::kindIs(QStringLiteral("G"), kind); }

// The unit column conditions over G: the place's unit, or in the third place the transfer
// issues of all units.
QString unitCondition(int place)
{
    const QString requisition = issueKindIs(ledger::Kind::Requisition);
    if (place < 2)
        return QStringLiteral("%1 AND G.DW = :u%2").arg(requisition, QString::number(place));
    return QStringLiteral("((:u2 = :tr AND %1) OR (:u2 <> :tr AND %2 AND G.DW = :u2))")
        .arg(issueKindIs(ledger::Kind::TransferIssue), requisition);
}

// Issue columns inside the period, quantity and amount with their sign.
void issueColumns(QMap<QString, QString>& c, const QString& qty, const QString& amount,
                  const QString& inPeriod = QStringLiteral("G.INP"))
{
    for (int p = 0; p < 3; ++p) {
        const QString cond = inPeriod + QStringLiteral(" AND ") + unitCondition(p);
        c[QStringLiteral("LLSL%1").arg(p + 1)] = when(cond, qty);
        c[QStringLiteral("LLJE%1").arg(p + 1)] = when(cond, amount);
    }
    const QString all = inPeriod + QStringLiteral(" AND ") + issueKindIs(ledger::Kind::Requisition);
    c[QStringLiteral("LLSL")] = when(all, qty);
    c[QStringLiteral("LLJE")] = when(all, amount);
}

// Opening (before the period) and closing columns of a priced source: quantity, stored value.
void averageBalance(QMap<QString, QString>& c, const QString& before, const QString& qty, const QString& value)
{
    c[QStringLiteral("SYSL")] = c[QStringLiteral("SYQP")] = when(before, qty);
    c[QStringLiteral("SYJV")] = when(before, value);
    c[QStringLiteral("SYN")] = when(before, QStringLiteral("1"));
    c[QStringLiteral("BYSL")] = c[QStringLiteral("BYQP")] = qty;
    c[QStringLiteral("BYJV")] = value;
    c[QStringLiteral("BYN")] = QStringLiteral("1");
}

// The voucher lines under moving average: receipts, issues, returns from units and returns to
// suppliers, with their quantity and amount columns, the sign they move the stock by, and
// whether they feed the receipt columns or the unit columns (and with which sign).
struct AverageLines {
    const char* table;
    const char* alias;
    const char* qty;
    const char* amount;
    int stockSign;
    bool issueSide;
    int columnSign;
};
const AverageLines kAverageLines[] = {{"RKD", "R", "SJSL", "SJJE", 1, false, 1},
                                      {"LLD", "L", "SJSL", "SJJE", -1, true, 1},
                                      {"TKD", "T", "THSL", "THJE", 1, true, -1},
                                      {"THD", "H", "THSL", "THJE", -1, false, -1}};

QString signedValue(int sign, const QString& v) { return sign < 0 ? QStringLiteral("-") + v : v; }
// Every movement up to the end date under moving average, per material: opening (before the
// start), receipts, unit columns, requisitions, closing and value adjustments, with stored values;
// averageBalances prices them.
// From a close (:c its number, :cd its date), the stock it kept stands for the opening balances
// and every posted line it holds, whatever their dates (its stock-count rows and value
// adjustments, which are read as they are, taken out): only the lines that differ between the
// close and the period's balances are read, each adding what the balances hold of it and
// taking away what the close held of it. Those are the lines dated after the close and the
// undated ones it holds, and the lines dated on or before it that it does not hold (posted after
// it, or not at all).
QString averageMovements(AverageStart start)
{
    const bool fromClose = start != AverageStart::FirstDay;
    const bool keptSums = start == AverageStart::CloseWithKeptSums;
    const QString before = QStringLiteral("NOT G.INP");
    QStringList parts;
    for (const AverageLines& t : kAverageLines) {
        const QString table = QLatin1String(t.table), a = QLatin1String(t.alias);
        QStringList dims{QStringLiteral("(%1.CZRQ >= :sd) AS INP").arg(a)};
        if (t.issueSide)
            dims = issueDims(a);
        const QStringList values{QStringLiteral("%1.%2 AS Q").arg(a, QLatin1String(t.qty)),
                                 QStringLiteral("%1.%2 AS A").arg(a, QLatin1String(t.amount))};
        const QString q = signedValue(t.stockSign, QStringLiteral("G.Q")), v = signedValue(t.stockSign, QStringLiteral("G.A"));
        const QString cq = signedValue(t.columnSign, QStringLiteral("G.Q")), cv = signedValue(t.columnSign, QStringLiteral("G.A"));
        if (!fromClose) {
            Part p{a + QStringLiteral(".CLBH"), {}, dims, values, {},
                   QStringLiteral("%1 %2 WHERE %3 AND %2.CZRQ <= :ed").arg(table, a, ledger::posted(a))};
            averageBalance(p.columns, before, q, v);
            if (t.issueSide)
                issueColumns(p.columns, cq, cv);
            else {
                p.columns[QStringLiteral("RKSL")] = when(QStringLiteral("G.INP"), cq);
                p.columns[QStringLiteral("RKJE")] = when(QStringLiteral("G.INP"), cv);
            }
            parts << partSql(kAverageRaw, p);
            continue;
        }
        dims << QStringLiteral("(%1) AS JZ").arg(ledger::posted(a))
             << QStringLiteral("(%1.YJID IS NOT NULL AND %1.YJID <= :c) AS H").arg(a)
             << QStringLiteral("(%1.CZRQ <= :ed) AS LE").arg(a);
        Part p{a + QStringLiteral(".CLBH"), {}, dims, values, {}, {}};
        // What the balances hold of the line, less what the close held of it.
        const QString inOpening = QStringLiteral("G.JZ AND NOT G.INP"), inClosing = QStringLiteral("G.JZ AND G.LE");
        const QString inPeriod = QStringLiteral("G.JZ AND G.LE AND G.INP");
        const auto change = [](const QString& holds, const QString& x) {
            return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE 0 END) - (CASE WHEN G.H THEN %2 ELSE 0 END)").arg(holds, x);
        };
        p.columns[QStringLiteral("SYSL")] = p.columns[QStringLiteral("SYQP")] = change(inOpening, q);
        p.columns[QStringLiteral("SYJV")] = change(inOpening, v);
        p.columns[QStringLiteral("SYN")] = when(inOpening, QStringLiteral("1"));
        p.columns[QStringLiteral("BYSL")] = p.columns[QStringLiteral("BYQP")] = change(inClosing, q);
        p.columns[QStringLiteral("BYJV")] = change(inClosing, v);
        p.columns[QStringLiteral("BYN")] = when(inClosing, QStringLiteral("1"));
        if (t.issueSide)
            issueColumns(p.columns, cq, cv, inPeriod);
        else {
            p.columns[QStringLiteral("RKSL")] = when(inPeriod, cq);
            p.columns[QStringLiteral("RKJE")] = when(inPeriod, cv);
        }
        const QString held = QStringLiteral("YJSJB J CROSS JOIN %1 %2 WHERE %2.YJID = J.YJID AND ").arg(table, a);
        for (const QString& from :
             {QStringLiteral("%1 %2 WHERE %2.CZRQ > :cd AND %2.CZRQ <= :ed").arg(table, a),
              held + QStringLiteral("J.YJID <= :c AND %1.CZRQ > :ed").arg(a),
              held + QStringLiteral("J.YJID <= :c AND %1.CZRQ IS NULL").arg(a),
              QStringLiteral("%1 %2 WHERE %2.YJID IS NULL AND %2.CZRQ <= :cd").arg(table, a),
              held + QStringLiteral("J.YJID > :c AND %1.CZRQ <= :cd").arg(a)}) {
            p.fromWhere = from;
            parts << partSql(kAverageRaw, p);
        }
    }
    if (fromClose) {
        // The close's stock; its balances exist when the material has an opening balance or a
        // posted line dated on or before the close (the stock-count rows and value adjustments
        // say so for themselves below).
        QStringList sources{QStringLiteral("EXISTS (SELECT 1 FROM ZWCSH Z WHERE Z.CLBH = K.CLBH)")};
        for (const AverageLines& t : kAverageLines)
            sources << QStringLiteral("EXISTS (SELECT 1 FROM %1 O WHERE O.CLBH = K.CLBH AND O.CZRQ <= :cd AND %2)")
                           .arg(QLatin1String(t.table), ledger::posted(QStringLiteral("O")));
        // Asked in turn, each only while the ones before found nothing: as a value (not a
        // condition) SQLite works out both sides of an OR, every subquery for every material.
        Part p{QStringLiteral("K.CLBH"), {},
               {QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) AS EX").arg(sources.join(QStringLiteral(" THEN 1 WHEN ")))},
               {QStringLiteral("K.JCSL AS Q"), QStringLiteral("K.JCJE AS A")}, {},
               QStringLiteral("YJKCB K WHERE K.YJID = :c")};
        averageBalance(p.columns, QStringLiteral("1 = 1"), QStringLiteral("G.Q"), QStringLiteral("G.A"));
        p.columns[QStringLiteral("SYN")] = p.columns[QStringLiteral("BYN")] = when(QStringLiteral("G.EX"), QStringLiteral("1"));
        parts << partSql(kAverageRaw, p);
        // The stock-count rows it holds and the value adjustments as they stood, taken out of it.
        Part counts{QStringLiteral("P.CLBH"), {}, {}, {QStringLiteral("P.PDSL AS Q"), QStringLiteral("P.PDJE AS A")}, {},
                    QStringLiteral("PYK P WHERE P.YJID <= :c")};
        averageBalance(counts.columns, QStringLiteral("1 = 1"), QStringLiteral("-G.Q"), QStringLiteral("-G.A"));
        if (keptSums) {
            // Kept already negated, one row per material.
            counts.key = QStringLiteral("HP.CLBH");
            counts.values = {QStringLiteral("HP.Q AS Q"), QStringLiteral("HP.A AS A")};
            counts.fromWhere = QStringLiteral("YJPYKH HP WHERE HP.YJID = :c AND HP.CLBH IS NOT NULL");
            counts.rowsAsTheyAre = true;
            averageBalance(counts.columns, QStringLiteral("1 = 1"), QStringLiteral("G.Q"), QStringLiteral("G.A"));
        }
        counts.columns.remove(QStringLiteral("SYN"));
        counts.columns.remove(QStringLiteral("BYN"));
        parts << partSql(kAverageRaw, counts);
        Part adjusted{QStringLiteral("S.CLBH"), {}, {}, {QStringLiteral("S.JE AS A")}, {},
                      QStringLiteral("%1 WHERE S.YJID = :c")
                          .arg(planner::readThrough(planner::CloseAdjustments, QStringLiteral("S")))};
        adjusted.columns[QStringLiteral("SYJV")] = adjusted.columns[QStringLiteral("BYJV")] = QStringLiteral("-G.A");
        parts << partSql(kAverageRaw, adjusted);
    }
    {
        // Stock-count differences keep their own amounts, planned price or not.
        Part p{QStringLiteral("P.CLBH"), {}, {QStringLiteral("(P.RQ >= :sd) AS INP")},
               {QStringLiteral("P.PDSL AS Q"), QStringLiteral("P.PDJE AS A"), QStringLiteral("1 AS N")}, {},
               QStringLiteral("PYK P WHERE P.RQ <= :ed")};
        if (keptSums) {
            // The rows up to the close's date as their kept sums, first, then the rows after it in
            // the same order: the sums go on from where the reading of every row would stand.
            p.key = QStringLiteral("PQ.CLBH");
            p.dims = {QStringLiteral("PQ.INP AS INP")};
            p.values = {QStringLiteral("PQ.Q AS Q"), QStringLiteral("PQ.A AS A"), QStringLiteral("PQ.N AS N")};
            p.fromWhere = QStringLiteral(
                "(SELECT K.CLBH AS CLBH, 0 AS INP, K.Q AS Q, K.A AS A, K.N AS N FROM PYKQD K "
                "WHERE K.D = :cd AND K.CLBH IS NOT NULL UNION ALL "
                "SELECT R.CLBH, (R.RQ >= :sd), R.PDSL, R.PDJE, 1 FROM %1 "
                "WHERE R.RQ > :cd AND R.RQ <= :ed) PQ")
                              .arg(planner::readThrough(planner::CountRowsByDate, QStringLiteral("R")));
        }
        p.columns[QStringLiteral("SYSL")] = when(before, QStringLiteral("G.Q"));
        p.columns[QStringLiteral("SYJU")] = when(before, QStringLiteral("G.A"));
        p.columns[QStringLiteral("SYN")] = when(before, QStringLiteral("G.N"));
        p.columns[QStringLiteral("BYSL")] = QStringLiteral("G.Q");
        p.columns[QStringLiteral("BYJU")] = QStringLiteral("G.A");
        p.columns[QStringLiteral("BYN")] = QStringLiteral("G.N");
        parts << partSql(kAverageRaw, p);
    }
    if (!fromClose) {
        Part p{QStringLiteral("Z.CLBH"), {}, {}, {QStringLiteral("Z.KCSL AS Q"), QStringLiteral("Z.KCJE AS A")}, {},
               QStringLiteral("ZWCSH Z")};
        averageBalance(p.columns, QStringLiteral("1 = 1"), QStringLiteral("G.Q"), QStringLiteral("G.A"));
        parts << partSql(kAverageRaw, p);
    }
    {
        // Value adjustments: 0 quantity, their amount; raising and lowering ones apart.
        Part p{QStringLiteral("S.CLBH"), {},
               {QStringLiteral("(S.CZRQ >= :sd) AS INP"), QStringLiteral("(S.JE > 0) - (S.JE < 0) AS SG")},
               {QStringLiteral("S.JE AS A"), QStringLiteral("1 AS N")}, {}, QStringLiteral("CLSJCL S WHERE S.CZRQ <= :ed")};
        if (keptSums) {
            // As the count rows above: the kept sums up to the close's date, then the rows after it.
            p.key = QStringLiteral("SQ.CLBH");
            p.dims = {QStringLiteral("SQ.INP AS INP"), QStringLiteral("SQ.SG AS SG")};
            p.values = {QStringLiteral("SQ.A AS A"), QStringLiteral("SQ.N AS N")};
            p.fromWhere = QStringLiteral(
                "(SELECT K.CLBH AS CLBH, 0 AS INP, 0 AS SG, K.A AS A, K.N AS N FROM CLSJCLQD K "
                "WHERE K.D = :cd AND K.CLBH IS NOT NULL UNION ALL "
                "SELECT R.CLBH, (R.CZRQ >= :sd), (R.JE > 0) - (R.JE < 0), R.JE, 1 FROM %1 "
                "WHERE R.CZRQ > :cd AND R.CZRQ <= :ed) SQ")
                              .arg(planner::readThrough(planner::AdjustmentsByDate, QStringLiteral("R")));
        }
        p.columns[QStringLiteral("SYSL")] = when(before, QStringLiteral("0"));
        p.columns[QStringLiteral("SYJU")] = when(before, QStringLiteral("G.A"));
        p.columns[QStringLiteral("SYN")] = when(before, QStringLiteral("G.N"));
        p.columns[QStringLiteral("BYSL")] = QStringLiteral("0");
        p.columns[QStringLiteral("BYJU")] = QStringLiteral("G.A");
        p.columns[QStringLiteral("BYN")] = QStringLiteral("G.N");
        p.columns[QStringLiteral("YJE")] = when(QStringLiteral("G.INP AND G.SG > 0"), QStringLiteral("G.A"));
        p.columns[QStringLiteral("KJE")] = when(QStringLiteral("G.INP AND G.SG < 0"), QStringLiteral("G.A"));
        parts << partSql(kAverageRaw, p);
    }
    return parts.join(QStringLiteral("\nUNION ALL\n"));
}

// A balance under moving average: a planned-price material's priced sources at quantity × its
// current planned price, the stored values otherwise, plus the amounts kept as stored; NULL when
// the balance has no source.
QString pricedBalance(const QString& b)
{
    return QStringLiteral("CASE WHEN SUM(M.%1N) IS NULL THEN NULL "
                          "ELSE COALESCE(%2, 0) + COALESCE(SUM(M.%1JU), 0) END")
        .arg(b, ledger::valueOf(QStringLiteral("SUM(M.%1QP)").arg(b), QStringLiteral("SUM(M.%1JV)").arg(b)));
}
QString pricedColumn(const QString& qty, const QString& amount)
{
    return ledger::valueOf(QStringLiteral("SUM(M.%1)").arg(qty), QStringLiteral("SUM(M.%1)").arg(amount));
}

} // namespace

QString averageBalances(const QString& scope, AverageStart start)
{
    QStringList cols;
    for (const QString& c : kBalanceColumns) {
        if (c == QStringLiteral("SYJE") || c == QStringLiteral("BYJE"))
            cols << pricedBalance(c.left(2)) + QStringLiteral(" AS ") + c;
        else if (c == QStringLiteral("SYSL") || c == QStringLiteral("BYSL"))
            cols << QStringLiteral("CASE WHEN SUM(M.%1N) IS NULL THEN NULL ELSE SUM(M.%2) END AS %2").arg(c.left(2), c);
        else if (c == QStringLiteral("YJE") || c == QStringLiteral("KJE") || c.contains(QStringLiteral("SL")))
            cols << QStringLiteral("SUM(M.%1) AS %1").arg(c);
        else
            cols << pricedColumn(QString(c).replace(QStringLiteral("JE"), QStringLiteral("SL")), c) + QStringLiteral(" AS ") + c;
    }
    // The movements are summed per material before the catalogue joins them: the grouping by the
    // catalogue's columns then has a row per material to go through.
    return QStringLiteral("SELECT C.CLBH AS CLBH, C.SJBH AS PK, C.CLMC AS CLMC, C.CLGG AS CLGG, C.JZDW AS JZDW, "
                          "C.JJFS AS JJFS, C.JHDJ AS JHDJ, %1 FROM (SELECT M.K, %4 FROM (%2) M GROUP BY M.K) M "
                          "JOIN CLJBXXB C ON C.CLBH = M.K WHERE %3 GROUP BY C.CLBH, C.SJBH, C.CLMC, C.CLGG, C.JZDW, C.JJFS, C.JHDJ")
        .arg(cols.join(QStringLiteral(", ")), averageMovements(start), scope,
             namedSums(kAverageRaw, QStringLiteral("M.")));
}

namespace {

// The latest date a line held by close J may carry and still be in no snapshot: the earlier of
// the start close's date and the date of the close before J (none before the first close). One
// bound, so that the date index serves the range instead of every line J holds being read.
QString heldLateBound()
{
    return QStringLiteral("min(:cd, (SELECT MAX(P.YJSJ) FROM YJSJB P WHERE P.YJID < J.YJID))");
}

// The lines of one table that a sum from a close reads, as FROM ... WHERE texts over alias `a`
// (`from` names the table with its alias and joins, `date` the line's date column, `where` the
// table's own conditions): without a close every line dated up to the end; from a close (:cd its
// date, :c its number) the lines dated after it, and those dated on or before it that its
// first-in first-out snapshot does not hold. A close's snapshot adds the lines dated after the
// close before it, as they stood when it was made: a line dated on or before that earlier close
// but posted later (held by a later close, or by none yet) is in no snapshot.
QStringList linesRead(const QString& from, const QString& a, const QString& date, const QString& where, bool fromClose)
{
    if (!fromClose)
        return {QStringLiteral("%1 WHERE %2 AND %3.%4 <= :ed").arg(from, where, a, date)};
    return {QStringLiteral("%1 WHERE %2 AND %3.%4 > :cd AND %3.%4 <= :ed").arg(from, where, a, date),
            QStringLiteral("%1 WHERE %2 AND %3.YJID IS NULL AND %3.%4 <= :cd").arg(from, where, a, date),
            QStringLiteral("YJSJB J CROSS JOIN %1 WHERE %2 AND %3.YJID = J.YJID AND %3.%4 <= %5")
                .arg(from, where, a, date, heldLateBound())};
}
// The dim that tells a line's posted flag apart.
QString postedDim(const QString& t) { return QStringLiteral("(%1) AS JZ").arg(ledger::posted(t)); }

} // namespace

QString fifoMovements(bool withPrice, bool fromClose, bool snapshotApart, bool postedInPeriod)
{
    const QString inPeriod = postedInPeriod ? QStringLiteral("G.JZ AND G.INP") : QStringLiteral("G.INP");
    auto price = [&](const QString& p) { return withPrice ? p : QString(); };
    auto values = [](const QString& q, const QString& a) {
        return QStringList{q + QStringLiteral(" AS Q"), a + QStringLiteral(" AS A")};
    };
    const QString before = QStringLiteral("NOT G.INP");
    const QString postedBefore = QStringLiteral("G.JZ AND NOT G.INP");
    QStringList parts;
    const auto addParts = [&](Part p, const QStringList& sources) {
        for (const QString& s : sources) {
            p.fromWhere = s;
            parts << partSql(kFifoColumns, p);
        }
    };
    {
        Part p{QStringLiteral("R.CLBH"), price(QStringLiteral("R.SJDJ")),
               {QStringLiteral("(R.CZRQ >= :sd) AS INP"), postedDim(QStringLiteral("R"))},
               values(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE")), {}, {}};
        p.columns[QStringLiteral("SYSL")] = when(postedBefore, QStringLiteral("G.Q"));
        p.columns[QStringLiteral("SYJE")] = when(postedBefore, QStringLiteral("G.A"));
        p.columns[QStringLiteral("RKSL")] = when(inPeriod, QStringLiteral("G.Q"));
        p.columns[QStringLiteral("RKJE")] = when(inPeriod, QStringLiteral("G.A"));
        p.columns[QStringLiteral("BYSL")] = when(QStringLiteral("G.JZ"), QStringLiteral("G.Q"));
        p.columns[QStringLiteral("BYJE")] = when(QStringLiteral("G.JZ"), QStringLiteral("G.A"));
        addParts(p, linesRead(QStringLiteral("RKD R"), QStringLiteral("R"), QStringLiteral("CZRQ"),
                              ledger::voucherLine(QStringLiteral("R")), fromClose));
    }
    {
        const QString layerPrice = reportsql::layerPrice();
        Part p{QStringLiteral("X.CLBH"), price(layerPrice), issueDims(QStringLiteral("L")),
               values(QStringLiteral("X.CKSL"), reportsql::takeValue(layerPrice)), {}, {}};
        p.columns[QStringLiteral("SYSL")] = when(before, QStringLiteral("-G.Q"));
        p.columns[QStringLiteral("SYJE")] = when(before, QStringLiteral("-G.A"));
        issueColumns(p.columns, QStringLiteral("G.Q"), QStringLiteral("G.A"));
        p.columns[QStringLiteral("BYSL")] = QStringLiteral("-G.Q");
        p.columns[QStringLiteral("BYJE")] = QStringLiteral("-G.A");
        // The issue lines lead, so that a read from a close goes from the closes to the lines they
        // hold and on to their takes.
        const QString takes = QStringLiteral("LLD L JOIN XJXCSJB X ON L.ID = X.CKID LEFT JOIN RKD LR ON LR.ID = X.RKID "
                                             "LEFT JOIN ZWCSH LZ ON LZ.ID = X.CSHID");
        addParts(p, linesRead(takes, QStringLiteral("L"), QStringLiteral("CZRQ"),
                              ledger::voucherLine(QStringLiteral("L")) +
                                  QStringLiteral(" AND (LR.ID IS NOT NULL OR LZ.ID IS NOT NULL)"),
                              fromClose));
    }
    {
        Part p{QStringLiteral("T.CLBH"), price(QStringLiteral("T.THDJ")),
               issueDims(QStringLiteral("T")) << postedDim(QStringLiteral("T")),
               values(QStringLiteral("T.THSL"), QStringLiteral("T.THJE")), {}, {}};
        p.columns[QStringLiteral("SYSL")] = when(postedBefore, QStringLiteral("G.Q"));
        p.columns[QStringLiteral("SYJE")] = when(postedBefore, QStringLiteral("G.A"));
        issueColumns(p.columns, QStringLiteral("-G.Q"), QStringLiteral("-G.A"), inPeriod);
        p.columns[QStringLiteral("BYSL")] = when(QStringLiteral("G.JZ"), QStringLiteral("G.Q"));
        p.columns[QStringLiteral("BYJE")] = when(QStringLiteral("G.JZ"), QStringLiteral("G.A"));
        addParts(p, linesRead(QStringLiteral("TKD T"), QStringLiteral("T"), QStringLiteral("CZRQ"), QStringLiteral("1 = 1"),
                              fromClose));
    }
    {
        Part p{QStringLiteral("H.CLBH"), price(QStringLiteral("H.THDJ")),
               {QStringLiteral("(H.CZRQ >= :sd) AS INP"), postedDim(QStringLiteral("H"))},
               values(QStringLiteral("H.THSL"), QStringLiteral("H.THJE")), {}, {}};
        p.columns[QStringLiteral("SYSL")] = when(postedBefore, QStringLiteral("-G.Q"));
        p.columns[QStringLiteral("SYJE")] = when(postedBefore, QStringLiteral("-G.A"));
        p.columns[QStringLiteral("RKSL")] = when(inPeriod, QStringLiteral("-G.Q"));
        p.columns[QStringLiteral("RKJE")] = when(inPeriod, QStringLiteral("-G.A"));
        p.columns[QStringLiteral("BYSL")] = when(QStringLiteral("G.JZ"), QStringLiteral("-G.Q"));
        p.columns[QStringLiteral("BYJE")] = when(QStringLiteral("G.JZ"), QStringLiteral("-G.A"));
        addParts(p, linesRead(QStringLiteral("THD H"), QStringLiteral("H"), QStringLiteral("CZRQ"), QStringLiteral("1 = 1"),
                              fromClose));
    }
    {
        Part p{QStringLiteral("P.CLBH"), price(QStringLiteral("P.PDDJ")), {QStringLiteral("(P.RQ >= :sd) AS INP")},
               values(QStringLiteral("P.PDSL"), QStringLiteral("P.PDJE")), {}, {}};
        p.columns[QStringLiteral("SYSL")] = when(before, QStringLiteral("G.Q"));
        p.columns[QStringLiteral("SYJE")] = when(before, QStringLiteral("G.A"));
        p.columns[QStringLiteral("BYSL")] = QStringLiteral("G.Q");
        p.columns[QStringLiteral("BYJE")] = QStringLiteral("G.A");
        addParts(p, linesRead(QStringLiteral("PYK P"), QStringLiteral("P"), QStringLiteral("RQ"), QStringLiteral("1 = 1"),
                              fromClose));
    }
    if (!(fromClose && snapshotApart)) {
        // The opening balances, or the close's snapshot, which carries them with every line it holds.
        Part p = fromClose ? Part{QStringLiteral("S.CLBH"), price(QStringLiteral("S.JCDJ")), {},
                                  values(QStringLiteral("S.JCSL"), QStringLiteral("S.JCJE")), {},
                                  QStringLiteral("XJXCYJKCB S WHERE S.YJID = :c")}
                           : Part{QStringLiteral("Z.CLBH"), price(QStringLiteral("Z.KCDJ")), {},
                                  values(QStringLiteral("Z.KCSL"), QStringLiteral("Z.KCJE")), {}, QStringLiteral("ZWCSH Z")};
        p.columns[QStringLiteral("SYSL")] = p.columns[QStringLiteral("BYSL")] = QStringLiteral("G.Q");
        p.columns[QStringLiteral("SYJE")] = p.columns[QStringLiteral("BYJE")] = QStringLiteral("G.A");
        p.rowsAsTheyAre = fromClose;
        parts << partSql(kFifoColumns, p);
    }
    if (withPrice) {
        // Value adjustments carry no price: they join the lowest price the material's sources
        // carry, so they move the amounts of one row and are never lost. Every price source is
        // read once, grouped per material, for the materials adjusted. From a close, its
        // snapshot carries every price its lines had (each close's snapshot keeps the rows of
        // the one before), and only the lines it does not hold are read.
        const QString adjusted = QStringLiteral("CLBH IN (SELECT CLBH FROM CLSJCL)");
        QString prices;
        if (!fromClose) {
            prices = QStringLiteral("SELECT CLBH, SJDJ AS PX FROM RKD WHERE %1 UNION ALL SELECT CLBH, KCDJ FROM ZWCSH WHERE %1 "
                                    "UNION ALL SELECT CLBH, JCDJ FROM XJXCYJKCB WHERE %1 UNION ALL SELECT CLBH, THDJ FROM THD "
                                    "WHERE %1 UNION ALL SELECT CLBH, THDJ FROM TKD WHERE %1 UNION ALL SELECT CLBH, PDDJ FROM PYK "
                                    "WHERE %1")
                         .arg(adjusted);
        } else {
            // Lines the snapshot holds none of: dated after it or undated, held by no close or
            // by a later one, and receipt rows without a system number.
            // The snapshot's lowest price of each adjusted material is one step down its price index,
            // not a read of every price the snapshot keeps.
            QStringList sources{QStringLiteral("SELECT A.CLBH, (SELECT MIN(S.JCDJ) FROM XJXCYJKCB S WHERE S.YJID = :c "
                                               "AND S.CLBH = A.CLBH) AS PX FROM (SELECT DISTINCT CLBH FROM CLSJCL) A"),
                                QStringLiteral("SELECT CLBH, SJDJ FROM RKD WHERE XTBH = 0 AND %1").arg(adjusted)};
            const std::pair<const char*, const char*> tables[] = {
                {"RKD", "SJDJ"}, {"THD", "THDJ"}, {"TKD", "THDJ"}, {"PYK", "PDDJ"}};
            for (const auto& [t, px] : tables) {
                const QString table = QLatin1String(t), column = QLatin1String(px);
                const QString date = table == QStringLiteral("PYK") ? QStringLiteral("RQ") : QStringLiteral("CZRQ");
                // Read by date and by close, for every material: the join keeps the adjusted ones.
                sources << QStringLiteral("SELECT CLBH, %2 FROM %1 WHERE %3 > :cd").arg(table, column, date)
                        << QStringLiteral("SELECT CLBH, %2 FROM %1 WHERE %3 IS NULL").arg(table, column, date)
                        << QStringLiteral("SELECT CLBH, %2 FROM %1 WHERE YJID IS NULL AND %3 <= :cd").arg(table, column, date)
                        << QStringLiteral("SELECT O.CLBH, O.%2 FROM YJSJB J CROSS JOIN %1 O WHERE O.YJID = J.YJID AND "
                                          "O.%3 <= %4")
                               .arg(table, column, date, heldLateBound());
            }
            prices = sources.join(QStringLiteral(" UNION ALL "));
        }
        // Every adjustment up to the end date counts, so each material's are summed straight from
        // the amounts index, in its order (by date, then as entered, the order they were summed in
        // when grouped by material and price), and the material's lowest price joins the sums:
        // once per material, not once per adjustment.
        const QString inOpening = QStringLiteral("NOT (S.CZRQ >= :sd)");
        const QString sums =
            QStringLiteral("SELECT S.CLBH AS K, SUM(%1) AS SYSL, SUM(%2) AS SYJE, SUM(0) AS BYSL, SUM(S.JE) AS BYJE "
                           "FROM %3 WHERE S.CZRQ <= :ed GROUP BY S.CLBH")
                .arg(when(inOpening, QStringLiteral("0")), when(inOpening, QStringLiteral("S.JE")),
                     planner::readThrough(planner::AdjustmentAmounts, QStringLiteral("S")));
        Part p{QStringLiteral("SA.K"), QStringLiteral("LP.LOW"), {}, {}, {},
               QStringLiteral("(%1) SA LEFT JOIN (SELECT CLBH, MIN(PX) AS LOW FROM (%2) GROUP BY CLBH) LP "
                              "ON LP.CLBH = SA.K")
                   .arg(sums, prices)};
        for (const char* c : {"SYSL", "SYJE", "BYSL", "BYJE"})
            p.columns[QLatin1String(c)] = QStringLiteral("SA.") + QLatin1String(c);
        p.rowsAsTheyAre = true;
        parts << partSql(kFifoColumns, p);
    }
    return parts.join(QStringLiteral("\nUNION ALL\n"));
}

namespace {

QVariantMap balanceValues(const ReportPeriod& period, const UnitPlaces& units, const QString& category = {})
{
    return {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end},
            {QStringLiteral("u0"), boundText(units.codes[0])}, {QStringLiteral("u1"), boundText(units.codes[1])},
            {QStringLiteral("u2"), boundText(units.codes[2])}, {QStringLiteral("tr"), kTransferUnit},
            {QStringLiteral("cat"), boundText(category)}};
}

QString detailCategory(const QString& level1, const QString& level2)
{
    return level1.isEmpty() ? QString() : (level2.isEmpty() ? level1 : level2);
}

// The latest close dated before `start`, when its day is one.
std::optional<CloseMark> closeBefore(Database& db, const QString& start)
{
    const auto last = readCloses(db, QStringLiteral("WHERE YJSJ < ? ORDER BY YJSJ DESC, YJID DESC LIMIT 1"), {start});
    if (last.empty() || !last.front().date.isValid())
        return std::nullopt;
    return last.front();
}

} // namespace

CategoryLabels detailLabels(bool fifo, const QString& level1, const QString& level2)
{
    if (!level2.isEmpty())
        return fifo ? CategoryLabels{QString(), false, {}, {}} : CategoryLabels{QStringLiteral(" 小计"), false, {}, {}};
    if (!level1.isEmpty())
        return fifo ? CategoryLabels{QStringLiteral(" 小计"), true, QStringLiteral(" 合计"), {}}
                    : CategoryLabels{QStringLiteral(" 合计"), true, QStringLiteral(" 合计"), {}};
    return fifo ? CategoryLabels{QStringLiteral(" 合计"), true, QStringLiteral(" 合计"), QStringLiteral("全部材料 总计")}
                : CategoryLabels{QStringLiteral(" 小计"), true, QStringLiteral(" 合计"), QStringLiteral("全部材料  总计")};
}

const QString kDeleteEmptyBalance = QStringLiteral(
    "DELETE FROM %1 WHERE SYSL IS NULL AND RKSL IS NULL AND LLSL1 IS NULL AND LLSL2 IS NULL AND LLSL3 IS NULL "
    "AND LLSL IS NULL AND BYSL IS NULL");

QString detailScope(const QString& level1, const QString& level2)
{
    const QString leaves = QStringLiteral("C.SFMJ <> 0");
    if (level1.isEmpty())
        return leaves;
    const CategoryLevel level = level2.isEmpty() ? CategoryLevel::Top : CategoryLevel::Second;
    return leaves + QStringLiteral(" AND ") + underCategory(QStringLiteral("C.CLBH"), level, QStringLiteral(":cat"));
}

const QString kAnyScope = QStringLiteral("1 = 1");

std::optional<SnapshotClose> fifoStartClose(Database& db, const QString& start)
{
    const std::optional<CloseMark> last = closeBefore(db, start);
    if (!last)
        return std::nullopt;
    const qint64 id = last->id;
    const QDate date = last->date;
    const QVariant unkept = db.scalar(
        QStringLiteral("SELECT 1 FROM YJSJB Y WHERE Y.YJID <= ? AND NOT EXISTS (SELECT 1 FROM XJXCYJKCB S WHERE S.YJID = Y.YJID) "
                       "LIMIT 1"),
        {id});
    if (unkept.isValid())
        return std::nullopt;
    return SnapshotClose{id, dateText(date)};
}

std::optional<SnapshotClose> averageStartClose(Database& db, const QString& start)
{
    const std::optional<CloseMark> last = closeBefore(db, start);
    if (!last)
        return std::nullopt;
    return SnapshotClose{last->id, dateText(last->date)};
}

AverageStart averageStartFrom(Database& db, const std::optional<SnapshotClose>& close)
{
    if (!close)
        return AverageStart::FirstDay;
    return ledger::closeSumsKept(db, close->id, close->date) ? AverageStart::CloseWithKeptSums : AverageStart::Close;
}

QVariantMap detailValues(const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                         const QString& level2, const std::optional<SnapshotClose>& close)
{
    QVariantMap values = balanceValues(period, units, detailCategory(level1, level2));
    if (close) {
        values.insert(QStringLiteral("c"), close->id);
        values.insert(QStringLiteral("cd"), close->date);
    }
    return values;
}

} // namespace morvane::balance
