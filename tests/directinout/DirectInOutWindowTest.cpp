#include "DirectInOutFixture.h"
#include "directinout/FrmZjzc.h"
#include "directinout/FrmZjzccx.h"
#include "directinout/FrmZjzcdz.h"
#include "directinout/FrmZjzcjg.h"
#include "directinout/Fzjzccz.h"
#include "directinout/Register.h"
#include "platform/CellEditor.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "registers/Register.h"
#include "support/MainWindowFixture.h"

#include <QDateEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;
using G = DirectInOutGrid;

namespace {
const QString kNoClose = QStringLiteral("请选做月结处理！！！");
} // namespace

// The direct in-out windows driven from the main window as a user works: the gate before the
// first close, a voucher entered through the pickers and saved, listed and reopened, changed and
// saved again, posted through the toggle, and its pairs reversed with re-entry offered.
class DirectInOutWindowTest : public DirectRows<SignedOnMainWindowTest> {
protected:
    DirectInOutWindowTest() : DirectRows({registerRegisters, registerDirectInOut}) {}

    static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void type(QLineEdit* editor, const QString& text)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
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
    // A line typed into the grid: the material picked, then quantity, price and amount paid.
    void enterLine(FrmZjzc* w, int row, const QString& code, const QString& qty, const QString& price, const QString& paid)
    {
        w->MFG->setCurrentCell(row, G::Code);
        ASSERT_TRUE(w->Command2->isVisible());
        press(w->Command2);
        pick<FrmClcx>("FrmClcx", code);
        for (const auto& [column, text] : {std::pair{int(G::Qty), qty}, {int(G::Price), price}, {int(G::Paid), paid}}) {
            w->MFG->setCurrentCell(row, column);
            ASSERT_TRUE(w->Text2->isVisible()) << column;
            type(w->Text2, text);
        }
    }
    QString pairRows()
    {
        return rows(QStringLiteral("SELECT R.XTBH, R.CLBH, R.SJSL, R.SJJE, R.YFJE, R.JZBZ, L.XTBH, L.SJSL, L.JZBZ FROM RKD R "
                                   "INNER JOIN LLD L ON L.ID = R.CKID ORDER BY R.ID"));
    }
};

// The same course under each costing method; only posting and the reversal menu differ.
class DirectInOutCycleTest : public DirectInOutWindowTest, public ::testing::WithParamInterface<CostingMethod> {};

