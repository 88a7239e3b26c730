/*
 * Checks that each book command that writes tests the signed-on operator's right before anything
 * else. Each command runs with empty input or voucher 1 against the fixture's account set. With
 * its right cleared in CZYQX it must return the no-right message and leave the row total of six
 * tables unchanged. With the right granted it must return any other message. Direct posting and
 * saves reached through a reversal pass on either of two rights.
 */
#include "common/Database.h"
#include "common/OperatorRights.h"
#include "common/Passwords.h"
#include "common/Session.h"
#include "directinout/DirectInOutBook.h"
#include "inventory/MonthEndBook.h"
#include "inventory/StockCountBook.h"
#include "issues/IssueBook.h"
#include "issues/UnitReturnBook.h"
#include "payables/SupplierPaymentBook.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"
#include "receipts/ReceiptBook.h"
#include "returns/ReturnBook.h"
#include "support/Fixtures.h"

#include <functional>

namespace morvane::test {
namespace {

// Every command that writes checks the signed-on operator's right itself, before it reads its
// input: so the same empty input is refused for the right alone, and for something else once the
// right is held.
struct WritingCommand {
    const char* name;
    // The right the command checks; setRight clears or grants only this one column before each
    // run.
    Right right;
    // Runs the command on the given session and keeps only its message, so a refusal is compared
    // as text.
    std::function<QString(Session&)> run;
};

// Built afresh on each call. Past the right check, every input here stops the command on something
// other than the no-right message, which is what the held-right half of each test relies on.
std::vector<WritingCommand> writingCommands()
{
    return {
        {"receipt save", Right::RKYW, [](Session& s) { return ReceiptBook(s).saveNew({}).message; }},
        {"receipt delete", Right::RKYW, [](Session& s) { return ReceiptBook(s).remove(1, QStringLiteral("1")).message; }},
        {"supplier return save", Right::RKYW, [](Session& s) { return ReturnBook(s).saveNew({}).message; }},
        {"settlement", Right::RKYW, [](Session& s) { return CorrectionBook(s).settleProvisionalLine(1, {}).message; }},
        {"issue save", Right::CKYW, [](Session& s) { return IssueBook(s).saveNew({}).message; }},
        {"unit return save", Right::CKYW, [](Session& s) { return UnitReturnBook(s).saveNew({}).message; }},
        {"direct in-out save", Right::ZJZC, [](Session& s) { return DirectInOutBook(s).saveNew({}).message; }},
        {"posting receipts", Right::DZCL, [](Session& s) { return PostingBook(s).postReceipts({}).message; }},
        {"posting issues", Right::DZCL, [](Session& s) { return PostingBook(s).postIssues({}).message; }},
        {"receipt reversal", Right::CZCL, [](Session& s) {
             return CorrectionBook(s).reverseReceiptLine(1, kToday, 1).message; }},
        {"supplier payment", Right::GYSHK, [](Session& s) { return SupplierPaymentBook(s).pay({}).message; }},
        {"month-end close", Right::YJCL, [](Session& s) { return MonthEndBook(s).close().message; }},
        {"stock count", Right::QXJZ, [](Session& s) { return StockCountBook(s).book({}).message; }},
    };
}

class BookRightsTest : public AccountSetTest {
protected:
    // Writes 1 or 0 into the right's column, named by rightColumn, of the CZYQX row whose BH is
    // the signed-on operator's id.
    void setRight(Right right, bool held)
    {
        session->DbConnection.exec(QStringLiteral("UPDATE CZYQX SET %1 = ? WHERE BH = ?").arg(QLatin1String(rightColumn(right))),
                                   {held ? 1 : 0, session->signOn.operatorId()});
    }
    // Sums the row counts of six tables, so an unchanged total after a refused run shows the
    // refusal wrote no rows there.
    qint64 writtenRows()
    {
        qint64 n = 0;
        for (const char* t : {"RKD", "THD", "LLD", "TKD", "FQFSAVE", "YJKCB"})
            n += session->DbConnection.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))).toLongLong();
        return n;
    }
};

