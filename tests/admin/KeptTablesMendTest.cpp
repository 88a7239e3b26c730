/*
 * Tests of how the backup book's full check finds kept tables that have fallen out of step, or
 * that are named in KEPTHOLD, and how it rebuilds them. The fixture seeds two posted receipt lines
 * and can post unposted receipt lines the same way posting does, inside one transaction. The first
 * test calls BackupBook directly, including a rebuild stopped through its progress callback. The
 * second drives the same check through the FXBF window's Command8 button and its answered
 * question. The third restores an edited backup through Command5 and the sign-on dialogs, then
 * checks that the opening cleared the hold.
 */
#include "admin/BackupBook.h"
#include "admin/FXBF.h"
#include "admin/Register.h"
#include "common/Database.h"
#include "ledger/KeptTables.h"
#include "ledger/VoucherTables.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {

class KeptTablesMendTest : public SignedOnMainWindowTest {
protected:
    KeptTablesMendTest() : SignedOnMainWindowTest({registerAdmin}) {}
    Database& db() { return session->DbConnection; }
    // Reads the first value of the query as a qint64, for counts and sums.
    qint64 scalar(const QString& sql) { return db().scalar(sql).toLongLong(); }
    // Two posted receipt lines of two vouchers.
    void twoReceipts()
    {
        // Each line gets its own system number, 1 and 2, so the two lines belong to two vouchers.
        // Both are already posted, which gives the full check a consistent starting point.
        LedgerRows rows(db());
        rows.receipt({.material = "M1", .qty = 1, .amount = 2, .price = 2, .systemNumber = 1, .posted = true, .invoice = "FP-1"});
        rows.receipt({.material = "M2", .qty = 1, .amount = 3, .price = 3, .systemNumber = 2, .posted = true, .invoice = "FP-2"});
    }
    // Posts every unposted receipt line as posting does: the heads and prices moved once.
    void postAll()
    {
        Transaction tx(db());
        const QString where = ledger::unposted(QStringLiteral("RKD"));
        // Built before the posted flag changes, so that it sees the lines as still unposted.
        // movedLines() on the next line names exactly the lines it gathered.
        ledger::KeptMove kept(db(), QStringLiteral("RKD"), {QStringLiteral("JZBZ")}, where);
        // Only the lines the KeptMove gathered are flagged ledger::Yes. Unposted lines it did not
        // take stay unposted.
        db().exec(ledger::setPosted(QStringLiteral("RKD"), QStringLiteral("ID IN (%1)").arg(ledger::KeptMove::movedLines())),
                  {qint64(ledger::Yes)});
        // Called after the flag update and before the commit, so the heads and prices move in the
        // same transaction as the posting.
        kept.finish();
        tx.commit();
    }
};

} // namespace

// The full check names a kept table out of step and one a hold was left on, and offers to mend
// them: the rebuild tells its progress, a stop leaves everything as it was, and once rebuilt the
// check passes.
TEST_F(KeptTablesMendTest, TheFullCheckNamesStaleAndHeldTablesAndTheirRebuildMendsThem)
{
    twoReceipts();
    BackupBook book(*session);
    // A passing baseline shows that the later refusal comes only from the two edits below.
    ASSERT_EQ(book.fullCheck().message, BackupBook::fullCheckPassedMessage());
    // Adds one to N on every RKDBT row, so RKDBT no longer agrees with the receipt lines it is
    // kept from.
    db().exec(QStringLiteral("UPDATE RKDBT SET N = N + 1"));
    // Leaves a hold on RKDDJ even though its rows are still correct.
    db().exec(QStringLiteral("INSERT INTO KEPTHOLD VALUES ('RKDDJ')"));

    const Outcome<QStringList> found = book.fullCheck();
    EXPECT_TRUE(found.wasRefused());
    EXPECT_TRUE(found.message.contains(BackupBook::keptTableStaleMessage(QStringLiteral("RKDBT")))) << found.message.toStdString();
    EXPECT_TRUE(found.message.contains(BackupBook::keptTableHeldMessage(QStringLiteral("RKDDJ")))) << found.message.toStdString();
    // The held table comes before the stale one, and this order is what gets passed to the mend.
    EXPECT_EQ(found.detail, (QStringList{"RKDDJ", "RKDBT"}));

    // The rows are captured as K:N text so that, after a stopped rebuild, they can be compared as
    // they were.
    const QString before = db().scalar(QStringLiteral("SELECT group_concat(K || ':' || N) FROM RKDBT")).toString();
    // A progress callback that returns false stops the rebuild. The checks below show that the
    // RKDBT rows and the hold are both left untouched.
    const Outcome<> stopped = book.mendKeptTables(found.detail, [](qint64, qint64) { return false; });
    EXPECT_EQ(stopped.message, BackupBook::cancelledMessage());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(K || ':' || N) FROM RKDBT")).toString(), before);
    EXPECT_EQ(ledger::heldKeptTables(db()), QStringList{QStringLiteral("RKDDJ")});

    std::vector<std::pair<qint64, qint64>> told;
    const Outcome<> mended = book.mendKeptTables(found.detail, [&](qint64 d, qint64 t) {
        told.emplace_back(d, t);
        return true;
    });
    EXPECT_TRUE(mended.done()) << mended.message.toStdString();
    EXPECT_EQ(mended.message, BackupBook::keptTablesMendedMessage(found.detail));
    ASSERT_FALSE(told.empty());
    // The last report shows the work finished, 2 of 2.
    EXPECT_EQ(told.back(), std::make_pair(qint64(2), qint64(2)));
    EXPECT_EQ(book.fullCheck().message, BackupBook::fullCheckPassedMessage());
}

