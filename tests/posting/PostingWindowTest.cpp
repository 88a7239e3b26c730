/*
 * Drives the receipt, supplier-return, issue and unit-return posting windows through the signed-on
 * main window, and checks their grids, buttons, shown messages, stock and stored flags. Each test
 * writes unposted lines into the test database with the helpers below, opens a window with
 * openThrough, and picks a kind by setting Combo1 and emitting its activated signal. It then
 * clicks rows with real mouse events and presses buttons. Any press that asks a question needs its
 * answer queued on messages first, and shownLast is read only after that press.
 */
#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "platform/Help.h"
#include "platform/VoucherEntry.h"
#include "posting/IssuePostingWindow.h"
#include "posting/PostingBook.h"
#include "posting/PostingWindow.h"
#include "posting/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {
// Confirmation text shown with Yes/No buttons before a single posting goes ahead; the receipt and
// unit-return tests compare against it.
const QString kPostQuestion = QStringLiteral("一旦记帐，将不可修改数据只可查看，您确定要记帐吗？");
} // namespace

// The four posting windows opened from the main window's entries over rows the test writes.
class PostingWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // Passes registerPosting as the one setup function, so the posting windows are registered with
    // the shell these tests open.
    PostingWindowTest() : InventoryRows({registerPosting}) {}

    // The base SetUp runs first because the rows below go into its database. kP carries the extra
    // arguments true and 11.5, the planned price behind the expected 115 for 10 units (10 × 11.5).
    void SetUp() override
    {
        InventoryRows::SetUp();
        material(kA, QStringLiteral("螺纹钢"));
        material(kP, QStringLiteral("水泥"), true, 11.5);
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U01', '一工区')"));
    }
    // Every line gets the same date, supplier G01 and invoice, and a voucher number "R-" plus the
    // system number, so lines sharing xtbh form one voucher. Returns the new row's ID, which
    // returnLine and the ID queries use.
    qint64 receiptLine(qint64 xtbh, const QString& code, double qty, double amount, const QString& kind = "采购入库")
    {
        return LedgerRows(db()).receipt({.material = code, .qty = qty, .amount = amount, .date = "2026-12-05",
                                         .systemNumber = xtbh, .kind = kind, .supplier = "G01",
                                         .voucherNumber = QStringLiteral("R-%1").arg(xtbh), .invoice = "F9"});
    }
    // Always for kA; receipt is the ID of the receipt line being returned against, and the voucher
    // number is "T-" plus the system number.
    qint64 returnLine(qint64 xtbh, qint64 receipt, double qty, double amount, const QString& kind = "采购退货")
    {
        return LedgerRows(db()).supplierReturn({.material = kA, .qty = qty, .amount = amount, .date = "2026-12-06",
                                                .systemNumber = xtbh, .kind = kind, .supplier = "G01",
                                                .voucherNumber = QStringLiteral("T-%1").arg(xtbh), .receiptLine = receipt});
    }
    // Kind "1" is the default, and only that kind appears in the requisition window; kind "2"
    // lines appear in the transfer window.
    qint64 issue(qint64 xtbh, double qty, double amount, const QString& kind = "1")
    {
        return LedgerRows(db()).issue({.material = kA, .qty = qty, .amount = amount, .date = "2026-12-07",
                                       .systemNumber = xtbh, .kind = kind, .unit = "U01",
                                       .voucherNumber = QStringLiteral("L-%1").arg(xtbh)});
    }
    // The issue number is always "1" and no voucher number is set, so the window lists these by
    // system number.
    qint64 unitReturn(qint64 xtbh, double qty, double amount, const QString& kind)
    {
        return LedgerRows(db()).unitReturn({.material = kA, .qty = qty, .amount = amount, .date = "2026-12-08",
                                            .systemNumber = xtbh, .kind = kind, .unit = "U01", .issueNumber = "1"});
    }
    // Table and condition are spliced into the SQL text as given, so callers pass literal
    // conditions such as "XTBH = 2".
    qint64 rows(const QString& table, const QString& where)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)).toLongLong();
    }
    // A click on a cell, as the user makes it.
    static void click(FlexGrid* grid, int row, int column)
    {
        // Guards item() against a row past the end before the cell's rectangle is read.
        ASSERT_LT(row, grid->rowCount());
        // Clicks the centre of the item's visual rectangle, so the grid's own mouse handling
        // selects the cell, as a user click would.
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Reads the newest recorded message, so call it only after a press that showed something.
    const ShownMessage& shownLast() { return messages->shown().back(); }
};

