#pragma once
#include "common/Database.h"
#include "common/RowShape.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace morvane {

// Codes of the supplier and consuming-unit registers: whole numbers kept as text, proposed by
// the program and never typed. The first code of an empty register is "1001", each later one
// is one more than the largest number any code begins with. The table is one of the program's
// own names, never a typed text.
QString proposeRegisterCode(Database& db, const char* table);

// A text as it is stored: an empty box is stored as an empty text, never as NULL.
QVariant storedText(const QString& text);

// The entries of a register's list, its code and name (BH, MC), in `order`. Entry has `code`
// and `name`. Throws DbError.
template <class Entry>
std::vector<Entry> registerEntries(Database& db, const char* table, const QString& order)
{
    static const RowShape<Entry> shape{{"BH", &Entry::code}, {"MC", &Entry::name}};
    return shape.readAll(
        db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(shape.columns(), QLatin1String(table), order)));
}

// The row of a register whose code is `code`, as `shape` reads it; none when there is no such row.
template <class T>
std::optional<T> findInRegister(Database& db, const RowShape<T>& shape, const char* table, const QString& code)
{
    const auto rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE BH = ?").arg(shape.columns(), QLatin1String(table)), {code});
    if (rows.empty())
        return std::nullopt;
    return shape.read(rows.front());
}

} // namespace morvane