TEST_P(DirectInOutCycleTest, AVoucherGoesFromEntryThroughPostingToTheReversalOfItsPairs)
{
    if (GetParam() == CostingFifo) {
        useSet(CostingFifo);
        rebuildShell();
    }
    catalogue();

    // No close yet: the window refuses to open.
    messages->clear();
    EXPECT_EQ(openThrough<FrmZjzc>(QStringLiteral("ZJZC"), QStringLiteral("FrmZjzc")), nullptr);
    EXPECT_EQ(messages->texts(), QStringList{kNoClose});
    closeOn(QStringLiteral("2026-11-30"));

    auto* w = openThrough<FrmZjzc>(QStringLiteral("ZJZC"), QStringLiteral("FrmZjzc"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->MFG->columnCount(), 15);
    EXPECT_FALSE(w->Command1[5]->isEnabled());
    EXPECT_FALSE(w->Frame3->isEnabled());
    EXPECT_TRUE(w->CBD->isHidden());

    // 增加, the supplier and the unit picked, two lines typed.
    press(w->Command1[6]);
    EXPECT_EQ(w->Label5->text(), QStringLiteral("凭证新增"));
    EXPECT_EQ(w->Combo2->currentText(), QStringLiteral("2026-12-14 - 1001"));
    press(w->Command3);
    pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
    press(w->Command4);
    pick<FormLLDWXZCT>("FormLLDWXZCT", QStringLiteral("D01"));
    EXPECT_EQ(w->TextBox1[3]->text(), QStringLiteral("G01"));
    EXPECT_EQ(w->ComboBox2->text(), QStringLiteral("一工区"));
    enterLine(w, 0, QStringLiteral("A1"), QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("200"));
    enterLine(w, 1, QStringLiteral("T1"), QStringLiteral("4"), QStringLiteral("2.5"), QStringLiteral("0"));
    ASSERT_EQ(w->MFG->rowCount(), 3); // the entry line below the last material

    // The first receipt of the set asks before it stores; the window then starts the next voucher.
    messages->clear();
    press(w->Command1[5]);
    EXPECT_EQ(messages->texts(), QStringList{DirectInOutBook::firstReceiptQuestion()});
    EXPECT_EQ(pairRows(), QStringLiteral("1|A1|10|500|200|0|1|10|0;1|T1|4|10|0|0|1|4|0"));
    EXPECT_EQ(w->EntryMode(), 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));

    // 查询 lists the month's voucher; choosing it shows it unposted, open to change.
    press(w->Command1[7]);
    auto* list = qobject_cast<FrmZjzcjg*>(main->windows().find(QStringLiteral("FrmZjzcjg")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(list->MFG->text(0, FrmZjzcjg::Posted), QStringLiteral("未记账"));
    list->choose();
    settle();
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(w->ComboBox1->text(), QStringLiteral("东方建材"));
    EXPECT_TRUE(w->CBD->isVisible());
    EXPECT_EQ(w->CBD->text(), QStringLiteral("未记账"));
    EXPECT_FALSE(w->Command1[5]->isEnabled());
    ASSERT_EQ(w->MFG->rowCount(), 2);

    // 修改: the first line's quantity changed, saved under the same numbers.
    press(w->Command1[4]);
    EXPECT_EQ(w->EntryMode(), 2);
    w->MFG->setCurrentCell(0, G::Qty);
    ASSERT_TRUE(w->Text2->isVisible());
    type(w->Text2, QStringLiteral("12"));
    messages->clear();
    press(w->Command1[5]);
    EXPECT_EQ(messages->texts(), QStringList{});
    EXPECT_EQ(pairRows(), QStringLiteral("1|A1|12|600|200|0|1|12|0;1|T1|4|10|0|0|1|4|0"));

    // Reopened and posted through the toggle, without a question.
    press(w->Command1[7]);
    list = qobject_cast<FrmZjzcjg*>(main->windows().find(QStringLiteral("FrmZjzcjg")));
    ASSERT_NE(list, nullptr);
    list->choose();
    settle();
    press(w->CBD);
    EXPECT_EQ(messages->texts(), QStringList{});
    EXPECT_TRUE(w->CBD->isChecked());
    EXPECT_FALSE(w->CBD->isEnabled());
    EXPECT_EQ(w->CBD->text(), QStringLiteral("已记账"));
    EXPECT_EQ(pairRows(), QStringLiteral("1|A1|12|600|200|1|1|12|1;1|T1|4|10|0|1|1|4|1"));
    // Under first-in first-out each pair is a used-up layer of its own.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE SYSL = 0 AND CSHID IS NULL")).toLongLong(),
              GetParam() == CostingFifo ? 2 : 0);
    // A posted voucher cannot be changed any more.
    press(w->Command1[4]);
    press(w->Command1[5]);
    EXPECT_EQ(messages->last(), DirectInOutBook::postedMessage());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM KC")).toLongLong(), 0);

    if (GetParam() == CostingFifo) {
        // The reversal is offered only under moving average.
        EXPECT_FALSE(main->action(QStringLiteral("ZJZCC"))->isVisible());
        return;
    }

    // The reversal: the posted voucher listed, both pairs reversed one after the other, re-entry
    // opening the entry window again.
    w->closeWindow();
    settle();
    ASSERT_EQ(main->windows().find(QStringLiteral("FrmZjzc")), nullptr);
    auto* r = openThrough<Fzjzccz>(QStringLiteral("ZJZCC"), QStringLiteral("Fzjzccz"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->MFGT->rowCount(), 1);
    r->chooseVoucher(0);
    ASSERT_EQ(r->MFGB->rowCount(), 2);
    // The figures show as stored: every digit, no exponent. T1 has no planned price, so neither
    // a planned price nor a planned amount.
    const auto figures = [&](int row) {
        QStringList cells;
        for (int c = 7; c <= 12; ++c)
            cells << r->MFGB->text(row, c);
        return cells.join(u'|');
    };
    db().exec(QStringLiteral("UPDATE RKD SET SJJE = 3456780.13 WHERE CLBH = 'A1'"));
    db().exec(QStringLiteral("UPDATE CLJBXXB SET JHDJ = NULL WHERE CLBH = 'T1'"));
    r->chooseVoucher(0);
    EXPECT_EQ(figures(0), QStringLiteral("1.5|50|12|18|3456780.13|200"));
    EXPECT_EQ(figures(1), QStringLiteral("|2.5|4||10|0"));
    db().exec(QStringLiteral("UPDATE RKD SET SJJE = 600 WHERE CLBH = 'A1'"));
    r->chooseVoucher(0);
    r->DTPicker1[2]->setDate(QDate(2026, 11, 30));
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    press(r->Command1[1]);
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("该帐目将被冲掉！您确定要进行吗？"), DirectInOutBook::reversalDateMessage()}));
    r->DTPicker1[2]->setDate(QDate(2026, 12, 14));
    for (int pair = 0; pair < 2; ++pair) {
        messages->clear();
        messages->answerNext(MsgAnswer::Yes);
        messages->answerNext(pair == 0 ? MsgAnswer::Yes : MsgAnswer::No);
        r->MFGB->setCurrentCell(0, 3);
        press(r->Command1[1]);
        EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("该帐目将被冲掉！您确定要进行吗？"),
                                                 QStringLiteral("该帐目已经冲掉!您是否要进行补账处理?")}));
    }
    EXPECT_EQ(r->MFGB->rowCount(), 0);
    EXPECT_TRUE(r->Command1[0]->isEnabled());
    EXPECT_NE(main->windows().find(QStringLiteral("FrmZjzc")), nullptr); // 补账 after the first pair
    EXPECT_EQ(rows(QStringLiteral("SELECT R.XTBH, R.YSDJH, R.SJSL, R.SJJE, R.YFJE, R.CZBZ, L.XTBH, L.SJSL, L.CZBZ FROM RKD R "
                                  "INNER JOIN LLD L ON L.ID = R.CKID WHERE R.SJSL < 0 ORDER BY R.ID")),
              QStringLiteral("2|2026-12-14 - 1001 冲帐|-12|-600|200|1|2|-12|1;2|2026-12-14 - 1001 冲帐|-4|-10|0|1|2|-4|1"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE CZBZ = 0")).toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM KC")).toLongLong(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothCostingMethods, DirectInOutCycleTest, ::testing::Values(CostingMovingAverage, CostingFifo),
                         [](const auto& info) {
                             return info.param == CostingFifo ? std::string("FirstInFirstOut") : std::string("MovingAverage");
                         });

