#include "ledger/KeptTables.h"

#include "common/PlannerHints.h"
#include "common/Schema.h"
#include "ledger/VoucherTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace morvane::ledger {

namespace {

QString col(const QString& line, const char* name) { return QStringLiteral("%1.%2").arg(line, QLatin1String(name)); }

// A month of a date text, as the month lists group their vouchers.
QString monthOf(const QString& date) { return QStringLiteral("CAST(substr(%1, 6, 2) AS INTEGER)").arg(date); }

// A count keyed by K, the quoted combination of `parts` (line columns).
KeptCount numbers(const char* name, const char* source, const QStringList& parts)
{
    KeptCount t;
    t.name = QLatin1String(name);
    t.source = QLatin1String(source);
    t.watched = parts;
    t.key = {QStringLiteral("K")};
    t.columns = [parts](const QString& line) {
        QStringList values;
        for (const QString& p : parts)
            values << QStringLiteral("%1.%2").arg(line, p);
        KeptColumns out{{QStringLiteral("K"), keyOf(values)}};
        for (int i = 0; i < parts.size(); ++i)
            out.emplace_back(parts[i], values[i]);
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
        t.watched = {"ZL", "XTBH", "YSDJH", "GYSBH", "CZRQ", "FPBH", "ZPH", "JZBZ", "CKID"};
        t.key = {QStringLiteral("K")};
        t.columns = [](const QString& line) {
            const QString postedFlag = flagOf(posted(line)), pairFlag = flagOf(directPairReceipt(line));
            KeptColumns out;
            QStringList parts;
            for (const char* name : {"ZL", "XTBH", "YSDJH", "GYSBH", "CZRQ", "FPBH", "ZPH"})
                parts << col(line, name);
            parts << postedFlag << pairFlag;
            out.emplace_back(QStringLiteral("K"), keyOf(parts));
            out.emplace_back(QStringLiteral("ZL"), col(line, "ZL"));
            out.emplace_back(QStringLiteral("YF"), monthOf(col(line, "CZRQ")));
            for (const char* name : {"XTBH", "YSDJH", "GYSBH", "CZRQ", "FPBH", "ZPH"})
                out.emplace_back(QLatin1String(name), col(line, name));
            out.emplace_back(QStringLiteral("JZBZ"), postedFlag);
            out.emplace_back(QStringLiteral("ZJ"), pairFlag);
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
        t.watched = {"CLBH", "JZBZ", "SJDJ"};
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
    c.closeSums.push_back({"YJPYKH", "YJID", "Q, A", "SUM(R.Q), SUM(R.A)",
                           QStringLiteral("SELECT P.CLBH AS CLBH, -(P.PDSL) AS Q, -(P.PDJE) AS A FROM %1 "
                                          "WHERE P.YJID <= :k")
                               .arg(planner::readThrough(planner::CountRowsHeld, QStringLiteral("P"))),
                           " AND P.YJID > :p", "NULL, NULL", "PYK", "YJID", {"CLBH", "PDSL", "PDJE", "YJID"}});
    c.closeSums.push_back({"PYKQD", "D", "Q, A, N", "SUM(R.Q), SUM(R.A), SUM(R.N)",
                           QStringLiteral("SELECT P.CLBH AS CLBH, P.PDSL AS Q, P.PDJE AS A, 1 AS N FROM %1 "
                                          "WHERE P.RQ <= :k")
                               .arg(planner::readThrough(planner::CountRowsByDate, QStringLiteral("P"))),
                           " AND P.RQ > :p", "NULL, NULL, 0", "PYK", "RQ", {"CLBH", "RQ", "PDSL", "PDJE"}});
    c.closeSums.push_back({"CLSJCLQD", "D", "A, N", "SUM(R.A), SUM(R.N)",
                           QStringLiteral("SELECT S.CLBH AS CLBH, S.JE AS A, 1 AS N FROM %1 "
                                          "WHERE S.CZRQ <= :k")
                               .arg(planner::readThrough(planner::AdjustmentsByDate, QStringLiteral("S"))),
                           " AND S.CZRQ > :p", "NULL, 0", "CLSJCL", "CZRQ", {"CLBH", "CZRQ", "JE"}});
    return c;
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
QStringList keyValues(const KeptCount& t, const QString& line)
{
    const KeptColumns columns = t.columns(line);
    QStringList out;
    for (const QString& k : t.key)
        for (const auto& c : columns)
            if (c.first == k)
                out << c.second;
    return out;
}

// The row of `t` that the line under `line` counts in.
QString rowOf(const KeptCount& t, const QString& line)
{
    const QStringList values = keyValues(t, line);
    QStringList out;
    for (int i = 0; i < t.key.size(); ++i)
        out << QStringLiteral("%1 = %2").arg(t.key[i], values[i]);
    return out.join(QStringLiteral(" AND "));
}

QString conditionOf(const KeptCount& t, const QString& line)
{
    return t.condition ? t.condition(line) : QString();
}

QString upsert(const KeptCount& t, const QString& select)
{
    return QStringLiteral("INSERT INTO %1 (%2, N) %3 ON CONFLICT (%4) DO UPDATE SET N = N + excluded.N")
        .arg(t.name, namesOf(t.columns(QStringLiteral("R"))).join(QStringLiteral(", ")), select,
             t.key.join(QStringLiteral(", ")));
}

// The rows of `t` derived from every line, a key made line by line: the plain form the check
// compares the kept rows with.
QString derived(const KeptCount& t)
{
    const QString line = QStringLiteral("R");
    return QStringLiteral("SELECT %1, COUNT(*) FROM %2 R WHERE %3 GROUP BY %4")
        .arg(valuesOf(t.columns(line)).join(QStringLiteral(", ")), t.source,
             t.condition ? t.condition(line) : QStringLiteral("1"), keyValues(t, line).join(QStringLiteral(", ")));
}

// The lines `where` picks that `t` counts, one row per distinct combination of the columns it
// reads (and their types, as the keys quote them), with their number in N: a key is then made
// once per combination, not once per line.
QString combinations(const KeptCount& t, const QString& where)
{
    QStringList columns, groups;
    for (const QString& w : t.watched) {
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
        .arg(valuesOf(t.columns(line)).join(QStringLiteral(", ")), taken ? QStringLiteral("-") : QString(),
             combinations(t, where), keyValues(t, line).join(QStringLiteral(", ")));
}

QString holdFree(const QString& name)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM KEPTHOLD WHERE T = '%1')").arg(name);
}

void countTriggers(const KeptCount& t, std::vector<std::pair<QString, QString>>& out)
{
    const QString names = namesOf(t.columns(QStringLiteral("R"))).join(QStringLiteral(", "));
    const QString conflict = t.key.join(QStringLiteral(", "));
    const auto add = [&](const QString& line, const QString& when) {
        return QStringLiteral("INSERT INTO %1 (%2, N) SELECT %3, 1 WHERE %4 ON CONFLICT (%5) DO UPDATE SET N = N + 1")
            .arg(t.name, names, valuesOf(t.columns(line)).join(QStringLiteral(", ")),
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
                         .arg(prefix, t.watched.join(QStringLiteral(", ")), t.source, holdFree(t.name),
                              changed.join(QStringLiteral(" OR ")), take(oldLine, oldCondition), add(newLine, newCondition)));
}

// A change to a row a close sum reads takes out the sums of the closes on or after it.
void closeSumTriggers(const KeptCloseSum& s, std::vector<std::pair<QString, QString>>& out)
{
    const QString prefix = QStringLiteral("TR_%1_").arg(s.name);
    const auto drop = [&](const QString& line) {
        return QStringLiteral("DELETE FROM %1 WHERE %2 >= %3.%4").arg(s.name, s.key, line, s.sourceKey);
    };
    out.emplace_back(prefix + QStringLiteral("ADD"), QStringLiteral("CREATE TRIGGER %1ADD AFTER INSERT ON %2 BEGIN %3; END")
                                                         .arg(prefix, s.source, drop(QStringLiteral("NEW"))));
    out.emplace_back(prefix + QStringLiteral("TAKE"), QStringLiteral("CREATE TRIGGER %1TAKE AFTER DELETE ON %2 BEGIN %3; END")
                                                          .arg(prefix, s.source, drop(QStringLiteral("OLD"))));
    out.emplace_back(prefix + QStringLiteral("MOVE"),
                     QStringLiteral("CREATE TRIGGER %1MOVE AFTER UPDATE OF %2 ON %3 BEGIN %4; %5; END")
                         .arg(prefix, s.watched.join(QStringLiteral(", ")), s.source, drop(QStringLiteral("OLD")),
                              drop(QStringLiteral("NEW"))));
    if (s.key == QLatin1String("YJID"))
        out.emplace_back(prefix + QStringLiteral("CLOSE"),
                         QStringLiteral("CREATE TRIGGER %1CLOSE AFTER DELETE ON YJSJB BEGIN DELETE FROM %2 WHERE YJID >= OLD.YJID; END")
                             .arg(prefix, s.name));
}

// The keys of the closes there are, in order: their numbers, or their dates.
QString closeKeys(const KeptCloseSum& s)
{
    return s.key == QLatin1String("YJID") ? QStringLiteral("SELECT YJID AS X FROM YJSJB WHERE YJID IS NOT NULL")
                                           : QStringLiteral("SELECT YJSJ AS X FROM YJSJB WHERE YJSJ IS NOT NULL");
}

// Makes the sums of `s` for the close `k` into `into`, going on from the latest earlier sums there.
void makeCloseSum(Database& db, const KeptCloseSum& s, const QString& into, const QVariant& k)
{
    const QVariant earlier =
        db.scalar(QStringLiteral("SELECT MAX(%2) FROM %1 WHERE CLBH IS NULL AND %2 < ?").arg(into, s.key), {k});
    // The earlier sums first, then the rows after them: the grouping keeps that order.
    QString rows = s.rows;
    if (!earlier.isNull())
        rows = QStringLiteral("SELECT CLBH, %1 FROM %2 WHERE %3 = :p AND CLBH IS NOT NULL UNION ALL %4%5")
                   .arg(s.columns, into, s.key, s.rows, s.onFrom);
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO %1 (%2, CLBH, %3) SELECT :k, R.CLBH, %4 FROM (%5) R GROUP BY +R.CLBH "
                                            "UNION ALL SELECT :k, NULL, %6")
                                 .arg(into, s.key, s.columns, s.sums, rows, s.marker));
    q.bindValue(QStringLiteral(":k"), k);
    if (!earlier.isNull())
        q.bindValue(QStringLiteral(":p"), earlier);
    if (!q.exec())
        throw databaseFailure(q.lastError(), q.lastQuery());
}

// Makes the missing sums of `s` into `into`, close by close in order.
void makeMissingCloseSums(Database& db, const KeptCloseSum& s, const QString& into)
{
    const std::vector<Row> keys = db.rows(QStringLiteral("SELECT DISTINCT K.X FROM (%1) K WHERE NOT EXISTS "
                                                         "(SELECT 1 FROM %2 S WHERE S.%3 = K.X AND S.CLBH IS NULL) ORDER BY K.X")
                                              .arg(closeKeys(s), into, s.key));
    for (const Row& r : keys)
        makeCloseSum(db, s, into, r[0]);
}

bool outOfStep(Database& db, const QString& stored, const QString& derivedRows)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (%1 EXCEPT %2) OR EXISTS (%2 EXCEPT %1)").arg(stored, derivedRows)).toInt() != 0;
}

bool closeSumStale(Database& db, const KeptCloseSum& s)
{
    const QString work = QStringLiteral("temp.KEPT_%1").arg(s.name);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(work));
    db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM main.%2 WHERE 0").arg(work, s.name));
    makeMissingCloseSums(db, s, work);
    const QString columns = QStringLiteral("%1, CLBH, %2").arg(s.key, s.columns);
    const bool stale = outOfStep(db, QStringLiteral("SELECT %1 FROM main.%2").arg(columns, s.name),
                                 QStringLiteral("SELECT %1 FROM %2").arg(columns, work));
    db.exec(QStringLiteral("DROP TABLE %1").arg(work));
    return stale;
}

