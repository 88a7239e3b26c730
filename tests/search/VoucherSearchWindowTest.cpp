#include "common/Database.h"
#include "platform/FlexGrid.h"
#include "platform/Help.h"
#include "platform/WindowRegistry.h"
#include "registers/FrmClcx.h"
#include "registers/Register.h"
#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/Register.h"
#include "search/VoucherSearchWindow.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

// The condition windows opened from their result lists' 查询, with the material picker.
class VoucherSearchWindowTest : public SignedOnMainWindowTest {
protected:
    VoucherSearchWindowTest() : SignedOnMainWindowTest({registerRegisters, registerSearch}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '东方建材'), ('G2', '西山钢铁')"));
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ, JJFS, JHDJ) VALUES "
                                 "('M1', 'M', '螺纹钢', 'Φ12', '吨', 1, 0, 2.5), ('M2', 'M', '角钢', 'L50', '吨', 1, 0, 4)"));
        LedgerRows(db()).close(QStringLiteral("2026-11-30"));
    }
    Database& db() { return session->DbConnection; }

    template <class W = QWidget> W* window(const char* name)
    {
        settle();
        return qobject_cast<W*>(main->windows().find(QString::fromLatin1(name)));
    }
    bool isOpen(const char* name)
    {
        settle();
        return main->windows().isOpen(QString::fromLatin1(name));
    }
    // Double-clicks the picker row that shows the code.
    void pick(const QString& code)
    {
        auto* picker = window<FrmClcx>("FrmClcx");
        ASSERT_NE(picker, nullptr);
        for (int r = 0; r < picker->MFG->rowCount(); ++r)
            for (int c = 0; c < picker->MFG->columnCount(); ++c)
                if (picker->MFG->text(r, c) == code) {
                    picker->MFG->setCurrentCell(r, 1);
                    picker->MFG_DblClick();
                    return;
                }
        FAIL() << "no " << code.toStdString() << " in the picker";
    }
    // Replaces the combo's text as the user types it; Chinese comes from the input method.
    static void typeInto(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(box->lineEdit(), text);
            return;
        }
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(box->lineEdit(), &ime);
    }
    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static QStringList rowCells(const FlexGrid* grid, int row)
    {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            out << grid->text(row, c);
        return out;
    }
};

