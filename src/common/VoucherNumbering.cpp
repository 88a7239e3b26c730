#include "common/VoucherNumbering.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/JetFunctions.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <stdexcept>

namespace morvane {

namespace {
const QString& checkedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("not a table or column name");
    return name;
}
} // namespace

QString nextNumberStatement(const QString& table, const QString& column)
{
    // max(val(column)) in two parts an index on the column serves: stored numbers sort below
    // every text, so the highest is the last entry of that range; texts (none or few in a
    // numeric column) are read each by its leading number, as val() reads them.
    return QStringLiteral("SELECT max(V) FROM (SELECT val(max(%1)) AS V FROM %2 WHERE %1 < '' "
                          "UNION ALL SELECT max(val(%1)) FROM %2 WHERE %1 >= '')")
        .arg(checkedName(column), checkedName(table));
}

qint64 nextNumber(Database& db, const QString& table, const QString& column, qint64 first)
{
    const QVariant highest = db.scalar(nextNumberStatement(table, column));
    if (highest.isNull() || !highest.isValid())
        return first;
    // A number stored as 12.5 still gives a whole number above it.
    return static_cast<qint64>(std::floor(highest.toDouble())) + 1;
}

QString voucherNumberStatement(const VoucherNumberRule& rule)
{
    const QString number = checkedName(rule.numberColumn);
    // The last five characters: blanks before digits, digits only. The conditions and the month
    // are written exactly as the numbering indexes of the schema hold them, so that SQLite reads
    // the highest candidate from the index instead of every line.
    QString sql = QStringLiteral("SELECT max(%1) FROM %2 WHERE trim(substr(%1, -5)) <> '' "
                                 "AND trim(substr(%1, -5)) NOT GLOB '*[^0-9]*'")
                      .arg(number, checkedName(rule.table));
    if (!rule.dateColumn.isEmpty())
        sql += QStringLiteral(" AND CAST(substr(%1, 6, 2) AS INTEGER) = ?").arg(checkedName(rule.dateColumn));
    return sql;
}

QString numberInUseStatement(const VoucherNumberRule& rule)
{
    return QStringLiteral("SELECT 1 FROM %2 WHERE %1 = ? LIMIT 1")
        .arg(checkedName(rule.numberColumn), checkedName(rule.table));
}

QString proposeVoucherNumber(Database& db, const VoucherNumberRule& rule, const QDate& today)
{
    QVariantList values;
    if (!rule.dateColumn.isEmpty())
        values << today.month();
    const QVariant highest = db.scalar(voucherNumberStatement(rule), values);
    const QString date = dateText(today);
    const bool first = highest.isNull() || highest.toString().isEmpty();
    const QString prefix = date + (first ? rule.firstSeparator : rule.separator);
    qint64 counter = first ? rule.firstCounter : static_cast<qint64>(jetVal(highest.toString().right(5))) + 1;
    // The highest number compared as text may be one typed in another shape whose tail gives a
    // counter already used today: the proposal skips to the next number nobody holds.
    QSqlQuery inUse = db.prepare(numberInUseStatement(rule));
    for (;; ++counter) {
        const QString number = prefix + QString::number(counter);
        Database::run(inUse, {number});
        if (!inUse.next())
            return number;
    }
}

} // namespace morvane
