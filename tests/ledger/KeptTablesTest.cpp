#include "common/Database.h"
#include "common/Session.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include <map>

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

// A voucher number is any text: two numbers that differ only after a NUL are two numbers, each
// with its own kept row, through every write the triggers see and through a rebuild.
TEST_F(KeptTablesTest, TwoVoucherNumbersThatDifferAfterANulKeepTwoRows)
{
    const QString a = QStringLiteral("L") + QChar(u'\0') + QStringLiteral("a");
    const QString b = QStringLiteral("L") + QChar(u'\0') + QStringLiteral("b");
    ASSERT_EQ(a.size(), 3);
    LedgerRows rows(db());
    rows.issue({.material = "M1", .systemNumber = 1, .voucherNumber = a});
    const qint64 moved = rows.issue({.material = "M2", .systemNumber = 2, .voucherNumber = b});
    const auto kept = [&] {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT YSDJH, N FROM LLDHM ORDER BY YSDJH")))
            out << QStringLiteral("%1=%2").arg(r[0].toString()).arg(r[1].toLongLong());
        return out;
    };
    const QStringList both{a + QStringLiteral("=1"), b + QStringLiteral("=1")};
    EXPECT_EQ(kept(), both);
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    ledger::rebuildKeptTables(db(), {QStringLiteral("LLDHM")});
    EXPECT_EQ(kept(), both);
    // Moved from one number to the other and back, the line takes its count along.
    db().exec(QStringLiteral("UPDATE LLD SET YSDJH = ? WHERE ID = ?"), {a, moved});
    EXPECT_EQ(kept(), QStringList{a + QStringLiteral("=2")});
    db().exec(QStringLiteral("UPDATE LLD SET YSDJH = ? WHERE ID = ?"), {b, moved});
    EXPECT_EQ(kept(), both);

    // The check reads no key the triggers make: the two rows merged into one, as a key that
    // stopped at the NUL would have merged them, are seen.
    db().exec(QStringLiteral("DELETE FROM LLDHM WHERE YSDJH = ?"), {b});
    db().exec(QStringLiteral("UPDATE LLDHM SET N = 2"));
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList{QStringLiteral("LLDHM")});
    // And so is one value kept under two keys.
    ledger::rebuildKeptTables(db(), {QStringLiteral("LLDHM")});
    db().exec(QStringLiteral("UPDATE LLDHM SET N = 1, YSDJH = ? WHERE YSDJH = ?"), {a, b});
    db().exec(QStringLiteral("UPDATE LLD SET YSDJH = ? WHERE ID = ?"), {a, moved});
    db().exec(QStringLiteral("UPDATE LLDHM SET N = 1"));
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList{QStringLiteral("LLDHM")});
}

// The columns a kept table watches are those its rules read: a rule changed to read another
// column fires the triggers on that column too, and the table stays in step with every write.
TEST_F(KeptTablesTest, ARuleThatReadsAnotherColumnIsWatchedOnIt)
{
    for (const ledger::KeptCount& t : ledger::keptTables().counts)
        EXPECT_FALSE(ledger::watchedColumns(t).isEmpty()) << t.name.toStdString();
    ledger::KeptCatalogue changed = ledger::keptTables();
    ledger::KeptCount* prices = nullptr;
    for (ledger::KeptCount& t : changed.counts)
        if (t.name == QLatin1String("RKDDJ"))
            prices = &t;
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(ledger::watchedColumns(*prices), (QStringList{"CLBH", "JZBZ", "SJDJ"}));
    // Only the prices of lines that still have stock to give count from now on.
    const auto first = prices->condition;
    prices->condition = [first](const QString& line) { return QStringLiteral("%1 AND %2.SJSL > 0").arg(first(line), line); };
    EXPECT_EQ(ledger::watchedColumns(*prices), (QStringList{"CLBH", "JZBZ", "SJDJ", "SJSL"}));
    ledger::upgradeBooks(db(), changed);
    EXPECT_TRUE(triggerText(QStringLiteral("TR_RKDDJ_MOVE")).contains(QStringLiteral("SJSL")));

    const qint64 line = receipt(1, "M1", 2.5, true);
    receipt(2, "M1", 2.5, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM RKDDJ WHERE CLBH = 'M1'")), 2);
    db().exec(QStringLiteral("UPDATE RKD SET SJSL = 0 WHERE ID = ?"), {line});
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM RKDDJ WHERE CLBH = 'M1'")), 1);
    EXPECT_EQ(ledger::staleKeptTables(db(), changed), QStringList());
    db().exec(QStringLiteral("UPDATE RKD SET SJSL = 4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT N FROM RKDDJ WHERE CLBH = 'M1'")), 2);
    EXPECT_EQ(ledger::staleKeptTables(db(), changed), QStringList());
}

// The close sums are declared by name: each column sums what its rule reads, and the columns
// the triggers watch are those the rules read.
TEST_F(KeptTablesTest, CloseSumsWatchWhatTheirSumsRead)
{
    std::map<QString, QStringList> watched;
    for (const ledger::KeptCloseSum& s : ledger::keptTables().closeSums)
        watched[s.name] = ledger::watchedColumns(s);
    EXPECT_EQ(watched[QStringLiteral("YJPYKH")], (QStringList{"CLBH", "YJID", "PDSL", "PDJE"}));
    EXPECT_EQ(watched[QStringLiteral("PYKQD")], (QStringList{"CLBH", "RQ", "PDSL", "PDJE"}));
    EXPECT_EQ(watched[QStringLiteral("CLSJCLQD")], (QStringList{"CLBH", "CZRQ", "JE"}));
}

