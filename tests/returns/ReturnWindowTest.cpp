/*
 * Drives the return voucher windows through the signed-on main window against a database seeded in
 * SetUp with one posted purchase receipt. The first test makes a purchase return from a receipt
 * picked in the receipt list, saves it, finds it again through the return list, modifies it and
 * deletes it. The second opens the four return kinds from their entries and shows that a posted
 * return is refused both on delete and on save. The third shows that a receipt list left open
 * hands its receipt to the return window of the receipt's own kind. Helpers open windows by entry,
 * type through the floating cell editor Text2, find list windows by name and count table rows, and
 * each step is checked against both the widgets and the stored THD and RKD rows.
 */
#include "common/Database.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "receipts/Register.h"
#include "registers/Register.h"
#include "returns/Register.h"
#include "returns/ReturnWindow.h"
#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/Register.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace morvane;
using namespace morvane::test;
using G = ReturnGrid;

// The return windows opened from the main window, with the receipt and return lists. A posted
// purchase receipt, system number 5, holds lines 11 (M1, 10 at 3.5), 12 (M2, drawn on by an
// issue) and 13 (M3, 6 at 2); the last close is on 30 November.
class ReturnWindowTest : public SignedOnMainWindowTest {
protected:
    ReturnWindowTest() : SignedOnMainWindowTest({registerRegisters, registerSearch, registerReceipts, registerReturns}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // LedgerRows writes the fixture's ledger rows straight into the session's database.
        LedgerRows rows(db());
        rows.close(QStringLiteral("2026-11-30"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC, CLGG, JZDW, JJFS, JHDJ) VALUES "
                                 "('M1', '螺纹钢', 'Φ12', '吨', 0, 2.5), ('M2', '水泥', 'P42.5', '吨', 1, 280), "
                                 "('M3', '砂', '中砂', '方', 0, 1)"));
        // Three lines of the one posted receipt, system number 5, with amounts 35, 1200 and 12.
        for (const auto& [id, code, qty, amount] : {std::tuple<qint64, const char*, double, double>{11, "M1", 10, 35},
                                                    {12, "M2", 4, 1200}, {13, "M3", 6, 12}})
            rows.receipt({.material = code, .qty = qty, .amount = amount, .date = "2026-12-02", .systemNumber = 5,
                          .supplier = "G01", .voucherNumber = "R-1", .posted = true, .cheque = "ZP-1", .id = id});
        rows.take({.material = "M2", .issueLine = 1, .receiptLine = 12, .qty = 1});
    }
    Database& db() { return session->DbConnection; }
    ReturnVoucherWindow* open(const char* entry, const char* window)
    {
        return openThrough<ReturnVoucherWindow>(QString::fromLatin1(entry), QString::fromLatin1(window));
    }
    void typeCell(ReturnVoucherWindow* w, int row, int column, const QString& text)
    {
        // Making a cell current opens Text2 only on an editable cell; the assertion stops a typing
        // step that would go nowhere.
        w->MFG->setCurrentCell(row, column);
        ASSERT_TRUE(w->Text2->isVisible()) << row << "," << column;
        // Selecting first makes the keys replace what the editor already shows instead of adding
        // to it.
        w->Text2->selectAll();
        QTest::keyClicks(w->Text2, text);
    }
    template <class List> List* list(const char* name)
    {
        // Returns null when no window of that name is open or when it is of another class.
        return qobject_cast<List*>(main->windows().find(QString::fromLatin1(name)));
    }
    // The default condition counts every row of the table.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(table) + where).toLongLong();
    }
};

