#pragma once
#include "common/Database.h"
#include "common/Outcome.h"
#include "common/Session.h"
#include "ledger/VoucherTables.h"

#include <QString>

namespace morvane {

// The repair passes of the receipt and return posting windows: a flag whose row is gone is cleared.
// The windows run them after every deletion they ask about, whatever the answer, so flags left
// behind by deletions elsewhere are mended too. Each pass is one transaction.
class FlagRepair {
public:
    explicit FlagRepair(Session& session) : session_(session) {}

    // A reversed receipt line of positive quantity whose counter line (same material, YSDJH its
    // system number followed by "冲帐") is gone counts as not reversed again; a settled provisional
    // line keeps its flag, its counter line being numbered otherwise.
    static QString reversedReceiptsStatement()
    {
        const QString rkd = QStringLiteral("RKD");
        return QStringLiteral("UPDATE RKD SET CZBZ = ? WHERE %1 AND SJSL > 0 AND %2 "
                              "AND NOT EXISTS (SELECT 1 FROM RKD C WHERE C.CLBH = RKD.CLBH "
                              "AND C.YSDJH = CAST(RKD.XTBH AS TEXT) || '冲帐')")
            .arg(ledger::reversed(rkd), ledger::notSettled(rkd));
    }
    // A receipt line marked returned that no return line points at loses the mark.
    static QString returnedReceiptsStatement()
    {
        return QStringLiteral("UPDATE RKD SET THBZ = ? WHERE %1 "
                              "AND NOT EXISTS (SELECT 1 FROM THD T WHERE T.RKID = RKD.ID)")
            .arg(ledger::returned(QStringLiteral("RKD")));
    }

    Outcome<> reversedReceipts() { return run(reversedReceiptsStatement()); }
    Outcome<> returnedReceipts() { return run(returnedReceiptsStatement()); }

private:
    Outcome<> run(const QString& statement)
    {
        return guarded<>([&] {
            Database& db = session_.DbConnection;
            Transaction tx(db);
            db.exec(statement, {ledger::No});
            tx.commit();
            return Outcome<>::success();
        });
    }

    Session& session_;
};

} // namespace morvane
