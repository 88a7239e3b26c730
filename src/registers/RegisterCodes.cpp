#include "registers/RegisterCodes.h"

#include "common/Database.h"

#include <cmath>

namespace morvane {

QString codeAfter(const QVariant& highestLeadingNumber)
{
    if (highestLeadingNumber.isNull() || !highestLeadingNumber.isValid())
        return QStringLiteral("1001");
    // A code read as 12.5 still gives a whole next code above it.
    const double highest = std::floor(highestLeadingNumber.toDouble());
    return QString::number(static_cast<qint64>(highest) + 1);
}

QString proposeRegisterCode(Database& db, const char* table)
{
    return codeAfter(db.scalar(QStringLiteral("SELECT max(val(BH)) FROM %1").arg(QLatin1String(table))));
}

QVariant storedText(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

} // namespace morvane
