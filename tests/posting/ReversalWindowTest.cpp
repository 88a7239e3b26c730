/*
 * Drives the receipt and issue reversal windows over posted lines in a set closed at a month end.
 * The tests check the counter lines written to RKD and LLD, the stock, the messages, and which
 * entry window opens for re-entry. The fixture registers the posting windows and plain QWidget
 * windows under the entry names, so answering Yes to the follow-up question opens a window the
 * test can look for. Answers are queued before each press, and shownLast reads the newest message.
 */
#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "posting/CorrectionBook.h"
#include "posting/FormLLDCZ.h"
#include "posting/FrmRkcz.h"
#include "posting/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

namespace {

// Stand-ins for the entry windows a reversal offers, registered as their subsystems do.
void entryWindows(Shell& s)
{
    // Each name gets a factory that returns a bare QWidget.
    for (const char* name : {"FrmCgrkd", "FormLLDTX", "FormDBCKDTX"})
        s.registerWindow(QString::fromLatin1(name), [](Shell&) { return new QWidget; });
    // Maps purchase receipts to FrmCgrkd, the window opened for re-entry after a receipt reversal.
    s.registerVoucherWindow(ledger::Kind::PurchaseReceipt, QStringLiteral("FrmCgrkd"));
}
} // namespace

// The receipt and issue reversal windows opened from the main window's entries, over a set
// closed on 2026-11-30.
class ReversalWindowTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    // Registers the posting windows first, then the entry windows.
    ReversalWindowTest() : InventoryRows({registerPosting, entryWindows}) {}

    void SetUp() override
    {
        InventoryRows::SetUp();
        material(kA, QStringLiteral("螺纹钢"));
        material(kP, QStringLiteral("水泥"), true, 11.5);
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U01', '一工区')"));
        // Closes the set after the reference rows are in; reversals dated on or before the close
        // are refused.
        LedgerRows(db()).close(QStringLiteral("2026-11-30"));
    }
    // The amount is qty × price, for example 10 × 12 = 120. A null directVoucher leaves
    // pairedIssue empty; any other value links the line to that issue.
    qint64 postedReceipt(qint64 xtbh, const QString& code, double qty, double price, double paid = 0,
                         const QVariant& directVoucher = {})
    {
        return LedgerRows(db()).receipt(
            {.material = code, .qty = qty, .amount = qty * price, .price = price, .date = "2026-12-05", .systemNumber = xtbh,
             .supplier = "G01", .voucherNumber = QStringLiteral("R-%1").arg(xtbh), .paid = paid, .posted = true,
             .pairedIssue = directVoucher.isNull() ? std::nullopt : std::optional<qint64>(directVoucher.toLongLong()),
             .invoice = "F9", .cheque = "Z9"});
    }
    // The default date falls within the window's default query range.
    qint64 postedIssue(qint64 xtbh, double qty, double amount, const QString& kind = "1", const QString& date = "2026-12-07")
    {
        return LedgerRows(db()).issue({.material = kA, .qty = qty, .amount = amount, .date = date,
                                       .systemNumber = xtbh, .kind = kind, .unit = "U01",
                                       .voucherNumber = QStringLiteral("L-%1").arg(xtbh), .posted = true});
    }
    // The tests index the columns 0 to 5 as XTBH, SJSL, SJJE, JZBZ, CZBZ and ZL; rows come in ID
    // order.
    std::vector<Row> counterLines(const QString& table, const QString& marker)
    {
        return db().rows(QStringLiteral("SELECT XTBH, SJSL, SJJE, JZBZ, CZBZ, ZL FROM %1 WHERE YSDJH = ? ORDER BY ID").arg(table),
                         {marker});
    }
    // Same real mouse click as in the posting tests: the centre of the cell's rectangle on the
    // grid's viewport.
    static void click(FlexGrid* grid, int row, int column)
    {
        ASSERT_LT(row, grid->rowCount());
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    const ShownMessage& shownLast() { return messages->shown().back(); }
};

