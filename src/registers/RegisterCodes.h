#pragma once
#include <QString>
#include <QVariant>

namespace morvane {

class Database;

// Codes of the supplier and consuming-unit registers: whole numbers kept as text, proposed by
// the program and never typed. The first code of an empty register is "1001", each later one
// is one more than the largest number any code begins with. The table is one of the program's
// own names, never a typed text.
QString proposeRegisterCode(Database& db, const char* table);

// A text as it is stored: an empty box is stored as an empty text, never as NULL.
QVariant storedText(const QString& text);

} // namespace morvane