TEST_F(VoucherSearchWindowTest, ReceiptSearchRefillsTheReceiptList)
{
    // 2 is the only receipt of G2 with a line of M2; 4 is a transfer.
    for (const auto& [xtbh, number, supplier, day, kind, code, posted] :
         {std::tuple<qint64, const char*, const char*, int, const char*, const char*, bool>{1, "RK-1", "G1", 1, "采购入库", "M2", true},
          {2, "RK-2", "G2", 2, "采购入库", "M1", false}, {2, "RK-2", "G2", 2, "采购入库", "M2", false},
          {3, "RK-3", "G2", 3, "采购入库", "M1", false}, {4, "DB-4", "G2", 4, "调拨入库", "M2", false}})
        LedgerRows(db()).receipt({.material = code, .date = QStringLiteral("2026-12-0%1").arg(day), .systemNumber = xtbh,
                                  .kind = QString::fromUtf8(kind), .supplier = supplier, .voucherNumber = number,
                                  .posted = posted, .invoice = QStringLiteral("FP-%1").arg(xtbh),
                                  .cheque = QStringLiteral("ZP-%1").arg(xtbh)});

    // A purchase return's receipt choice opened the list; its 查询 leads here.
    FrmDjcxjg* list = FrmDjcxjg::showList(*shell, ledger::Kind::PurchaseReturn);
    ASSERT_NE(list, nullptr);
    list->clearRows();
    list->addRow({QStringLiteral("G1"), 1, true, QStringLiteral("2026-12-01"), QStringLiteral("RK-1"),
                  QStringLiteral("东方建材"), QStringLiteral("FP-1"), QStringLiteral("ZP-1"), QStringLiteral("采购入库")});
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    EXPECT_FALSE(isOpen("FrmDjcxjg"));
    auto* w = window<FrmDjcx>("FrmDjcx");
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(w->windowTitle(), QStringLiteral("条件查询"));
    EXPECT_EQ(helpKeyword(w->TextBox2[0]), QStringLiteral("条件查询"));
    EXPECT_EQ(w->DTPicker1->date(), QDate(2026, 11, 30));
    EXPECT_EQ(w->DTPicker2->date(), kToday);
    EXPECT_FALSE(w->TextBox1->isEnabled());
    EXPECT_TRUE(w->ComboBox1[3]->isVisibleTo(w));
    // The lists are those of the paired receipt kind, read when they are first opened.
    for (DeferredComboBox* box : w->ComboBox1) {
        EXPECT_FALSE(box->isLoaded());
        box->showPopup();
        box->hidePopup();
    }
    EXPECT_EQ(items(w->ComboBox1[0]), QStringList({QStringLiteral("东方建材"), QStringLiteral("西山钢铁")}));
    EXPECT_EQ(w->ComboBox1[0]->itemData(1).toString(), QStringLiteral("G2"));
    EXPECT_EQ(items(w->ComboBox1[1]), QStringList({QStringLiteral("FP-1"), QStringLiteral("FP-2"), QStringLiteral("FP-3")}));
    EXPECT_EQ(items(w->ComboBox1[3]), QStringList({QStringLiteral("ZP-1"), QStringLiteral("ZP-2"), QStringLiteral("ZP-3")}));
    EXPECT_EQ(items(w->ComboBox1[2]),
              QStringList({QStringLiteral("RK-1"), QStringLiteral("RK-2"), QStringLiteral("RK-3")}));

    // The supplier's name gives its code; a name not listed is kept, an empty one clears it.
    typeInto(w->ComboBox1[0], QStringLiteral("无名"));
    EXPECT_EQ(w->TextBox1->text(), QStringLiteral("无名"));
    typeInto(w->ComboBox1[0], QStringLiteral("西山钢铁"));
    EXPECT_EQ(w->TextBox1->text(), QStringLiteral("G2"));

    // The material through the picker, which closes after the pick.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_NE(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx"))), nullptr);
    EXPECT_EQ(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")))->caller(), w);
    pick(QStringLiteral("M2"));
    EXPECT_EQ(w->TextBox2[0]->text(), QStringLiteral("M2"));
    EXPECT_EQ(w->TextBox2[1]->text(), QStringLiteral("角钢"));
    EXPECT_EQ(w->TextBox2[2]->text(), QStringLiteral("L50"));
    EXPECT_FALSE(isOpen("FrmClcx"));

    // A range that ends before it starts: the message only, both windows as they were.
    w->DTPicker1->setDate(kToday.addDays(1));
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last(), QStringLiteral("终止日期不能大于起始日期！"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(isOpen("FrmDjcx"));
    EXPECT_FALSE(isOpen("FrmDjcxjg"));
    w->DTPicker1->setDate(QDate(2026, 11, 30));

    // The return window fills the list again meanwhile: the rows found come below its rows.
    list = FrmDjcxjg::showList(*shell, ledger::Kind::PurchaseReturn);
    list->clearRows();
    list->addRow({QStringLiteral("G1"), 1, true, QStringLiteral("2026-12-01"), QStringLiteral("RK-1"),
                  QStringLiteral("东方建材"), QStringLiteral("FP-1"), QStringLiteral("ZP-1"), QStringLiteral("采购入库")});
    EXPECT_EQ(w->voucherKind(), ledger::Kind::PurchaseReturn);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton); // the search closes its window: w is gone after this
    EXPECT_FALSE(isOpen("FrmDjcx"));
    list = window<FrmDjcxjg>("FrmDjcxjg");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("采购入库单据"));
    ASSERT_EQ(list->MFG->rowCount(), 2);
    EXPECT_EQ(list->MFG->text(0, 1), QStringLiteral("1"));
    EXPECT_EQ(rowCells(list->MFG, 1),
              QStringList({QStringLiteral("G2"), QStringLiteral("2"), QStringLiteral("未记账"), QStringLiteral("2026-12-02"),
                           QStringLiteral("RK-2"), QStringLiteral("西山钢铁"), QStringLiteral("FP-2"), QStringLiteral("ZP-2"),
                           QStringLiteral("采购入库")}));
    EXPECT_EQ(list->voucherKind(), ledger::Kind::PurchaseReturn); // the search's kind, as the list's opener gave it
    EXPECT_EQ(messages->shown().size(), 1u);
}