TEST_F(ReturnWindowTest, APurchaseReturnMadeFromAReceiptListedReopenedModifiedAndDeleted)
{
    ReturnVoucherWindow* w = open("CGTHD", "FrmCgthd");
    ASSERT_NE(w, nullptr);
    // Label3 shows the system number the next return would take: 1 while THD is empty, 2 after the
    // first save.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_EQ(w->Label4[0]->text(), QStringLiteral("主    管："));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("退货业务"));
    // Save stays shut while browsing.
    EXPECT_FALSE(w->Command1[5]->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled()); // no return posting window yet

    // Choosing a receipt puts the window into a new voucher and opens the receipt list for
    // purchase returns.
    QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 入库选择
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    EXPECT_EQ(w->TextBox1[0]->text(), QStringLiteral("2026-12-14 - 1001"));
    auto* receipts = list<FrmDjcxjg>("FrmDjcxjg");
    ASSERT_NE(receipts, nullptr);
    EXPECT_EQ(receipts->voucherKind(), ledger::Kind::PurchaseReturn);
    EXPECT_EQ(receipts->windowTitle(), QStringLiteral("采购入库单据"));
    // One row: the single receipt, system number 5.
    ASSERT_EQ(receipts->MFG->rowCount(), 1);
    receipts->MFG->setCurrentCell(0, 1);
    receipts->choose();
    settle();
    EXPECT_EQ(list<FrmDjcxjg>("FrmDjcxjg"), nullptr);
    EXPECT_EQ(messages->last(), QStringLiteral("M2,材料已做过出库,不能做退货,请先做退库"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("G01"));
    EXPECT_EQ(w->TextBox1[3]->text(), QStringLiteral("东方建材"));
    EXPECT_EQ(w->TextBox1[4]->text(), QStringLiteral("5"));
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(w->MFG->item(0, G::Code)->text(), QStringLiteral("M1"));
    EXPECT_EQ(w->MFG->item(1, G::Code)->text(), QStringLiteral("M3"));
    EXPECT_EQ(w->MFG->item(0, G::Returned)->text(), QStringLiteral("0.00"));

    // More than was received is refused and nothing is written.
    typeCell(w, 0, G::Qty, QStringLiteral("12"));
    // 3.5 × 12 = 42.00, although only 10 were received.
    EXPECT_EQ(w->MFG->item(0, G::Amount)->text(), QStringLiteral("42.00"));
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("退货数量不允许大于入库数量！"));
    EXPECT_EQ(count(QStringLiteral("THD")), 0);
    // The window stays in a new voucher, so the quantity can still be corrected.
    EXPECT_EQ(w->SaveMode(), ReturnVoucherWindow::Mode::New);

    typeCell(w, 0, G::Qty, QStringLiteral("4"));
    // Enter moves to row 1's quantity and leaves row 0's cell, which reformats it to "4.00".
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(w->MFG->currentRow(), 1);
    EXPECT_EQ(w->MFG->currentColumn(), int(G::Qty));
    EXPECT_EQ(w->MFG->item(0, G::Qty)->text(), QStringLiteral("4.00"));
    // The message count is taken so the check after saving can show that no message appeared.
    const auto shown = messages->texts().size();
    QTest::mouseClick(w->Command1[5], Qt::LeftButton); // 保存
    EXPECT_EQ(messages->texts().size(), shown) << messages->last().toStdString();
    ASSERT_EQ(count(QStringLiteral("THD")), 1);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT XTBH, RKID, THSL, THJE, ZL, YSBH FROM THD")).at(0),
              (Row{1, 11, 4.0, 14.0, QStringLiteral("采购退货"), QStringLiteral("5")}));
    // Saving marks the receipt line as returned.
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("THBZ <> 0")), 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增")); // the reset leaves the state text
    EXPECT_EQ(w->SaveMode(), ReturnVoucherWindow::Mode::Browse);
    // After the save the window is back to browsing, with an empty grid and the next number.
    EXPECT_EQ(w->MFG->rowCount(), 0);

    // 查询 lists the month's returns; choosing one shows it.
    QTest::mouseClick(w->Command1[7], Qt::LeftButton);
    auto* returns = list<FrmDjcxth>("FrmDjcxth");
    ASSERT_NE(returns, nullptr);
    EXPECT_EQ(returns->windowTitle(), QStringLiteral("采购退货单据"));
    ASSERT_EQ(returns->MFG->rowCount(), 1);
    // The return list's column 1 is hidden, so column 2 is made current.
    returns->MFG->setCurrentCell(0, 2);
    returns->choose();
    settle();
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->TextBox1[0]->text(), QStringLiteral("2026-12-14 - 1001"));
    ASSERT_EQ(w->MFG->rowCount(), 1);
    // Returned includes this return's own 4.
    EXPECT_EQ(w->MFG->item(0, G::Returned)->text(), QStringLiteral("4.00")); // its own return included
    EXPECT_EQ(w->MFG->item(0, G::Qty)->text(), QStringLiteral("4.00"));
    EXPECT_TRUE(w->CBD->isVisible());
    // CBD shows the posting state of the opened return.
    EXPECT_EQ(w->CBD->text(), QStringLiteral("未记账"));
    EXPECT_TRUE(w->Command1[4]->isEnabled());
    EXPECT_FALSE(w->Command1[5]->isEnabled());
    w->MFG->setCurrentCell(0, G::Amount);
    EXPECT_FALSE(w->Text2->isVisible()); // nothing opens while browsing

    QTest::mouseClick(w->Command1[4], Qt::LeftButton); // 修改
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证修改"));
    w->TextBox1[1]->setText(QStringLiteral("FP-2"));
    typeCell(w, 0, G::Qty, QStringLiteral("3"));
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    // The new quantity 3 gives 3 × 3.5 = 10.5; the invoice number is saved with it.
    EXPECT_EQ(db().rows(QStringLiteral("SELECT THSL, THJE, FPBH FROM THD")).at(0), (Row{3.0, 10.5, QStringLiteral("FP-2")}));

    // Reopened and deleted: the receipt line is no longer marked as returned.
    QTest::mouseClick(w->Command1[7], Qt::LeftButton);
    returns = list<FrmDjcxth>("FrmDjcxth");
    ASSERT_NE(returns, nullptr);
    returns->MFG->setCurrentCell(0, 2);
    returns->choose();
    settle();
    // The delete question answered No leaves the row in place.
    messages->answerNext(MsgAnswer::No);
    QTest::mouseClick(w->Command1[3], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("您确定要删除该票据吗？"));
    EXPECT_EQ(count(QStringLiteral("THD")), 1);
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[3], Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("THD")), 0);
    // Deleting clears the receipt line's return mark.
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("THBZ <> 0")), 0);
    EXPECT_EQ(w->MFG->rowCount(), 0);
    // With THD empty again, the next number goes back to 1.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
}

