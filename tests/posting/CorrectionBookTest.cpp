#include "inventory/FifoAllocator.h"
#include "inventory/InventoryFixture.h"
#include "inventory/MaterialCodes.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"

#include "common/CostingMethod.h"

using namespace morvane;
using namespace morvane::test;

namespace {
const QDate kReversal(2026, 12, 12);
} // namespace

class CorrectionBookTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        materials();
        rows().close(QStringLiteral("2026-11-30"));
    }
    void materials()
    {
        material(kA, QStringLiteral("螺纹钢"));
        material(kP, QStringLiteral("水泥"), true, 11.5);
        db().exec(QStringLiteral("UPDATE CLJBXXB SET HSXS = 10, HSDW = '袋' WHERE CLBH = ?"), {kP});
    }
    CorrectionBook book() { return CorrectionBook(*session); }
    qint64 postedReceipt(qint64 xtbh, const QString& code, double qty, double price, double paid = 0,
                         const QString& kind = QStringLiteral("采购入库"))
    {
        return rows().receipt({.material = code, .qty = qty, .amount = qty * price, .price = price, .date = "2026-12-05",
                               .systemNumber = xtbh, .kind = kind, .supplier = "G01", .voucherNumber = "V", .paid = paid,
                               .remark = "ZM", .posted = true, .invoice = "FP", .cheque = "ZP"});
    }
    Row counter(const QString& where)
    {
        const auto rows = db().rows(QStringLiteral("SELECT XTBH, YSDJH, CZRQ, SJDJ, SJSL, SJJE, YFJE, JZBZ, CZBZ, GYSBH, ZL, ZJBZ "
                                                   "FROM RKD WHERE ") + where);
        return rows.empty() ? Row{} : rows.front();
    }
};

TEST_F(CorrectionBookTest, AReceiptLineIsReversedByACounterLineAndLeavesStock)
{
    const qint64 line = postedReceipt(57, kA, 10, 12, 100);
    postedReceipt(63, kA, 1, 1);
    stock(kA, 30, 350);
    const CorrectionOutcome out = book().reverseReceiptLine(line, kReversal);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.counterNumber, 64);
    EXPECT_EQ(kc(kA), std::make_pair(20.0, 230.0));
    const Row c = counter(QStringLiteral("YSDJH = '57冲帐'"));
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.at(0).toLongLong(), 64);
    EXPECT_EQ(c.at(2).toString(), QStringLiteral("2026-12-12"));
    EXPECT_DOUBLE_EQ(c.at(3).toDouble(), 12);
    EXPECT_DOUBLE_EQ(c.at(4).toDouble(), -10);
    EXPECT_DOUBLE_EQ(c.at(5).toDouble(), -120);
    EXPECT_DOUBLE_EQ(c.at(6).toDouble(), -100);
    EXPECT_EQ(c.at(7).toInt() + c.at(8).toInt(), 2);
    EXPECT_EQ(c.at(9).toString(), QStringLiteral("G01"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {line}).toInt(), 1);
    EXPECT_TRUE(book().unreversedReceiptLines(57).detail.empty());
}

