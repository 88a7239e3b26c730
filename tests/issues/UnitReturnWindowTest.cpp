#include "issues/UnitReturnLists.h"
#include "issues/UnitReturnRegister.h"
#include "issues/UnitReturnSearch.h"
#include "issues/UnitReturnWindow.h"
#include "platform/CellEditor.h"
#include "platform/WindowRegistry.h"
#include "registers/Register.h"
#include "search/Register.h"
#include "support/MainWindowFixture.h"
#include "UnitReturnFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace morvane;
using namespace morvane::test;
using RG = UnitReturnGrid;

// The return window opened from the main window, with its two lists and their conditions.
class UnitReturnWindowTest : public SignedOnMainWindowTest {
protected:
    UnitReturnWindowTest() : SignedOnMainWindowTest({registerRegisters, registerSearch, registerUnitReturns}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        seedPostedIssues(db());
    }
    Database& db() { return session->DbConnection; }
    template <class W> W* find(const char* name) { return qobject_cast<W*>(main->windows().find(QString::fromLatin1(name))); }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Types into the quantity cell of a row, the cell's old text selected as the editor opens.
    void typeQty(FormLLTHDTX* w, int row, const QString& text)
    {
        // A click on the cell, as the user gives it (also on the cell that is current already).
        w->MFGM->scrollTo(w->MFGM->model()->index(row, RG::Qty));
        const QRect rect = w->MFGM->visualRect(w->MFGM->model()->index(row, RG::Qty));
        QTest::mouseClick(w->MFGM->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(w->Text1->isVisible()) << row;
        w->Text1->selectAll();
        QTest::keyClicks(w->Text1, text);
    }
    QString cell(FormLLTHDTX* w, int row, int column) { return w->MFGM->item(row, column)->text(); }
    double real(const QString& sql) { return db().scalar(sql).toDouble(); }
    // 查询, then the return with the given system number chosen in FrmCktkcx.
    void reopen(FormLLTHDTX* w, qint64 systemNumber)
    {
        click(w->Command3);
        auto* list = find<FrmCktkcx>("FrmCktkcx");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->MFG->selectKey(systemNumber));
        list->choose();
        settle();
        EXPECT_EQ(find<FrmCktkcx>("FrmCktkcx"), nullptr); // the list closes
    }
};

