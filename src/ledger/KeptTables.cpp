#include "ledger/KeptTables.h"

#include "common/ProgressOnStatements.h"
#include "common/Schema.h"
#include "ledger/VoucherTables.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace morvane::ledger {

namespace {

QString col(const QString& line, const char* name) { return QStringLiteral("%1.%2").arg(line, QLatin1String(name)); }

// A month of a date text, as the month lists group their vouchers.
QString monthOf(const QString& date) { return QStringLiteral("CAST(substr(%1, 6, 2) AS INTEGER)").arg(date); }

// A count keyed by the combination of `parts` (line columns), kept under their own names.
KeptCount numbers(const char* name, const char* source, const QStringList& parts)
{
    KeptCount t;
    t.name = QLatin1String(name);
    t.source = QLatin1String(source);
    t.key = parts;
    t.spelledOut = true;
    t.columns = [parts](const QString& line) {
        KeptColumns out;
        for (const QString& p : parts)
            out.emplace_back(p, QStringLiteral("%1.%2").arg(line, p));
        return out;
    };
    return t;
}

KeptCatalogue makeCatalogue()
{
    KeptCatalogue c;
    // The numbers the voucher boxes and searches offer: per kind and combination of voucher,
    // invoice and cheque numbers of the receipt lines; invoice and voucher numbers of the supplier
    // returns; kind, voucher number, part and building of the issue lines; voucher numbers of the
    // unit returns.
    c.counts.push_back(numbers("RKDHM", "RKD", {"ZL", "YSDJH", "FPBH", "ZPH"}));
    c.counts.push_back(numbers("THDHM", "THD", {"FPBH", "THDJH"}));
    c.counts.push_back(numbers("LLDHM", "LLD", {"ZL", "YSDJH", "SGBW", "DH"}));
    c.counts.push_back(numbers("TKDHM", "TKD", {"THDJH"}));

    // The heads of the receipt vouchers as the month's lists show them: kind, system number,
    // voucher, supplier, date, invoice and cheque numbers, posted or not, direct in-out or not.
    {
        KeptCount t;
        t.name = QStringLiteral("RKDBT");
        t.source = QLatin1String(Receipts.name);
        t.key = {"ZL", "XTBH", "YSDJH", "GYSBH", "CZRQ", "FPBH", "ZPH", "JZBZ", "ZJ"};
        t.spelledOut = true;
        t.columns = [](const QString& line) {
            KeptColumns out;
            out.emplace_back(QStringLiteral("ZL"), col(line, "ZL"));
            out.emplace_back(QStringLiteral("YF"), monthOf(col(line, "CZRQ")));
            for (const char* name : {"XTBH", "YSDJH", "GYSBH", "CZRQ", "FPBH", "ZPH"})
                out.emplace_back(QLatin1String(name), col(line, name));
            out.emplace_back(QStringLiteral("JZBZ"), flagOf(posted(line)));
            out.emplace_back(QStringLiteral("ZJ"), flagOf(directPairReceipt(line)));
            return out;
        };
        c.counts.push_back(t);
    }
    // The posted receipt prices of each material, one row per posted flag and price: a mean price
    // adds each price as often as lines carry it, in the order of this key.
    {
        KeptCount t;
        t.name = QStringLiteral("RKDDJ");
        t.source = QLatin1String(Receipts.name);
        t.key = {"CLBH", "JZBZ", "SJDJ"};
        t.columns = [](const QString& line) {
            return KeptColumns{{"CLBH", col(line, "CLBH")}, {"JZBZ", col(line, "JZBZ")}, {"SJDJ", col(line, "SJDJ")}};
        };
        t.condition = [](const QString& line) {
            return QStringLiteral("%1 AND %2 IS NOT NULL AND %3 IS NOT NULL")
                .arg(posted(line), col(line, "SJDJ"), col(line, "CLBH"));
        };
        c.counts.push_back(t);
    }

    // The stock-count rows a close and those before it hold, negated, per material (YJPYKH); the
    // count rows and value adjustments dated on or before a close's date (PYKQD, CLSJCLQD). Each
    // is summed in the order of the index the report reads them by, so the sums of the rows after
    // them continue what the whole reading would have added.
    const auto of = [](const char* name, bool negated = false) {
        return [name, negated](const QString& row) {
            return negated ? QStringLiteral("-(%1)").arg(col(row, name)) : col(row, name);
        };
    };
    using Key = KeptCloseSum::Key;
    c.closeSums.push_back({"YJPYKH", Key::Number, planner::CountRowsHeld, "YJID",
                           {{"Q", of("PDSL", true)}, {"A", of("PDJE", true)}}});
    c.closeSums.push_back({"PYKQD", Key::Date, planner::CountRowsByDate, "RQ",
                           {{"Q", of("PDSL")}, {"A", of("PDJE")}, {"N", {}}}});
    c.closeSums.push_back({"CLSJCLQD", Key::Date, planner::AdjustmentsByDate, "CZRQ", {{"A", of("JE")}, {"N", {}}}});
    return c;
}

// The alias the rules are read under to find the columns they read.
const QString kRead = QStringLiteral("KEPT_READ");

QStringList columnsReadIn(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral(R"(\bKEPT_READ\.([A-Za-z_][A-Za-z0-9_]*))"));
    QStringList out;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QString column = it.next().captured(1);
        if (!out.contains(column))
            out << column;
    }
    return out;
}