TEST_F(ReversalWindowTest, ReceiptLinesReversedOneByOneIntoOneCounterVoucher)
{
    // 10 at 12, amount 120, with 100 paid.
    const qint64 plain = postedReceipt(57, kA, 10, 12, 100);
    postedReceipt(57, kP, 10, 12); // at the planned price: 115 leave the stock
    postedReceipt(58, kA, 1, 5);
    postedReceipt(59, kA, 1, 5, 0, 7); // made by a direct in-out voucher: never listed
    postedReceipt(63, kA, 1, 5);
    // Stock is set after the lines, so it is independent of the receipts written above.
    stock(kA, 30, 350);
    stock(kP, 10, 115);

    auto* w = openThrough<FrmRkcz>(QStringLiteral("RKCZ"), QStringLiteral("FrmRkcz"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("入库冲帐处理"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("入库冲帐"));
    // The start date defaults to the day after the last close.
    EXPECT_EQ(w->DTPicker1[0]->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->DTPicker1[2]->date(), kToday);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    // With no kind chosen, reversal, query and Command3 are off, while Command1[2] is on.
    for (QPushButton* shut : {w->Command1[1], w->Command2, w->Command3})
        EXPECT_FALSE(shut->isEnabled()) << shut->objectName().toStdString();
    EXPECT_TRUE(w->Command1[2]->isEnabled());

    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    // Vouchers 57, 58 and 63 are listed; 59 is left out because of its paired issue.
    ASSERT_EQ(w->MFGT->rowCount(), 3);
    EXPECT_EQ(w->MFGT->rowKey(0).toLongLong(), 57);
    EXPECT_EQ(w->MFGT->text(0, 4), QStringLiteral("东方建材"));
    EXPECT_TRUE(w->Command2->isEnabled());
    click(w->MFGT, 0, 2);
    ASSERT_EQ(w->MFGM->rowCount(), 2);
    EXPECT_EQ(w->MFGM->text(1, 11), QStringLiteral("115.00"));
    EXPECT_FALSE(w->Command1[1]->isEnabled());
    click(w->MFGM, 0, 3);
    ASSERT_TRUE(w->Command1[1]->isEnabled());

    // Yes reverses; the queued No declines the follow-up re-entry question.
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::No);
    press(w->Command1[1]);
    ASSERT_EQ(messages->shown().size(), 2u) << messages->texts().join('|').toStdString();
    EXPECT_EQ(messages->shown()[0].text, QStringLiteral("该帐目将被冲掉！您确定要进行吗？"));
    EXPECT_EQ(messages->shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(shownLast().text, QStringLiteral("该帐目已经冲掉!您是否要进行补账处理"));
    EXPECT_EQ(shownLast().icon, MsgIcon::Information);
    EXPECT_EQ(shownLast().buttons, MsgButtons::YesNo);
    // The original line is now flagged as reversed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {plain}).toInt(), 1);
    // 30 - 10 = 20 and 350 - 120 = 230.
    EXPECT_EQ(kc(kA), std::make_pair(20.0, 230.0));
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    // Only kP's line remains.
    EXPECT_EQ(w->MFGM->text(0, 3), kP);
    // Answering No opens no entry window.
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmCgrkd")));

    // A date query refills the list and leaves the lines; a receipt saved meanwhile takes the
    // next number, yet the second line joins the first one's counter voucher.
    postedReceipt(65, kA, 1, 5);
    // The query reloads 57, 58, 63, the new 65 and counter voucher 64.
    press(w->Command2);
    EXPECT_EQ(w->MFGT->rowCount(), 5); // the counter voucher 64 dated today among them
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    click(w->MFGM, 0, 3);
    messages->answerNext(MsgAnswer::Yes);
    // This time the second Yes accepts re-entry.
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[1]);
    // 10 - 10 = 0 and 115 - 115 = 0 for kP.
    EXPECT_EQ(kc(kP), std::make_pair(0.0, 0.0));
    const auto counters = counterLines(QStringLiteral("RKD"), QStringLiteral("57冲帐"));
    ASSERT_EQ(counters.size(), 2u);
    for (const Row& c : counters) {
        // Both counter lines carry 64, taken by the first reversal and reused by the second even
        // though 65 was saved between them.
        EXPECT_EQ(c.at(0).toLongLong(), 64);
        // The JZBZ and CZBZ flags add up to 2 on each counter line.
        EXPECT_EQ(c.at(3).toInt() + c.at(4).toInt(), 2);
        EXPECT_EQ(c.at(5).toString(), QStringLiteral("采购入库"));
    }
    // The kA counter line negates the quantity of 10.
    EXPECT_DOUBLE_EQ(counters[0].at(1).toDouble(), -10);
    // The kP counter line negates the entered 120, not the planned 115.
    EXPECT_DOUBLE_EQ(counters[1].at(2).toDouble(), -120);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmCgrkd"))); // re-entry in the kind's window

    // A reversal dated on the last close is refused before anything is asked.
    click(w->MFGT, 1, 2); // 58
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    click(w->MFGM, 0, 3);
    // The reversal date is set to the close itself.
    w->DTPicker1[2]->setDate(QDate(2026, 11, 30));
    messages->clear();
    press(w->Command1[1]);
    // Only the refusal is shown: no confirmation was asked.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(shownLast().text, QStringLiteral("冲帐时间应大于月结时间"));
    EXPECT_EQ(shownLast().title, QStringLiteral("提示"));
    EXPECT_EQ(shownLast().icon, MsgIcon::Exclamation);
    EXPECT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE YSDJH = '58冲帐'")).toInt(), 0);

    // A start after the end lists nothing new and says so.
    w->DTPicker1[0]->setDate(QDate(2026, 12, 20));
    press(w->Command2);
    EXPECT_EQ(shownLast().text, QStringLiteral("起始日期不允许大于终止日期"));
    EXPECT_EQ(shownLast().title, Msg::programTitle());
    // The list keeps its 5 vouchers.
    EXPECT_EQ(w->MFGT->rowCount(), 5);
}

// Reversing a receipt whose goods were issued since would take the stock below zero: the refusal
// names the material, its stock and the shortfall and says what to do first; nothing changes.
TEST_F(ReversalWindowTest, AReversalOfGoodsIssuedSinceSaysWhatToDoFirst)
{
    // 10 at 12, so reversing takes 10 and 120.
    const qint64 line = postedReceipt(57, kA, 10, 12);
    stock(kA, 4, 48); // 6 of the 10 issued since

    auto* w = openThrough<FrmRkcz>(QStringLiteral("RKCZ"), QStringLiteral("FrmRkcz"));
    ASSERT_NE(w, nullptr);
    w->Combo1->setCurrentIndex(0);
    emit w->Combo1->activated(0);
    click(w->MFGT, 0, 2);
    click(w->MFGM, 0, 3);
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command1[1]);
    // The confirmation and then the refusal; the shortfall is 10 - 4 = 6.
    ASSERT_EQ(messages->shown().size(), 2u) << messages->texts().join('|').toStdString();
    EXPECT_EQ(shownLast().text,
              QStringLiteral("材料“A1 螺纹钢”库存只有4.00，冲帐要冲减10.00，还差6.00：这批材料已有出库。\n"
                             "请先用“领料单冲帐”或“调拨单冲帐”冲回出库单，或用“领料单退货”或“调拨单退货”把材料退回库存，然后再冲帐！"));
    EXPECT_EQ(shownLast().icon, MsgIcon::Exclamation);
    // Stock, the reversed flag, counter lines and the grid are all unchanged.
    EXPECT_EQ(kc(kA), std::make_pair(4.0, 48.0));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {line}).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE YSDJH = '57冲帐'")).toInt(), 0);
    EXPECT_EQ(w->MFGM->rowCount(), 1);
}

