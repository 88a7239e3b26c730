#pragma once
#include "common/CostingMethod.h"
#include "common/Outcome.h"

#include <QString>
#include <vector>

namespace morvane {

class Database;
class Session;

// Which materials a running ledger covers: one material, the materials directly below a
// second-level category, or those two levels below a top-level category; all empty is every
// material. At most one is filled.
struct LedgerScope {
    QString top, sub, material;
};

// A movement line as the ledger shows it: price and amount already at the planned price for a
// material priced at plan.
struct LedgerLine {
    QString date;
    QString voucher;
    QString summary;         // the kind text followed by the supplier's or unit's name
    bool issueSide = false;  // issues and returns from units
    double qty = 0;
    double price = 0;
    double amount = 0;
};

struct LedgerMaterial {
    QString code, name, grade, unit;
    bool planned = false;    // priced at its planned price JHDJ
    double plannedPrice = 0;
    double openQty = 0;      // at the close the ledger starts from
    double openAmount = 0;
    std::vector<LedgerLine> lines;
};

// The running ledger: the stock of each material at a month-end close, then its posted receipts,
// returns to suppliers, issues (one line per layer take under first-in first-out) and returns
// from units dated after that close up to the end date. The close already holds the lines dated
// on its own day, so they are not listed again.
class LedgerBook {
public:
    explicit LedgerBook(Session& session) : session_(session) {}

    Outcome<std::vector<LedgerMaterial>> read(const LedgerScope& scope, const QString& closeDate, const QString& end);

    // Puts the ledger workbook back to its pristine copy, fills a copy of it with the ledger and
    // saves that in the output folder. Done: the path of the filled copy. Failed: nothing saved.
    Outcome<QString> write(const LedgerScope& scope, const QString& closeDate, const QString& end);

    static QString key() { return QStringLiteral("cllsz"); }
    static QString sheetName() { return QStringLiteral("明细账"); }

private:
    Session& session_;
};

} // namespace morvane
