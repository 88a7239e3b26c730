#include "common/Database.h"
#include "common/Session.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

namespace morvane::test {
namespace {

class KeptTablesTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    qint64 scalar(const QString& sql) { return db().scalar(sql).toLongLong(); }
    QString triggerText(const QString& name)
    {
        return db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {name}).toString();
    }
    qint64 receipt(qint64 voucher, const QString& material, double price, bool posted)
    {
        return LedgerRows(db()).receipt({.material = material, .qty = 1, .amount = price, .price = price,
                                         .systemNumber = voucher, .posted = posted, .invoice = "FP-1"});
    }
};

// The catalogue is the one place a rule is written: changed there (price counts of the unposted
// lines in place of the posted ones), the next opening makes that table's triggers again from it
// and derives the table anew, leaves the other tables alone, and every later write follows the
// changed rule. Opened again under the first rule, all is as it was.
TEST_F(KeptTablesTest, ARuleChangedInTheCatalogueReachesTheTriggersOnTheNextOpening)
{
    receipt(1, "M1", 2.5, true);
    receipt(1, "M1", 3.5, false);
    receipt(2, "M2", 4.5, false);
    ASSERT_EQ(ledger::staleKeptTables(db()), QStringList());
    const QString priceAdd = triggerText(QStringLiteral("TR_RKDDJ_ADD"));
    ASSERT_FALSE(priceAdd.isEmpty());
    // A table out of step that the change does not touch is not derived again by the opening.
    db().exec(QStringLiteral("UPDATE RKDHM SET N = 99"));

    ledger::KeptCatalogue changed = ledger::keptTables();
    for (ledger::KeptCount& t : changed.counts)
        if (t.name == QLatin1String("RKDDJ"))
            t.condition = [](const QString& line) {
                return QStringLiteral("%1 AND %2.SJDJ IS NOT NULL").arg(ledger::unposted(line), line);
            };
    ledger::upgradeBooks(db(), changed);

    for (const auto& [name, sql] : ledger::keptTriggers(changed))
        EXPECT_EQ(triggerText(name), sql) << name.toStdString();
    EXPECT_NE(triggerText(QStringLiteral("TR_RKDDJ_ADD")), priceAdd);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDDJ")), 2); // the two unposted lines
    receipt(3, "M1", 3.5, false);
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE XTBH = 2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM RKDDJ WHERE CLBH = 'M1' AND SJDJ = 3.5")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM RKDDJ WHERE CLBH = 'M2'")), 0);
    EXPECT_EQ(ledger::staleKeptTables(db(), changed), QStringList{QStringLiteral("RKDHM")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(N) FROM RKDHM")), 100); // 99, and the line written since

    // Opened as the program stands: the first rule again, and the tables it keeps.
    ledger::upgradeBooks(db());
    EXPECT_EQ(triggerText(QStringLiteral("TR_RKDDJ_ADD")), priceAdd);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDDJ")), 2); // the two posted lines
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList{QStringLiteral("RKDHM")});
    // An opening with nothing changed makes nothing again.
    const qint64 schemaVersion = scalar(QStringLiteral("PRAGMA schema_version"));
    ledger::upgradeBooks(db());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA schema_version")), schemaVersion);
    ledger::rebuildKeptTables(db(), {QStringLiteral("RKDHM")});
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
}

// A write to many lines moves the heads and price counts once for the set: in between the
// triggers leave them alone, and afterwards they are what the lines derive, nothing held.
TEST_F(KeptTablesTest, AMoveOfManyLinesLeavesTheKeptTablesAsTheLinesDeriveThem)
{
    std::vector<qint64> lines;
    for (int voucher = 1; voucher <= 3; ++voucher)
        for (int i = 0; i < 4; ++i)
            lines.push_back(receipt(voucher, i % 2 ? QStringLiteral("M1") : QStringLiteral("M2"), 1.25 * (i % 3 + 1), false));
    const qint64 outside = receipt(4, "M1", 1.25, false);
    lines.pop_back(); // one line of voucher 3 stays unposted

    Transaction tx(db());
    ledger::KeptMove move(db(), QStringLiteral("RKD"), {QStringLiteral("JZBZ")}, lines);
    // Taken out while held: the heads of the moved lines are gone, the others are there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM RKDBT WHERE XTBH IN (1, 2)")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM RKDBT WHERE XTBH = 3")), 1);
    for (qint64 id : lines)
        db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {id});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM RKDDJ")), 0);
    move.finish();
    tx.commit();

    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM KEPTHOLD")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDBT WHERE JZBZ = 1")), 11);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDDJ")), 11);
    // After it the triggers move them again, line by line.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {outside});
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDDJ")), 12);
}

} // namespace
} // namespace morvane::test