// What a previous release or a restored file leaves: a hold that outlived its write (every
// receipt posting would then fail, and the heads stop moving), and a close made without its
// sums. The next opening empties the hold, derives the held table anew and makes the sums.
TEST_F(KeptTablesTest, TheOpeningClearsALeftHoldAndMakesTheMissingCloseSums)
{
    receipt(1, "M1", 2.5, false);
    LedgerRows rows(db());
    rows.close(QStringLiteral("2026-10-31"));
    db().exec(QStringLiteral("INSERT INTO PYK (CLBH, RQ, PDSL, PDJE) VALUES ('M1', '2026-10-15', 1, 10)"));
    ledger::keepCloseSums(db());
    ASSERT_EQ(ledger::staleKeptTables(db()), QStringList());
    // A second close made by a copy that does not keep the sums, and a hold left in the file.
    rows.close(QStringLiteral("2026-11-30"));
    db().exec(QStringLiteral("INSERT INTO KEPTHOLD VALUES ('RKDBT')"));
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1"));
    EXPECT_EQ(ledger::heldKeptTables(db()), QStringList{QStringLiteral("RKDBT")});
    EXPECT_EQ(ledger::staleKeptTables(db()), (QStringList{"RKDBT", "YJPYKH", "PYKQD", "CLSJCLQD"}));

    const ledger::BooksUpgrade planned = ledger::plannedUpgrade(db());
    EXPECT_EQ(planned.held, QStringList{QStringLiteral("RKDBT")});
    EXPECT_EQ(planned.rebuilt, QStringList{QStringLiteral("RKDBT")});
    EXPECT_EQ(planned.closesSummed, 1);
    std::vector<std::pair<qint64, qint64>> told;
    const ledger::BooksUpgrade done = ledger::upgradeBooks(db(), [&](qint64 d, qint64 t) {
        told.emplace_back(d, t);
        return true;
    });
    EXPECT_EQ(done.rebuilt, planned.rebuilt);
    EXPECT_EQ(done.closesSummed, 1);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().first, told.back().second);
    EXPECT_EQ(ledger::heldKeptTables(db()), QStringList());
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    EXPECT_TRUE(ledger::plannedUpgrade(db()).empty());
    // The triggers move the heads again.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 0"));
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
}

// An upgrade is one transaction: stopped at any point of its work (each time it tells its
// progress, during its statements too), the set is wholly as it was; let run, wholly upgraded.
TEST_F(KeptTablesTest, AnUpgradeStoppedAnywhereLeavesTheSetWhollyAsItWas)
{
    for (int i = 0; i < 100; ++i)
        receipt(i / 5 + 1, QStringLiteral("M%1").arg(i % 17), 1 + i % 7, i % 3 == 0);
    LedgerRows(db()).close(QStringLiteral("2026-10-31"));
    ledger::keepCloseSums(db());
    // As a release before the holds left it, its triggers those of other rules.
    const auto makeOld = [&] {
        for (const Row& r : db().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            db().exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(r[0].toString()));
        db().exec(QStringLiteral("DROP TABLE IF EXISTS KEPTHOLD"));
        db().exec(QStringLiteral("DELETE FROM YJPYKH"));
        db().exec(QStringLiteral("UPDATE RKDBT SET N = 7"));
        db().exec(QStringLiteral("PRAGMA user_version = 30"));
    };
    const auto state = [&] {
        QStringList out{db().scalar(QStringLiteral("PRAGMA user_version")).toString(),
                        db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' OR name = 'KEPTHOLD'")).toString()};
        for (const char* kept : {"RKDHM.N", "RKDBT.N", "RKDDJ.N", "YJPYKH.A", "PYKQD.A", "CLSJCLQD.A"}) {
            const QStringList t = QString::fromLatin1(kept).split(u'.');
            out << db().scalar(QStringLiteral("SELECT count(*) || '/' || total(%1) FROM %2").arg(t[1], t[0])).toString();
        }
        return out;
    };
    makeOld();
    const QStringList old = state();
    qint64 calls = 0;
    ledger::upgradeBooks(db(), [&](qint64, qint64) { return ++calls > 0; });
    ASSERT_TRUE(ledger::plannedUpgrade(db()).empty());
    ASSERT_EQ(ledger::staleKeptTables(db()), QStringList());
    const QStringList upgraded = state();
    ASSERT_NE(upgraded, old);
    ASSERT_GT(calls, 5);
    int stoppedWhole = 0;
    for (qint64 stopAt = 1; stopAt <= calls; ++stopAt) {
        makeOld();
        qint64 told = 0;
        try {
            ledger::upgradeBooks(db(), [&](qint64, qint64) { return ++told < stopAt; });
        } catch (const DbError&) {
            EXPECT_EQ(state(), old) << "stopped at " << stopAt;
            EXPECT_EQ(db().transactionDepth(), 0);
            ++stoppedWhole;
            continue;
        }
        EXPECT_EQ(state(), upgraded) << "stopped at " << stopAt;
    }
    EXPECT_GT(stoppedWhole, 0);
}

} // namespace
} // namespace morvane::test
