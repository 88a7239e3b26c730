#pragma once
#include "common/Outcome.h"
#include "registers/UnitBook.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace morvane {

class Database;

// One supplier (or sending unit of transfer receipts): a row of GYS.
struct Supplier {
    QString code;             // BH
    QString name;             // MC
    double amountOwed = 0;    // CSQK, opening amount owed to the supplier
    bool amountOwedSet = false; // false when CSQK is empty
    QString registrationNo;   // ZCBH
    QString bank;             // KHYH
    QString phone;            // LXDH
    QString postcode;         // YZBM
    QString legalRepresentative; // FR
    QString mainProducts;     // ZGCP
    QString bankAccount;      // KHZH
    QString registeredPlace;  // ZCDD
    QString address;          // DZ
    QString remark;           // BZ
};

struct SupplierEntry {
    QString code;
    QString name;
};

// Which box a refused save concerns, so the window can put the focus there.
enum class SupplierField { None, Code, Name, Amount };

// The detail is the field a refusal is about.
using SupplierOutcome = Outcome<SupplierField>;

// The register of suppliers. Its writes answer with an outcome; a database failure writes
// nothing. The checks alone let a database failure travel as DbError.
class SupplierBook {
public:
    // Amounts owed are stored rounded through the amount pattern.
    SupplierBook(Database& db, const QString& moneyFormat) : db_(db), moneyFormat_(moneyFormat) {}

    // Every supplier, codes in numeric order (998 before 1005).
    std::vector<SupplierEntry> list();
    std::optional<Supplier> find(const QString& code);
    QString nextCode();

    // The amount owed as typed: its leading number rounded to the amount pattern; a text
    // without a number gives 0.
    static double amountFromText(const QString& text, const QString& moneyFormat);

    // A new supplier needs a code not yet used and a name (trimmed, without regard to case)
    // that no supplier has.
    SupplierOutcome checkNew(const Supplier& supplier);
    // A modification needs a name that is not blank and that no other supplier has.
    SupplierOutcome checkModify(const Supplier& supplier);

    SupplierOutcome insert(const Supplier& supplier);
    // Changes everything but the code, which never changes.
    SupplierOutcome update(const Supplier& supplier);
    // Refused while any receipt, return to the supplier, rental or rental return names it;
    // otherwise the supplier goes together with its payment rows.
    SupplierOutcome remove(const QString& code);

private:
    bool nameTaken(const QString& trimmedName, const QString& exceptCode);

    QVariantList columnValues(const Supplier& supplier) const;

    Database& db_;
    QString moneyFormat_;
};

} // namespace morvane
