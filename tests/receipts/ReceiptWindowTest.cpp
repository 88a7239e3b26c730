#include "common/Database.h"
#include "common/Passwords.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "receipts/ReceiptWindow.h"
#include "receipts/Register.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "posting/FrmRkcz.h"
#include "posting/PostingWindow.h"
#include "posting/Register.h"
#include "registers/Register.h"
#include "search/FrmDjcxjg.h"
#include "search/Register.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QAction>

using namespace morvane;
using namespace morvane::test;
using G = ReceiptGrid;

// The receipt windows opened from the main window, with the pickers and the voucher list.
class ReceiptWindowTest : public SignedOnMainWindowTest {
protected:
    ReceiptWindowTest() : SignedOnMainWindowTest({registerRegisters, registerSearch, registerReceipts, registerPosting}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        // M1 comes in boxes of four; M2 has no conversion unit.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ, HSDW, HSXS) VALUES "
                                 "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 2.5, '箱', 4), "
                                 "('M2', 'M', '水泥', 'P42.5', '吨', 1, 1, 300, NULL, NULL)"));
    }
    Database& db() { return session->DbConnection; }
    void close() { LedgerRows(db()).close(QStringLiteral("2026-11-30")); }
    ReceiptVoucherWindow* open(const char* entry, const char* window)
    {
        return openThrough<ReceiptVoucherWindow>(QString::fromLatin1(entry), QString::fromLatin1(window));
    }
    void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // Double-clicks the row of a pick list that shows `code`.
    template <class Picker> void pick(const char* window, const QString& code)
    {
        auto* picker = qobject_cast<Picker*>(main->windows().find(QString::fromLatin1(window)));
        ASSERT_NE(picker, nullptr) << window;
        for (int r = 0; r < picker->MFG->rowCount(); ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code) {
                    picker->MFG->setCurrentCell(r, 1);
                    picker->MFG_DblClick();
                    return;
                }
        FAIL() << "no " << code.toStdString() << " in " << window;
    }
    void typeCell(ReceiptVoucherWindow* w, int row, int column, const QString& text)
    {
        w->MFG->setCurrentCell(row, column);
        ASSERT_TRUE(w->Text2->isVisible()) << row << "," << column;
        type(w->Text2, text);
    }
    qint64 count(const QString& where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE ") + where).toLongLong();
    }
};