void rebuildCount(Database& db, const KeptCount& t)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(t.name));
    db.exec(QStringLiteral("INSERT INTO %1 (%2, N) %3")
                .arg(t.name, namesOf(t.columns(QStringLiteral("R"))).join(QStringLiteral(", ")), derived(t)));
}

void rebuildCloseSum(Database& db, const KeptCloseSum& s)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(s.name));
    makeMissingCloseSums(db, s, s.name);
}

} // namespace

const KeptCatalogue& keptTables()
{
    static const KeptCatalogue catalogue = makeCatalogue();
    return catalogue;
}

QString keyOf(const QStringList& parts)
{
    QStringList quoted;
    for (const QString& p : parts)
        quoted << QStringLiteral("quote(%1)").arg(p);
    return quoted.join(QStringLiteral(" || ',' || "));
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

void upgradeBooks(Database& db, const KeptCatalogue& catalogue)
{
    Schema::upgrade(db);
    std::map<QString, QString> present;
    for (const Row& r : db.rows(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'trigger'")))
        present.emplace(r[0].toString(), r[1].toString());
    const auto wanted = keptTriggers(catalogue);
    QSet<QString> stale, wantedNames;
    const auto tableOf = [](const QString& trigger) { return trigger.section(u'_', 1, -2); };
    for (const auto& [name, sql] : wanted) {
        wantedNames.insert(name);
        const auto found = present.find(name);
        if (found == present.end() || found->second != sql)
            stale.insert(tableOf(name));
    }
    for (const auto& [name, sql] : present)
        if (!wantedNames.contains(name))
            stale.insert(tableOf(name));
    if (stale.isEmpty())
        return;
    Transaction tx(db);
    // Every trigger of the schema is the catalogue's: one it no longer makes goes.
    for (const auto& [name, sql] : present)
        if (!wantedNames.contains(name) || stale.contains(tableOf(name)))
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS main.\"%1\"").arg(name));
    for (const auto& [name, sql] : wanted)
        if (stale.contains(tableOf(name)))
            db.exec(sql);
    QStringList rebuilt;
    for (const QString& t : stale)
        rebuilt << t;
    rebuildKeptTables(db, rebuilt, catalogue);
    tx.commit();
}

QStringList staleKeptTables(Database& db, const KeptCatalogue& catalogue)
{
    QStringList out;
    for (const KeptCount& t : catalogue.counts) {
        const QString names = namesOf(t.columns(QStringLiteral("R"))).join(QStringLiteral(", "));
        if (outOfStep(db, QStringLiteral("SELECT %1, N FROM %2").arg(names, t.name), derived(t)))
            out << t.name;
    }
    for (const KeptCloseSum& s : catalogue.closeSums)
        if (closeSumStale(db, s))
            out << s.name;
    return out;
}

void rebuildKeptTables(Database& db, const QStringList& names, const KeptCatalogue& catalogue)
{
    Transaction tx(db);
    for (const KeptCount& t : catalogue.counts)
        if (names.isEmpty() || names.contains(t.name))
            rebuildCount(db, t);
    for (const KeptCloseSum& s : catalogue.closeSums)
        if (names.isEmpty() || names.contains(s.name))
            rebuildCloseSum(db, s);
    tx.commit();
}

void keepCloseSums(Database& db)
{
    for (const KeptCloseSum& s : keptTables().closeSums) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (%3)").arg(s.name, s.key, closeKeys(s)));
        makeMissingCloseSums(db, s, s.name);
    }
}

