/*
 * Looks into SQLite database files on connections of their own. checkFile runs the opening's
 * refusal check, then integrity_check or quick_check through integrityFindings. checkCopyAgainst
 * runs that quick check on one thread while countRows counts each table's rows on a second
 * connection, then compares the counts with the set's. Progress can stop a check through the
 * database's progress tick; a stop comes back as nothing, a failure as text, soundness as an empty
 * string.
 */
#include "admin/DatabaseFileCheck.h"

#include "common/Database.h"
#include "common/RowShape.h"

#include <future>

namespace morvane {

bool inspect(Database& db, const QString& file, QString& error) { return db.open(file, Database::OpenMode::Inspect, &error); }

std::optional<QStringList> integrityFindings(Database& db, CheckDepth depth, const Progress& progress)
{
    // stopped is sticky: once progress refuses, the tick keeps returning false without asking
    // again.
    bool stopped = false;
    if (progress)
        db.setProgressTick([&] {
            stopped = stopped || !progress(0, 0);
            return !stopped;
        });
    QStringList found;
    try {
        for (const QVariant& v : columnValues(db, depth == CheckDepth::Full ? QStringLiteral("PRAGMA integrity_check")
                                                                            : QStringLiteral("PRAGMA quick_check")))
            found << v.toString();
    } catch (const DbError& e) {
        // An error from the check becomes its only finding, so it can never read as ok; if a stop
        // ended the query with an error, stopped below still returns nothing.
        found = QStringList{e.message()};
    }
    if (progress) {
        // The tick captures locals by reference, so it is removed before they go out of scope.
        db.setProgressTick({});
        // A check too short for a tick still hears a stop asked before it.
        stopped = stopped || !progress(0, 0);
    }
    if (stopped)
        return std::nullopt;
    return found;
}

std::optional<QString> checkFile(const QString& file, CheckDepth depth, const Progress& progress)
{
    // A file the opening would refuse is refused with the opening's words.
    if (const QString why = refusalOfFile(file); !why.isEmpty())
        return QStringLiteral("该文件%1").arg(why);
    // At Header depth only the refusal check runs.
    if (depth == CheckDepth::Header)
        return QString();
    Database db(QStringLiteral("check"));
    QString error;
    if (!inspect(db, file, error))
        return error;
    const std::optional<QStringList> found = integrityFindings(db, depth, progress);
    if (!found)
        return std::nullopt;
    // Only a single finding of exactly ok passes; ok followed by anything else fails with every
    // line joined.
    if (*found != QStringList{QStringLiteral("ok")})
        return QStringLiteral("数据库完整性检查未通过：%1").arg(found->join(u'\n'));
    return QString();
}

std::optional<TableCounts> countRows(Database& db, const Progress& progress)
{
    TableCounts counts;
    // Virtual tables are left out, and sorting by name fixes the order of counting.
    const QVariantList names = columnValues(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                               "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    for (const QVariant& n : names) {
        // Progress is asked once before each table, with no amount known.
        if (!tell(progress, 0, 0))
            return std::nullopt;
        const QString name = n.toString();
        QString quoted = name;
        // Quotes in a name are doubled so it stays one identifier: a"b becomes "a""b".
        quoted.replace(u'"', QStringLiteral("\"\""));
        counts[name] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(quoted)).toLongLong();
    }
    return counts;
}

namespace {

// The first table whose rows differ between the set and its copy, told; empty when none.
QString firstDifference(const TableCounts& set, const TableCounts& copy)
{
    // Tables of the set are walked first, so a missing or differing table is told before any extra
    // one; set {a:3} against copy {a:2, b:1} tells the rows of a.
    for (const auto& [name, rows] : set) {
        const auto it = copy.find(name);
        if (it == copy.end())
            return QStringLiteral("备份副本缺少表 %1").arg(name);
        if (it->second != rows)
            return QStringLiteral("备份副本的表 %1 有 %2 行，账套中有 %3 行").arg(name).arg(it->second).arg(rows);
    }
    for (const auto& [name, rows] : copy)
        if (!set.count(name))
            return QStringLiteral("备份副本多出表 %1").arg(name);
    return {};
}

} // namespace

std::optional<QString> checkCopyAgainst(const QString& copy, const TableCounts& set, const Progress& progress)
{
    // The quick check and the count of rows read the copy side by side, each on its own connection.
    std::future<std::optional<QString>> checked = std::async(std::launch::async, [copy, &progress] {
        return checkFile(copy, CheckDepth::Quick, progress);
    });
    std::optional<TableCounts> counts;
    QString unread;
    // counted starts true, so a copy that cannot be opened is told through unread rather than
    // taken for a stop.
    bool counted = true;
    try {
        Database db(QStringLiteral("copy-count"));
        if (inspect(db, copy, unread))
            counted = (counts = countRows(db, progress)).has_value();
    } catch (const DbError& e) {
        unread = e.message();
    }
    // Both readings finish before deciding; a stop in either gives nothing.
    const std::optional<QString> why = checked.get();
    if (!why || !counted)
        return std::nullopt;
    // A failed check is told before a failed count.
    if (!why->isEmpty())
        return why;
    // counts is empty here only when opening or counting failed, with the reason in unread.
    if (!counts)
        return unread;
    return firstDifference(set, *counts);
}

} // namespace morvane