TEST_F(ReturnWindowTest, TheFourKindsOpenFromTheirEntriesAndAPostedReturnIsRefusedWhenDeletedOrSaved)
{
    struct Case { const char* entry; const char* window; const char* caption; const char* unitCaption; const char* choose; };
    const Case cases[] = {
        {"CGTHD", "FrmCgthd", "材料采购退货凭单填制", "供应商编号：", "入库选择(&C)"},
        {"DBTHD", "FrmDbthd", "调拨退货单凭单填制", "调拨单位编号：", "入库选择(U)"},
        {"ZGTHD", "FrmZgthd", "材料暂估退货凭单填制", "供应商编号：", "入库单选择"},
        {"JGTHD", "FrmJgthd", "甲方供给退货凭单填制", "调拨单位编号：", "入库单选择"},
    };
    // Each kind opens under its own window name with its own caption, unit caption and receipt
    // button text. Its main-window popup entry, named by the entry plus "1", is enabled.
    for (const Case& c : cases) {
        ReturnVoucherWindow* w = open(c.entry, c.window);
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->Label2[4]->text(), QString::fromUtf8(c.unitCaption));
        EXPECT_EQ(w->Command1[6]->text(), QString::fromUtf8(c.choose));
        EXPECT_TRUE(main->popupAction(QString::fromLatin1(c.entry) + QStringLiteral("1"))->isEnabled()) << c.entry;
    }

    // A posted transfer return: its state is kept though not shown. 删除 and 修改 are open; the
    // deletion and the modified save are both answered with the posted refusal, nothing written.
    LedgerRows(db()).supplierReturn({.material = "M1", .qty = 2.5, .amount = 8.75, .date = "2026-12-05", .systemNumber = 9,
                                     .kind = "调拨退货", .supplier = "G01", .voucherNumber = "T-9", .receiptLine = 11,
                                     .receiptNumber = "5", .posted = true});
    // A snapshot of the stored return, compared after every refused action to show nothing was
    // written.
    const auto stored = [&] { return db().rows(QStringLiteral("SELECT XTBH, THDJH, FPBH, THSL, THJE, JZBZ FROM THD")); };
    const auto before = stored();
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::TransferReturn, 9, false));
    auto* transfer = qobject_cast<ReturnVoucherWindow*>(main->windows().find(QStringLiteral("FrmDbthd")));
    ASSERT_NE(transfer, nullptr);
    // An opener that allows no change keeps both shut, posted or not.
    EXPECT_FALSE(transfer->Command1[3]->isEnabled());
    EXPECT_FALSE(transfer->Command1[4]->isEnabled());
    // The same window is loaded again, this time with changes allowed.
    ASSERT_TRUE(shell->openVoucherForBrowse(ledger::Kind::TransferReturn, 9, true));
    EXPECT_FALSE(transfer->CBD->isVisible());
    EXPECT_TRUE(transfer->CBD->isChecked());
    EXPECT_TRUE(transfer->Command1[3]->isEnabled());
    EXPECT_TRUE(transfer->Command1[4]->isEnabled());
    EXPECT_FALSE(transfer->Command1[5]->isEnabled());
    // The Returned column comes from the stored return's 2.5.
    EXPECT_EQ(transfer->MFG->item(0, G::Returned)->text(), QStringLiteral("2.5")); // shown plain in this kind
    EXPECT_EQ(transfer->DTPicker1->date(), QDate(2026, 12, 5));
    // TextBox1[5] shows the receipt's date from SetUp, not the return's own date.
    EXPECT_EQ(transfer->TextBox1[5]->text(), QStringLiteral("2026-12-02"));

    const auto shown = messages->texts().size();
    QTest::mouseClick(transfer->Command1[3], Qt::LeftButton); // 删除: no question, the refusal
    ASSERT_EQ(messages->texts().size(), shown + 1);
    EXPECT_EQ(messages->last(), QStringLiteral("该票据已经记账，请做冲帐处理！"));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(transfer->Label3->text(), QStringLiteral("9"));

    QTest::mouseClick(transfer->Command1[4], Qt::LeftButton); // 修改
    EXPECT_EQ(transfer->Label5->text(), QStringLiteral("凭证修改"));
    EXPECT_EQ(transfer->SaveMode(), ReturnVoucherWindow::Mode::Modify);
    // While modifying, delete and modify are shut and save is open.
    EXPECT_FALSE(transfer->Command1[4]->isEnabled());
    EXPECT_FALSE(transfer->Command1[3]->isEnabled());
    EXPECT_TRUE(transfer->Command1[5]->isEnabled());
    transfer->TextBox1[1]->setText(QStringLiteral("FP-2"));
    typeCell(transfer, 0, G::Qty, QStringLiteral("1"));
    QTest::mouseClick(transfer->Command1[5], Qt::LeftButton); // 保存
    EXPECT_EQ(messages->last(), QStringLiteral("该票据已经记账，请做冲帐处理！"));
    EXPECT_EQ(stored(), before);
    // The refused save leaves the window in modification, the edits on screen.
    EXPECT_EQ(transfer->SaveMode(), ReturnVoucherWindow::Mode::Modify);
    EXPECT_TRUE(transfer->Command1[5]->isEnabled());
    EXPECT_EQ(transfer->TextBox1[1]->text(), QStringLiteral("FP-2"));

    // Restoring in the transfer window keeps its state text.
    QTest::mouseClick(transfer->Command1[2], Qt::LeftButton);
    EXPECT_EQ(transfer->Label5->text(), QStringLiteral("凭证修改"));
    EXPECT_EQ(transfer->SaveMode(), ReturnVoucherWindow::Mode::Browse);
    // After the restore the window browses again and Label3 shows 10, one above the stored
    // return's 9.
    EXPECT_EQ(transfer->Label3->text(), QStringLiteral("10"));
}