TEST_F(ReceiptWindowTest, APurchaseReceiptEnteredListedReopenedAndModified)
{
    // Before the first month-end close the window never appears.
    EXPECT_EQ(open("CGRKD", "FrmCgrkd"), nullptr);
    EXPECT_EQ(messages->last(), QStringLiteral("请选做月结处理！！！"));
    close();
    ReceiptVoucherWindow* w = open("CGRKD", "FrmCgrkd");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_EQ(helpKeyword(w), QStringLiteral("采购人库"));

    QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 增加
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("2026-12-14 - 1001"));
    ASSERT_EQ(w->MFG->rowCount(), 1);

    QTest::mouseClick(w->Command4, Qt::LeftButton);
    pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("东方建材"));
    EXPECT_EQ(w->Text1[1]->text(), QStringLiteral("G01"));

    w->MFG->setCurrentCell(0, G::Code);
    ASSERT_TRUE(w->Command2->isVisible());
    EXPECT_FALSE(w->Text2->isEnabled()); // the code is only picked
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pick<FrmClcx>("FrmClcx", QStringLiteral("M1"));
    pick<FrmClcx>("FrmClcx", QStringLiteral("M2"));
    ASSERT_EQ(w->MFG->rowCount(), 3); // the two materials and the entry line
    EXPECT_EQ(w->MFG->item(1, G::Name)->text(), QStringLiteral("水泥"));
    EXPECT_EQ(w->MFG->item(1, G::PlannedPrice)->text(), QStringLiteral("300.00"));

    // Line 1 in boxes: the unit list offers the material's one unit.
    w->MFG->setCurrentCell(0, G::ConversionUnit);
    ASSERT_TRUE(w->Combo1->isVisible());
    ASSERT_EQ(w->Combo1->count(), 1);
    emit w->Combo1->activated(0);
    EXPECT_EQ(w->MFG->item(0, G::ConversionUnit)->text(), QStringLiteral("箱"));
    typeCell(w, 0, G::Price, QStringLiteral("2.5"));
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(w->MFG->currentColumn(), int(G::Qty));
    type(w->Text2, QStringLiteral("1a0-"));
    EXPECT_EQ(w->MFG->item(0, G::Amount)->text(), QStringLiteral("25.00"));
    w->MFG->setCurrentCell(1, G::ConversionUnit);
    EXPECT_FALSE(w->Combo1->isVisible()); // no conversion unit
    typeCell(w, 1, G::Qty, QStringLiteral("2"));
    typeCell(w, 1, G::Amount, QStringLiteral("610"));
    EXPECT_EQ(w->MFG->item(1, G::Price)->text(), QStringLiteral("305.00"));
    typeCell(w, 1, G::Remark, QStringLiteral("O'Neil "));
    QInputMethodEvent ime; // Chinese comes from the input method, not from key presses
    ime.setCommitString(QStringLiteral("的货"));
    QApplication::sendEvent(w->Text2, &ime);

    const auto shown = messages->texts().size();
    QTest::mouseClick(w->Command1[5], Qt::LeftButton); // 保存
    EXPECT_EQ(messages->texts().size(), shown) << messages->last().toStdString(); // no message confirms a save
    ASSERT_EQ(count(), 2);
    const Row boxes = db().rows(QStringLiteral("SELECT SJDJ, SJSL, SJJE, ZL, GYSBH, YSDJH, XTBH FROM RKD WHERE CLBH = 'M1'")).at(0);
    EXPECT_DOUBLE_EQ(boxes.at(0).toDouble(), 10); // 2.5 a box, 4 boxes a ton
    EXPECT_DOUBLE_EQ(boxes.at(1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(boxes.at(2).toDouble(), 25);
    EXPECT_EQ(boxes.at(3).toString(), QStringLiteral("采购入库"));
    EXPECT_EQ(boxes.at(5).toString(), QStringLiteral("2026-12-14 - 1001"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZZM FROM RKD WHERE CLBH = 'M2'")).toString(), QStringLiteral("O'Neil 的货"));
    // The window starts the next voucher at once.
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("2026-12-14 - 1002"));
    // The saved number is offered, read only when the list opens; the proposed number stays.
    EXPECT_FALSE(w->Combo2->isLoaded());
    w->Combo2->showPopup();
    w->Combo2->hidePopup();
    EXPECT_EQ(w->Combo2->count(), 1);
    EXPECT_EQ(w->Combo2->itemText(0), QStringLiteral("2026-12-14 - 1001"));
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("2026-12-14 - 1002"));

    QTest::mouseClick(w->Command1[7], Qt::LeftButton); // 查询
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证浏览"));
    auto* list = qobject_cast<FrmDjcxjg*>(main->windows().find(QStringLiteral("FrmDjcxjg")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("采购入库单据"));
    ASSERT_EQ(list->MFG->rowCount(), 1);
    list->MFG->setCurrentCell(0, 1);
    list->choose();
    settle();
    EXPECT_EQ(main->windows().find(QStringLiteral("FrmDjcxjg")), nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("东方建材"));
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(w->MFG->item(0, G::Qty)->text(), QStringLiteral("2.50")); // as stored, in tons
    EXPECT_EQ(w->MFG->item(0, G::ConversionUnit)->text(), QString());
    EXPECT_FALSE(w->Command1[5]->isEnabled());
    EXPECT_TRUE(w->Command1[4]->isEnabled());
    w->MFG->setCurrentCell(0, G::Qty);
    EXPECT_FALSE(w->Text2->isVisible()); // browse mode opens nothing

    QTest::mouseClick(w->Command1[4], Qt::LeftButton); // 修改
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证修改"));
    typeCell(w, 1, G::Qty, QStringLiteral("3"));
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJSL FROM RKD WHERE CLBH = 'M2'")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM RKD WHERE CLBH = 'M2'")).toDouble(), 915);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
}

