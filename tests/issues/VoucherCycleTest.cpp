#include "inventory/FormKCPD.h"
#include "inventory/FrmZwcsh.h"
#include "inventory/InventoryFixture.h"
#include "inventory/MonthEndBook.h"
#include "inventory/Register.h"
#include "issues/IssueWindow.h"
#include "issues/Register.h"
#include "issues/UnitReturnLists.h"
#include "issues/UnitReturnRegister.h"
#include "issues/UnitReturnWindow.h"
#include "platform/CellEditor.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "posting/IssuePostingWindow.h"
#include "posting/PostingWindow.h"
#include "posting/Register.h"
#include "receipts/ReceiptWindow.h"
#include "receipts/Register.h"
#include "registers/FormCLXZCT.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "registers/Register.h"
#include "returns/Register.h"
#include "returns/ReturnWindow.h"
#include "search/FrmDjcxjg.h"
#include "search/Register.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>

using namespace morvane;
using namespace morvane::test;

namespace {
const QString kA = QStringLiteral("1001"); // 螺纹钢
const QString kB = QStringLiteral("1002"); // 水泥
const QString kPostQuestion = QStringLiteral("一旦记帐，将不可修改数据只可查看，您确定要记帐吗？");
} // namespace

// One small book taken through every voucher window from the main window, as a user works a
// month: opening balances and the first close, two purchase receipts, a return to the supplier,
// two requisitions, a return from the unit, a stock count and the month-end close. Each test
// states its figures worked out by hand for its costing method.
class VoucherCycleTest : public InventoryRows<SignedOnMainWindowTest> {
protected:
    VoucherCycleTest()
        : InventoryRows({registerRegisters, registerInventory, registerReceipts, registerReturns, registerSearch,
                         registerPosting, registerIssues, registerUnitReturns})
    {
    }