QStringList namesOf(const KeptColumns& columns)
{
    QStringList out;
    for (const auto& c : columns)
        out << c.first;
    return out;
}

QStringList valuesOf(const KeptColumns& columns)
{
    QStringList out;
    for (const auto& c : columns)
        out << c.second;
    return out;
}

// The expressions of the key columns over `line`.
QStringList keyParts(const KeptCount& t, const QString& line)
{
    const KeptColumns columns = t.columns(line);
    QStringList out;
    for (const QString& k : t.key)
        for (const auto& c : columns)
            if (c.first == k)
                out << c.second;
    return out;
}

// The columns naming a row, as the table's unique key has them.
QStringList keyNames(const KeptCount& t) { return t.spelledOut ? QStringList{QStringLiteral("K")} : t.key; }

// Their expressions over `line`.
QStringList keyValues(const KeptCount& t, const QString& line)
{
    const QStringList parts = keyParts(t, line);
    return t.spelledOut ? QStringList{keyOf(parts)} : parts;
}

// Every column the table stores but N, K first where the key is spelled out.
KeptColumns storedColumns(const KeptCount& t, const QString& line)
{
    KeptColumns out;
    if (t.spelledOut)
        out.emplace_back(QStringLiteral("K"), keyOf(keyParts(t, line)));
    for (auto& c : t.columns(line))
        out.push_back(std::move(c));
    return out;
}

// The row of `t` that the line under `line` counts in.
QString rowOf(const KeptCount& t, const QString& line)
{
    const QStringList names = keyNames(t), values = keyValues(t, line);
    QStringList out;
    for (int i = 0; i < names.size(); ++i)
        out << QStringLiteral("%1 = %2").arg(names[i], values[i]);
    return out.join(QStringLiteral(" AND "));
}

QString conditionOf(const KeptCount& t, const QString& line)
{
    return t.condition ? t.condition(line) : QString();
}

QString upsert(const KeptCount& t, const QString& select)
{
    return QStringLiteral("INSERT INTO %1 (%2, N) %3 ON CONFLICT (%4) DO UPDATE SET N = N + excluded.N")
        .arg(t.name, namesOf(storedColumns(t, QStringLiteral("R"))).join(QStringLiteral(", ")), select,
             keyNames(t).join(QStringLiteral(", ")));
}

// The rows of `t` derived from every line, a key made line by line: what a rebuild stores.
QString derived(const KeptCount& t)
{
    const QString line = QStringLiteral("R");
    return QStringLiteral("SELECT %1, COUNT(*) FROM %2 R WHERE %3 GROUP BY %4")
        .arg(valuesOf(storedColumns(t, line)).join(QStringLiteral(", ")), t.source,
             t.condition ? t.condition(line) : QStringLiteral("1"), keyValues(t, line).join(QStringLiteral(", ")));
}