TEST_F(ReversalWindowTest, IssueLinesReversedInTheWindowOfTheirKind)
{
    // Voucher 3 has two lines: 10 for 120 and 2 for 24.
    postedIssue(3, 10, 120);
    postedIssue(3, 2, 24);
    // A transfer issue, kind "2".
    postedIssue(4, 1, 12, QStringLiteral("2"));
    postedIssue(5, 1, 12, QStringLiteral("1"), QStringLiteral("2026-11-20")); // before the default range
    stock(kA, 30, 330);

    auto* w = openThrough<FormLLDCZ>(QStringLiteral("LLDCZ"), QStringLiteral("FormLLDCZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("领料出库单冲帐窗体"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("入库冲帐"));
    // The start date defaults to 15 days before today.
    EXPECT_EQ(w->DTP1->date(), kToday.addDays(-15));
    EXPECT_FALSE(w->Command2->isEnabled());
    // Command1 is this window's query button.
    press(w->Command1);
    ASSERT_EQ(w->MFGT->rowCount(), 1); // requisitions in range only
    EXPECT_EQ(w->MFGT->text(0, 0), QStringLiteral("L-3"));
    click(w->MFGT, 0, 0);
    ASSERT_EQ(w->MFGM->rowCount(), 2);
    // Column 5 shows the first line's 120.
    EXPECT_EQ(w->MFGM->text(0, 5), QStringLiteral("120.00"));
    click(w->MFGM, 0, 1);
    ASSERT_TRUE(w->Command2->isEnabled());

    // A reversal dated on the last close is refused before anything is asked; 冲账 stays usable.
    w->DTP3->setDate(QDate(2026, 11, 30));
    messages->clear();
    press(w->Command2);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(shownLast().text, CorrectionBook::dateMessage());
    EXPECT_EQ(shownLast().title, QStringLiteral("提示"));
    EXPECT_EQ(shownLast().icon, MsgIcon::Exclamation);
    // The refused reversal leaves the button on, so the user can retry with another date.
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_EQ(kc(kA), std::make_pair(30.0, 330.0));
    w->DTP3->setDate(kToday);

    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::No);
    press(w->Command2);
    ASSERT_EQ(messages->shown().size(), 2u) << messages->texts().join('|').toStdString();
    // The question numbers the clicked row 0 as 1.
    EXPECT_EQ(messages->shown()[0].text, QStringLiteral("你确实要冲掉第 1 笔单据吗？"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("提示窗口"));
    EXPECT_EQ(shownLast().text, QStringLiteral("冲帐结束，你要补帐吗？"));
    // 30 + 10 = 40 and 330 + 120 = 450.
    EXPECT_EQ(kc(kA), std::make_pair(40.0, 450.0));
    EXPECT_EQ(w->MFGM->rowCount(), 1);
    EXPECT_EQ(w->MFGT->rowCount(), 1);
    // The reversed line leaves the grid and the button goes off until another line is clicked.
    EXPECT_FALSE(w->Command2->isEnabled());
    // Answering No opens no requisition entry window.
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FormLLDTX")));

    // The transfer window is a window of its own and lists transfer issues.
    auto* transfers = openThrough<FormLLDCZ>(QStringLiteral("DDBDCZ"), QStringLiteral("FormDBDCZ"));
    ASSERT_NE(transfers, nullptr);
    EXPECT_NE(transfers, w);
    EXPECT_EQ(transfers->windowTitle(), QStringLiteral("调拨出库单冲帐窗体"));
    press(transfers->Command1);
    ASSERT_EQ(transfers->MFGT->rowCount(), 1);
    // Only L-4, the kind "2" issue, is listed.
    EXPECT_EQ(transfers->MFGT->text(0, 0), QStringLiteral("L-4"));
    click(transfers->MFGT, 0, 0);
    click(transfers->MFGM, 0, 1);
    messages->answerNext(MsgAnswer::Yes);
    // The second Yes accepts re-entry, opening the transfer entry window.
    messages->answerNext(MsgAnswer::Yes);
    press(transfers->Command2);
    const auto transfer = counterLines(QStringLiteral("LLD"), QStringLiteral("4冲帐"));
    ASSERT_EQ(transfer.size(), 1u);
    // The counter line keeps the original kind "2".
    EXPECT_EQ(transfer[0].at(5).toString(), QStringLiteral("2"));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FormDBCKDTX")));
    EXPECT_EQ(transfers->MFGT->rowCount(), 0); // its last line took the voucher with it

    // The requisition window keeps its kind; a query leaves its lines, and the second line
    // joins the first one's counter voucher.
    press(w->Command1);
    // The query lists voucher 3 and its counter voucher; it does not reload the lines grid.
    ASSERT_EQ(w->MFGT->rowCount(), 2); // 3 and its counter voucher, dated today
    EXPECT_EQ(w->issueKind(), QStringLiteral("1"));
    ASSERT_EQ(w->MFGM->rowCount(), 1);
    click(w->MFGM, 0, 1);
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::Yes);
    press(w->Command2);
    const auto requisition = counterLines(QStringLiteral("LLD"), QStringLiteral("3冲帐"));
    ASSERT_EQ(requisition.size(), 2u);
    // Both counter lines share one system number.
    EXPECT_EQ(requisition[0].at(0), requisition[1].at(0));
    EXPECT_EQ(requisition[1].at(5).toString(), QStringLiteral("1"));
    // The counter line negates the second line's quantity of 2.
    EXPECT_DOUBLE_EQ(requisition[1].at(1).toDouble(), -2);
    EXPECT_EQ(w->MFGM->rowCount(), 0);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FormLLDTX")));
    EXPECT_EQ(w->MFGT->rowCount(), 1); // only the counter voucher is left
}
