#include "common/VoucherNumbering.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/JetFunctions.h"

#include <QRegularExpression>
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

qint64 nextNumber(Database& db, const QString& table, const QString& column, qint64 first)
{
    const QVariant highest =
        db.scalar(QStringLiteral("SELECT max(val(%1)) FROM %2").arg(checkedName(column), checkedName(table)));
    if (highest.isNull() || !highest.isValid())
        return first;
    // A number stored as 12.5 still gives a whole number above it.
    return static_cast<qint64>(std::floor(highest.toDouble())) + 1;
}

QString proposeVoucherNumber(Database& db, const VoucherNumberRule& rule, const QDate& today)
{
    const QString number = checkedName(rule.numberColumn);
    // The last five characters: blanks before digits, digits only.
    QString sql = QStringLiteral("SELECT max(%1) FROM %2 WHERE trim(substr(%1, -5)) <> '' "
                                 "AND trim(substr(%1, -5)) NOT GLOB '*[^0-9]*'")
                      .arg(number, checkedName(rule.table));
    QVariantList values;
    if (!rule.dateColumn.isEmpty()) {
        sql += QStringLiteral(" AND CAST(substr(%1, 6, 2) AS INTEGER) = ?").arg(checkedName(rule.dateColumn));
        values << today.month();
    }
    const QVariant highest = db.scalar(sql, values);
    const QString date = dateText(today);
    if (highest.isNull() || highest.toString().isEmpty())
        return date + rule.firstSeparator + QString::number(rule.firstCounter);
    const qint64 tail = static_cast<qint64>(jetVal(highest.toString().right(5)));
    return date + rule.separator + QString::number(tail + 1);
}

} // namespace morvane