TEST_F(ReceiptWindowTest, RefusalsKeepTheWindowAsItWasAndAPostedVoucherStaysShut)
{
    close();
    ReceiptVoucherWindow* w = open("CGRKD", "FrmCgrkd");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[6], Qt::LeftButton);
    // Leaving the date box writes a date in its one form, or tells that the text is none.
    for (const auto& [typed, shown] : {std::pair{"2026/12/5", "2026-12-05"}, std::pair{"abc", "abc"}}) {
        w->MaskEdBox1->setText(QString::fromLatin1(typed));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w->MaskEdBox1, &out);
        EXPECT_EQ(w->MaskEdBox1->text(), QString::fromLatin1(shown));
    }
    EXPECT_EQ(messages->last(), QStringLiteral("时间格式错误！"));
    w->MaskEdBox1->setText(QStringLiteral("2026-11-30")); // the day of the last close
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pick<FrmClcx>("FrmClcx", QStringLiteral("M2"));
    typeCell(w, 0, G::Qty, QStringLiteral("2"));
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("操作时间不允许小于月结时间！请选择正确供应商！第1行请输入数据!"));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w->EditMode(), ReceiptVoucherWindow::Mode::New);
    EXPECT_EQ(w->MFG->item(0, G::Qty)->text(), QStringLiteral("2")); // entries kept as typed

    // Deleting the only material line leaves an empty line and empties the supplier.
    w->Text1[1]->setText(QStringLiteral("G01"));
    w->MFG->setCurrentCell(0, G::Name);
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[3], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("你确实要删除第 1 记录吗？"));
    EXPECT_EQ(w->MFG->rowCount(), 1);
    EXPECT_EQ(w->MFG->item(0, G::Code)->text(), QString());
    EXPECT_EQ(w->Text1[1]->text(), QString());

    // A voucher posted after it was opened for modifying is refused by the save.
    LedgerRows(db()).receipt({.material = "M1", .qty = 1, .amount = 1, .date = "2026-12-05", .systemNumber = 5,
                              .supplier = "G01", .voucherNumber = "V5"});
    w->loadForBrowse(5, ledger::Kind::PurchaseReceipt, true);
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1"));
    typeCell(w, 0, G::Qty, QStringLiteral("9"));
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("该单据已经记账，不允许修改！"));
    EXPECT_EQ(w->EditMode(), ReceiptVoucherWindow::Mode::Modify);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJSL FROM RKD")).toDouble(), 1);

    // Reopened, the posted voucher can be neither modified nor have lines deleted.
    w->loadForBrowse(5, ledger::Kind::PurchaseReceipt, true);
    EXPECT_TRUE(w->CBD->isChecked());
    EXPECT_FALSE(w->Command1[4]->isEnabled());
    EXPECT_FALSE(w->Command1[3]->isEnabled());
}

TEST_F(ReceiptWindowTest, AHalfTypedPriceShowsItsLeadingNumbersAmountAndTheSaveNamesItsRow)
{
    close();
    ReceiptVoucherWindow* w = open("CGRKD", "FrmCgrkd");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[6], Qt::LeftButton);
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pick<FrmClcx>("FrmClcx", QStringLiteral("M1"));
    typeCell(w, 0, G::Qty, QStringLiteral("2"));
    typeCell(w, 0, G::Price, QStringLiteral("1.2.3"));
    EXPECT_EQ(w->MFG->item(0, G::Amount)->text(), QStringLiteral("2.40")); // 2 x 1.2 while typing
    w->MFG->setCurrentCell(0, G::Remark);
    EXPECT_EQ(w->MFG->item(0, G::Price)->text(), QStringLiteral("1.2.3")); // left as typed
    EXPECT_EQ(w->MFG->item(0, G::Amount)->text(), QStringLiteral("2.40"));

    QTest::mouseClick(w->Command1[5], Qt::LeftButton); // 保存
    EXPECT_TRUE(messages->last().contains(QStringLiteral("第1行“实际单价”不是有效的数字：1.2.3"))) << messages->last().toStdString();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w->EditMode(), ReceiptVoucherWindow::Mode::New);
}