TEST_F(PostingWindowTest, AReceiptPostedAndItsLinesDeletedFromTheReceiptPostingWindow)
{
    // Voucher 1 gets three lines: two for kA and one for kP.
    receiptLine(1, kA, 10, 25);
    receiptLine(1, kA, 5, 12.5); // one stock row for both lines
    receiptLine(1, kP, 10, 120); // at the planned price: 115
    receiptLine(2, kA, 2, 5);
    receiptLine(2, kA, 3, 7.5);
    receiptLine(3, kA, 1, 2.5, QStringLiteral("调拨入库"));

    // The first argument is the main window entry and the second the window class registered for
    // it.
    auto* w = openThrough<FrmRkdz>(QStringLiteral("RKDZ"), QStringLiteral("FrmRkdz"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("入库登账"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("入库登帐"));
    // No kind is chosen at opening, so the voucher list is empty and single posting is off.
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_FALSE(w->Command1[3]->isEnabled());

    // Setting the index alone does not emit activated, which Qt sends only on user interaction, so
    // the test emits it to load the list.
    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    // Kind 0 lists vouchers 1 and 2; voucher 3 has another kind.
    ASSERT_EQ(w->MFGT->rowCount(), 2);
    EXPECT_EQ(w->MFGT->text(0, 4), QStringLiteral("东方建材"));
    // Clicking a voucher row loads its lines into MFGM and enables single posting.
    click(w->MFGT, 0, 2);
    ASSERT_EQ(w->MFGM->rowCount(), 3);
    // Column 10 holds the 120 entered for kP, and column 11 holds 115, the planned price 11.5 ×
    // 10.
    EXPECT_EQ(w->MFGM->text(2, 10), QStringLiteral("120.00"));
    EXPECT_EQ(w->MFGM->text(2, 11), QStringLiteral("115.00"));
    ASSERT_TRUE(w->Command1[3]->isEnabled());

    // The answer is queued before the press because the question is asked while the click is
    // handled.
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[3]); // 单笔登账
    EXPECT_EQ(shownLast().text, kPostQuestion);
    EXPECT_EQ(shownLast().buttons, MsgButtons::YesNo);
    // Voucher 1's kA lines add up to 10 + 5 = 15 and 25 + 12.5 = 37.5; kP is expected at 115, not
    // the 120 entered.
    EXPECT_EQ(kc(kA), std::make_pair(15.0, 37.5));
    EXPECT_EQ(kc(kP), std::make_pair(10.0, 115.0));
    // The posted voucher leaves the list, its lines are cleared, and posting is off again until
    // another voucher is clicked.
    ASSERT_EQ(w->MFGT->rowCount(), 1);
    EXPECT_EQ(w->MFGT->rowKey(0).toLongLong(), 2);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
    EXPECT_FALSE(w->Command1[3]->isEnabled());

    // One line of two goes, then the last, and the list with it.
    click(w->MFGT, 0, 2);
    // Row 1 is the second line of voucher 2; the message numbers it as the user sees it, 2.
    click(w->MFGM, 1, 3);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[1]);
    EXPECT_EQ(shownLast().text, QStringLiteral("您确定要删除2记录吗？"));
    // Only the clicked line went; the other line of voucher 2 stays.
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("XTBH = 2")), 1);
    EXPECT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(w->MFGT->rowCount(), 1);
    // Deleting turns the button off again until another line is clicked.
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    click(w->MFGM, 0, 3);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[1]);
    // Deleting the last line also removes voucher 2 from the list.
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("XTBH = 2")), 0);
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
    // Deleting unposted lines leaves the kA stock as posting voucher 1 made it.
    EXPECT_EQ(kc(kA), std::make_pair(15.0, 37.5));

    // A receipt window's post button selects its entry: the same window lists the transfers.
    auto* list = dynamic_cast<KindListWindow*>(shell->openWindow(QStringLiteral("FrmRkdz")));
    ASSERT_EQ(dynamic_cast<FrmRkdz*>(list), w);
    // Selecting the second kind entry switches the combo and reloads the list, which then holds
    // only voucher 3.
    list->selectKindEntry(1);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("调拨入库"));
    ASSERT_EQ(w->MFGT->rowCount(), 1);
    EXPECT_EQ(w->MFGT->rowKey(0).toLongLong(), 3);
}