TEST_F(CorrectionBookTest, ReceiptReversalsShareTheCounterVoucherAndRefuseWhatTheyMustNot)
{
    const qint64 planned = postedReceipt(57, kP, 10, 12);
    const qint64 second = postedReceipt(57, kA, 1, 5);
    stock(kP, 10, 115);
    stock(kA, 1, 5);
    const CorrectionOutcome first = book().reverseReceiptLine(planned, kReversal);
    ASSERT_TRUE(first.done());
    EXPECT_EQ(kc(kP), std::make_pair(0.0, 0.0)); // the planned amount 115 leaves, not 120
    ASSERT_TRUE(book().reverseReceiptLine(second, kReversal, first.detail.counterNumber).done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(DISTINCT XTBH) FROM RKD WHERE YSDJH = '57冲帐'")).toInt(), 1);

    const qint64 returned = postedReceipt(58, kA, 2, 5);
    rows().supplierReturn({.material = kA, .qty = 1, .receiptLine = returned});
    const qint64 drawn = postedReceipt(59, kA, 2, 5);
    rows().take({.material = kA, .issueLine = 9, .receiptLine = drawn, .qty = 1});
    const qint64 fresh = postedReceipt(60, kA, 2, 5);
    const std::pair<qint64, std::pair<QDate, QString>> refusals[] = {
        {returned, {kReversal, CorrectionBook::returnedMessage()}},
        {drawn, {kReversal, CorrectionBook::drawnMessage()}},
        {fresh, {QDate(2026, 11, 30), CorrectionBook::dateMessage()}}, // the day of the close
        {planned, {kReversal, CorrectionBook::goneMessage()}},         // reversed already
    };
    for (const auto& [id, c] : refusals)
        EXPECT_EQ(book().reverseReceiptLine(id, c.first).message, c.second) << id;
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
}

TEST_F(CorrectionBookTest, AProvisionalLineIsSettledAtItsActualPrice)
{
    const qint64 line = postedReceipt(5, kA, 10, 5, 0, QStringLiteral("暂估入库"));
    postedReceipt(120, kA, 1, 1);
    stock(kA, 11, 51);
    SettlementInput in{QStringLiteral("6"), QStringLiteral("10"), QStringLiteral("60"), QStringLiteral("0"), {},
                       QStringLiteral("发票到"), QStringLiteral("G02"), QStringLiteral("FP9"), QString()};
    const CorrectionOutcome out = book().settleProvisionalLine(line, in);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(kc(kA), std::make_pair(11.0, 61.0));
    const Row c = counter(QStringLiteral("XTBH = 121"));
    EXPECT_EQ(c.at(1).toString(), QStringLiteral("120冲帐"));
    EXPECT_DOUBLE_EQ(c.at(3).toDouble(), 5);
    EXPECT_DOUBLE_EQ(c.at(4).toDouble(), -10);
    EXPECT_DOUBLE_EQ(c.at(5).toDouble(), -50);
    const Row s = counter(QStringLiteral("XTBH = 122"));
    EXPECT_EQ(s.at(1).toString(), QStringLiteral("120追加"));
    EXPECT_DOUBLE_EQ(s.at(3).toDouble(), 6);
    EXPECT_DOUBLE_EQ(s.at(5).toDouble(), 60);
    EXPECT_EQ(s.at(9).toString(), QStringLiteral("G02"));
    EXPECT_EQ(s.at(8).toInt(), 0); // the settled row is a layer of its own
    EXPECT_EQ(book().settleProvisionalLine(line, in).message, CorrectionBook::settledMessage());

    // In bags of ten: 50 bags at 2 are 5 at 20; a planned-price material moves by planned amounts.
    const qint64 bags = postedReceipt(6, kP, 4, 30, 0, QStringLiteral("暂估入库"));
    stock(kP, 4, 46);
    SettlementInput inBags{QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("100"), QString(), QStringLiteral("袋"),
                           QString(), QStringLiteral("G01"), QString(), QString()};
    ASSERT_TRUE(book().settleProvisionalLine(bags, inBags).done());
    const Row b = counter(QStringLiteral("YSDJH LIKE '%追加' AND CLBH = 'P1'"));
    EXPECT_DOUBLE_EQ(b.at(3).toDouble(), 20);
    EXPECT_DOUBLE_EQ(b.at(4).toDouble(), 5);
    EXPECT_EQ(kc(kP), std::make_pair(5.0, 57.5));
}

// A line of a provisional voucher not yet posted is settled too. It never entered stock, so the
// settlement leaves stock alone and its counter and settled lines wait, unposted; in whatever
// order the three are posted, stock ends as if the line had come in at its actual price: 10 at
// 6 for 60, not at 5 for 50.
TEST_F(CorrectionBookTest, AnUnpostedProvisionalLineIsPostedWithItsSettlement)
{
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(method == CostingFifo ? "first in first out" : "moving average");
        useSet(method);
        materials();
        rows().close(QStringLiteral("2026-11-30"));
        const qint64 line = rows().receipt({.material = kA, .qty = 10, .amount = 50, .price = 5, .date = "2026-12-05",
                                            .systemNumber = 5, .kind = "暂估入库", .supplier = "G01",
                                            .voucherNumber = "V", .posted = false});
        postedReceipt(120, kA, 1, 1);
        stock(kA, 1, 1);
        const SettlementInput in{QStringLiteral("6"), QStringLiteral("10"), QStringLiteral("60"), QStringLiteral("0"),
                                 {}, QStringLiteral("发票到"), QStringLiteral("G02"), QStringLiteral("FP9"), QString()};
        const CorrectionOutcome out = book().settleProvisionalLine(line, in);
        ASSERT_TRUE(out.done()) << out.message.toStdString();
        EXPECT_EQ(out.detail.counterNumber, 121);
        // The line came in (1 + 10 for 1 + 50) and the settlement moved the difference (+10).
        EXPECT_EQ(kc(kA), std::make_pair(11.0, 61.0));
        // XTBH, YSDJH, CZRQ, SJDJ, SJSL, SJJE, YFJE, JZBZ, CZBZ, GYSBH, ZL, ZJBZ
        const Row c = counter(QStringLiteral("XTBH = 121"));
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(c, (Row{121, QStringLiteral("120冲帐"), QStringLiteral("2026-12-14"), 5.0, -10.0, -50.0, 0.0, 1, 1,
                          QStringLiteral("G01"), QStringLiteral("暂估入库"), 1}));
        const Row s = counter(QStringLiteral("XTBH = 122"));
        ASSERT_FALSE(s.isEmpty());
        EXPECT_EQ(s, (Row{122, QStringLiteral("120追加"), QStringLiteral("2026-12-14"), 6.0, 10.0, 60.0, 0.0, 1, 0,
                          QStringLiteral("G02"), QStringLiteral("暂估入库"), 1}));
        EXPECT_EQ(db().rows(QStringLiteral("SELECT JZBZ, CZBZ, ZJBZ, SJSL, SJJE FROM RKD WHERE ID = ?"), {line}).front(),
                  (Row{1, 1, 1, 10.0, 50.0}));
        EXPECT_EQ(book().settleProvisionalLine(line, in).message, CorrectionBook::settledMessage());

        // Nothing of the settlement is left waiting: posting the line's voucher now moves nothing.
        ASSERT_TRUE(PostingBook(*session).postReceipts({5, 121, 122}).done());
        EXPECT_EQ(kc(kA), std::make_pair(11.0, 61.0));
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(SJJE) FROM RKD WHERE JZBZ <> 0")).toDouble(), 61);
        if (method == CostingFifo) {
            // The layers are the earlier receipt and the settled line; the provisional line is none.
            const FifoAllocation all = AllocateIssueFifo(*session, 99, kA, 11);
            EXPECT_FALSE(all.shortfall);
            EXPECT_NEAR(all.amount, 61, 1e-9);
        }
    }
}