TEST_F(VoucherSearchWindowTest, ReturnSearchReplacesTheReturnListRows)
{
    // 21 is the only client-supplied return of G2 with M2; 23 is a purchase return.
    for (const auto& [xtbh, receipt, supplier, day, kind, code, posted] :
         {std::tuple<qint64, const char*, const char*, int, const char*, const char*, bool>{21, "5", "G2", 5, "甲供退货", "M2", true},
          {22, "6", "G1", 5, "甲供退货", "M2", false}, {23, "7", "G2", 5, "采购退货", "M2", false},
          {24, "5", "G2", 6, "甲供退货", "M1", false}})
        LedgerRows(db()).supplierReturn({.material = code, .date = QStringLiteral("2026-12-0%1").arg(day), .systemNumber = xtbh,
                                         .kind = QString::fromUtf8(kind), .supplier = supplier,
                                         .voucherNumber = QStringLiteral("TH-%1").arg(xtbh), .receiptNumber = receipt,
                                         .posted = posted, .invoice = QStringLiteral("F-%1").arg(xtbh)});
    const ReturnListRow shownBefore{QStringLiteral("G1"), 22, false, QStringLiteral("2026-12-05"), 6,
                                    QStringLiteral("TH-22"), QStringLiteral("东方建材"), QStringLiteral("F-22"),
                                    QStringLiteral("甲供退货")};

    FrmDjcxth* list = FrmDjcxth::showList(*shell, ledger::Kind::ClientReturn);
    ASSERT_NE(list, nullptr);
    list->clearRows();
    list->addRow(shownBefore);
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    auto* w = window<FrmThdcx>("FrmThdcx");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(isOpen("FrmDjcxth")); // the return list stays open beside its conditions

    EXPECT_EQ(w->windowTitle(), QStringLiteral("条件查询"));
    EXPECT_EQ(helpKeyword(w), QStringLiteral("条件查询"));
    EXPECT_EQ(w->DTPicker1->date(), QDate(2026, 11, 30));
    // No cheque here; the supplier is chosen by code and the name follows.
    EXPECT_FALSE(w->ComboBox1[3]->isVisibleTo(w));
    EXPECT_FALSE(w->Label1[5]->isVisibleTo(w));
    EXPECT_EQ(items(w->ComboBox1[0]), QStringList({QStringLiteral("G1"), QStringLiteral("G2")}));
    // Voucher numbers of returns of every kind, read when the list is first opened.
    EXPECT_FALSE(w->ComboBox1[2]->isLoaded());
    w->ComboBox1[2]->showPopup();
    w->ComboBox1[2]->hidePopup();
    EXPECT_EQ(w->ComboBox1[2]->count(), 4);
    typeInto(w->ComboBox1[0], QStringLiteral("G7"));
    EXPECT_EQ(w->TextBox1->text(), QString());
    typeInto(w->ComboBox1[0], QStringLiteral("G2"));
    EXPECT_EQ(w->TextBox1->text(), QStringLiteral("西山钢铁"));

    // Enter looks the code up; a code not in the catalogue leaves the boxes as they were.
    w->TextBox2[0]->setText(QStringLiteral("M1"));
    QTest::keyClick(w->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(w->TextBox2[1]->text(), QStringLiteral("螺纹钢"));
    w->TextBox2[0]->setText(QStringLiteral("X9"));
    QTest::keyClick(w->TextBox2[0], Qt::Key_Return);
    EXPECT_EQ(w->TextBox2[1]->text(), QStringLiteral("螺纹钢"));
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    ASSERT_NE(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx"))), nullptr);
    EXPECT_EQ(qobject_cast<FrmClcx*>(main->windows().find(QStringLiteral("FrmClcx")))->caller(), w);
    pick(QStringLiteral("M2"));
    EXPECT_EQ(w->TextBox2[0]->text(), QStringLiteral("M2"));
    EXPECT_EQ(w->TextBox2[2]->text(), QStringLiteral("L50"));

    // A return window's query shows the list again meanwhile: the search replaces its rows.
    list = FrmDjcxth::showList(*shell);
    list->clearRows();
    list->addRow(shownBefore);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_FALSE(isOpen("FrmThdcx"));
    list = window<FrmDjcxth>("FrmDjcxth");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(rowCells(list->MFG, 0),
              QStringList({QStringLiteral("G2"), QStringLiteral("21"), QStringLiteral("已记账"), QStringLiteral("2026-12-05"),
                           QStringLiteral("5"), QStringLiteral("TH-21"), QStringLiteral("西山钢铁"), QStringLiteral("F-21"),
                           QStringLiteral("甲供退货")}));
    EXPECT_TRUE(messages->shown().empty());

    // 退出 closes the window and nothing else.
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    w = window<FrmThdcx>("FrmThdcx");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    EXPECT_FALSE(isOpen("FrmThdcx"));
}