// Groups by each value and its type, as the keys tell a number from a text: the plain form the
// check uses, which reads no key the triggers make.
QString byValues(const QStringList& values)
{
    QStringList out;
    for (const QString& v : values)
        out << QStringLiteral("typeof(%1), %1").arg(v);
    return out.join(QStringLiteral(", "));
}

// The rows of `t` without K, derived from the lines grouped by their values.
QString derivedByValues(const KeptCount& t)
{
    const QString line = QStringLiteral("R");
    const QStringList values = valuesOf(t.columns(line));
    return QStringLiteral("SELECT %1, COUNT(*) FROM %2 R WHERE %3 GROUP BY %4")
        .arg(values.join(QStringLiteral(", ")), t.source, t.condition ? t.condition(line) : QStringLiteral("1"),
             byValues(values));
}

// The lines `where` picks that `t` counts, one row per distinct combination of the columns it
// reads (and their types, as the keys tell them), with their number in N: a key is then made
// once per combination, not once per line.
QString combinations(const KeptCount& t, const QString& where)
{
    QStringList columns, groups;
    for (const QString& w : watchedColumns(t)) {
        columns << QStringLiteral("R.%1 AS %1").arg(w);
        groups << QStringLiteral("typeof(R.%1), R.%1").arg(w);
    }
    const QString condition = t.condition ? QStringLiteral(" AND ") + t.condition(QStringLiteral("R")) : QString();
    return QStringLiteral("SELECT %1, COUNT(*) AS N FROM %2 R WHERE %3%4 GROUP BY %5")
        .arg(columns.join(QStringLiteral(", ")), t.source, where, condition, groups.join(QStringLiteral(", ")));
}

// The rows of `t` the lines `where` picks derive, counted negative when `taken`.
QString derivedOnce(const KeptCount& t, const QString& where, bool taken)
{
    const QString line = QStringLiteral("G");
    return QStringLiteral("SELECT %1, %2SUM(G.N) FROM (%3) G GROUP BY %4")
        .arg(valuesOf(storedColumns(t, line)).join(QStringLiteral(", ")), taken ? QStringLiteral("-") : QString(),
             combinations(t, where), keyValues(t, line).join(QStringLiteral(", ")));
}

QString holdFree(const QString& name)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM KEPTHOLD WHERE T = '%1')").arg(name);
}

void countTriggers(const KeptCount& t, std::vector<std::pair<QString, QString>>& out)
{
    const QString names = namesOf(storedColumns(t, QStringLiteral("R"))).join(QStringLiteral(", "));
    const QString conflict = keyNames(t).join(QStringLiteral(", "));
    const auto add = [&](const QString& line, const QString& when) {
        return QStringLiteral("INSERT INTO %1 (%2, N) SELECT %3, 1 WHERE %4 ON CONFLICT (%5) DO UPDATE SET N = N + 1")
            .arg(t.name, names, valuesOf(storedColumns(t, line)).join(QStringLiteral(", ")),
                 when.isEmpty() ? QStringLiteral("1") : when, conflict);
    };
    const auto take = [&](const QString& line, const QString& when) {
        const QString row = rowOf(t, line);
        return QStringLiteral("UPDATE %1 SET N = N - 1 WHERE %2%3; DELETE FROM %1 WHERE %3 AND N <= 0")
            .arg(t.name, when.isEmpty() ? QString() : when + QStringLiteral(" AND "), row);
    };
    const QString newLine = QStringLiteral("NEW"), oldLine = QStringLiteral("OLD");
    const QString newCondition = conditionOf(t, newLine), oldCondition = conditionOf(t, oldLine);
    const QString prefix = QStringLiteral("TR_%1_").arg(t.name);
    out.emplace_back(prefix + QStringLiteral("ADD"),
                     QStringLiteral("CREATE TRIGGER %1ADD AFTER INSERT ON %2%3 BEGIN %4; END")
                         .arg(prefix, t.source, newCondition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + newCondition,
                              add(newLine, {})));
    out.emplace_back(prefix + QStringLiteral("TAKE"),
                     QStringLiteral("CREATE TRIGGER %1TAKE AFTER DELETE ON %2%3 BEGIN %4; END")
                         .arg(prefix, t.source, oldCondition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + oldCondition,
                              take(oldLine, {})));
    // A change the row does not see (another column, the same key) moves nothing.
    QStringList changed;
    if (t.condition)
        changed << QStringLiteral("(%1) IS NOT (%2)").arg(flagOf(oldCondition), flagOf(newCondition));
    const QStringList before = keyValues(t, oldLine), after = keyValues(t, newLine);
    for (int i = 0; i < before.size(); ++i)
        changed << QStringLiteral("%1 IS NOT %2").arg(before[i], after[i]);
    // The hold is tested first: a held table's lines skip the keys' comparison altogether.
    out.emplace_back(prefix + QStringLiteral("MOVE"),
                     QStringLiteral("CREATE TRIGGER %1MOVE AFTER UPDATE OF %2 ON %3 WHEN %4 AND (%5) BEGIN %6; %7; END")
                         .arg(prefix, watchedColumns(t).join(QStringLiteral(", ")), t.source, holdFree(t.name),
                              changed.join(QStringLiteral(" OR ")), take(oldLine, oldCondition), add(newLine, newCondition)));
}