TEST_F(ReceiptWindowTest, TheFourKindsOpenFromTheirEntriesWithTheirOwnDifferences)
{
    close();
    struct Case { const char* entry; const char* window; const char* caption; const char* unitCaption; const char* topic; };
    const Case cases[] = {
        {"CGRKD", "FrmCgrkd", "采购入库单凭单填制", "供应商编号：", "采购人库"},
        {"DBRKD", "FrmDbrkd", "调拨入库单凭单填制", "调拨单位编号：", "调拨入库"},
        {"ZGRKD", "FrmZgrkd", "材料暂估入库凭单填制", "供应商编号：", "暂估入库"},
        {"JGRKD", "FrmJgrkd", "甲方供给入库凭单填制", "供应商编号：", "甲方供给入库"},
    };
    for (const Case& c : cases) {
        ReceiptVoucherWindow* w = open(c.entry, c.window);
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->Label2[4]->text(), QString::fromUtf8(c.unitCaption));
        EXPECT_EQ(helpKeyword(w), QString::fromUtf8(c.topic));
        EXPECT_TRUE(main->popupAction(QString::fromLatin1(c.entry) + QStringLiteral("1"))->isEnabled()) << c.entry;
    }
    // The transfer window's header stays open, its date and unit pick only with a voucher.
    auto* transfer = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmDbrkd")));
    EXPECT_TRUE(transfer->Frame3->isEnabled());
    EXPECT_FALSE(transfer->MaskEdBox1->isEnabled());
    QTest::mouseClick(transfer->Command1[6], Qt::LeftButton);
    EXPECT_TRUE(transfer->MaskEdBox1->isEnabled());
    EXPECT_TRUE(transfer->Command4->isEnabled());

    // 记账 opens the receipt posting window at the window's own kind.
    QTest::mouseClick(transfer->Command3, Qt::LeftButton);
    auto* posting = qobject_cast<FrmRkdz*>(main->windows().find(QStringLiteral("FrmRkdz")));
    ASSERT_NE(posting, nullptr);
    EXPECT_EQ(posting->Combo1->currentText(), QStringLiteral("调拨入库"));

    // A restore without a close any more closes the window.
    auto* provisional = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmZgrkd")));
    EXPECT_EQ(provisional->MFG->horizontalHeaderItem(G::Price)->text(), QStringLiteral(" 暂估单价"));
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    QTest::mouseClick(provisional->Command1[2], Qt::LeftButton); // 恢复
    EXPECT_EQ(messages->last(), QStringLiteral("请选做月结处理！！！"));
    settle();
    EXPECT_EQ(main->windows().find(QStringLiteral("FrmZgrkd")), nullptr);
}

// The proposed voucher number shows whole in its box in every kind's window: nothing of its
// start scrolls out of view beside the drop-down button.
TEST_F(ReceiptWindowTest, TheProposedVoucherNumberShowsWholeInItsBox)
{
    close();
    for (const char* window : {"FrmCgrkd", "FrmDbrkd", "FrmZgrkd", "FrmJgrkd"}) {
        auto* w = qobject_cast<ReceiptVoucherWindow*>(shell->openWindow(QString::fromLatin1(window)));
        ASSERT_NE(w, nullptr) << window;
        QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 增加
        const QLineEdit* box = w->Combo2->lineEdit();
        ASSERT_EQ(box->text(), QStringLiteral("2026-12-14 - 1001")) << window;
        // A line edit keeps two pixels of margin each side of its text.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 4, box->contentsRect().width()) << window;
    }
}

// The numbers already used are read when the user first types into the box, only of the
// window's kind; a read that fails is told in the window's words and leaves the list empty.
TEST_F(ReceiptWindowTest, TheVoucherNumbersAreReadWhenTheBoxIsFirstTypedInto)
{
    close();
    LedgerRows rows(db());
    rows.receipt({.material = "M1", .qty = 1, .amount = 1, .date = "2026-12-01", .systemNumber = 1, .supplier = "G01",
                  .voucherNumber = "CG-0007"});
    rows.receipt({.material = "M2", .qty = 1, .amount = 1, .date = "2026-12-02", .systemNumber = 2,
                  .kind = QStringLiteral("调拨入库"), .supplier = "G01", .voucherNumber = "DB-0008"});
    ReceiptVoucherWindow* w = open("CGRKD", "FrmCgrkd");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 增加
    const QString proposed = w->Combo2->currentText();
    ASSERT_FALSE(proposed.isEmpty());
    EXPECT_FALSE(w->Combo2->isLoaded());
    EXPECT_EQ(w->Combo2->count(), 0);

    QTest::keyClick(w->Combo2->lineEdit(), Qt::Key_End);
    EXPECT_EQ(w->Combo2->currentText(), proposed); // the reading left the proposal alone
    EXPECT_EQ(w->Combo2->count(), 1);
    EXPECT_EQ(w->Combo2->itemText(0), QStringLiteral("CG-0007"));
    const auto shown = messages->texts().size();

    // Reset as a save resets it, the window reads the list again at the next need; here it fails.
    w->load();
    db().exec(QStringLiteral("ALTER TABLE RKDHM RENAME TO RKDHM_AWAY"));
    EXPECT_EQ(messages->texts().size(), shown);
    w->Combo2->showPopup();
    w->Combo2->hidePopup();
    db().exec(QStringLiteral("ALTER TABLE RKDHM_AWAY RENAME TO RKDHM"));
    ASSERT_EQ(messages->texts().size(), shown + 1);
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("入库单资料无法读取："))) << messages->last().toStdString();
    EXPECT_EQ(w->Combo2->count(), 0);
    QTest::keyClick(w->Combo2->lineEdit(), Qt::Key_End);
    EXPECT_EQ(messages->texts().size(), shown + 1); // told once
}

