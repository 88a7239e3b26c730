/*
 * Adds category total rows to a report work table by summing the table's own rows. Each row's
 * catalogue entry C is matched on CLBH, and the condition chosen by Over decides which rows count.
 * Labels and texts go in as bound values.
 */
#include "reports/CategoryRows.h"

#include "reports/ReportBuild.h"

#include <QVariant>

namespace morvane {

namespace {

QString overCondition(Over over)
{
    switch (over) {
    case Over::Leaves: return QStringLiteral("C.SFMJ <> 0");
    // A missing SFMJ counts as zero here, so category rows without one are summed; Leaves needs a
    // non-zero value.
    case Over::Categories: return QStringLiteral("COALESCE(C.SFMJ, 0) = 0");
    case Over::TopLevel: return QStringLiteral("C.SJBH = '0'");
    case Over::All: return QStringLiteral("1 = 1");
    }
    return {};
}

QString sumList(const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("SUM(W.%1)").arg(c);
    return out.join(QStringLiteral(", "));
}

} // namespace

// A null QString is bound as an empty string rather than as a null value, so a label without a
// prefix or suffix does not turn the concatenated name null.
QVariant boundText(const QString& s) { return s.isNull() ? QVariant(QString::fromUtf8("")) : QVariant(s); }

void insertParentRows(Database& db, const QString& table, const QStringList& columns, const RowLabel& label, Over over)
{
    // Each parent row takes the parent's code and its name between the prefix and suffix, with the
    // figures summed over its child rows in the table.
    reportsql::exec(db,
                    QStringLiteral("INSERT INTO %1 (CLBH, CLMC, %2) SELECT P.CLBH, :prefix || P.CLMC || :suffix, %3 "
                                   "FROM %1 W JOIN CLJBXXB C ON C.CLBH = W.CLBH JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                                   "WHERE %4 GROUP BY P.CLBH, P.CLMC")
                        .arg(table, columns.join(QStringLiteral(", ")), sumList(columns), overCondition(over)),
                    {{QStringLiteral("prefix"), boundText(label.prefix)}, {QStringLiteral("suffix"), boundText(label.suffix)}});
}

void insertGrandRow(Database& db, const QString& table, const QStringList& columns, const QString& text, Over over,
                    bool onlyWithRows)
{
    reportsql::exec(db,
                    QStringLiteral("INSERT INTO %1 (CLBH, CLMC, %2) SELECT '0', :text, %3 FROM %1 W "
                                   "JOIN CLJBXXB C ON C.CLBH = W.CLBH WHERE %4%5")
                        .arg(table, columns.join(QStringLiteral(", ")), sumList(columns), overCondition(over),
                             onlyWithRows ? QStringLiteral(" HAVING COUNT(*) > 0") : QString()),
                    {{QStringLiteral("text"), boundText(text)}});
}

} // namespace morvane