TEST_F(ReturnWindowTest, AReceiptListLeftOpenHandsAReceiptToTheReturnWindowOfItsOwnKind)
{
    ReturnVoucherWindow* purchase = open("CGTHD", "FrmCgthd");
    ASSERT_NE(purchase, nullptr);
    // The receipt list is opened for purchase returns and left open.
    QTest::mouseClick(purchase->Command1[6], Qt::LeftButton); // 入库选择: the purchase receipts
    ReturnVoucherWindow* transfer = open("DBTHD", "FrmDbthd");
    ASSERT_NE(transfer, nullptr);
    const QString transferNumber = transfer->Label3->text();
    // The list, left open, is shown again for the transfer returns (as their search shows it)
    // without being filled again.
    FrmDjcxjg* receipts = FrmDjcxjg::showList(*shell, ledger::Kind::TransferReturn);
    ASSERT_NE(receipts, nullptr);
    EXPECT_EQ(receipts->voucherKind(), ledger::Kind::TransferReturn);
    ASSERT_EQ(receipts->MFG->rowCount(), 1);
    // The row is kept so it can be handed to the transfer window directly below.
    const VoucherListRow receipt = receipts->rowAt(0);
    EXPECT_EQ(receipt.kind, QStringLiteral("采购入库"));
    receipts->MFG->setCurrentCell(0, 1);
    // The row's own kind, a purchase receipt, decides the destination, not the transfer kind the
    // list was last shown for.
    receipts->choose();
    settle();

    // The purchase receipt went to the purchase return window; the transfer window is untouched.
    EXPECT_EQ(purchase->TextBox1[4]->text(), QStringLiteral("5"));
    ASSERT_EQ(purchase->MFG->rowCount(), 2);
    EXPECT_EQ(transfer->MFG->rowCount(), 0);
    EXPECT_EQ(transfer->TextBox1[4]->text(), QString());
    EXPECT_EQ(transfer->Label3->text(), transferNumber);
    typeCell(purchase, 0, G::Qty, QStringLiteral("1"));
    QTest::mouseClick(purchase->Command1[5], Qt::LeftButton);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT ZL, RKID, THSL FROM THD")),
              (std::vector<Row>{{QStringLiteral("采购退货"), 11, 1.0}}));

    // Handed to the transfer window all the same, the purchase lines are refused when saved.
    transfer->startFromReceipt(ledger::Kind::TransferReturn, receipt);
    ASSERT_EQ(transfer->MFG->rowCount(), 2);
    typeCell(transfer, 0, G::Qty, QStringLiteral("1"));
    QTest::mouseClick(transfer->Command1[5], Qt::LeftButton);
    // The message must contain the refusal that ReturnBook::otherKindMessage builds for a purchase
    // receipt under a transfer return.
    EXPECT_TRUE(messages->last().contains(
        ReturnBook::otherKindMessage(1, QStringLiteral("采购入库"), QStringLiteral("调拨退货"))))
        << messages->last().toStdString();
    // Only the earlier purchase return is stored; no transfer return was written.
    EXPECT_EQ(count(QStringLiteral("THD")), 1);
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("ZL = '调拨退货'")), 0);
}