// After a rollback a reversal's counter line waits, listed before a receipt saved since: posted
// alone it is refused with the voucher, the material, the stock and what it takes; posted with all
// of the kind it goes through, the new receipt covering it.
TEST_F(PostingWindowTest, PostingAllPostsACounterLineThatAReceiptListedAfterItCovers)
{
    // kA starts with nothing in stock, so the counter line's -2 cannot be posted on its own.
    stock(kA, 0, 0);
    LedgerRows lines(db());
    // Original line, already posted and reversed.
    lines.receipt({.material = kA, .qty = 2, .amount = 47.98, .price = 23.99, .date = "2026-12-05", .systemNumber = 2,
                   .kind = "甲方供给", .supplier = "G01", .voucherNumber = "R-2", .posted = true, .reversed = true});
    // Its unposted counter line has quantity -2 and the voucher number "2冲帐".
    lines.receipt({.material = kA, .qty = -2, .amount = -47.98, .price = 23.99, .date = "2026-12-12", .systemNumber = 3,
                   .kind = "甲方供给", .supplier = "G01", .voucherNumber = "2冲帐", .reversed = true});
    // A receipt of 2 for the same kind, saved after the rollback.
    receiptLine(4, kA, 2, 40, QStringLiteral("甲方供给"));

    auto* w = openThrough<FrmRkdz>(QStringLiteral("RKDZ"), QStringLiteral("FrmRkdz"));
    ASSERT_NE(w, nullptr);
    // Index 3 selects the kind the three lines share; the counter voucher 3 is listed before
    // voucher 4.
    w->Combo1->setCurrentIndex(3);
    emit w->Combo1->activated(3);
    ASSERT_EQ(w->MFGT->rowCount(), 2);
    ASSERT_EQ(w->MFGT->rowKey(0).toLongLong(), 3);
    click(w->MFGT, 0, 2);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[3]); // 单笔登账
    // The refusal names the voucher, the material, the 2.00 it takes and the 0.00 in stock.
    EXPECT_EQ(shownLast().text, QStringLiteral("单据“2冲帐”要冲减材料“A1 螺纹钢”2.00，库存只有0.00，不能登账！"));
    EXPECT_EQ(w->MFGT->rowCount(), 2);
    // After the refusal both vouchers are still listed and the stock is untouched.
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));

    messages->answerNext(MsgAnswer::Yes);
    // Posting all takes the counter line's -2 and the new receipt's 2 together, so the quantity
    // stays at zero.
    press(w->Command1[0]); // 全部登账
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    // No RKD line is left with JZBZ = 0, so both vouchers were posted.
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("JZBZ = 0")), 0);
}

