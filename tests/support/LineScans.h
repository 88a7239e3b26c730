#pragma once
// The statements a step runs, and which of them read a table of movement lines from end to end.
// On books of ten million lines such a read costs seconds where an index search costs what the
// answer holds, so the everyday steps are watched for it.
#include "common/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QStringList>
#include <sqlite3.h>

#include <string>

namespace morvane::test {

// Records every statement the connection runs while it lives, with its values written in.
class StatementWatch {
public:
    explicit StatementWatch(Database& db) : handle_(rawHandle(db))
    {
        if (handle_)
            sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementWatch::ran, this);
    }
    ~StatementWatch()
    {
        if (handle_)
            sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
    }
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    bool watching() const { return handle_ != nullptr; }
    QStringList statements;

private:
    static sqlite3* rawHandle(Database& db)
    {
        const QVariant h = db.handle().driver()->handle();
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
    }
    static int ran(unsigned, void* self, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) {
            static_cast<StatementWatch*>(self)->statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
        return 0;
    }

    sqlite3* handle_;
};

// The tables of `tables` ("A|B|...") a statement names, under their names and aliases, in upper case.
inline QSet<QString> tableNames(const QString& sql, const QString& tables)
{
    static QHash<QString, QRegularExpression> patterns;
    auto pattern = patterns.find(tables);
    if (pattern == patterns.end())
        pattern = patterns.insert(
            tables, QRegularExpression(
                        QStringLiteral(R"(\b(%1)\b(?:\s+(?:AS\s+)?(?!WHERE\b|ON\b|JOIN\b|LEFT\b|INNER\b|CROSS\b|)"
                                       R"(GROUP\b|ORDER\b|UNION\b|WHERE\b|SET\b|USING\b|INDEXED\b|NOT\b)([A-Z]\w*))?)")
                            .arg(tables),
                        QRegularExpression::CaseInsensitiveOption));
    QSet<QString> names;
    for (auto m = pattern->globalMatch(sql); m.hasNext();) {
        const auto found = m.next();
        names << found.captured(1).toUpper();
        if (!found.captured(2).isEmpty())
            names << found.captured(2).toUpper();
    }
    return names;
}

// The line tables (the voucher lines, the stock counts and the layer takes) a statement names.
inline const QString kLineTables = QStringLiteral("RKD|LLD|THD|TKD|PYK|XJXCSJB");
inline QSet<QString> lineTableNames(const QString& sql) { return tableNames(sql, kLineTables); }

// The steps of the statement's plan that read a line table from end to end, joined with " | ";
// empty when every line table is searched through an index.
inline std::string lineTableScans(Database& db, const QString& sql)
{
    const QSet<QString> lineNames = lineTableNames(sql);
    QStringList scans;
    static const QRegularExpression scan(QStringLiteral(R"(^SCAN (\w+))"));
    for (const Row& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
        const QString detail = step.at(3).toString();
        const auto m = scan.match(detail);
        if (m.hasMatch() && lineNames.contains(m.captured(1).toUpper()))
            scans << detail;
    }
    return scans.join(QStringLiteral(" | ")).toStdString();
}

// Each watched statement that reads a line table from end to end, with the steps that do.
inline QStringList statementsScanningLines(Database& db, const QStringList& statements)
{
    QStringList out;
    for (const QString& sql : statements) {
        const QString head = sql.trimmed().left(7).toUpper();
        if (!head.startsWith(QStringLiteral("SELECT")) && !head.startsWith(QStringLiteral("INSERT")) &&
            !head.startsWith(QStringLiteral("WITH")) && !head.startsWith(QStringLiteral("UPDATE")) &&
            !head.startsWith(QStringLiteral("DELETE")))
            continue;
        const std::string scans = lineTableScans(db, sql);
        if (!scans.empty())
            out << QString::fromStdString(scans) + QStringLiteral("  <=  ") + sql.simplified().left(600);
    }
    return out;
}

// Each watched reading statement (a SELECT or WITH; with `inserts`, an INSERT ... SELECT too) whose
// plan has a step on a table of `tables` ("A|B|...") that `step` matches, with that step.
inline QStringList readsWithPlanStep(Database& db, const QStringList& statements, const QString& tables,
                                     const QRegularExpression& step, bool inserts)
{
    QStringList out;
    for (const QString& sql : statements) {
        const QString head = sql.trimmed().left(7).toUpper();
        if (!head.startsWith(QStringLiteral("SELECT")) && !head.startsWith(QStringLiteral("WITH")) &&
            !(inserts && head.startsWith(QStringLiteral("INSERT"))))
            continue;
        const QSet<QString> names = tableNames(sql, tables);
        for (const Row& row : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString detail = row.at(3).toString();
            const auto m = step.match(detail);
            if (m.hasMatch() && names.contains(m.captured(1).toUpper()))
                out << detail + QStringLiteral("  <=  ") + sql.simplified().left(600);
        }
    }
    return out;
}

// Each watched statement that searches a line table by its kind alone: every line of the kind,
// of all the years, is read, which costs what a scan does.
inline QStringList statementsReadingAWholeKind(Database& db, const QStringList& statements)
{
    static const QRegularExpression byKind(QStringLiteral(R"(^SEARCH (\w+) USING .*\(ZL=\?\)$)"));
    return readsWithPlanStep(db, statements, kLineTables, byKind, false);
}

// Each watched statement that reads a line table, or the value adjustments, from the first line up
// to a date or number: bounded from above only, it reads every year before the bound.
inline QStringList statementsReadingBackToTheStart(Database& db, const QStringList& statements)
{
    static const QRegularExpression upTo(QStringLiteral(R"(^SEARCH (\w+) USING (?:COVERING )?INDEX \w+ \(\w+<\?\)$)"));
    return readsWithPlanStep(db, statements, kLineTables + QStringLiteral("|CLSJCL"), upTo, true);
}

// Each watched statement that reads rows of `table` beyond its indexes (a scan of the table, or
// an index that lacks a column the statement needs, so every entry found fetches its row), with
// the steps that do.
inline QStringList statementsFetchingRowsOf(Database& db, const QStringList& statements, const QString& table)
{
    static const QRegularExpression read(QStringLiteral(R"(^(?:SCAN|SEARCH) (\w+)\b(.*)$)"));
    QStringList out;
    for (const QString& sql : statements) {
        const QString head = sql.trimmed().left(7).toUpper();
        const QSet<QString> names = tableNames(sql, table);
        if (names.isEmpty() || !(head.startsWith(QStringLiteral("SELECT")) || head.startsWith(QStringLiteral("INSERT")) ||
                                 head.startsWith(QStringLiteral("WITH"))))
            continue;
        QStringList fetches;
        for (const Row& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString detail = step.at(3).toString();
            const auto m = read.match(detail);
            if (m.hasMatch() && names.contains(m.captured(1).toUpper()) &&
                !m.captured(2).contains(QStringLiteral("COVERING INDEX")))
                fetches << detail;
        }
        if (!fetches.isEmpty())
            out << fetches.join(QStringLiteral(" | ")) + QStringLiteral("  <=  ") + sql.simplified().left(600);
    }
    return out;
}

} // namespace morvane::test
