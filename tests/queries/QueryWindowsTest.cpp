/*
 * Tests the conditional and by-material query windows against a book seeded with two purchase
 * receipts and two issues, with each run's result block captured in blocks instead of being shown.
 * The registrar lambda hands registerQueries a recorder. A run either refuses with a message and
 * adds no block, or appends exactly one. The helpers drive the windows as a user would: chooseKind
 * sets the kind combo and emits activated, and pickParty and pickMaterial find a code in the
 * picker a button opened and double-click that row, which fills the caller's name and code boxes.
 * numbers reduces a block to its voucher numbers in row order.
 */
#include "queries/FormPMCXCT.h"
#include "queries/FormTJCXCT.h"
#include "queries/QueryFixture.h"
#include "queries/Register.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace morvane;
using namespace morvane::test;

namespace {

// The two query windows with their rows handed to a recorder in place of the result window.
class QueryWindowsTest : public QueryRows<SignedOnMainWindowTest> {
protected:
    // The recorder captures this and writes to the member blocks, so every block a window hands
    // over lands in the fixture that registered it.
    QueryWindowsTest()
        : QueryRows<SignedOnMainWindowTest>(std::vector<Registrar>{
              registerRegisters,
              [this](Shell& s) { registerQueries(s, [this](const ResultBlock& b) { blocks.push_back(b); }); }})
    {
    }

    void SetUp() override
    {
        QueryRows<SignedOnMainWindowTest>::SetUp();
        seedBook();
        receipt({"采购入库", "0101001", "2026-12-05", "RK-001", "G1", 10, 5, 50, 20});
        receipt({"采购入库", "0101001", "2026-12-06", "RK-002", "G2", 4, 6, 24, 0});
        // The two issues go to different units and use materials under different top categories,
        // so the tree tests below can tell a category's lines apart.
        issue({"1", "0101002", "2026-12-07", "LL-001", "D1", 2, 6, 12}, "一层", "A栋");
        issue({"1", "0201001", "2026-12-07", "LL-002", "D2", 1, 6, 6}, "二层", "B栋");
    }

    FormTJCXCT* conditional() { return openThrough<FormTJCXCT>(QStringLiteral("TJCX"), QStringLiteral("FormTJCXCT")); }
    FormPMCXCT* byMaterial() { return openThrough<FormPMCXCT>(QStringLiteral("PMCX"), QStringLiteral("FormPMCXCT")); }

    // Works by the kind's index in the combo, and takes ledger::Kind values too through their
    // conversion to AccountKind; activated is emitted by hand because setting the index alone does
    // not emit it.
    static void chooseKind(FormTJCXCT* w, AccountKind kind)
    {
        w->Combo1->setCurrentIndex(kind.index());
        emit w->Combo1->activated(kind.index());
    }

    // Double-clicks the row of the open unit or supplier picker that holds the code.
    void pickParty(const QString& code)
    {
        // settle comes first so that a picker opened or closed by the last click is in place
        // before the lookup.
        settle();
        auto* picker = qobject_cast<FormLLDWXZCT*>(main->windows().find(QStringLiteral("FormLLDWXZCT")));
        ASSERT_NE(picker, nullptr);
        // Codes sit in column 0 of this picker but in column 1 of the material picker below.
        for (int r = 0; r < picker->MFG1->rowCount(); ++r)
            if (picker->MFG1->text(r, 0) == code) {
                picker->MFG1->setCurrentCell(r, 0);
                picker->MFG1_DblClick();
                return;
            }
        // FAIL returns from this void helper only, so the calling test goes on and its later
        // expectations show the fallout.
        FAIL() << "no " << code.toStdString() << " in the picker";
    }

    void pickMaterial(const QString& code)
    {
        settle();
        auto* picker = qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")));
        ASSERT_NE(picker, nullptr);
        for (int r = 0; r < picker->MFG->rowCount(); ++r)
            if (picker->MFG->text(r, 1) == code) {
                picker->MFG->setCurrentCell(r, 1);
                picker->MFG_DblClick();
                return;
            }
        FAIL() << "no " << code.toStdString() << " in the picker";
    }

