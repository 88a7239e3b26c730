/*
 * Runs report statements and shapes their results into per-set rows. select prepares a statement,
 * binds only the parameters it names and returns its rows. NamedColumns builds an aliased select
 * list and reads a row's value by column name. readCatalogue loads each code's parent, name and
 * leaf flag, and ancestorSums uses that map to add rows into group rows per ancestor.
 */
#include "crossset/CrossSetRows.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace morvane::crossset {

std::vector<Row> select(Database& db, const QString& sql, const QVariantMap& values)
{
    QSqlQuery q = db.prepare(sql);
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The lookahead in the next check keeps ":l1" from being matched inside a longer name such
        // as ":l10".
        const QString name = QLatin1Char(':') + it.key();
        // The driver counts every bound value, so a name the statement lacks is not bound.
        if (sql.contains(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("(?!\\w)"))))
            q.bindValue(name, it.value());
    }
    if (!q.exec())
        throw databaseFailure(q.lastError(), sql);
    return Database::rowsOf(q);
}

NamedColumns::NamedColumns(std::vector<Column> columns) : columns_(std::move(columns)) {}

NamedColumns NamedColumns::of(const QStringList& names)
{
    std::vector<Column> columns;
    for (const QString& name : names)
        columns.push_back({name, {}});
    return NamedColumns(std::move(columns));
}

QString NamedColumns::list() const
{
    QStringList out;
    for (const Column& c : columns_)
        out << QStringLiteral("%1 AS %2").arg(c.expression, c.name);
    return out.join(QStringLiteral(", "));
}

QVariant NamedColumns::operator()(const Row& row, const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name)
            return row.value(qsizetype(i));
    // Q_ASSERT_X only fires in debug builds; in release an unknown name yields a null QVariant.
    Q_ASSERT_X(false, "NamedColumns", "no column of that name");
    return {};
}

Catalogue readCatalogue(Database& db)
{
    static const NamedColumns columns({{QStringLiteral("CLBH"), QStringLiteral("CLBH")},
                                       {QStringLiteral("SJBH"), QStringLiteral("SJBH")},
                                       {QStringLiteral("CLMC"), QStringLiteral("CLMC")},
                                       {QStringLiteral("LEAF"), QStringLiteral("COALESCE(SFMJ, 0) <> 0")}});
    Catalogue catalogue;
    for (const Row& r : db.rows(QStringLiteral("SELECT %1 FROM CLJBXXB ORDER BY ROWID").arg(columns.list()))) {
        const QString code = columns(r, QStringLiteral("CLBH")).toString();
        // When a code occurs more than once, the row with the lowest ROWID wins and the later
        // duplicates are ignored.
        if (!catalogue.contains(code))
            catalogue.insert(code, {columns(r, QStringLiteral("SJBH")).toString(), columns(r, QStringLiteral("CLMC")).toString(),
                                    columns(r, QStringLiteral("LEAF")).toBool()});
    }
    return catalogue;
}

std::vector<Row> ancestorSums(const std::vector<Row>& rows, const Catalogue& catalogue, const AncestorSums& how)
{
    std::map<QString, Row> groups;
    for (const Row& row : rows) {
        if (how.take && !how.take(row))
            continue;
        QString code = row[0].toString();
        bool found = true;
        // The loop walks up to the ancestor the given number of generations up. With generations
        // 2, row A0101 goes to A01 and then to A. If any step's node or parent is missing from the
        // catalogue, the row is dropped.
        for (int g = 0; g < how.generations && found; ++g) {
            const auto node = catalogue.constFind(code);
            found = node != catalogue.constEnd() && catalogue.contains(node->parent);
            if (found)
                code = node->parent;
        }
        if (!found)
            continue;
        // Because the groups are kept in a std::map, the result comes out ordered by ancestor code
        // as a string.
        Row& sum = groups[code];
        if (sum.isEmpty()) {
            // The first row of a group sets the layout: the code, the name plus the suffix, the
            // filler up to firstFigure, and zeros from there on.
            sum = Row(row.size());
            sum[0] = code;
            sum[1] = catalogue.value(code).name + how.suffix;
            for (int i = 2; i < how.firstFigure; ++i)
                sum[i] = how.filler;
            for (int i = how.firstFigure; i < row.size(); ++i)
                sum[i] = 0.0;
        }
        for (int i = how.firstFigure; i < row.size(); ++i)
            if (std::find(how.unsummed.begin(), how.unsummed.end(), i) == how.unsummed.end())
                sum[i] = sum[i].toDouble() + figure(row[i]);
    }
    std::vector<Row> out;
    for (auto& [code, sum] : groups)
        out.push_back(std::move(sum));
    return out;
}

} // namespace morvane::crossset