TEST_F(PostingWindowTest, AReturnThatWouldTakeStockBelowZeroLeavesTheGridsAsTheyWere)
{
    // 10 on hand before the returns.
    stock(kA, 10, 25);
    const qint64 receipt = receiptLine(1, kA, 20, 50);
    // Voucher 7 has two lines of 6, 12 in all, more than the 10 on hand.
    returnLine(7, receipt, 6, 15);
    returnLine(7, receipt, 6, 15); // 10 - 12 < 0
    returnLine(8, receipt, 4, 10, QStringLiteral("调拨退货")); // not listed, yet counted by 全部登账

    auto* w = openThrough<FrmThdz>(QStringLiteral("THDQBDZ"), QStringLiteral("FrmThdz"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("退货单登账"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("退货登帐"));
    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    // Only voucher 7 is listed for kind 0; voucher 8 has the transfer kind.
    ASSERT_EQ(w->MFGT->rowCount(), 1);
    click(w->MFGT, 0, 2);
    ASSERT_EQ(w->MFGM->rowCount(), 2);
    // Every return of the receipt line, in the quantity pattern as its neighbours.
    EXPECT_EQ(w->MFGM->text(0, 8), QStringLiteral("20.00"));
    // Column 10 is 16, every return of the receipt line added up: 6 + 6 + 4, the transfer return
    // included.
    EXPECT_EQ(w->MFGM->text(0, 10), QStringLiteral("16.00"));
    // Column 11 is this line's own 6.
    EXPECT_EQ(w->MFGM->text(0, 11), QStringLiteral("6.00"));

    messages->answerNext(MsgAnswer::Yes);
    // Single posting of voucher 7 would leave 10 - 12 = -2, so it is refused.
    press(w->Command1[3]);
    EXPECT_EQ(shownLast().text, PostingBook::negativeStockMessage());
    EXPECT_EQ(shownLast().icon, MsgIcon::Exclamation);
    EXPECT_EQ(w->MFGT->rowCount(), 1);
    EXPECT_EQ(w->MFGM->rowCount(), 2);
    // The refusal leaves the stock and both grids as they were, and no THD line is posted.
    EXPECT_EQ(kc(kA), std::make_pair(10.0, 25.0));
    EXPECT_EQ(rows(QStringLiteral("THD"), QStringLiteral("JZBZ <> 0")), 0);

    stock(kA, 15, 37.5); // enough for the listed voucher, not with the transfer return as well
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[0]);
    // With 15 on hand, voucher 7 alone would leave 3, but the 4 of the transfer return brings it
    // to 15 - 16 = -1.
    EXPECT_EQ(shownLast().text, PostingBook::negativeStockMessage());
    EXPECT_EQ(w->MFGT->rowCount(), 1);
    EXPECT_EQ(kc(kA), std::make_pair(15.0, 37.5));

    // With 16 on hand the total of 16 fits, so the listed voucher goes through.
    stock(kA, 16, 40);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[0]);
    // 16 - 12 = 4 and 40 - 30 = 10.
    EXPECT_EQ(kc(kA), std::make_pair(4.0, 10.0)); // only the listed voucher is posted
    // Both lines of voucher 7 are now posted; the transfer return is not.
    EXPECT_EQ(rows(QStringLiteral("THD"), QStringLiteral("JZBZ <> 0")), 2);
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
}

TEST_F(PostingWindowTest, IssuesPostedAllAtOnceRefuseTheVoucherShortOfStock)
{
    // 10 on hand.
    stock(kA, 10, 25);
    // Voucher 1 takes 8, leaving 2.
    issue(1, 8, 20);
    issue(2, 5, 12.5); // only 2 are left once the first is posted
    // A kind "2" issue, which this window does not list.
    issue(3, 1, 2.5, QStringLiteral("2"));

    auto* w = openThrough<FormLLDDZ>(QStringLiteral("LLDDZ"), QStringLiteral("FormLLDDZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("领料出库单记帐"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("入库登帐"));
    ASSERT_EQ(w->MFGT->rowCount(), 2); // requisitions only
    // The price column is shown here; under first-in-first-out it is hidden until posting.
    EXPECT_FALSE(w->MFGM->isColumnHidden(4));
    click(w->MFGT, 1, 0);
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    // Column 6 shows the 12.50 of voucher 2's line.
    EXPECT_EQ(w->MFGM->text(0, 6), QStringLiteral("12.50"));

    // Clearing first means the size checked below counts only this press: the question and the
    // refusal.
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command4); // 全部
    ASSERT_EQ(messages->shown().size(), 2u) << messages->texts().join('|').toStdString();
    EXPECT_EQ(shownLast().text, PostingBook::issueStockMessage());
    EXPECT_EQ(shownLast().title, QStringLiteral("提示窗口"));
    EXPECT_EQ(shownLast().icon, MsgIcon::None);
    EXPECT_EQ(shownLast().buttons, MsgButtons::Ok);
    // Voucher 1 was posted: 10 - 8 = 2 and 25 - 20 = 5.
    EXPECT_EQ(kc(kA), std::make_pair(2.0, 5.0));
    ASSERT_EQ(w->MFGT->rowCount(), 1); // the refused voucher stays, still unposted
    EXPECT_EQ(w->MFGT->rowKey(0).toLongLong(), 2);
    EXPECT_EQ(w->MFGM->rowCount(), 1); // its lines are still shown

    // Deletion stays off until a line is clicked.
    EXPECT_FALSE(w->Command2->isEnabled());
    click(w->MFGM, 0, 1);
    ASSERT_TRUE(w->Command2->isEnabled());
    // Answering No keeps the line, as the count right after shows.
    messages->answerNext(MsgAnswer::No);
    press(w->Command2);
    EXPECT_EQ(rows(QStringLiteral("LLD"), QStringLiteral("XTBH = 2")), 1);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command2);
    // The question numbers the clicked row 0 as 1.
    EXPECT_EQ(shownLast().text, QStringLiteral("警告！你确实要删除1记录吗？"));
    EXPECT_EQ(shownLast().title, QStringLiteral("删除窗口"));
    EXPECT_EQ(shownLast().icon, MsgIcon::None);
    EXPECT_EQ(rows(QStringLiteral("LLD"), QStringLiteral("XTBH = 2")), 0);
    // Deleting the voucher's only line removes it from the list as well.
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
}