QString keyColumn(const KeptCloseSum& s)
{
    return s.key == KeptCloseSum::Key::Number ? QStringLiteral("YJID") : QStringLiteral("D");
}

QString sourceOf(const KeptCloseSum& s) { return QLatin1String(s.reading.table); }

// A change to a row a close sum reads takes out the sums of the closes on or after it.
void closeSumTriggers(const KeptCloseSum& s, std::vector<std::pair<QString, QString>>& out)
{
    const QString prefix = QStringLiteral("TR_%1_").arg(s.name);
    const auto drop = [&](const QString& line) {
        return QStringLiteral("DELETE FROM %1 WHERE %2 >= %3.%4").arg(s.name, keyColumn(s), line, s.through);
    };
    out.emplace_back(prefix + QStringLiteral("ADD"), QStringLiteral("CREATE TRIGGER %1ADD AFTER INSERT ON %2 BEGIN %3; END")
                                                         .arg(prefix, sourceOf(s), drop(QStringLiteral("NEW"))));
    out.emplace_back(prefix + QStringLiteral("TAKE"), QStringLiteral("CREATE TRIGGER %1TAKE AFTER DELETE ON %2 BEGIN %3; END")
                                                          .arg(prefix, sourceOf(s), drop(QStringLiteral("OLD"))));
    out.emplace_back(prefix + QStringLiteral("MOVE"),
                     QStringLiteral("CREATE TRIGGER %1MOVE AFTER UPDATE OF %2 ON %3 BEGIN %4; %5; END")
                         .arg(prefix, watchedColumns(s).join(QStringLiteral(", ")), sourceOf(s), drop(QStringLiteral("OLD")),
                              drop(QStringLiteral("NEW"))));
    if (s.key == KeptCloseSum::Key::Number)
        out.emplace_back(prefix + QStringLiteral("CLOSE"),
                         QStringLiteral("CREATE TRIGGER %1CLOSE AFTER DELETE ON YJSJB BEGIN DELETE FROM %2 WHERE YJID >= OLD.YJID; END")
                             .arg(prefix, s.name));
}

// The keys of the closes there are, in order: their numbers, or their dates.
QString closeKeys(const KeptCloseSum& s)
{
    return s.key == KeptCloseSum::Key::Number ? QStringLiteral("SELECT YJID AS X FROM YJSJB WHERE YJID IS NOT NULL")
                                              : QStringLiteral("SELECT YJSJ AS X FROM YJSJB WHERE YJSJ IS NOT NULL");
}

QString sumColumns(const KeptCloseSum& s)
{
    QStringList out;
    for (const KeptSum& sum : s.sums)
        out << sum.column;
    return out.join(QStringLiteral(", "));
}

