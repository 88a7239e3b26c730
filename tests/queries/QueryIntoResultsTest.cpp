/*
 * Runs the conditional query window twice against a seeded book and checks three things: both runs
 * append to one result window, each block is numbered from 1 and ends in its own totals row, and
 * drilling into a result row opens its receipt voucher for browsing. The registrar list here
 * passes no recorder to registerQueries. SetUp closes the books at the end of November and seeds
 * two December receipts of different kinds, so the purchase filter keeps exactly one line per run.
 */
#include "queries/FormTJCXCT.h"
#include "queries/QueryFixture.h"
#include "queries/Register.h"
#include "receipts/ReceiptWindow.h"
#include "receipts/Register.h"
#include "registers/Register.h"
#include "results/FormPMCXJG.h"
#include "results/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace morvane;
using namespace morvane::test;

namespace {

// The query windows as the program wires them: their rows land in the result window, and a
// double-click there opens the voucher behind the row.
class QueryIntoResultsTest : public QueryRows<SignedOnMainWindowTest> {
protected:
    QueryIntoResultsTest()
        : QueryRows<SignedOnMainWindowTest>(std::vector<Registrar>{
              registerRegisters, [](Shell& s) { registerQueries(s); }, registerResults, registerReceipts})
    {
    }
    void SetUp() override
    {
        QueryRows<SignedOnMainWindowTest>::SetUp();
        seedBook();
        rows().close(QStringLiteral("2026-11-30"));
        receipt({"采购入库", "0101001", "2026-12-05", "RK-001", "G1", 10, 5, 50, 20});
        // A transfer receipt in the same period, which the purchase kind must leave out, so each
        // run gives one line plus totals.
        receipt({"调拨入库", "0101001", "2026-12-06", "DB-001", "G2", 4, 6, 24, 0});
    }
    void runPurchases()
    {
        auto* w = openThrough<FormTJCXCT>(QStringLiteral("TJCX"), QStringLiteral("FormTJCXCT"));
        ASSERT_NE(w, nullptr);
        w->Combo1->setCurrentIndex(1); // "采购入库"
        // QComboBox emits activated only on user interaction, so the test emits it itself to run
        // the window's handling of a chosen kind.
        emit w->Combo1->activated(1);
        w->DTP1->setDate(QDate(2026, 12, 1));
        w->DTP2->setDate(QDate(2026, 12, 31));
        w->Command1->click();
    }
};

TEST_F(QueryIntoResultsTest, RunsPileUpInTheResultWindowAndARowOpensItsReceipt)
{
    runPurchases();
    runPurchases();
    auto* results = qobject_cast<FormPMCXJG*>(main->windows().find(QStringLiteral("FormPMCXJG")));
    ASSERT_NE(results, nullptr);
    ResultModel* rows = results->MFG1->rows();
    // Two blocks, each of one purchase line and its totals row, each numbered from 1.
    ASSERT_EQ(rows->rowCount(), 4);
    EXPECT_EQ(rows->text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(rows->text(0, 5), QStringLiteral("RK-001"));
    EXPECT_EQ(rows->text(1, 2), QStringLiteral("合计："));
    EXPECT_EQ(rows->text(2, 0), QStringLiteral("1"));
    EXPECT_EQ(rows->text(3, 0), QStringLiteral("2"));

    // Row 2 is the first line of the second block, so the receipt behind it is reached through a
    // block that is not the first.
    results->drillDown(2);
    auto* receipt = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmCgrkd")));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(receipt->Label5->text(), QStringLiteral("凭证浏览"));
    // No message box may appear during the runs or the drill-down; the joined texts explain a
    // failure.
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
}

} // namespace