TEST_F(ReceiptWindowTest, APostedProvisionalLineIsCorrectedInTheGridAndSettled)
{
    close();
    LedgerRows rows(db());
    rows.receipt({.material = "M1", .qty = 10, .amount = 50, .date = "2026-12-05", .systemNumber = 5, .kind = "暂估入库",
                  .supplier = "G01", .voucherNumber = "V5", .posted = true});
    rows.stock("M1", 10, 50);
    ReceiptVoucherWindow* w = open("ZGRKD", "FrmZgrkd");
    ASSERT_NE(w, nullptr);
    w->loadForBrowse(5, ledger::Kind::ProvisionalReceipt, true);
    EXPECT_TRUE(w->Command1[8]->isVisibleTo(w));
    EXPECT_FALSE(w->Command1[8]->isEnabled());
    EXPECT_FALSE(w->Command1[4]->isEnabled()); // posted: no modify

    // The line opens in browse mode: the actual price is typed over the provisional one.
    typeCell(w, 0, G::Price, QStringLiteral("6"));
    QTest::keyClick(w->Text2, Qt::Key_Return);
    const QRect cell = w->MFG->visualRect(w->MFG->model()->index(0, G::Name));
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->Command1[8]->isEnabled());
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[8], Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("每次只能追加一条记录，第 1 条记录将被追加"));
    EXPECT_FALSE(w->Command1[8]->isEnabled());
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM RKD WHERE YSDJH = '5追加'")).toDouble(), 60);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM RKD WHERE YSDJH = '5冲帐'")).toDouble(), -50);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT KCJE FROM KC")).toDouble(), 60);

    // The line is settled now: a click keeps the button shut, and pressing it is refused.
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(w->Command1[8]->isEnabled());
}