TEST_F(PostingWindowTest, TransferKindsUnderFirstInFirstOut)
{
    // The material and unit are written again after the switch, so they exist in the set now in
    // use.
    useSet(CostingFifo);
    rebuildShell();
    material(kA, QStringLiteral("螺纹钢"));
    db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U01', '一工区')"));
    stock(kA, 10, 25);
    // One transfer issue of kind "2".
    issue(1, 1, 2.5, QStringLiteral("2"));
    // Unit returns of kind "2" and kind "1"; only the first belongs in the transfer return window.
    unitReturn(4, 2, 5, QStringLiteral("2"));
    unitReturn(5, 1, 2.5, QStringLiteral("1"));

    // The DBDDZ entry opens a FormLLDDZ registered under its own name, FormDBDDZ.
    auto* issues = openThrough<FormLLDDZ>(QStringLiteral("DBDDZ"), QStringLiteral("FormDBDDZ"));
    ASSERT_NE(issues, nullptr);
    EXPECT_EQ(issues->windowTitle(), QStringLiteral("调拨出库单记帐"));
    // Only the kind "2" issue is listed.
    EXPECT_EQ(issues->MFGT->rowCount(), 1);
    EXPECT_TRUE(issues->MFGM->isColumnHidden(4)); // no price before the layers are drawn
    EXPECT_TRUE(issues->MFGM->isColumnHidden(6));

    // Requisitions post in a window of their own; the transfer window keeps its kind and list.
    auto* requisitions = openThrough<FormLLDDZ>(QStringLiteral("LLDDZ"), QStringLiteral("FormLLDDZ"));
    ASSERT_NE(requisitions, nullptr);
    EXPECT_NE(requisitions, issues);
    EXPECT_EQ(requisitions->windowTitle(), QStringLiteral("领料出库单记帐"));
    EXPECT_EQ(requisitions->MFGT->rowCount(), 0);
    // Opening the requisition window leaves the transfer window on kind "2".
    EXPECT_EQ(issues->issueKind(), QStringLiteral("2"));

    auto* w = openThrough<FormLLTHDDZ>(QStringLiteral("DBTHDDZ"), QStringLiteral("FormDBTHDDZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("调拨出库退货单记帐"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("出库退货"));
    ASSERT_EQ(w->MFGT->rowCount(), 1);
    // Column 3 shows system number 4; the kind "1" return with number 5 is not listed.
    EXPECT_EQ(w->MFGT->text(0, 3), QStringLiteral("4"));
    click(w->MFGT, 0, 1);
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    // 2.50 is the amount 5 over the quantity 2.
    EXPECT_EQ(w->MFGM->text(0, 5), QStringLiteral("2.50"));
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command3);
    EXPECT_EQ(shownLast().text, kPostQuestion);
    // 10 + 2 = 12 and 25 + 5 = 30.
    EXPECT_EQ(kc(kA), std::make_pair(12.0, 30.0));
    // Posting adds exactly one posted RKD line with no system number and quantity 2.
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("XTBH IS NULL AND JZBZ <> 0 AND SJSL = 2")), 1);
    EXPECT_EQ(w->MFGT->rowCount(), 0);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
}