// Makes the sums of `s` for the close `k` into `into`, going on from the latest earlier sums there.
void makeCloseSum(Database& db, const KeptCloseSum& s, const QString& into, const QVariant& k)
{
    const QString key = keyColumn(s);
    const QVariant earlier =
        db.scalar(QStringLiteral("SELECT MAX(%2) FROM %1 WHERE CLBH IS NULL AND %2 < ?").arg(into, key), {k});
    const QString line = QStringLiteral("L");
    QStringList read{QStringLiteral("L.CLBH AS CLBH")}, sums, marker;
    for (const KeptSum& sum : s.sums) {
        read << QStringLiteral("%1 AS %2").arg(sum.of ? sum.of(line) : QStringLiteral("1"), sum.column);
        sums << QStringLiteral("SUM(R.%1)").arg(sum.column);
        // The row marking the sums made holds no sum, and counts nothing.
        marker << (sum.of ? QStringLiteral("NULL") : QStringLiteral("0"));
    }
    // The rows summed up to the close; after an earlier close, the earlier sums first and then the
    // rows after it: the grouping keeps that order.
    QString rows = QStringLiteral("SELECT %1 FROM %2 WHERE L.%3 <= :k")
                       .arg(read.join(QStringLiteral(", ")), planner::readThrough(s.reading, line), s.through);
    if (!earlier.isNull())
        rows = QStringLiteral("SELECT CLBH, %1 FROM %2 WHERE %3 = :p AND CLBH IS NOT NULL UNION ALL %4 AND L.%5 > :p")
                   .arg(sumColumns(s), into, key, rows, s.through);
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO %1 (%2, CLBH, %3) SELECT :k, R.CLBH, %4 FROM (%5) R GROUP BY +R.CLBH "
                                            "UNION ALL SELECT :k, NULL, %6")
                                 .arg(into, key, sumColumns(s), sums.join(QStringLiteral(", ")), rows,
                                      marker.join(QStringLiteral(", "))));
    q.bindValue(QStringLiteral(":k"), k);
    if (!earlier.isNull())
        q.bindValue(QStringLiteral(":p"), earlier);
    if (!q.exec())
        throw databaseFailure(q.lastError(), q.lastQuery());
}

// The closes whose sums of `s` are missing from `into`, in order.
QString closesMissing(const KeptCloseSum& s, const QString& into)
{
    return QStringLiteral("SELECT DISTINCT K.X FROM (%1) K WHERE NOT EXISTS "
                          "(SELECT 1 FROM %2 S WHERE S.%3 = K.X AND S.CLBH IS NULL) ORDER BY K.X")
        .arg(closeKeys(s), into, keyColumn(s));
}

// Makes the missing sums of `s` into `into`, close by close in order.
void makeMissingCloseSums(Database& db, const KeptCloseSum& s, const QString& into)
{
    for (const Row& r : db.rows(closesMissing(s, into)))
        makeCloseSum(db, s, into, r[0]);
}

bool outOfStep(Database& db, const QString& stored, const QString& derivedRows)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (%1 EXCEPT %2) OR EXISTS (%2 EXCEPT %1)").arg(stored, derivedRows)).toInt() != 0;
}

bool countStale(Database& db, const KeptCount& t)
{
    const QStringList names = namesOf(t.columns(QStringLiteral("R")));
    // Two rows the same but for K: a key that told one value apart from itself.
    if (t.spelledOut &&
        db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 GROUP BY %2 HAVING COUNT(*) > 1)").arg(t.name, byValues(names)))
                .toInt() != 0)
        return true;
    return outOfStep(db, QStringLiteral("SELECT %1, N FROM %2").arg(names.join(QStringLiteral(", ")), t.name), derivedByValues(t));
}

bool closeSumStale(Database& db, const KeptCloseSum& s)
{
    const QString work = QStringLiteral("temp.KEPT_%1").arg(s.name);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(work));
    db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM main.%2 WHERE 0").arg(work, s.name));
    makeMissingCloseSums(db, s, work);
    const QString columns = QStringLiteral("%1, CLBH, %2").arg(keyColumn(s), sumColumns(s));
    const bool stale = outOfStep(db, QStringLiteral("SELECT %1 FROM main.%2").arg(columns, s.name),
                                 QStringLiteral("SELECT %1 FROM %2").arg(columns, work));
    db.exec(QStringLiteral("DROP TABLE %1").arg(work));
    return stale;
}