// A settlement to fewer than were issued since is refused: the refusal names the material, its
// stock and the shortfall and says what to do first, and the grid shows the stored line again,
// not the figures refused.
TEST_F(ReceiptWindowTest, ARefusedSettlementSaysWhatToDoFirstAndShowsTheStoredLineAgain)
{
    close();
    LedgerRows rows(db());
    rows.receipt({.material = "M1", .qty = 10, .amount = 50, .price = 5, .date = "2026-12-05", .systemNumber = 5,
                  .kind = "暂估入库", .supplier = "G01", .voucherNumber = "V5", .posted = true});
    rows.stock("M1", 4, 20); // 6 of the 10 issued since
    ReceiptVoucherWindow* w = open("ZGRKD", "FrmZgrkd");
    ASSERT_NE(w, nullptr);
    w->loadForBrowse(5, ledger::Kind::ProvisionalReceipt, true);
    typeCell(w, 0, G::Qty, QStringLiteral("3"));
    QTest::keyClick(w->Text2, Qt::Key_Return);
    ASSERT_NE(w->MFG->item(0, G::Qty)->text(), QStringLiteral("10.00"));
    const QRect cell = w->MFG->visualRect(w->MFG->model()->index(0, G::Name));
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->Command1[8]->isEnabled());
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[8], Qt::LeftButton);
    EXPECT_EQ(messages->last(),
              QStringLiteral("材料“M1 螺纹钢”库存只有4.00，追加要冲减7.00，还差3.00：这批暂估材料已有出库。\n"
                             "请先用“领料单冲帐”或“调拨单冲帐”冲回出库单，或用“领料单退货”或“调拨单退货”把材料退回库存，然后再追加！"));
    EXPECT_EQ(count(QStringLiteral("YSDJH LIKE '%追加' OR YSDJH LIKE '%冲帐'")), 0);
    EXPECT_EQ(db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC")).front(), (Row{4.0, 20.0}));
    EXPECT_EQ(w->MFG->item(0, G::Qty)->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->MFG->item(0, G::Amount)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(w->grid().cell(0, G::Qty), QStringLiteral("10.00"));
}

// 追加 comes with a posted provisional voucher; an unposted one leaves it as it stands and keeps its
// lines shut, yet a line of it can still be settled, and is posted with its settlement.
TEST_F(ReceiptWindowTest, AnUnpostedProvisionalVoucherLeavesTheSettleButtonAsItStandsAndItsLinesShut)
{
    close();
    LedgerRows rows(db());
    rows.receipt({.material = "M1", .qty = 10, .amount = 50, .date = "2026-12-05", .systemNumber = 5, .kind = "暂估入库",
                  .supplier = "G01", .voucherNumber = "V5", .posted = false});
    rows.receipt({.material = "M2", .qty = 2, .amount = 600, .date = "2026-12-06", .systemNumber = 6, .kind = "暂估入库",
                  .supplier = "G01", .voucherNumber = "V6", .posted = true});
    rows.stock("M2", 2, 600);
    ReceiptVoucherWindow* w = open("ZGRKD", "FrmZgrkd");
    ASSERT_NE(w, nullptr);
    auto priceEditorOpens = [w] {
        w->MFG->setCurrentCell(0, G::Qty);
        w->MFG->setCurrentCell(0, G::Price);
        return w->Text2->isVisible();
    };

    w->loadForBrowse(5, ledger::Kind::ProvisionalReceipt, true);
    EXPECT_FALSE(w->Command1[8]->isVisibleTo(w)) << "hidden since the window opened";
    EXPECT_TRUE(w->Command1[4]->isEnabled()); // unposted: 修改 stays open
    EXPECT_FALSE(priceEditorOpens());

    w->loadForBrowse(6, ledger::Kind::ProvisionalReceipt, true);
    EXPECT_TRUE(w->Command1[8]->isVisibleTo(w));
    EXPECT_FALSE(w->Command1[8]->isEnabled());
    EXPECT_TRUE(priceEditorOpens());

    // Loading the unposted voucher again leaves the shown button be; its lines stay shut.
    w->loadForBrowse(5, ledger::Kind::ProvisionalReceipt, true);
    EXPECT_TRUE(w->Command1[8]->isVisibleTo(w));
    EXPECT_FALSE(priceEditorOpens());
    const QRect cell = w->MFG->visualRect(w->MFG->model()->index(0, G::Name));
    QTest::mouseClick(w->MFG->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(w->Command1[8]->isEnabled());
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::Yes);
    QTest::mouseClick(w->Command1[8], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM RKD WHERE YSDJH = '6追加'")).toDouble(), 50);
    // The line came in with its settlement: stock holds it, and nothing waits.
    EXPECT_EQ(db().rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = 'M1'")).front(), (Row{10.0, 50.0}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE JZBZ = 0")).toLongLong(), 0);
}

// The transfer window leaves the material list open as it closes; opened again, it receives the
// picks made in the list without showing it anew.
TEST_F(ReceiptWindowTest, APickLandsInTheTransferWindowClosedAndOpenedAgain)
{
    close();
    ReceiptVoucherWindow* w = open("DBRKD", "FrmDbrkd");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 增加
    w->MFG->setCurrentCell(0, G::Code);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pick<FrmClcx>("FrmClcx", QStringLiteral("M1"));
    EXPECT_EQ(w->grid().cell(0, G::Code), QStringLiteral("M1"));

    ASSERT_TRUE(main->windows().close(QStringLiteral("FrmDbrkd")));
    settle();
    ASSERT_NE(main->windows().find(QStringLiteral("FrmClcx")), nullptr);
    ReceiptVoucherWindow* again = open("DBRKD", "FrmDbrkd");
    ASSERT_NE(again, nullptr);
    QTest::mouseClick(again->Command1[6], Qt::LeftButton);
    again->MFG->setCurrentCell(0, G::Name);
    pick<FrmClcx>("FrmClcx", QStringLiteral("M2"));
    ASSERT_EQ(again->MFG->rowCount(), 2);
    EXPECT_EQ(again->grid().cell(0, G::Code), QStringLiteral("M2"));
    EXPECT_EQ(again->grid().cell(0, G::PlannedPrice), QStringLiteral("300.00"));
}