TEST_F(UnitReturnWindowTest, AReturnStartedFromAPostedIssueSavedReopenedChangedAndDeleted)
{
    FormLLTHDTX* w = openThrough<FormLLTHDTX>(QStringLiteral("LLDTH"), QStringLiteral("FormLLTHDTX"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("领料出库退货单填写"));
    EXPECT_EQ(w->Label1[0]->text(), QStringLiteral("材料领料退库凭单填制"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Text3[2]->text(), set.admin);
    for (QPushButton* b : {w->Command1, w->Command6, w->Command7, w->Command2, w->Command9})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString(); // no posting window, no slips yet

    click(w->Command5); // 出库查询
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("2026-12-14 1002"));
    EXPECT_TRUE(w->Command1->isEnabled());
    auto* issues = find<FrmCkdcx>("FrmCkdcx");
    ASSERT_NE(issues, nullptr);
    EXPECT_EQ(issues->windowTitle(), QStringLiteral("领料出库单据"));
    ASSERT_EQ(issues->MFG->rowCount(), 1); // the posted requisition only
    issues->MFG->setCurrentCell(0, 0);
    issues->choose();
    settle();
    EXPECT_EQ(find<FrmCkdcx>("FrmCkdcx"), nullptr);
    EXPECT_EQ(w->Text2[1]->text(), QStringLiteral("7"));
    EXPECT_EQ(w->Text2[2]->text(), QStringLiteral("D01"));
    EXPECT_EQ(w->Text2[3]->text(), QStringLiteral("一工区"));
    EXPECT_EQ(w->DTP2->date(), QDate(2026, 12, 5));
    ASSERT_EQ(w->MFGM->rowCount(), 4);
    EXPECT_EQ(cell(w, 0, RG::ReturnedBefore), QStringLiteral("1.50"));
    EXPECT_EQ(cell(w, 1, RG::IssuedQty), QStringLiteral("0.00")); // reversed

    w->MFGM->setCurrentCell(0, RG::Price);
    EXPECT_FALSE(w->Text1->isVisible());
    const auto shown = messages->shown().size();
    typeQty(w, 0, QStringLiteral("4"));
    ASSERT_EQ(messages->shown().size(), shown + 1);
    EXPECT_EQ(messages->last(), QStringLiteral("已经超过数量，请仔细输入"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("提示窗口"));
    EXPECT_TRUE(w->Text1->text().isEmpty());
    EXPECT_TRUE(cell(w, 0, RG::Qty).isEmpty());
    QTest::keyClicks(w->Text1, QStringLiteral("3-a"));
    EXPECT_EQ(cell(w, 0, RG::Qty), QStringLiteral("3"));
    EXPECT_EQ(cell(w, 0, RG::Amount), QStringLiteral("30.00"));
    typeQty(w, 3, QStringLiteral("1"));
    EXPECT_EQ(messages->shown().size(), shown + 1);

    click(w->Command1); // 保存
    EXPECT_EQ(messages->shown().size(), shown + 1) << messages->last().toStdString(); // no message confirms it
    ASSERT_EQ(real(QStringLiteral("SELECT count(*) FROM TKD WHERE XTBH = 4")), 2);
    EXPECT_EQ(real(QStringLiteral("SELECT sum(THJE) FROM TKD WHERE XTBH = 4")), 330);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("5"));
    EXPECT_EQ(w->MFGM->rowCount(), 0);
    EXPECT_FALSE(w->Command1->isEnabled());

    // A return shown after 出库查询 is never saved again as a new one.
    click(w->Command5);
    click(w->Command3);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    auto* returns = find<FrmCktkcx>("FrmCktkcx");
    ASSERT_NE(returns, nullptr);
    EXPECT_EQ(returns->windowTitle(), QStringLiteral("领料退货单据"));
    EXPECT_EQ(returns->MFG->rowCount(), 2); // the seeded return and this one
    reopen(w, 4);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("2026-12-14 1002"));
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_TRUE(w->Command7->isEnabled());
    ASSERT_EQ(w->MFGM->rowCount(), 2);
    EXPECT_EQ(cell(w, 0, RG::ReturnedBefore), QStringLiteral("4.50")); // this return's own 3 included
    w->MFGM->setCurrentCell(0, RG::Qty);
    EXPECT_FALSE(w->Text1->isVisible()); // browsing

    click(w->Command6); // 修改
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证修改"));
    typeQty(w, 0, QStringLiteral("3.5")); // what is left once this return's own 3 is left out
    EXPECT_EQ(messages->shown().size(), shown + 1);
    EXPECT_EQ(cell(w, 0, RG::Amount), QStringLiteral("35.00"));
    click(w->Command1);
    EXPECT_EQ(messages->shown().size(), shown + 1) << messages->last().toStdString();
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT sum(THSL) FROM TKD WHERE XTBH = 4")), 4.5);

    reopen(w, 4);
    messages->answerNext(MsgAnswer::Yes);
    click(w->Command7); // 删除
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该票据吗？"));
    EXPECT_EQ(real(QStringLiteral("SELECT count(*) FROM TKD WHERE XTBH = 4")), 0);
    EXPECT_EQ(real(QStringLiteral("SELECT THBZ FROM LLD WHERE ID = 14")), 0);
    EXPECT_EQ(real(QStringLiteral("SELECT THBZ FROM LLD WHERE ID = 11")), 1); // the earlier return still answers it
    EXPECT_EQ(w->Label2->text(), QStringLiteral("4"));

    // The transfer window is a window of its own; this one keeps its kind.
    auto* transfer = openThrough<FormLLTHDTX>(QStringLiteral("DBCKDTH"), QStringLiteral("FormDBTHDTX"));
    ASSERT_NE(transfer, nullptr);
    EXPECT_NE(transfer, w);
    EXPECT_EQ(transfer->Label1[0]->text(), QStringLiteral("材料调拨退库凭单填制"));
    click(transfer->Command5);
    issues = find<FrmCkdcx>("FrmCkdcx");
    ASSERT_NE(issues, nullptr);
    ASSERT_EQ(issues->MFG->rowCount(), 1);
    EXPECT_EQ(issues->rowAt(0).systemNumber, 10);
    EXPECT_EQ(w->Label1[0]->text(), QStringLiteral("材料领料退库凭单填制"));
}