TEST_F(PostingWindowTest, PostingAllUnderFirstInFirstOutKeepsListedOnlyTheVoucherItsLayersCannotCover)
{
    useSet(CostingFifo);
    rebuildShell();
    material(kA, QStringLiteral("螺纹钢"));
    db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U01', '一工区')"));
    receipt(kA, 4, 10, true, "2026-12-02", 5); // the layers hold 4, the stock says 10
    stock(kA, 10, 25);
    // Three issues taking 1, 6 and 2, all entered with amount 0.
    issue(1, 1, 0);
    issue(2, 6, 0);
    issue(3, 2, 0);

    auto* w = openThrough<FormLLDDZ>(QStringLiteral("LLDDZ"), QStringLiteral("FormLLDDZ"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MFGT->rowCount(), 3);
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command4); // 全部
    // Only the question and one refusal are shown; the other two vouchers post silently.
    ASSERT_EQ(messages->shown().size(), 2u) << messages->texts().join('|').toStdString();
    // With 4 in the layers, voucher 1 takes 1, voucher 2 needs 6 of the 3 left and is refused, and
    // voucher 3 takes 2.
    EXPECT_EQ(shownLast().text, PostingBook::layersShortMessage(kA, QStringLiteral("螺纹钢"), QStringLiteral("L-2")));
    EXPECT_EQ(shownLast().buttons, MsgButtons::Ok);
    ASSERT_EQ(w->MFGT->rowCount(), 1);
    // Only the refused voucher 2 stays listed.
    EXPECT_EQ(w->MFGT->rowKey(0).toLongLong(), 2);
    EXPECT_EQ(rows(QStringLiteral("LLD"), QStringLiteral("JZBZ <> 0")), 2);
    // 3 units were posted: 10 - 3 = 7 and 25 - 3 × 2.5 = 17.5.
    EXPECT_EQ(kc(kA), std::make_pair(7.0, 17.5));
}

TEST_F(PostingWindowTest, TheReceiptPostingWindowKeepsALineASavedReturnPointsAt)
{
    receiptLine(1, kA, 10, 25);
    // The second line of voucher 1, and the one the return points at.
    const qint64 returned = receiptLine(1, kA, 4, 10);
    returnLine(7, returned, 1, 2.5);

    auto* w = openThrough<FrmRkdz>(QStringLiteral("RKDZ"), QStringLiteral("FrmRkdz"));
    ASSERT_NE(w, nullptr);
    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    click(w->MFGT, 0, 2);
    ASSERT_EQ(w->MFGM->rowCount(), 2);
    click(w->MFGM, 1, 3);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[1]);
    EXPECT_EQ(shownLast().text, QStringLiteral("第2行材料“A1 螺纹钢”已有退货单，不能删除！"));
    // Both lines of voucher 1 are kept, and so is the grid.
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("XTBH = 1")), 2);
    EXPECT_EQ(w->MFGM->rowCount(), 2);
}

