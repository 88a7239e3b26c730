#include "queries/FormPMCXCT.h"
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
        receipt({"调拨入库", "0101001", "2026-12-06", "DB-001", "G2", 4, 6, 24, 0});
    }
    void runPurchases()
    {
        auto* w = openThrough<FormTJCXCT>(QStringLiteral("TJCX"), QStringLiteral("FormTJCXCT"));
        ASSERT_NE(w, nullptr);
        w->Combo1->setCurrentIndex(1); // "采购入库"
        emit w->Combo1->activated(1);
        w->DTP1->setDate(QDate(2026, 12, 1));
        w->DTP2->setDate(QDate(2026, 12, 31));
        w->Command1->click();
    }
};

TEST_F(QueryIntoResultsTest, EachRunFillsTheResultWindowFromEmptyAndARowOpensItsReceipt)
{
    runPurchases();
    runPurchases();
    auto* results = qobject_cast<FormPMCXJG*>(main->windows().find(QStringLiteral("FormPMCXJG")));
    ASSERT_NE(results, nullptr);
    ResultModel* rows = results->MFG1->rows();
    // The second run shows its one purchase line and its totals row, not the first run's as well.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(rows->text(0, 5), QStringLiteral("RK-001"));
    EXPECT_EQ(rows->text(1, 2), QStringLiteral("合计："));

    results->drillDown(0);
    auto* receipt = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmCgrkd")));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(receipt->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(u'|').toStdString();
}

TEST_F(QueryIntoResultsTest, TheQueryByMaterialRunTwiceListsEachRowOnce)
{
    auto* w = openThrough<FormPMCXCT>(QStringLiteral("PMCX"), QStringLiteral("FormPMCXCT"));
    ASSERT_NE(w, nullptr);
    w->Command1->click(); // all materials
    auto* results = qobject_cast<FormPMCXJG*>(main->windows().find(QStringLiteral("FormPMCXJG")));
    ASSERT_NE(results, nullptr);
    const ResultModel* rows = results->MFG1->rows();
    QStringList first;
    for (int r = 0; r < rows->rowCount(); ++r)
        first << rows->text(r, 0) + u'|' + rows->text(r, 2) + u'|' + rows->text(r, 5);
    ASSERT_GE(first.size(), 3); // the two receipts and the balance
    EXPECT_EQ(first.count(QStringLiteral("3|合计：|")), 1) << first.join(u' ').toStdString();

    w->Command1->click();
    QStringList second;
    for (int r = 0; r < rows->rowCount(); ++r)
        second << rows->text(r, 0) + u'|' + rows->text(r, 2) + u'|' + rows->text(r, 5);
    EXPECT_EQ(second, first);
}

} // namespace