    static QStringList numbers(const ResultBlock& b)
    {
        QStringList out;
        for (const ResultRow& r : b.rows)
            out << r.voucherNumber;
        return out;
    }

    // Every block the recorder received, in run order; tests index it by the number of runs made
    // so far.
    std::vector<ResultBlock> blocks;
};

TEST_F(QueryWindowsTest, TheConditionalWindowOpensWithNoKindAndChecksBeforeItRuns)
{
    FormTJCXCT* w = conditional();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("账务条件查询"));
    EXPECT_EQ(w->Combo1->count(), 17);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    // Frame2 stays disabled while no kind is chosen; choosing one sets which controls it enables.
    EXPECT_FALSE(w->Frame2->isEnabled());
    // The period opens ten days back from kToday and ends on it.
    EXPECT_EQ(w->DTP1->date(), kToday.addDays(-10));
    EXPECT_EQ(w->DTP2->date(), kToday);
    EXPECT_EQ(w->Combo3->count(), 2);
    EXPECT_TRUE(w->Combo3->currentText().isEmpty());

    // Running with no kind chosen is refused with a message and records no block.
    w->Command1->click();
    EXPECT_EQ(messages->texts(), QStringList{"请选择选择帐类"});
    EXPECT_TRUE(blocks.empty());

    // the dates are checked also for a kind whose dates are disabled
    chooseKind(w, AccountKind::Opening);
    EXPECT_FALSE(w->DTP1->isEnabled());
    EXPECT_FALSE(w->Frame2->isEnabled());
    EXPECT_TRUE(w->Command5->isEnabled() && w->Text3->isEnabled());
    w->DTP1->setDate(kToday.addDays(1));
    messages->clear();
    w->Command1->click();
    // Exactly one box is shown; both its text and its title are checked.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text, QStringLiteral("起始日期应小于终止日期"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("提示窗口"));
    EXPECT_TRUE(blocks.empty());

    w->DTP1->setDate(kToday); // equal dates run
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 1u);
    // A run with no matching lines still delivers a block, whose closing row carries the totals
    // caption.
    EXPECT_EQ(blocks[0].closing.materialName, QStringLiteral("合计："));
}

TEST_F(QueryWindowsTest, AKindSetsItsControlsAndDropsTheChosenConditions)
{
    FormTJCXCT* w = conditional();
    ASSERT_NE(w, nullptr);
    chooseKind(w, AccountKind::DirectInOut);
    // The direct in-out kind labels the number box for receipts and enables both party pickers and
    // Combo3.
    EXPECT_EQ(w->Label8->text(), QStringLiteral("入库编号"));
    EXPECT_TRUE(w->Command3->isEnabled() && w->Command4->isEnabled() && w->Combo3->isEnabled());
    w->Text7->setText("RK");
    w->Text1->setText("甲公司");
    w->Text4->setText("G1");
    // Switching kind clears Text7, Text1 and Text4, which were filled under the previous kind.
    chooseKind(w, ledger::Kind::PurchaseReceipt);
    EXPECT_EQ(w->Label8->text(), QStringLiteral("入库编号")) << "the receipt kinds leave the caption";
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_FALSE(w->Combo3->isEnabled());
    for (QLineEdit* box : {w->Text7, w->Text1, w->Text4})
        EXPECT_TRUE(box->text().isEmpty());
    // The issue-return kind relabels the number box and swaps which picker is enabled: Command3
    // off, Command4 on.
    chooseKind(w, ledger::Kind::TransferIssueReturn);
    EXPECT_EQ(w->Label8->text(), QStringLiteral("单据编号"));
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_TRUE(w->Command4->isEnabled());

    // a name and its code stay together: emptying the name drops the code, editing keeps it
    w->Text2->setText("一队");
    w->Text5->setText("D1");
    w->Text2->setText("一队x");
    EXPECT_EQ(w->Text5->text(), "D1");
    w->Text2->clear();
    EXPECT_TRUE(w->Text5->text().isEmpty());

    // any key in the material name box clears the chosen material
    w->Text3->setText("螺纹钢");
    w->Text6->setText("0101001");
    w->Text8->setText("Φ12");
    // A real key event is needed here; the typed letter itself does not stay either, as all three
    // boxes end empty.
    QTest::keyClick(w->Text3, Qt::Key_A);
    EXPECT_TRUE(w->Text3->text().isEmpty());
    EXPECT_TRUE(w->Text6->text().isEmpty());
    EXPECT_TRUE(w->Text8->text().isEmpty());
}