TEST_F(CorrectionBookTest, AnIssueReversalGivesBackStockAndUnderFifoItsLayersExactly)
{
    for (CostingMethod method : {CostingMovingAverage, CostingFifo}) {
        useSet(method);
        materials();
        rows().close(QStringLiteral("2026-11-30"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('U1', '一工区')"));
        opening(kA, 10, 100);                         // 10 at 10
        receipt(kA, 10, 123.4, true, "2026-12-02", 5); // 10 at 12.34
        stock(kA, 20, 223.4);
        const qint64 out = rows().issue(
            {.material = kA, .qty = 14, .amount = 154, .price = 11, .date = "2026-12-08", .systemNumber = 3, .unit = "U1"});
        ASSERT_TRUE(PostingBook(*session).postIssues({3}).done());
        const auto before = kc(kA);
        ASSERT_TRUE(book().reverseIssueLine(out, kReversal).done()) << int(method);
        EXPECT_EQ(kc(kA), std::make_pair(20.0, 223.4)) << int(method); // as before the issue
        EXPECT_NE(before, kc(kA));
        const auto c = db().rows(QStringLiteral("SELECT SJSL, SJJE, YSDJH, LLDWBH, CZBZ FROM LLD WHERE YSDJH = '3冲帐'"));
        ASSERT_EQ(c.size(), 1u);
        EXPECT_DOUBLE_EQ(c[0].at(0).toDouble(), -14);
        EXPECT_EQ(c[0].at(3).toString(), QStringLiteral("U1"));
        const auto layers = db().rows(QStringLiteral("SELECT SJDJ, SJSL, SJJE, ZL FROM RKD WHERE ZL = '领料冲帐' ORDER BY ID"));
        if (method == CostingFifo) {
            // Four at 12.34 from the receipt, ten at 10 from the opening: receipt layers first.
            ASSERT_EQ(layers.size(), 2u);
            EXPECT_DOUBLE_EQ(layers[0].at(0).toDouble(), 12.34);
            EXPECT_DOUBLE_EQ(layers[0].at(1).toDouble(), 4);
            EXPECT_DOUBLE_EQ(layers[1].at(2).toDouble(), 100);
            EXPECT_DOUBLE_EQ(c[0].at(1).toDouble(), -149.36);
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB WHERE CKSL < 0")).toInt(), 2);
            // The next issue takes what came back after every older layer.
            const FifoAllocation again = AllocateIssueFifo(*session, 99, kA, 20);
            EXPECT_FALSE(again.shortfall);
            EXPECT_NEAR(again.amount, 223.4, 1e-9);
        } else {
            EXPECT_TRUE(layers.empty());
            EXPECT_DOUBLE_EQ(c[0].at(1).toDouble(), -154);
        }
        EXPECT_EQ(book().reverseIssueLine(out, kReversal).message, CorrectionBook::issueDoneMessage());
    }
}

TEST_F(CorrectionBookTest, IssueReversalRefusals)
{
    useSet(CostingFifo);
    materials();
    const qint64 noLayers = rows().issue({.material = kA, .qty = 1, .amount = 1, .posted = true});
    EXPECT_EQ(book().reverseIssueLine(noLayers, kReversal).message, CorrectionBook::dateMessage()); // no close at all
    rows().close(QStringLiteral("2026-11-30"));
    EXPECT_EQ(book().reverseIssueLine(noLayers, kReversal).message, CorrectionBook::noLayersMessage());
    rows().close(QStringLiteral("2026-12-14")); // closed today
    EXPECT_EQ(book().reverseIssueLine(noLayers, QDate(2026, 12, 15)).message, CorrectionBook::systemDateMessage());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD")).toInt(), 1);
}

TEST_F(CorrectionBookTest, TheDateChecksMadeBeforeTheQuestion)
{
    const QString pass;
    const QString date = CorrectionBook::dateMessage();
    auto answer = [](const Outcome<>& o) { return o.done() ? QString() : o.message; };
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    EXPECT_EQ(answer(book().checkReversalDate(QDate(2020, 1, 1), false)), pass); // receipts: no close, no lock
    EXPECT_EQ(answer(book().checkReversalDate(QDate(2026, 12, 1), true)), date); // issues need a close
    EXPECT_EQ(answer(book().checkSystemDate()), pass);

    rows().close(QStringLiteral("2026-11-30"));
    for (bool closeRequired : {false, true}) {
        EXPECT_EQ(answer(book().checkReversalDate(QDate(2026, 11, 30), closeRequired)), date) << closeRequired;
        EXPECT_EQ(answer(book().checkReversalDate(QDate(2026, 12, 1), closeRequired)), pass) << closeRequired;
    }
    EXPECT_EQ(answer(book().checkSystemDate()), pass);
    rows().close(QStringLiteral("2026-12-14")); // closed today
    EXPECT_EQ(answer(book().checkSystemDate()), CorrectionBook::systemDateMessage());
}

TEST_F(CorrectionBookTest, AReceiptReversalNeverTakesStockBelowZero)
{
    // Moving average keeps no layers: what was issued since is seen in the stock alone.
    const qint64 line = postedReceipt(57, kA, 5, 43.01);
    stock(kA, 1, 43.01); // 4 issued since
    const qint64 before = count(QStringLiteral("RKD"));
    const CorrectionOutcome out = book().reverseReceiptLine(line, kReversal);
    EXPECT_TRUE(out.wasRefused());
    EXPECT_EQ(out.message, CorrectionBook::reversalShortMessage(kA, QStringLiteral("螺纹钢"), QStringLiteral("1.00"),
                                                                QStringLiteral("5.00"), QStringLiteral("4.00")));
    EXPECT_EQ(kc(kA), std::make_pair(1.0, 43.01));
    EXPECT_EQ(count(QStringLiteral("RKD")), before);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CZBZ FROM RKD WHERE ID = ?"), {line}).toInt(), 0);
}

TEST_F(CorrectionBookTest, AReversalThatEmptiesTheStockKeepsTheLinesAmountAndBooksTheRestAsACountRow)
{
    // Received 5 for 50, then the stock's value adjusted by 11.45: the counter line takes back
    // the 50 the supplier's account holds, the 11.45 left is a count row of value alone.
    const qint64 line = postedReceipt(57, kA, 5, 10);
    stock(kA, 5, 61.45);
    ASSERT_TRUE(book().reverseReceiptLine(line, kReversal).done());
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    const Row c = counter(QStringLiteral("YSDJH = '57冲帐'"));
    EXPECT_DOUBLE_EQ(c.at(5).toDouble(), -50);
    EXPECT_DOUBLE_EQ(c.at(3).toDouble(), 10); // the price as stored
    EXPECT_EQ(db().rows(QStringLiteral("SELECT RQ, PDSL, PDJE FROM PYK")),
              (std::vector<Row>{{QStringLiteral("2026-12-12"), 0.0, -11.45}}));

}

TEST_F(CorrectionBookTest, ASettlementThatEmptiesTheStockKeepsBothAmountsAndBooksTheRestAsACountRow)
{
    // 10 received at 5 provisionally, 5 issued since for 26: stock 5 worth 24. Settled at 5 for
    // 30, the stock empties: the counter line takes out the 50 received, the settled line brings
    // 30 in, and the 4 left is a count row of value alone.
    const qint64 line = postedReceipt(5, kA, 10, 5, 0, QStringLiteral("暂估入库"));
    stock(kA, 5, 24);
    SettlementInput in{QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("30"), QStringLiteral("0"), {},
                       QString(), QStringLiteral("G01"), QString(), QString()};
    ASSERT_TRUE(book().settleProvisionalLine(line, in).done());
    EXPECT_EQ(kc(kA), std::make_pair(0.0, 0.0));
    const Row c = counter(QStringLiteral("YSDJH LIKE '%冲帐'"));
    const Row settled = counter(QStringLiteral("YSDJH LIKE '%追加'"));
    EXPECT_DOUBLE_EQ(c.at(4).toDouble(), -10);
    EXPECT_DOUBLE_EQ(c.at(5).toDouble(), -50);
    EXPECT_DOUBLE_EQ(settled.at(5).toDouble(), 30); // the supplier's amount stays as typed
    EXPECT_EQ(db().rows(QStringLiteral("SELECT PDSL, PDJE FROM PYK")), (std::vector<Row>{{0.0, -4.0}}));
}

TEST_F(CorrectionBookTest, AnIssueReversalGivesBackWhatTheLineTookWhateverTheMaterialsPricing)
{
    // Moving average: 4 issued for 46 at the planned 11.50; the planned price has since become
    // 12. The reversal gives back the 46 the line took, at 11.50 a unit, not 4 at 12.
    stock(kP, 6, 69);
    const qint64 out = rows().issue({.material = kP, .qty = 4, .amount = 46, .price = 11.5, .date = "2026-12-08",
                                     .systemNumber = 3, .posted = true});
    db().exec(QStringLiteral("UPDATE CLJBXXB SET JHDJ = 12 WHERE CLBH = ?"), {kP});
    ASSERT_TRUE(book().reverseIssueLine(out, kReversal).done());
    EXPECT_EQ(kc(kP), std::make_pair(10.0, 115.0));
    auto counterLine = [&] {
        return db().rows(QStringLiteral("SELECT SJSL, SJJE, SJDJ FROM LLD WHERE YSDJH = '3冲帐'")).front();
    };
    EXPECT_DOUBLE_EQ(counterLine().at(1).toDouble(), -46);
    EXPECT_DOUBLE_EQ(counterLine().at(2).toDouble(), 11.5);

    // First in, first out: 3 received at 14.71 (planned 11.50) enter stock at 44.13, the issue
    // takes 44.13, and its reversal brings back 44.13: nothing is created or lost.
    useSet(CostingFifo);
    materials();
    rows().close(QStringLiteral("2026-11-30"));
    rows().receipt({.material = kP, .qty = 3, .amount = 44.13, .price = 14.71, .date = "2026-12-02", .systemNumber = 1});
    ASSERT_TRUE(PostingBook(*session).postReceipts({1}).done());
    const qint64 fifoOut = rows().issue({.material = kP, .qty = 3, .date = "2026-12-08", .systemNumber = 3});
    ASSERT_TRUE(PostingBook(*session).postIssues({3}).done());
    EXPECT_EQ(kc(kP), std::make_pair(0.0, 0.0));
    ASSERT_TRUE(book().reverseIssueLine(fifoOut, kReversal).done());
    EXPECT_EQ(kc(kP), std::make_pair(3.0, 44.13));
    EXPECT_DOUBLE_EQ(counterLine().at(1).toDouble(), -44.13);
    EXPECT_TRUE(counterLine().at(2).isNull()); // no price under first in, first out
}

// Under moving average a planned-price line keeps its planned value, each line rounded on its
// own: settling 0.5 (5.75) at 0.25 moves 2.88 − 5.75, not 0.25 × 11.5 less. When such a line
// empties the stock, the value left beyond its own (an adjustment here) is booked as a count
// row of value alone, so no value stays at zero and every move stays on a row.
TEST_F(CorrectionBookTest, PlannedLinesKeepTheirPlannedValueAndTheRestAtZeroIsACountRow)
{
    const qint64 line = postedReceipt(5, kP, 0.5, 14.71, 0, QStringLiteral("暂估入库"));
    stock(kP, 0.5, 5.75);
    SettlementInput in{QStringLiteral("14"), QStringLiteral("0.25"), QStringLiteral("3.50"), QStringLiteral("0"), {},
                       QString(), QStringLiteral("G01"), QString(), QString()};
    ASSERT_TRUE(book().settleProvisionalLine(line, in).done());
    EXPECT_EQ(kc(kP), std::make_pair(0.25, 2.88));
    EXPECT_EQ(count(QStringLiteral("PYK")), 0);

    stock(kP, 0.25, 3.88); // adjusted by 1 since
    const qint64 settled = db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE YSDJH LIKE '%追加'")).toLongLong();
    ASSERT_TRUE(book().reverseReceiptLine(settled, kReversal).done());
    EXPECT_EQ(kc(kP), std::make_pair(0.0, 0.0));
    EXPECT_DOUBLE_EQ(counter(QStringLiteral("CZBZ <> 0 AND SJSL = -0.25")).at(5).toDouble(), -3.5); // the actual amount
    EXPECT_EQ(db().rows(QStringLiteral("SELECT CLBH, RQ, PDSL, PDJE FROM PYK")),
              (std::vector<Row>{{kP, QStringLiteral("2026-12-12"), 0.0, -1.0}}));
}

TEST_F(CorrectionBookTest, ASettlementNeitherTakesStockBelowZeroNorReplacesAReturnedLine)
{
    const qint64 issuedSince = postedReceipt(5, kA, 10, 5, 0, QStringLiteral("暂估入库"));
    stock(kA, 2, 10); // 8 issued since
    SettlementInput in{QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("0"), {},
                       QString(), QStringLiteral("G01"), QString(), QString()};
    const qint64 before = count(QStringLiteral("RKD"));
    EXPECT_EQ(book().settleProvisionalLine(issuedSince, in).message,
              CorrectionBook::settlementShortMessage(kA, QStringLiteral("螺纹钢"), QStringLiteral("2.00"), QStringLiteral("9.00"),
                                                     QStringLiteral("7.00")));

    const qint64 returned = postedReceipt(6, kA, 4, 5, 0, QStringLiteral("暂估入库"));
    rows().supplierReturn({.material = kA, .qty = 1, .amount = 5, .price = 5, .date = "2026-12-06", .systemNumber = 1,
                           .kind = "暂估退货", .receiptLine = returned, .posted = true});
    stock(kA, 5, 25);
    EXPECT_EQ(book().settleProvisionalLine(returned, in).message, CorrectionBook::returnedSettlementMessage());
    EXPECT_EQ(count(QStringLiteral("RKD")), before + 1);
    EXPECT_EQ(kc(kA), std::make_pair(5.0, 25.0));
}