// Under first-in first-out a material still in stock cannot enter a direct in-out line; one
// without stock (no stock row, or none left) can.
TEST_F(DirectInOutWindowTest, FirstInFirstOutRefusesAPickedMaterialStillInStock)
{
    useSet(CostingFifo);
    rebuildShell();
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    stock(QStringLiteral("A1"), 0.001, 1);
    stock(QStringLiteral("C3"), 0, 0);
    auto* w = openThrough<FrmZjzc>(QStringLiteral("ZJZC"), QStringLiteral("FrmZjzc"));
    ASSERT_NE(w, nullptr);
    press(w->Command1[6]);
    w->MFG->setCurrentCell(0, G::Code);
    ASSERT_TRUE(w->Command2->isVisible());
    press(w->Command2);
    messages->clear();
    pick<FrmClcx>("FrmClcx", QStringLiteral("A1"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("本材料在库存中还有以前入库剩余,不允许做先进先出！！！")});
    EXPECT_TRUE(w->grid().cell(0, G::Code).isEmpty());
    EXPECT_TRUE(w->Command2->isVisible()) << "a refusal leaves the pick button";
    pick<FrmClcx>("FrmClcx", QStringLiteral("C3"));
    EXPECT_EQ(w->grid().cell(0, G::Code), QStringLiteral("C3"));
    EXPECT_EQ(w->MFG->rowCount(), 2);
    pick<FrmClcx>("FrmClcx", QStringLiteral("T1"));
    EXPECT_EQ(w->grid().cell(1, G::Code), QStringLiteral("T1"));
    EXPECT_EQ(messages->texts().size(), 1);
}