// A reversal offers the entry window for the corrected voucher: it saves under the reversal's
// right, and an operator who has lost both rights is refused.
TEST_F(ReceiptWindowTest, TheReentryAfterAReversalSavesUnderTheReversalsRight)
{
    close();
    LedgerRows(db()).receipt({.material = "M1", .qty = 10, .amount = 50, .date = "2026-12-05", .systemNumber = 5,
                              .supplier = "G01", .voucherNumber = "V5", .posted = true});
    LedgerRows(db()).stock("M1", 10, 50);
    auto holds = [this](const char* right, bool held) {
        db().exec(QStringLiteral("UPDATE CZYQX SET %1 = ? WHERE BH = ?").arg(QLatin1String(right)),
                  {held ? 1 : 0, session->signOn.operatorId()});
    };
    holds("RKYW", false);

    auto* reversal = qobject_cast<FrmRkcz*>(shell->openWindow(QStringLiteral("FrmRkcz")));
    ASSERT_NE(reversal, nullptr);
    reversal->Combo1->setCurrentIndex(0);
    emit reversal->Combo1->activated(0);
    ASSERT_EQ(reversal->MFGT->rowCount(), 1);
    auto click = [](FlexGrid* grid, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, column)).center());
    };
    click(reversal->MFGT, 2);
    ASSERT_EQ(reversal->MFGM->rowCount(), 1);
    click(reversal->MFGM, 3);
    messages->answerNext(MsgAnswer::Yes);
    messages->answerNext(MsgAnswer::Yes); // 补账
    QTest::mouseClick(reversal->Command1[1], Qt::LeftButton);
    auto* w = qobject_cast<ReceiptVoucherWindow*>(main->windows().find(QStringLiteral("FrmCgrkd")));
    ASSERT_NE(w, nullptr);

    auto enterAndSave = [&] {
        QTest::mouseClick(w->Command1[6], Qt::LeftButton); // 增加
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
        w->MFG->setCurrentCell(0, G::Code);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        pick<FrmClcx>("FrmClcx", QStringLiteral("M2"));
        typeCell(w, 0, G::Qty, QStringLiteral("2"));
        typeCell(w, 0, G::Amount, QStringLiteral("610"));
        QTest::mouseClick(w->Command1[5], Qt::LeftButton); // 保存
    };
    messages->clear();
    enterAndSave();
    EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("CLBH = 'M2'")), 1);

    holds("CZCL", false);
    enterAndSave();
    EXPECT_TRUE(messages->last().contains(noRightMessage())) << messages->last().toStdString();
    EXPECT_EQ(count(QStringLiteral("CLBH = 'M2'")), 1);
}

// Answered 是 as a desktop's message box is answered (the box the active window while it waits,
// the main window active again only after it has gone), the re-entry offer's receipt window
// stands in front of the reversal window, whose control had the focus before the box.
TEST_F(ReceiptWindowTest, TheReceiptWindowTheReentryAnswerOpensComesToTheFront)
{
    close();
    LedgerRows(db()).receipt({.material = "M1", .qty = 10, .amount = 50, .date = "2026-12-05", .systemNumber = 5,
                              .supplier = "G01", .voucherNumber = "V5", .posted = true});
    LedgerRows(db()).stock("M1", 10, 50);
    auto* reversal = openThrough<FrmRkcz>(QStringLiteral("RKCZ"), QStringLiteral("FrmRkcz"));
    ASSERT_NE(reversal, nullptr);
    reversal->Combo1->setCurrentIndex(0);
    emit reversal->Combo1->activated(0);
    auto click = [](FlexGrid* grid, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, column)).center());
    };
    click(reversal->MFGT, 2);
    click(reversal->MFGM, 3);
    reversal->Command1[1]->setFocus();
    QTest::qWait(20);

    struct DesktopBox : MessageService {
        QWidget box;
        int answered = 0;
        MsgAnswer show(QWidget*, const ShownMessage&) override
        {
            box.show();
            box.activateWindow();
            QTest::qWait(20);
            ++answered;
            return MsgAnswer::Yes;
        }
    } desktop;
    Msg::setService(&desktop);
    QTest::mouseClick(reversal->Command1[1], Qt::LeftButton);
    Msg::setService(messages.get());
    EXPECT_EQ(desktop.answered, 2);
    EXPECT_FALSE(main->isActiveWindow());
    desktop.box.hide();
    main->activateWindow();
    QTest::qWait(50);

    QWidget* entry = main->windows().find(QStringLiteral("FrmCgrkd"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(main->isActiveWindow());
    QMdiArea* area = main->mdiArea();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), entry) << area->activeSubWindow()->widget()->objectName().toStdString();
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last()->widget(), entry);
}