TEST_F(BookRightsTest, EveryWritingCommandRefusesAnOperatorWithoutItsRight)
{
    for (const WritingCommand& c : writingCommands()) {
        SCOPED_TRACE(c.name);
        setRight(c.right, false);
        const qint64 before = writtenRows();
        EXPECT_EQ(c.run(*session), noRightMessage());
        EXPECT_EQ(writtenRows(), before);
        // The right stays granted after its case, so later cases run with earlier commands' rights
        // still held and each clears only its own.
        setRight(c.right, true);
        EXPECT_NE(c.run(*session), noRightMessage());
    }
}

TEST_F(BookRightsTest, NobodySignedOnWritesNothing)
{
    // With no operator number there is no one to hold a right, so every command must refuse
    // whatever the CZYQX rows hold.
    session->signOn.OperatorNumber.clear();
    for (const WritingCommand& c : writingCommands()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(*session), noRightMessage());
    }
}

TEST_F(BookRightsTest, DirectPostingTakesEitherTheEntryOrThePostingRight)
{
    // Each of ZJZC and DZCL is tried alone with the other cleared; either one must get posting
    // past the check.
    const auto post = [&] { return DirectInOutBook(*session).post(1).message; };
    setRight(Right::ZJZC, false);
    setRight(Right::DZCL, false);
    EXPECT_EQ(post(), noRightMessage());
    setRight(Right::DZCL, true);
    EXPECT_NE(post(), noRightMessage());
    setRight(Right::DZCL, false);
    setRight(Right::ZJZC, true);
    EXPECT_NE(post(), noRightMessage());
}

// An entry window shown for re-entry after a reversal saves under the reversal's right as well.
TEST_F(BookRightsTest, ReentrySavesTakeTheEntryRightOrTheReversalRightItCameThrough)
{
    // Handing this right to a book lets its saves pass on CZCL in place of the entry right.
    const std::optional<Right> reversal = Right::CZCL;
    const WritingCommand saves[] = {
        {"receipt", Right::RKYW, [&](Session& s) { return ReceiptBook(s, reversal).saveNew({}).message; }},
        {"receipt change", Right::RKYW, [&](Session& s) { return ReceiptBook(s, reversal).saveModified(1, {}).message; }},
        {"issue", Right::CKYW, [&](Session& s) { return IssueBook(s, reversal).saveNew({}).message; }},
        {"issue change", Right::CKYW, [&](Session& s) { return IssueBook(s, reversal).saveModified(1, {}).message; }},
        {"direct in-out", Right::ZJZC, [&](Session& s) { return DirectInOutBook(s, reversal).saveNew({}).message; }},
        {"direct in-out change", Right::ZJZC,
         [&](Session& s) { return DirectInOutBook(s, reversal).saveModified(1, {}).message; }},
    };
    for (const WritingCommand& c : saves) {
        SCOPED_TRACE(c.name);
        setRight(c.right, false);
        setRight(Right::CZCL, true);
        // The entry right is cleared here, so only CZCL can let this save past the check.
        EXPECT_NE(c.run(*session), noRightMessage());
        setRight(Right::CZCL, false);
        const qint64 before = writtenRows();
        // With both rights cleared the save must be refused and leave the row total as it was.
        EXPECT_EQ(c.run(*session), noRightMessage());
        EXPECT_EQ(writtenRows(), before);
        // Granted again so that the entry right is held as the next case begins.
        setRight(c.right, true);
    }
    // Opened the ordinary way, the entry right alone counts.
    setRight(Right::RKYW, false);
    setRight(Right::CZCL, true);
    // Built without the reversal right, the book ignores the held CZCL, so the cleared RKYW alone
    // decides.
    EXPECT_EQ(ReceiptBook(*session).saveNew({}).message, noRightMessage());
}

} // namespace
} // namespace morvane::test