void rebuildCount(Database& db, const KeptCount& t)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(t.name));
    db.exec(QStringLiteral("INSERT INTO %1 (%2, N) %3")
                .arg(t.name, namesOf(storedColumns(t, QStringLiteral("R"))).join(QStringLiteral(", ")), derived(t)));
}

void rebuildCloseSum(Database& db, const KeptCloseSum& s)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(s.name));
    makeMissingCloseSums(db, s, s.name);
}

bool tableExists(Database& db, const char* name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {QLatin1String(name)})
        .isValid();
}

QStringList catalogueNames(const KeptCatalogue& catalogue)
{
    QStringList out;
    for (const KeptCount& t : catalogue.counts)
        out << t.name;
    for (const KeptCloseSum& s : catalogue.closeSums)
        out << s.name;
    return out;
}

// The kept tables whose triggers differ from the catalogue's, and the triggers no kept table of
// the catalogue makes, by name.
struct TriggerDrift {
    QStringList tables;
    QStringList dropped;
};

TriggerDrift triggerDrift(Database& db, const KeptCatalogue& catalogue)
{
    std::map<QString, QString> present;
    for (const Row& r : db.rows(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger'")))
        present.emplace(r[0].toString(), r[1].toString());
    const auto tableOf = [](const QString& trigger) { return trigger.section(u'_', 1, -2); };
    QSet<QString> wantedNames, stale;
    for (const auto& [name, sql] : keptTriggers(catalogue)) {
        wantedNames.insert(name);
        const auto found = present.find(name);
        if (found == present.end() || found->second != sql)
            stale.insert(tableOf(name));
    }
    TriggerDrift out;
    // Every trigger of the schema is the catalogue's: one it no longer makes goes, and so does
    // every trigger of a table whose triggers are made again.
    for (const auto& [name, sql] : present)
        if (!wantedNames.contains(name))
            stale.insert(tableOf(name));
    for (const auto& [name, sql] : present)
        if (!wantedNames.contains(name) || stale.contains(tableOf(name)))
            out.dropped << name;
    for (const QString& t : catalogueNames(catalogue))
        if (stale.contains(t))
            out.tables << t;
    return out;
}

// The kept tables' part of an upgrade on a schema that has them.
BooksUpgrade keptPart(Database& db, const KeptCatalogue& catalogue)
{
    BooksUpgrade out;
    out.rebuilt = triggerDrift(db, catalogue).tables;
    out.held = heldKeptTables(db);
    for (const QString& t : out.held)
        if (!out.rebuilt.contains(t) && catalogueNames(catalogue).contains(t))
            out.rebuilt << t;
    for (const KeptCloseSum& s : catalogue.closeSums)
        if (!out.rebuilt.contains(s.name))
            out.closesSummed = std::max(out.closesSummed, int(db.rows(closesMissing(s, s.name)).size()));
    return out;
}

// The lines a KeptMove moves, kept by ID for the length of the move.
void emptyMovedLines(Database& db)
{
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS KEPT_LINES (ID INTEGER PRIMARY KEY)"));
    db.exec(QStringLiteral("DELETE FROM temp.KEPT_LINES"));
}

} // namespace

const KeptCatalogue& keptTables()
{
    static const KeptCatalogue catalogue = makeCatalogue();
    return catalogue;
}

QStringList watchedColumns(const KeptCount& table)
{
    QString rules = valuesOf(table.columns(kRead)).join(u' ');
    if (table.condition)
        rules += u' ' + table.condition(kRead);
    return columnsReadIn(rules);
}

QStringList watchedColumns(const KeptCloseSum& sums)
{
    QString rules = QStringLiteral("%1.CLBH %1.%2").arg(kRead, sums.through);
    for (const KeptSum& s : sums.sums)
        if (s.of)
            rules += u' ' + s.of(kRead);
    return columnsReadIn(rules);
}

QString keyOf(const QStringList& parts)
{
    // quote() stops a text at its first NUL; hex() spells every byte. Numbers stay quoted, which
    // keeps every bit of a real.
    QStringList spelled;
    for (const QString& p : parts)
        spelled << QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN 'T' || hex(%1) ELSE quote(%1) END").arg(p);
    return spelled.join(QStringLiteral(" || ',' || "));
}

std::vector<std::pair<QString, QString>> keptTriggers(const KeptCatalogue& catalogue)
{
    std::vector<std::pair<QString, QString>> out;
    for (const KeptCount& t : catalogue.counts)
        countTriggers(t, out);
    for (const KeptCloseSum& s : catalogue.closeSums)
        closeSumTriggers(s, out);
    return out;
}

BooksUpgrade plannedUpgrade(Database& db, const KeptCatalogue& catalogue)
{
    const int version = Schema::version(db);
    BooksUpgrade out;
    if (version >= Schema::latestVersion() && tableExists(db, "KEPTHOLD"))
        out = keptPart(db, catalogue);
    else
        out.rebuilt = triggerDrift(db, catalogue).tables;
    out.schemaFrom = version;
    out.schemaTo = std::max(version, Schema::latestVersion());
    return out;
}

BooksUpgrade upgradeBooks(Database& db, const KeptCatalogue& catalogue) { return upgradeBooks(db, Progress(), catalogue); }

BooksUpgrade upgradeBooks(Database& db, const Progress& progress, const KeptCatalogue& catalogue)
{
    // Read first, so that an opening with nothing to do takes no write lock.
    if (plannedUpgrade(db, catalogue).empty())
        return {};
    // One transaction for the whole: killed or failed at any point, the set stays wholly as it
    // was. The watch ends before it, so that a rollback is never asked about progress.
    Transaction tx(db);
    ProgressOnStatements told(progress);
    const ProgressOnStatements::Watch watch(told, db);
    BooksUpgrade done;
    done.schemaFrom = Schema::version(db);
    done.schemaTo = std::max(done.schemaFrom, Schema::latestVersion());
    // The pieces of the work: each schema step, each table derived anew, the closes summed.
    qint64 piece = 0, pieces = done.schemaTo - done.schemaFrom;
    const auto reach = [&](qint64 d) {
        told.reached(d, std::max<qint64>(pieces, 1));
        told.tick();
    };
    reach(0);
    Schema::upgrade(db, [&](qint64 step, qint64) {
        reach(step);
        return true;
    });
    piece = pieces;
    const BooksUpgrade kept = keptPart(db, catalogue);
    done.rebuilt = kept.rebuilt;
    done.held = kept.held;
    done.closesSummed = kept.closesSummed;
    pieces += done.rebuilt.size() + (done.closesSummed > 0 ? 1 : 0);
    reach(piece);
    const TriggerDrift drift = triggerDrift(db, catalogue);
    for (const QString& name : drift.dropped)
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.\"%1\"").arg(name));
    for (const auto& [name, sql] : keptTriggers(catalogue))
        if (drift.tables.contains(name.section(u'_', 1, -2)))
            db.exec(sql);
    if (!done.rebuilt.isEmpty())
        rebuildKeptTables(db, done.rebuilt, catalogue, [&](qint64 d, qint64) {
            reach(piece + d);
            return true;
        });
    piece += done.rebuilt.size();
    // A hold never outlives its write: one left in the file would stop the triggers for good.
    db.exec(QStringLiteral("DELETE FROM KEPTHOLD"));
    if (done.closesSummed > 0) {
        for (const KeptCloseSum& s : catalogue.closeSums)
            makeMissingCloseSums(db, s, s.name);
        reach(++piece);
    }
    tx.commit();
    return done;
}