TEST_F(QueryWindowsTest, PickedConditionsNarrowTheRun)
{
    FormTJCXCT* w = conditional();
    ASSERT_NE(w, nullptr);
    chooseKind(w, ledger::Kind::PurchaseReceipt);
    // Command3 opens the supplier list with this window as the caller that takes the pick.
    w->Command3->click();
    auto* partyList = qobject_cast<FormLLDWXZCT*>(main->windows().find(QStringLiteral("FormLLDWXZCT")));
    ASSERT_NE(partyList, nullptr);
    EXPECT_EQ(partyList->caller(), w);
    EXPECT_EQ(partyList->listedTable(), PartyTable::Suppliers);
    // G2 is the supplier of RK-002 only, so the run below must narrow to that voucher.
    pickParty("G2");
    EXPECT_EQ(w->Text1->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("G2"));
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(numbers(blocks[0]), QStringList{"RK-002"});

    // As shown above, a change of kind clears the supplier chosen for the purchases, so only the
    // unit and material conditions apply to the requisition run.
    chooseKind(w, ledger::Kind::Requisition);
    settle(); // the supplier list has closed itself
    w->Command4->click();
    pickParty("D1");
    EXPECT_EQ(w->Text5->text(), QStringLiteral("D1"));
    // Command5 opens the material picker, which fills the name and code boxes of this window.
    w->Command5->click();
    pickMaterial("0101002");
    EXPECT_EQ(w->Text3->text(), QStringLiteral("水泥"));
    EXPECT_EQ(w->Text6->text(), QStringLiteral("0101002"));
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(numbers(blocks[1]), QStringList{"LL-001"});
    // The planned amount is 14.0 while the line itself is 2 at 6, or 12, so the block does not
    // take it from the line's own figures.
    EXPECT_EQ(blocks[1].rows[0].plannedAmount, 14.0);

    // a typed voucher number with a quote finds nothing and is told nothing
    w->Text7->setText("LL'001");
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 3u);
    // The quote causes no error box: the run still appends a block, just an empty one.
    EXPECT_TRUE(blocks[2].rows.empty());
    EXPECT_TRUE(messages->texts().isEmpty());
}