bool closeSumsKept(Database& db, qint64 id, const QString& date)
{
    for (const KeptCloseSum& s : keptTables().closeSums) {
        const QVariant key = s.key == QLatin1String("YJID") ? QVariant(id) : QVariant(date);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND CLBH IS NULL").arg(s.name, s.key), {key}).isValid())
            return false;
    }
    return true;
}

KeptMove::KeptMove(Database& db, const QString& source, const QStringList& columns, const std::vector<qint64>& lines)
    : db_(db)
{
    for (const KeptCount& t : keptTables().counts) {
        if (t.source != source)
            continue;
        for (const QString& c : columns)
            if (t.watched.contains(c)) {
                tables_.push_back(&t);
                break;
            }
    }
    db_.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS KEPT_LINES (ID INTEGER PRIMARY KEY)"));
    db_.exec(QStringLiteral("DELETE FROM temp.KEPT_LINES"));
    {
        BulkInsert ids(db_, QStringLiteral("INSERT OR IGNORE INTO temp.KEPT_LINES (ID) VALUES (?)"));
        for (qint64 id : lines) {
            ids.bind(1, id);
            ids.insertRow();
        }
    }
    const QString picked = QStringLiteral("R.ID IN (%1)").arg(movedLines());
    for (const KeptCount* t : tables_) {
        db_.exec(QStringLiteral("INSERT INTO KEPTHOLD (T) VALUES (?)"), {t->name});
        db_.exec(upsert(*t, derivedOnce(*t, picked, true)));
        const QString keys = QStringLiteral("SELECT %1 FROM (%2) G")
                                 .arg(keyValues(*t, QStringLiteral("G")).join(QStringLiteral(", ")), combinations(*t, picked));
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE N <= 0 AND (%2) IN (%3)").arg(t->name, t->key.join(QStringLiteral(", ")), keys));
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