TEST_F(UnitReturnWindowTest, TheConditionWindowsSearchForTheKindOfTheirList)
{
    FormLLTHDTX* w = openThrough<FormLLTHDTX>(QStringLiteral("DBCKDTH"), QStringLiteral("FormDBTHDTX"));
    ASSERT_NE(w, nullptr);
    click(w->Command5);
    auto* issues = find<FrmCkdcx>("FrmCkdcx");
    ASSERT_NE(issues, nullptr);
    // The requisition return window opened meanwhile: its kind does not reach this one's lists.
    ASSERT_NE(openThrough<FormLLTHDTX>(QStringLiteral("LLDTH"), QStringLiteral("FormLLTHDTX")), nullptr);
    click(issues->Command2);
    settle();
    auto* conditions = find<UnitReturnSearch>("FLLCKCX");
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->issueKind(), 2);
    EXPECT_EQ(conditions->DTPicker1->date(), QDate(2026, 11, 30)); // from the last close itself
    conditions->ComboBox1[0]->setEditText(QStringLiteral("D02"));
    EXPECT_EQ(conditions->TextBox1->text(), QStringLiteral("二工区"));
    conditions->ComboBox1[0]->setEditText(QStringLiteral("d02")); // typed codes match without regard to case
    conditions->DTPicker2->setDate(QDate(2026, 11, 29));
    click(conditions->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("终止日期不能大于起始日期！"));
    conditions->DTPicker2->setDate(QDate(2026, 12, 14));
    click(conditions->Command1[0]);
    settle();
    EXPECT_EQ(find<UnitReturnSearch>("FLLCKCX"), nullptr);
    issues = find<FrmCkdcx>("FrmCkdcx");
    ASSERT_NE(issues, nullptr);
    ASSERT_EQ(issues->MFG->rowCount(), 1);
    EXPECT_EQ(issues->rowAt(0).unitCode, QStringLiteral("D02"));

    // The returns of requisitions found from the requisition window's list.
    FormLLTHDTX* req = openThrough<FormLLTHDTX>(QStringLiteral("LLDTH"), QStringLiteral("FormLLTHDTX"));
    ASSERT_NE(req, nullptr);
    click(req->Command3);
    auto* returns = find<FrmCktkcx>("FrmCktkcx");
    ASSERT_NE(returns, nullptr);
    click(returns->Command2);
    settle();
    auto* returnConditions = find<UnitReturnSearch>("Fllthcx");
    ASSERT_NE(returnConditions, nullptr);
    EXPECT_FALSE(returnConditions->ComboBox1[1]->isVisible());
    // No building box, so no building caption; the material code keeps its caption.
    EXPECT_FALSE(returnConditions->Label1[5]->isVisible());
    EXPECT_TRUE(returnConditions->Label1[6]->isVisible());
    EXPECT_EQ(returnConditions->Label1[6]->text(), QStringLiteral("材料编号"));
    returnConditions->TextBox2[0]->setText(QStringLiteral("m1"));
    QTest::keyClick(returnConditions->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(returnConditions->TextBox2[1]->text(), QStringLiteral("螺纹钢"));
    click(returnConditions->Command1[0]);
    settle();
    returns = find<FrmCktkcx>("FrmCktkcx");
    ASSERT_NE(returns, nullptr);
    ASSERT_EQ(returns->MFG->rowCount(), 1);
    EXPECT_EQ(returns->rowAt(0).systemNumber, 3);
    EXPECT_EQ(returns->MFG->text(0, 6), QStringLiteral("未记账"));
}

TEST_F(UnitReturnWindowTest, TheQueryResultsShowAReturnAndItsStoredPostedState)
{
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::RequisitionReturn, 3, true));
    auto* w = find<FormLLTHDTX>("FormLLTHDTX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("2026-12-08  1001"));
    EXPECT_EQ(w->DTP1->date(), QDate(2026, 12, 8)); // the return's date
    EXPECT_EQ(w->DTP2->date(), QDate(2026, 12, 5)); // the issue's
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, RG::Qty), QStringLiteral("1.50"));
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());

    // Posted meanwhile: the window goes by what is stored, and the book refuses in any case.
    db().exec(QStringLiteral("UPDATE TKD SET JZBZ = 1 WHERE XTBH = 3"));
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::RequisitionReturn, 3, true));
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command7->isEnabled());
    EXPECT_TRUE(w->CBD->isChecked());
    EXPECT_FALSE(w->CBD->isVisible());
    // The transfer kind drills down into the transfer window.
    EXPECT_TRUE(shell->openVoucherForBrowse(ledger::Kind::TransferIssueReturn, 3, false));
    EXPECT_NE(find<FormLLTHDTX>("FormDBTHDTX"), nullptr);
}