// The material list opens as wide as its longest row: three pipes of one name differ only in
// their specifications, and every name, specification and code shows whole. A list of shorter
// rows opens narrower again.
TEST_F(QueryWindowsTest, TheMaterialListOpensWideEnoughForItsLongestRow)
{
    category("03", "0", "管材");
    category("0301", "03", "给水管");
    // The three names are equal; only the specifications differ, and they are the longest texts in
    // the list.
    const char* specs[] = {"dn20×2.3 S5 冷水 1.25MPa", "dn25×2.8 S5 冷水 1.25MPa", "dn32×4.4 S3.2 热水 2.0MPa"};
    for (int i = 0; i < 3; ++i)
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES (?, '0301', ?, ?, '米', 1)"),
                  {QStringLiteral("030100%1").arg(i + 1), QStringLiteral("PP-R给水管"), QString::fromUtf8(specs[i])});
    FormPMCXCT* w = byMaterial();
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem* root = w->TVLB->topLevelItem(0);
    // The new top category 03 joins the two from seedBook, giving the root three children.
    ASSERT_EQ(root->childCount(), 3);

    auto* list = qobject_cast<QTableView*>(w->Combo1->view());
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* rows = w->Combo1->model();
    // Each cell's text within its column, every column within the open list.
    const auto shownWhole = [&] {
        // Column widths are read while the list is open, after showPopup has laid it out.
        w->Combo1->showPopup();
        int width = 0;
        for (int c = 0; c < rows->columnCount(); ++c) {
            for (int r = 0; r < rows->rowCount(); ++r) {
                const QString text = rows->index(r, c).data().toString();
                // Strictly less: a text exactly as wide as its column fails too.
                EXPECT_LT(list->fontMetrics().horizontalAdvance(text), list->columnWidth(c)) << text.toStdString();
            }
            width += list->columnWidth(c);
        }
        // All columns together must fit in the open list's viewport.
        EXPECT_LE(width, list->viewport()->width());
        w->Combo1->hidePopup();
    };

    w->TVLB->setCurrentItem(root->child(2)); // the pipes
    // A click on the tree is simulated by setting the current item and calling the handler
    // directly.
    w->TVLB_Click();
    ASSERT_EQ(w->Combo1->count(), 3);
    shownWhole();
    const int pipesWide = list->columnWidth(1);

    w->TVLB->setCurrentItem(root->child(1)->child(0)); // sand: "Φ12"
    w->TVLB_Click();
    ASSERT_EQ(w->Combo1->count(), 1);
    shownWhole();
    // Widths follow the rows listed now, not the widest rows shown before: the single short row
    // leaves column 1 narrower than for the pipes.
    EXPECT_LT(list->columnWidth(1), pipesWide);
}

TEST_F(QueryWindowsTest, TheMaterialWindowRunsTheScopeOfItsTreeAndList)
{
    FormPMCXCT* w = byMaterial();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("品名查询"));
    ASSERT_EQ(w->TVLB->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w->TVLB->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("全部材料"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->childCount(), 2);
    // The material list stays empty until a tree node is clicked.
    EXPECT_EQ(w->Combo1->count(), 0);

    // no node and no material: all materials, whatever the dates
    w->DTP1->setDate(QDate(2020, 1, 1));
    w->DTP2->setDate(QDate(2020, 1, 2));
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 1u);
    // Receipts come before issues in the block, and these dates lie outside every line's date.
    EXPECT_EQ(numbers(blocks[0]), (QStringList{"RK-001", "RK-002", "LL-001", "LL-002"}));

    w->DTP1->setDate(QDate(2026, 12, 1));
    w->DTP2->setDate(QDate(2026, 12, 31));
    w->TVLB->setCurrentItem(root->child(0)); // a top category: the materials two levels down
    w->TVLB_Click();
    EXPECT_EQ(w->Combo1->count(), 2);
    // A top category gives the Level1 scope, which reaches the materials two levels down.
    EXPECT_EQ(w->scope().kind, MaterialScope::Kind::Level1);
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(numbers(blocks[1]), (QStringList{"RK-001", "RK-002", "LL-001"}));

    w->Combo1->setCurrentIndex(1); // a material chosen overrides the tree
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("水泥"));
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(numbers(blocks[2]), QStringList{"LL-001"});
    // The single issue of 2 closes as -2.00 in quantity and -14.00 in amount.
    EXPECT_EQ(closingSummary(blocks[2].closing), "合计：|-2.00|-14.00|0.00");

    w->TVLB->setCurrentItem(root->child(1)->child(0)); // a category: its own materials
    w->TVLB_Click();
    // Clicking a node drops the chosen material, so the tree's scope applies again.
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    w->Command1->click();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(numbers(blocks[3]), QStringList{"LL-002"});
}

} // namespace
