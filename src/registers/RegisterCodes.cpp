/*
 * Proposes register codes, starting at 1001, through nextNumber on the BH column, and turns null
 * texts into empty ones for storage.
 */
#include "registers/RegisterCodes.h"

#include "common/VoucherNumbering.h"

namespace morvane {

QString proposeRegisterCode(Database& db, const char* table)
{
    return QString::number(nextNumber(db, QString::fromLatin1(table), QStringLiteral("BH"), 1001));
}

// Only a null text is replaced.
QVariant storedText(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

} // namespace morvane