// From the window: the check's findings end with the question, and 是 rebuilds the tables named.
TEST_F(KeptTablesMendTest, AStaleKeptTableIsMendedFromTheFullChecksWindow)
{
    twoReceipts();
    // Removing M2's row makes RKDDJ stale while KEPTHOLD stays empty, so only the stale message is
    // expected.
    db().exec(QStringLiteral("DELETE FROM RKDDJ WHERE CLBH = 'M2'"));
    auto* w = openThrough<FXBF>(QStringLiteral("SJBF"), QStringLiteral("FXBF"));
    ASSERT_NE(w, nullptr);

    // Asked and declined: nothing changes.
    messages->answerNext(MsgAnswer::No);
    // Command8 runs the full check, and the queued No answers the mend question that ends its
    // message.
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->last().contains(BackupBook::keptTableStaleMessage(QStringLiteral("RKDDJ"))));
    EXPECT_TRUE(messages->last().endsWith(BackupBook::mendQuestion()));
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList{QStringLiteral("RKDDJ")});

    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    EXPECT_EQ(messages->last(), BackupBook::keptTablesMendedMessage({QStringLiteral("RKDDJ")}));
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    messages->clear();
    // After the mend, a third check shows nothing but the passed message.
    QTest::mouseClick(w->Command8, Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{BackupBook::fullCheckPassedMessage()});
}

// A backup holding a hold left outside any write, restored: the opening empties the hold and
// derives the held table anew, says so on the status bar, and posting moves the heads again.
TEST_F(KeptTablesMendTest, AHoldInARestoredFileIsClearedByTheOpening)
{
    twoReceipts();
    // Backs up to the default place; the outcome's detail is the path of the written file.
    const QString backup = BackupBook(*session).backup(QString()).detail;
    ASSERT_FALSE(backup.isEmpty());
    {
        // Edits the backup through a connection of its own, confined to this block, before it is
        // restored.
        Database file(QStringLiteral("backup-edit"));
        ASSERT_TRUE(file.open(backup, Database::OpenMode::MustExist));
        file.exec(QStringLiteral("INSERT INTO KEPTHOLD VALUES ('RKDBT')"));
        // Unposts every receipt line, so the posting below has both lines to move.
        file.exec(QStringLiteral("UPDATE RKD SET JZBZ = 0"));
    }

    auto* w = openThrough<FXBF>(QStringLiteral("SJBF"), QStringLiteral("FXBF"));
    ASSERT_NE(w, nullptr);
    w->Text4->setText(backup);
    // Yes answers the restore's confirmation. The two expected dialogs then take the admin
    // password and the sign-on again.
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), [this](QDialog& d) {
        typeInto(d, QStringLiteral("Text1"), set.adminPassword);
        click(d, QStringLiteral("Command1_0"));
    });
    dialogs->expect(QStringLiteral("FrmXtdl"), [this](QDialog& d) {
        typeInto(d, QStringLiteral("Text1_1"), set.admin);
        typeInto(d, QStringLiteral("Text1_2"), set.adminPassword);
        click(d, QStringLiteral("Command2_0"));
    });
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    settle();
    // Fails if either dialog never opened, and prints the dialogs that did open.
    ASSERT_TRUE(dialogs->done()) << dialogs->opened().join(u',').toStdString();
    ASSERT_TRUE(db().isOpen());

    EXPECT_EQ(ledger::heldKeptTables(db()), QStringList());
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
    // Status-bar panel 5 must name the table whose hold the opening cleared.
    EXPECT_TRUE(main->panelText(5).contains(QStringLiteral("RKDBT"))) << main->panelText(5).toStdString();
    postAll();
    // Both posted lines have a quantity of 1, so the posted rows of RKDBT sum to 1 + 1 = 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(N) FROM RKDBT WHERE JZBZ = 1")), 2);
    EXPECT_EQ(ledger::staleKeptTables(db()), QStringList());
}
