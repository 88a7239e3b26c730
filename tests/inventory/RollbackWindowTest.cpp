/*
 * Drives the rollback window from the main window, as a user would. It opens FrmQxjz through its
 * menu entry and checks the period grid. It then rolls back, and tries clearing the accounts three
 * times: with a wrong password, cancelled at the prompt, and with the right password. Queued
 * message answers and expected dialog steps stand in for the user, and each click uses them in
 * order. Because of that, an answer or dialog step has to be queued before the click that asks for
 * it.
 */
#include "InventoryFixture.h"
#include "inventory/FrmQxjz.h"
#include "inventory/Register.h"
#include "inventory/RollbackBook.h"
#include "platform/Dialogs.h"
#include "registers/Register.h"
#include "reports/Register.h"
#include "support/MainWindowFixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

// The rollback window opened from the main window over one close with a posting after it.
class RollbackWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    RollbackWindowTest() : InventoryRows({registerRegisters, registerInventory, registerReports}) {}
    void SetUp() override
    {
        InventoryRows::SetUp();
        material(QStringLiteral("A1"));
        rows().close(QStringLiteral("2026-11-30"));
        db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (1, 'A1', 10, 100)"));
        receipt(QStringLiteral("A1"), 2, 20, true, QStringLiteral("2026-12-02"));
        // The close's 10 for 100 plus the later receipt's 2 for 20. A rollback rebuilt from the
        // snapshot must bring KC back to 10 for 100.
        stock(QStringLiteral("A1"), 12, 120);
    }
    // Builds a scripted step for the password prompt: type into Text1, then press Command1_0.
    static ScriptedDialogs::Step typed(const QString& password)
    {
        return [password](QDialog& d) {
            typeInto(d, QStringLiteral("Text1"), password);
            click(d, QStringLiteral("Command1_0"));
        };
    }
};

TEST_F(RollbackWindowTest, RollbackThenClearingRefusedCancelledAndDone)
{
    auto* w = openThrough<FrmQxjz>(QStringLiteral("QXJZ"), QStringLiteral("FrmQxjz"));
    ASSERT_NE(w, nullptr);
    // One closed period plus the open period. The open period's row starts on the close day and
    // has an empty end cell.
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(w->MFG->item(0, 2)->text(), QStringLiteral("2026-11-01"));
    EXPECT_EQ(w->MFG->item(1, 2)->text(), QStringLiteral("2026-11-30"));
    EXPECT_TRUE(w->MFG->item(1, 3)->text().isEmpty());

    // Answers the rollback question, which is the only message this click raises.
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(button(w, "Command1_0"), Qt::LeftButton);
    EXPECT_EQ(messages->texts(), QStringList{RollbackBook::rollbackQuestion()});
    EXPECT_EQ(kc(QStringLiteral("A1")), std::make_pair(10.0, 100.0));
    EXPECT_EQ(db().scalar("SELECT JZBZ FROM RKD").toLongLong(), 0);

    // A wrong password is told and leaves the rollback off until a period is clicked.
    messages->clear();
    // This Yes answers the clearing warning, and the prompt then receives the wrong password.
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), typed(QStringLiteral("wrong")));
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), RollbackBook::wrongPasswordMessage());
    EXPECT_FALSE(w->Command1[0]->isEnabled());
    EXPECT_EQ(count(QStringLiteral("RKD")), 1);

    // Cancelled at the prompt: nothing said, nothing changed.
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), [](QDialog& d) { click(d, QStringLiteral("Command1_1")); });
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton);
    // Cancelling gives no typed text, so only the warning is shown and no password message follows
    // it.
    EXPECT_EQ(messages->texts(), QStringList{RollbackBook::clearingWarning()});
    EXPECT_EQ(count(QStringLiteral("RKD")), 1);
    EXPECT_FALSE(Program::quitting());

    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    dialogs->expect(QStringLiteral("FrmMa"), typed(set.adminPassword));
    QTest::mouseClick(button(w, "Command1_2"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), RollbackBook::clearedMessage());
    EXPECT_EQ(count(QStringLiteral("RKD")), 0);
    EXPECT_EQ(count(QStringLiteral("YJSJB")), 0);
    EXPECT_TRUE(Program::quitting());
    // Every queued dialog step was used, so no prompt went unanswered.
    EXPECT_TRUE(dialogs->done());
}