QStringList staleKeptTables(Database& db, const KeptCatalogue& catalogue)
{
    QStringList out;
    for (const KeptCount& t : catalogue.counts)
        if (countStale(db, t))
            out << t.name;
    for (const KeptCloseSum& s : catalogue.closeSums)
        if (closeSumStale(db, s))
            out << s.name;
    return out;
}

QStringList heldKeptTables(Database& db)
{
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT T FROM KEPTHOLD ORDER BY T")))
        out << r[0].toString();
    return out;
}

bool rebuildKeptTables(Database& db, const QStringList& names, const KeptCatalogue& catalogue, const Progress& progress)
{
    Transaction tx(db);
    const auto wanted = [&](const QString& name) { return names.isEmpty() || names.contains(name); };
    qint64 done = 0, total = 0;
    for (const QString& name : catalogueNames(catalogue))
        total += wanted(name) ? 1 : 0;
    if (!tell(progress, 0, total))
        return false;
    for (const KeptCount& t : catalogue.counts)
        if (wanted(t.name)) {
            rebuildCount(db, t);
            if (!tell(progress, ++done, total))
                return false;
        }
    for (const KeptCloseSum& s : catalogue.closeSums)
        if (wanted(s.name)) {
            rebuildCloseSum(db, s);
            if (!tell(progress, ++done, total))
                return false;
        }
    // Derived anew, a table needs no hold; a hold on a name the catalogue no longer keeps goes too.
    if (names.isEmpty())
        db.exec(QStringLiteral("DELETE FROM KEPTHOLD"));
    else
        for (const QString& name : names)
            db.exec(QStringLiteral("DELETE FROM KEPTHOLD WHERE T = ?"), {name});
    tx.commit();
    return true;
}