TEST_F(PostingWindowTest, ADeclinedDeletionKeepsTheLineShutsItsCommandsAndStillMendsTheFlags)
{
    // Receipts: a reversed line whose counter line is gone, of any kind, counts as not reversed
    // again; one whose counter line stands, and a settled provisional line, keep the flag.
    LedgerRows r(db());
    // The unposted line that the declined deletion must keep.
    const qint64 kept = receiptLine(1, kA, 10, 25);
    // Reversed, with no counter line.
    const qint64 lost = r.receipt({.material = kA, .qty = 3, .amount = 7.5, .systemNumber = 5, .posted = true,
                                   .reversed = true});
    const qint64 otherKind = r.receipt({.material = kP, .qty = 1, .amount = 11.5, .systemNumber = 6,
                                        .kind = QStringLiteral("调拨入库"), .posted = true, .reversed = true});
    // Reversed, and its counter line "7冲帐" below still stands.
    const qint64 countered = r.receipt({.material = kA, .qty = 2, .amount = 5, .systemNumber = 7, .posted = true,
                                        .reversed = true});
    r.receipt({.material = kA, .qty = -2, .amount = -5, .systemNumber = 8, .voucherNumber = QStringLiteral("7冲帐"),
               .posted = true, .reversed = true});
    // A reversed provisional line marked settled.
    const qint64 settled = r.receipt({.material = kA, .qty = 4, .amount = 10, .systemNumber = 9,
                                      .kind = QStringLiteral("暂估入库"), .posted = true, .reversed = true,
                                      .settled = true});
    auto czbz = [&](qint64 id) {
        return db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {id}).toInt();
    };

    auto* w = openThrough<FrmRkdz>(QStringLiteral("RKDZ"), QStringLiteral("FrmRkdz"));
    ASSERT_NE(w, nullptr);
    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    click(w->MFGT, 0, 2);
    click(w->MFGM, 0, 3);
    ASSERT_TRUE(w->Command1[1]->isEnabled());
    // Answering No declines the deletion, yet the flag checks below still change.
    messages->answerNext(MsgAnswer::No);
    press(w->Command1[1]);
    EXPECT_EQ(shownLast().text, QStringLiteral("您确定要删除1记录吗？"));
    EXPECT_EQ(rows(QStringLiteral("RKD"), QStringLiteral("ID = %1").arg(kept)), 1);
    EXPECT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(w->MFGT->rowCount(), 1);
    // After the declined deletion both delete and single posting are off.
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    EXPECT_FALSE(w->Command1[3]->isEnabled());
    EXPECT_EQ(czbz(lost), 0);
    EXPECT_EQ(czbz(otherKind), 0);
    EXPECT_EQ(czbz(countered), 1);
    EXPECT_EQ(czbz(settled), 1);

    // Returns: a receipt line marked returned that no return line points at loses the mark.
    const qint64 pointedAt = r.receipt({.material = kA, .qty = 5, .amount = 12.5, .systemNumber = 20,
                                        .supplier = QStringLiteral("G01"), .posted = true, .returned = true});
    // Marked returned, but no return line points at it.
    const qint64 forsaken = r.receipt({.material = kA, .qty = 5, .amount = 12.5, .systemNumber = 21,
                                       .supplier = QStringLiteral("G01"), .posted = true, .returned = true});
    // The one return line, pointing at pointedAt.
    const qint64 returnId = returnLine(30, pointedAt, 1, 2.5);
    auto thbz = [&](qint64 id) {
        return db().scalar(QStringLiteral("SELECT THBZ FROM RKD WHERE ID = ?"), {id}).toInt();
    };

    auto* t = openThrough<FrmThdz>(QStringLiteral("THDQBDZ"), QStringLiteral("FrmThdz"));
    ASSERT_NE(t, nullptr);
    t->Combo1->setCurrentIndex(0);
    emit t->Combo1->activated(0);
    click(t->MFGT, 0, 2);
    click(t->MFGM, 0, 3);
    ASSERT_TRUE(t->Command1[1]->isEnabled());
    messages->answerNext(MsgAnswer::No);
    press(t->Command1[1]);
    // The declined deletion keeps the return line.
    EXPECT_EQ(rows(QStringLiteral("THD"), QStringLiteral("ID = %1").arg(returnId)), 1);
    EXPECT_EQ(t->MFGM->rowCount(), 1);
    EXPECT_FALSE(t->Command1[1]->isEnabled());
    EXPECT_FALSE(t->Command1[3]->isEnabled());
    // THBZ stays 1 where a return line points and drops to 0 where none does.
    EXPECT_EQ(thbz(pointedAt), 1);
    EXPECT_EQ(thbz(forsaken), 0);
}