    // The book the cycle runs on, under the costing method given.
    void startBook(CostingMethod method)
    {
        if (method == CostingFifo) {
            useSet(CostingFifo);
            rebuildShell();
        }
        material(kA, QStringLiteral("螺纹钢"));
        material(kB, QStringLiteral("水泥"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
    }

    // Quantity and value of a material's stock row to the cent, "qty / value".
    std::string stockOf(const QString& code)
    {
        const auto [qty, value] = kc(code);
        return QStringLiteral("%1 / %2").arg(qty, 0, 'f', 2).arg(value, 0, 'f', 2).toStdString();
    }
    static qint64 cents(double value) { return std::llround(value * 100); }
    double sum(const QString& sql) { return db().scalar(sql).toDouble(); }
    // The issue line of a voucher for a material (each voucher here holds one line a material).
    qint64 issueLineOf(qint64 systemNumber, const QString& code)
    {
        return db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE XTBH = ? AND CLBH = ?"), {systemNumber, code}).toLongLong();
    }
    std::string issueAmount(qint64 systemNumber, const QString& code)
    {
        return QString::number(lineAmount(issueLineOf(systemNumber, code)), 'f', 2).toStdString();
    }
    // The rows of a close's snapshot, "material qty / value" (and "@ price" for the layer rows).
    QStringList closeRows(qint64 closeId)
    {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JCSL, JCJE FROM YJKCB WHERE YJID = ? ORDER BY CLBH"), {closeId}))
            out << QStringLiteral("%1 %2 / %3").arg(r[0].toString()).arg(r[1].toDouble(), 0, 'f', 2).arg(r[2].toDouble(), 0, 'f', 2);
        return out;
    }
    QStringList layerRows(qint64 closeId)
    {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, JCDJ, JCSL, JCJE FROM XJXCYJKCB WHERE YJID = ? "
                                                     "ORDER BY CLBH, JCDJ"),
                                      {closeId}))
            out << QStringLiteral("%1 @%2 %3 / %4")
                       .arg(r[0].toString())
                       .arg(r[1].toDouble(), 0, 'f', 2)
                       .arg(r[2].toDouble(), 0, 'f', 2)
                       .arg(r[3].toDouble(), 0, 'f', 2);
        return out;
    }

    static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void clickCell(QTableWidget* grid, int row, int column)
    {
        ASSERT_LT(row, grid->rowCount());
        grid->scrollTo(grid->model()->index(row, column));
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // Double-clicks the row of an open pick list showing `code`, in its grid MFG or MFG1.
    template <class Picker> void pick(const char* window, const QString& code)
    {
        auto* picker = qobject_cast<Picker*>(main->windows().find(QString::fromLatin1(window)));
        ASSERT_NE(picker, nullptr) << window;
        FlexGrid* grid = nullptr;
        if constexpr (requires(Picker* p) { p->MFG1; })
            grid = picker->MFG1;
        else
            grid = picker->MFG;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->text(r, c) == code) {
                    grid->setCurrentCell(r, c);
                    if constexpr (requires(Picker* p) { p->MFG1_DblClick(); })
                        picker->MFG1_DblClick();
                    else
                        picker->MFG_DblClick();
                    return;
                }
        FAIL() << "no " << code.toStdString() << " in " << window;
    }
    // A new message since `before` (a refusal, a failure) fails the step that caused it.
    void expectNoMessageSince(size_t before, const char* step)
    {
        for (size_t i = before; i < messages->shown().size(); ++i)
            ADD_FAILURE() << step << ": " << messages->shown()[i].text.toStdString();
    }

    // 1. Opening balances typed in FrmZwcsh: quantity, then amount.
    void enterOpenings(const std::vector<std::tuple<QString, QString, QString>>& rows)
    {
        auto* w = openThrough<FrmZwcsh>(QStringLiteral("a"), QStringLiteral("FrmZwcsh"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        press(button(w, "Command1_4")); // 增加
        for (int i = 0; i < int(rows.size()); ++i) {
            const auto& [code, qty, amount] = rows[size_t(i)];
            w->MFG->setCurrentCell(i, OpeningGrid::Code);
            ASSERT_TRUE(button(w, "Command2")->isVisible());
            press(button(w, "Command2"));
            pick<FrmClcx>("FrmClcx", code);
            w->MFG->setCurrentCell(i, OpeningGrid::Qty);
            ASSERT_TRUE(edit(w, "Text2")->isVisible());
            type(edit(w, "Text2"), qty);
            QTest::keyClick(edit(w, "Text2"), Qt::Key_Return); // on to the amount
            type(edit(w, "Text2"), amount);
        }
        press(button(w, "Command1_5")); // 保存
        expectNoMessageSince(before, "opening balances");
    }

    // The month-end close through its menu entry, on the day given.
    void closeMonth(QDate day)
    {
        clock.set(day, kNow);
        messages->clear();
        messages->answerNext(MsgAnswer::Yes);
        ASSERT_TRUE(trigger(QStringLiteral("YJCL")));
        EXPECT_EQ(messages->texts(), (QStringList{MonthEndBook::confirmation(), MonthEndBook::doneMessage()}));
    }

    // 2. A purchase receipt of one material from supplier G01, typed in FrmCgrkd.
    void receive(const QString& code, const QString& price, const QString& qty)
    {
        auto* w = openThrough<ReceiptVoucherWindow>(QStringLiteral("CGRKD"), QStringLiteral("FrmCgrkd"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        if (w->EditMode() != ReceiptVoucherWindow::Mode::New)
            press(w->Command1[6]); // 增加
        press(w->Command4);
        pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
        w->MFG->setCurrentCell(0, ReceiptGrid::Code);
        ASSERT_TRUE(w->Command2->isVisible());
        press(w->Command2);
        pick<FrmClcx>("FrmClcx", code);
        w->MFG->setCurrentCell(0, ReceiptGrid::Price);
        ASSERT_TRUE(w->Text2->isVisible());
        type(w->Text2, price);
        w->MFG->setCurrentCell(0, ReceiptGrid::Qty);
        ASSERT_TRUE(w->Text2->isVisible());
        type(w->Text2, qty);
        press(w->Command1[5]); // 保存
        expectNoMessageSince(before, "receipt");
    }

    // 4. Every listed voucher of the first kind of a receipt or return posting window.
    template <class W> void postListed(const char* entry, const char* window, int vouchers)
    {
        auto* w = openThrough<W>(QString::fromLatin1(entry), QString::fromLatin1(window));
        ASSERT_NE(w, nullptr);
        w->Combo1->setCurrentIndex(0);
        emit w->Combo1->activated(0);
        ASSERT_EQ(w->MFGT->rowCount(), vouchers) << window;
        messages->clear();
        messages->answerNext(MsgAnswer::Yes);
        press(w->Command1[0]); // 全部登账
        EXPECT_EQ(messages->texts(), QStringList{kPostQuestion}) << window;
        EXPECT_EQ(w->MFGT->rowCount(), 0) << window;
    }

    // 3. A return to the supplier against one line of a posted receipt, in FrmCgthd.
    void returnToSupplier(qint64 receipt, const QString& qty, const QString& amountShown)
    {
        auto* w = openThrough<ReturnVoucherWindow>(QStringLiteral("CGTHD"), QStringLiteral("FrmCgthd"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        press(w->Command1[6]); // 入库选择
        auto* receipts = qobject_cast<FrmDjcxjg*>(main->windows().find(QStringLiteral("FrmDjcxjg")));
        ASSERT_NE(receipts, nullptr);
        ASSERT_TRUE(receipts->MFG->selectKey(receipt));
        receipts->choose();
        settle();
        ASSERT_EQ(w->MFG->rowCount(), 1);
        w->MFG->setCurrentCell(0, ReturnGrid::Qty);
        ASSERT_TRUE(w->Text2->isVisible());
        type(w->Text2, qty);
        QTest::keyClick(w->Text2, Qt::Key_Return);
        EXPECT_EQ(w->MFG->item(0, ReturnGrid::Amount)->text(), amountShown);
        press(w->Command1[5]); // 保存
        expectNoMessageSince(before, "return to the supplier");
    }

    // 5. A requisition of unit D01 typed in FormLLDTX: material and quantity a line.
    void requisition(const std::vector<std::pair<QString, QString>>& lines)
    {
        auto* w = openThrough<FormLLDTX>(QStringLiteral("LLDTX"), QStringLiteral("FormLLDTX"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        if (w->Label5->text() != QStringLiteral("凭证新增"))
            press(w->Command9); // 增加
        press(w->Command3);
        pick<FormLLDWXZCT>("FormLLDWXZCT", QStringLiteral("D01"));
        for (int i = 0; i < int(lines.size()); ++i) {
            w->MFGM->setCurrentCell(i, IssueGrid::Code);
            ASSERT_TRUE(w->Command2->isVisible());
            press(w->Command2);
            pick<FormCLXZCT>("FormCLXZCT", lines[size_t(i)].first);
            w->MFGM->setCurrentCell(i, IssueGrid::Name); // entering the cell anew, as a click does
            w->MFGM->setCurrentCell(i, IssueGrid::Qty);
            ASSERT_TRUE(w->Text2->isVisible());
            type(w->Text2, lines[size_t(i)].second);
        }
        press(w->Command1); // 保存
        expectNoMessageSince(before, "requisition");
    }

    // Every listed voucher of an issue or unit-return posting window.
    template <class W> void postIssueKind(const char* entry, const char* window, int vouchers)
    {
        auto* w = openThrough<W>(QString::fromLatin1(entry), QString::fromLatin1(window));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->MFGT->rowCount(), vouchers) << window;
        messages->clear();
        messages->answerNext(MsgAnswer::Yes);
        press(w->Command4); // 全部
        EXPECT_EQ(messages->texts(), QStringList{kPostQuestion}) << window;
        EXPECT_EQ(w->MFGT->rowCount(), 0) << window;
    }

    // 6. A return from the unit of part of a posted requisition's line, at the price shown for
    // it, in FormLLTHDTX.
    void returnFromUnit(qint64 issue, const QString& code, const QString& price, const QString& qty,
                        const QString& amountShown)
    {
        auto* w = openThrough<FormLLTHDTX>(QStringLiteral("LLDTH"), QStringLiteral("FormLLTHDTX"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        press(w->Command5); // 出库查询
        auto* issues = qobject_cast<FrmCkdcx*>(main->windows().find(QStringLiteral("FrmCkdcx")));
        ASSERT_NE(issues, nullptr);
        ASSERT_TRUE(issues->MFG->selectKey(issue));
        issues->choose();
        settle();
        int row = -1;
        for (int r = 0; r < w->MFGM->rowCount(); ++r)
            if (w->MFGM->item(r, UnitReturnGrid::Code)->text() == code &&
                w->MFGM->item(r, UnitReturnGrid::Price)->text() == price)
                row = r;
        ASSERT_GE(row, 0) << code.toStdString() << " at " << price.toStdString();
        clickCell(w->MFGM, row, UnitReturnGrid::Qty);
        ASSERT_TRUE(w->Text1->isVisible());
        type(w->Text1, qty);
        EXPECT_EQ(w->MFGM->item(row, UnitReturnGrid::Amount)->text(), amountShown);
        press(w->Command1); // 保存
        expectNoMessageSince(before, "return from the unit");
    }

    // 7. Counted quantities typed in FormKCPD and booked.
    void countStock(const std::vector<std::pair<QString, QString>>& counted)
    {
        auto* w = openThrough<FormKCPD>(QStringLiteral("KCPD"), QStringLiteral("FormKCPD"));
        ASSERT_NE(w, nullptr);
        const size_t before = messages->shown().size();
        for (const auto& [code, qty] : counted) {
            int row = -1;
            for (int r = 0; r < w->MFG1->rowCount(); ++r)
                if (w->MFG1->item(r, StockCountGrid::Code)->text() == code)
                    row = r;
            ASSERT_GE(row, 0) << code.toStdString();
            clickCell(w->MFG1, row, StockCountGrid::Counted);
            ASSERT_TRUE(edit(w, "Text3")->isVisible());
            type(edit(w, "Text3"), qty);
        }
        press(w->Command2); // 保存
        expectNoMessageSince(before, "stock count");
    }

    // Opening + receipts - returns - issues + returns from units + count = closing value, each
    // term summed from what the vouchers stored, to the cent.
    struct Terms {
        qint64 opening, receipts, returns, issues, unitReturns, count, closing;
    };
    Terms terms(qint64 closeId)
    {
        return {cents(sum(QStringLiteral("SELECT sum(KCJE) FROM ZWCSH"))),
                cents(sum(QStringLiteral("SELECT sum(SJJE) FROM RKD WHERE XTBH IS NOT NULL AND XTBH <> 0"))),
                cents(sum(QStringLiteral("SELECT sum(THJE) FROM THD"))),
                cents(sum(QStringLiteral("SELECT sum(SJJE) FROM LLD WHERE XTBH IS NOT NULL AND XTBH <> 0"))),
                cents(sum(QStringLiteral("SELECT sum(THJE) FROM TKD"))),
                cents(sum(QStringLiteral("SELECT sum(PDJE) FROM PYK"))),
                cents(db().scalar(QStringLiteral("SELECT sum(JCJE) FROM YJKCB WHERE YJID = ?"), {closeId}).toDouble())};
    }
};

TEST_F(VoucherCycleTest, AMonthUnderMovingAverage)
{
    startBook(CostingMovingAverage);
    clock.set(QDate(2026, 11, 30), kNow);
    enterOpenings({{kA, "5", "40"}, {kB, "10", "30"}}); // A 5 at 8.00, B 10 at 3.00
    EXPECT_EQ(stockOf(kA), "5.00 / 40.00");
    EXPECT_EQ(stockOf(kB), "10.00 / 30.00");
    closeMonth(QDate(2026, 11, 30));
    EXPECT_EQ(closeRows(1), (QStringList{"1001 5.00 / 40.00", "1002 10.00 / 30.00"}));

    clock.set(QDate(2026, 12, 14), kNow);
    receive(kA, "10", "10"); // 10 x 10.00 = 100.00, voucher 1
    receive(kA, "12", "10"); // 10 x 12.00 = 120.00, voucher 2
    postListed<FrmRkdz>("RKDZ", "FrmRkdz", 2);
    EXPECT_EQ(stockOf(kA), "25.00 / 260.00"); // 5 + 10 + 10; 40 + 100 + 120
    EXPECT_EQ(stockOf(kB), "10.00 / 30.00");

    returnToSupplier(2, "2", "24.00"); // 2 x 12.00
    postListed<FrmThdz>("THDQBDZ", "FrmThdz", 1);
    EXPECT_EQ(stockOf(kA), "23.00 / 236.00"); // 25 - 2; 260 - 24
    EXPECT_EQ(stockOf(kB), "10.00 / 30.00");

    // The price offered is the stock's average shown to the cent, 236 / 23 = 10.2608... -> 10.26,
    // and the amount follows from it.
    requisition({{kA, "8"}});               // 8 x 10.26 = 82.08, voucher 1
    requisition({{kA, "10"}, {kB, "4"}});    // 10 x 10.26 = 102.60; 4 x 3.00 = 12.00, voucher 2
    postIssueKind<FormLLDDZ>("LLDDZ", "FormLLDDZ", 2);
    EXPECT_EQ(issueAmount(1, kA), "82.08");
    EXPECT_EQ(issueAmount(2, kA), "102.60");
    EXPECT_EQ(issueAmount(2, kB), "12.00");
    EXPECT_EQ(stockOf(kA), "5.00 / 51.32"); // 23 - 8 - 10; 236 - 82.08 - 102.60
    EXPECT_EQ(stockOf(kB), "6.00 / 18.00"); // 10 - 4; 30 - 12

    // Back from the unit at the line's stored price.
    returnFromUnit(2, kA, "10.26", "2", "20.52"); // 2 x 10.26
    postIssueKind<FormLLTHDDZ>("LLTHDJZ", "FormLLTHDDZ", 1);
    EXPECT_EQ(stockOf(kA), "7.00 / 71.84"); // 5 + 2; 51.32 + 20.52
    EXPECT_EQ(stockOf(kB), "6.00 / 18.00");

    // One short of each, valued at the average: A 71.84 / 7 = 10.2628... -> 10.26; B 18 / 6 = 3.00.
    countStock({{kA, "6"}, {kB, "5"}});
    EXPECT_EQ(stockOf(kA), "6.00 / 61.58"); // 71.84 - 10.26
    EXPECT_EQ(stockOf(kB), "5.00 / 15.00"); // 18 - 3

    closeMonth(QDate(2026, 12, 31));
    EXPECT_EQ(closeRows(2), (QStringList{"1001 6.00 / 61.58", "1002 5.00 / 15.00"}));
    EXPECT_EQ(count(QStringLiteral("XJXCYJKCB")), 0); // moving average keeps no layers

    const Terms t = terms(2);
    EXPECT_EQ(t.opening, 7000);      // 40 + 30
    EXPECT_EQ(t.receipts, 22000);    // 100 + 120
    EXPECT_EQ(t.returns, 2400);
    EXPECT_EQ(t.issues, 19668);      // 82.08 + 102.60 + 12.00
    EXPECT_EQ(t.unitReturns, 2052);
    EXPECT_EQ(t.count, -1326);       // -10.26 - 3.00
    EXPECT_EQ(t.closing, 7658);      // 61.58 + 15.00
    EXPECT_EQ(t.opening + t.receipts - t.returns - t.issues + t.unitReturns + t.count, t.closing);
}

TEST_F(VoucherCycleTest, AMonthUnderFirstInFirstOut)
{
    startBook(CostingFifo);
    clock.set(QDate(2026, 11, 30), kNow);
    enterOpenings({{kA, "5", "40"}, {kB, "10", "30"}}); // A 5 at 8.00, B 10 at 3.00
    closeMonth(QDate(2026, 11, 30));
    EXPECT_EQ(closeRows(1), (QStringList{"1001 5.00 / 40.00", "1002 10.00 / 30.00"}));
    EXPECT_EQ(layerRows(1), (QStringList{"1001 @8.00 5.00 / 40.00", "1002 @3.00 10.00 / 30.00"}));

    clock.set(QDate(2026, 12, 14), kNow);
    receive(kA, "10", "10"); // layer 10 at 10.00 = 100.00
    receive(kA, "12", "10"); // layer 10 at 12.00 = 120.00
    postListed<FrmRkdz>("RKDZ", "FrmRkdz", 2);
    EXPECT_EQ(stockOf(kA), "25.00 / 260.00");
    EXPECT_EQ(stockOf(kB), "10.00 / 30.00");

    returnToSupplier(2, "2", "24.00"); // the 12.00 layer keeps 8 = 96.00
    postListed<FrmThdz>("THDQBDZ", "FrmThdz", 1);
    EXPECT_EQ(stockOf(kA), "23.00 / 236.00");
    EXPECT_EQ(stockOf(kB), "10.00 / 30.00");

    // Layers of A: opening 5 at 8, receipt 10 at 10, receipt 8 at 12 (after the return).
    requisition({{kA, "8"}});             // 5 x 8 + 3 x 10 = 70.00
    requisition({{kA, "10"}, {kB, "4"}});  // 7 x 10 + 3 x 12 = 106.00; B 4 x 3 = 12.00
    postIssueKind<FormLLDDZ>("LLDDZ", "FormLLDDZ", 2);
    EXPECT_EQ(issueAmount(1, kA), "70.00");
    EXPECT_EQ(issueAmount(2, kA), "106.00");
    EXPECT_EQ(issueAmount(2, kB), "12.00");
    // Takes "layer:taken/left=value": opening row 1, receipt lines 1 and 2.
    EXPECT_EQ(takes(issueLineOf(1, kA)), (QStringList{"O1:5/0=40", "R1:3/7=30"}));
    EXPECT_EQ(takes(issueLineOf(2, kA)), (QStringList{"R1:7/0=70", "R2:3/5=36"}));
    EXPECT_EQ(stockOf(kA), "5.00 / 60.00"); // 23 - 18; 236 - 70 - 106 = 5 left at 12
    EXPECT_EQ(stockOf(kB), "6.00 / 18.00");

    // Back from the unit at the price of the layer the line drew: 2 of its 3 at 12.00.
    returnFromUnit(2, kA, "12.00", "2", "24.00");
    postIssueKind<FormLLTHDDZ>("LLTHDJZ", "FormLLTHDDZ", 1);
    EXPECT_EQ(stockOf(kA), "7.00 / 84.00"); // 5 + 2; 60 + 24
    // ... as a cost layer of its own.
    EXPECT_EQ(db().rows(QStringLiteral("SELECT CLBH, SJDJ, SJSL, SJJE FROM RKD WHERE XTBH IS NULL")),
              (std::vector<Row>{Row{kA, 12.0, 2.0, 24.0}}));
    EXPECT_EQ(stockOf(kB), "6.00 / 18.00");

    // One short of each, drawn from the oldest layer left: A 1 x 12.00, B 1 x 3.00.
    countStock({{kA, "6"}, {kB, "5"}});
    EXPECT_EQ(stockOf(kA), "6.00 / 72.00");
    EXPECT_EQ(stockOf(kB), "5.00 / 15.00");

    closeMonth(QDate(2026, 12, 31));
    EXPECT_EQ(closeRows(2), (QStringList{"1001 6.00 / 72.00", "1002 5.00 / 15.00"}));
    // By price: 8.00 5 - 5; 10.00 10 - 3 - 7; 12.00 10 - 2 - 3 + 2 - 1 = 6, 120 - 24 - 36 + 24 - 12 = 72;
    // B 3.00 10 - 4 - 1 = 5, 30 - 12 - 3 = 15.
    EXPECT_EQ(layerRows(2), (QStringList{"1001 @8.00 0.00 / 0.00", "1001 @10.00 0.00 / 0.00", "1001 @12.00 6.00 / 72.00",
                                         "1002 @3.00 5.00 / 15.00"}));

    const Terms t = terms(2);
    EXPECT_EQ(t.opening, 7000);      // 40 + 30
    EXPECT_EQ(t.receipts, 22000);    // 100 + 120
    EXPECT_EQ(t.returns, 2400);
    EXPECT_EQ(t.issues, 18800);      // 70 + 106 + 12
    EXPECT_EQ(t.unitReturns, 2400);
    EXPECT_EQ(t.count, -1500);       // -12 - 3
    EXPECT_EQ(t.closing, 8700);      // 72 + 15
    EXPECT_EQ(t.opening + t.receipts - t.returns - t.issues + t.unitReturns + t.count, t.closing);
}