void keepCloseSums(Database& db)
{
    for (const KeptCloseSum& s : keptTables().closeSums) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%3)").arg(s.name, keyColumn(s), closeKeys(s)));
        makeMissingCloseSums(db, s, s.name);
    }
}

bool closeSumsKept(Database& db, qint64 id, const QString& date)
{
    for (const KeptCloseSum& s : keptTables().closeSums) {
        const QVariant key = s.key == KeptCloseSum::Key::Number ? QVariant(id) : QVariant(date);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND CLBH IS NULL").arg(s.name, keyColumn(s)), {key})
                 .isValid())
            return false;
    }
    return true;
}

KeptMove::KeptMove(Database& db, const QString& source, const QStringList& columns, const std::vector<qint64>& lines)
    : db_(db)
{
    emptyMovedLines(db_);
    {
        BulkInsert ids(db_, QStringLiteral("INSERT OR IGNORE INTO temp.KEPT_LINES (ID) VALUES (?)"));
        for (qint64 id : lines) {
            ids.bind(1, id);
            ids.insertRow();
        }
    }
    hold(source, columns);
}

KeptMove::KeptMove(Database& db, const QString& source, const QStringList& columns, const QString& where,
                   const QVariantList& values)
    : db_(db)
{
    emptyMovedLines(db_);
    db_.exec(QStringLiteral("INSERT INTO temp.KEPT_LINES (ID) SELECT ID FROM %1 WHERE %2").arg(source, where), values);
    hold(source, columns);
}

void KeptMove::hold(const QString& source, const QStringList& columns)
{
    for (const KeptCount& t : keptTables().counts) {
        if (t.source != source)
            continue;
        const QStringList watched = watchedColumns(t);
        for (const QString& c : columns)
            if (watched.contains(c)) {
                tables_.push_back(&t);
                break;
            }
    }
    const QString picked = QStringLiteral("R.ID IN (%1)").arg(movedLines());
    for (const KeptCount* t : tables_) {
        db_.exec(QStringLiteral("INSERT INTO KEPTHOLD (T) VALUES (?)"), {t->name});
        db_.exec(upsert(*t, derivedOnce(*t, picked, true)));
        const QString keys = QStringLiteral("SELECT %1 FROM (%2) G")
                                 .arg(keyValues(*t, QStringLiteral("G")).join(QStringLiteral(", ")), combinations(*t, picked));
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE N <= 0 AND (%2) IN (%3)")
                     .arg(t->name, keyNames(*t).join(QStringLiteral(", ")), keys));
    }
}

QString KeptMove::movedLines() { return QStringLiteral("SELECT ID FROM temp.KEPT_LINES"); }

void KeptMove::finish()
{
    const QString picked = QStringLiteral("R.ID IN (%1)").arg(movedLines());
    for (const KeptCount* t : tables_) {
        db_.exec(upsert(*t, derivedOnce(*t, picked, false)));
        db_.exec(QStringLiteral("DELETE FROM KEPTHOLD WHERE T = ?"), {t->name});
    }
    db_.exec(QStringLiteral("DELETE FROM temp.KEPT_LINES"));
    tables_.clear();
}

} // namespace morvane::ledger
