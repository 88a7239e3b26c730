/*
 * Hashes and checks operator and account-set passwords as libsodium password-hash strings. Each
 * call first makes sure the library is initialised. hash takes its work limits from a cost shared
 * by the whole module, and matches checks typed text against a stored string. The two verify
 * functions read PASS by number and hand it to matches.
 */
#include "common/Passwords.h"

#include "common/Database.h"
#include "common/RowShape.h"

#include <sodium.h>
#include <stdexcept>

namespace morvane {

namespace {
// setCost changes this for every later hash; verification ignores it, since a stored string
// carries its own limits.
Passwords::Cost cost = Passwords::Cost::Interactive;

void ensureSodium()
{
    // Initialised once, on first use; a failed start is remembered, so every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

namespace Passwords {

void setCost(Cost c) { cost = c; }

QString hash(const QString& password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimal = cost == Cost::Minimal;
    const unsigned long long ops = minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The hash string is printable ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

QString hashOperatorPassword(const QString& password) { return hash(password.trimmed()); }

bool matches(const QString& stored, const QString& typed)
{
    // Checked before ensureSodium, so an empty stored value never needs the library.
    if (stored.isEmpty())
        return typed.isEmpty();
    ensureSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace Passwords

bool verifyOperatorPassword(Database& db, qint64 operatorNumber, const QString& typed)
{
    const QVariantList stored = columnValues(db, QStringLiteral("SELECT PASS FROM CZY WHERE BH = ?"), {operatorNumber});
    // No row for that number never matches, not even an empty typed text.
    if (stored.empty())
        return false;
    return Passwords::matches(stored.front().toString(), typed);
}

bool verifyAccountSetPassword(Database& root, qint64 setNumber, const QString& typed)
{
    const QVariantList stored = columnValues(root, QStringLiteral("SELECT PASS FROM ZTXX WHERE BH = ?"), {setNumber});
    if (stored.empty())
        return false;
    return Passwords::matches(stored.front().toString(), typed);
}

} // namespace morvane
