#pragma once
#include <QString>

namespace morvane {

class Database;

// Operator and account-set passwords are stored only as hashes; every check goes through
// the functions below.
namespace Passwords {
enum class Cost { Interactive, Minimal };
// Minimal exists for the test suite, where hundreds of hashes would otherwise take minutes.
void setCost(Cost cost);

QString hash(const QString& password);
// An operator's password as the login keeps it: without leading and trailing blanks, so a
// password given as " pw " is entered as "pw" at the login, while a typed "pw " never matches.
QString hashOperatorPassword(const QString& password);
// An empty stored value means "no password": it matches only the empty text.
bool matches(const QString& stored, const QString& typed);
} // namespace Passwords

// What an operator is told when a right they lack is asked for, by a menu or a book.
inline QString noRightMessage() { return QStringLiteral("对不起,您没有被授予该项权限!"); }

// The typed text, as typed, against operator bh's password in the open account set.
bool verifyOperatorPassword(Database& db, qint64 operatorNumber, const QString& typed);
// The typed text, as typed, against set bh's password in the master database's register.
bool verifyAccountSetPassword(Database& root, qint64 setNumber, const QString& typed);

} // namespace morvane