// The picker's catalogue row decides how a line is valued: a material valued at its planned price
// is issued at it, the line below it at its own figures, even after a line above them goes.
TEST_F(DirectInOutWindowTest, APickedMaterialValuedAtItsPlannedPriceIsIssuedAtIt)
{
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    auto* w = openThrough<FrmZjzc>(QStringLiteral("ZJZC"), QStringLiteral("FrmZjzc"));
    ASSERT_NE(w, nullptr);
    press(w->Command1[6]);
    press(w->Command3);
    pick<FrmGysxz>("FrmGysxz", QStringLiteral("G01"));
    press(w->Command4);
    pick<FormLLDWXZCT>("FormLLDWXZCT", QStringLiteral("D01"));
    enterLine(w, 0, QStringLiteral("T1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
    enterLine(w, 1, QStringLiteral("P4"), QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("0"));
    enterLine(w, 2, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"));
    w->MFG->setCurrentCell(0, G::Qty);
    press(w->Command1[3]);
    ASSERT_EQ(w->grid().cell(0, G::Code), QStringLiteral("P4"));
    press(w->Command1[5]);
    EXPECT_EQ(rows(QStringLiteral("SELECT R.CLBH, R.SJDJ, R.SJJE, L.SJDJ, L.SJJE FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID "
                                  "ORDER BY R.ID")),
              QStringLiteral("P4|5|30|4|24;A1|3|6|3|6"));
}

TEST_F(DirectInOutWindowTest, TheSearchFillsTheListAndTheEntryWindowOpensAndPrintsAVoucherFromIt)
{
    // Slip printing is part of the program.
    shell->setSlipPrinting([](QWidget*, const SlipOrder&) {});
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    store(voucher({line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))},
                  QStringLiteral("2026-12-12"), QStringLiteral("G02"), QStringLiteral("D02")));

    auto* list = qobject_cast<FrmZjzcjg*>(shell->openWindow(QStringLiteral("FrmZjzcjg")));
    ASSERT_NE(list, nullptr);
    press(list->Command2); // closes the list and opens the conditions
    settle();
    auto* c = qobject_cast<FrmZjzccx*>(main->windows().find(QStringLiteral("FrmZjzccx")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DTPicker1->date(), QDate(2026, 11, 30));
    ASSERT_EQ(c->ComboBox1->count(), 2);
    c->ComboBox1->setCurrentIndex(c->ComboBox1->findText(QStringLiteral("西山石料")));
    EXPECT_EQ(c->TextBox1[0]->text(), QStringLiteral("G02"));
    // An end before the start is refused and nothing is listed.
    c->DTPicker2->setDate(QDate(2026, 11, 1));
    messages->clear();
    press(c->Command1[0]);
    EXPECT_EQ(messages->texts(), QStringList{DirectInOutBook::rangeMessage()});
    c->DTPicker2->setDate(QDate(2026, 12, 14));
    // Typed codes match without regard to letter case.
    c->TextBox1[0]->setText(QStringLiteral("g02"));
    c->TextBox1[1]->setText(QStringLiteral("d02"));
    c->TextBox2[0]->setText(QStringLiteral("c3"));
    press(c->Command1[0]);
    settle();
    list = qobject_cast<FrmZjzcjg*>(main->windows().find(QStringLiteral("FrmZjzcjg")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->MFG->rowCount(), 1);
    EXPECT_EQ(list->MFG->text(0, FrmZjzcjg::System), QStringLiteral("2"));
    EXPECT_EQ(list->MFG->text(0, FrmZjzcjg::Building), QStringLiteral("3#"));

    // A search while the list is open puts what it finds below the rows the list shows.
    c = qobject_cast<FrmZjzccx*>(shell->openWindow(QStringLiteral("FrmZjzccx")));
    ASSERT_NE(c, nullptr);
    c->DTPicker2->setDate(QDate(2026, 12, 14));
    press(c->Command1[0]);
    settle();
    ASSERT_EQ(main->windows().find(QStringLiteral("FrmZjzcjg")), list);
    QStringList listed;
    for (int r = 0; r < list->MFG->rowCount(); ++r)
        listed << list->MFG->text(r, FrmZjzcjg::System);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}));
    list->MFG->setCurrentCell(0, FrmZjzcjg::System);
    list->choose();
    settle();
    auto* w = qobject_cast<FrmZjzc*>(main->windows().find(QStringLiteral("FrmZjzc")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(w->ComboBox2->text(), QStringLiteral("二工区"));
    EXPECT_EQ(w->MFG->rowCount(), 1);

    // 打印: the receipt slip, then the issue slip, each in the preview.
    ASSERT_TRUE(w->Command1[1]->isEnabled());
    int previews = 0;
    for (int i = 0; i < 2; ++i)
        dialogs->expect(QStringLiteral("SlipPreview"), [&](QDialog& d) {
            auto* preview = d.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->pageCount(), 1);
            ++previews;
            d.accept();
        });
    messages->clear();
    press(w->Command1[1]);
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(dialogs->done());
    EXPECT_EQ(messages->texts(), QStringList{});
}

TEST_F(DirectInOutWindowTest, ThePostingWindowPostsEveryListedVoucherAndDeletesAPair)
{
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                   line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    store(voucher({line(QStringLiteral("T1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    auto* p = openThrough<FrmZjzcdz>(QStringLiteral("ZJZCDZ"), QStringLiteral("FrmZjzcdz"));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->MFGT[0]->rowCount(), 2);
    p->chooseVoucher(0);
    ASSERT_EQ(p->MFGT[1]->rowCount(), 2);
    EXPECT_EQ(p->MFGT[1]->text(0, 6), QStringLiteral("1.50")); // the planned price in the money format
    p->MFGT[1]->setCurrentCell(1, 3);
    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    p->Command1_Click(1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("您确定要删除该记录吗？")});
    EXPECT_EQ(p->MFGT[1]->rowCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLBH FROM RKD ORDER BY ID")), QStringLiteral("A1;T1"));

    messages->clear();
    messages->answerNext(MsgAnswer::Yes);
    press(p->Command1[0]);
    EXPECT_EQ(p->MFGT[0]->rowCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE JZBZ = 0")).toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE JZBZ = 0")).toLongLong(), 0);
}
