/*
 * Tests how a stock count is booked. Counted grid lines become PYK count rows for the difference
 * between the count and the shown book figure, and KC moves by exactly those rows. Under
 * first-in-first-out costing, a surplus is saved as a new posted RKD layer. A loss is saved as an
 * LLD line whose takes come out of the layers, in XJXCSJB. The tests cover both costing modes,
 * validation refusals that leave every table as it was, rounding to the quantity pattern,
 * duplicate rows, saving twice, the close day, and listing and querying stock.
 */
#include "InventoryFixture.h"
#include "inventory/FifoAllocator.h"
#include "inventory/MonthEndBook.h"
#include "inventory/StockCountBook.h"

#include <map>

using namespace morvane;
using namespace morvane::test;

namespace {
// Arguments are code, shown book figure, counted text, optional price text and grid row. Name and
// spec are fixed, so every refusal that names the material reads "螺纹钢 Φ12".
CountLine counted(const QString& code, const QString& shown, const QString& count, const QString& price = {}, int row = 1)
{
    return {code, QStringLiteral("螺纹钢"), QStringLiteral("Φ12"), shown, count, price, row};
}
} // namespace

class StockCountBookTest : public InventoryTest {
protected:
    CountOutcome book(const std::vector<CountLine>& lines) { return StockCountBook(*session).book(lines); }
    // Rows come in insertion order. A null PDDJ prints as "-", which is how moving-average rows
    // appear, while first-in-first-out rows carry a layer price.
    QStringList pyk()
    {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT CLBH, RQ, PDDJ, PDSL, PDJE FROM PYK ORDER BY rowid")))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r[0].toString(), r[1].toString(), r[2].isNull() ? QStringLiteral("-") : QString::number(r[2].toDouble()))
                       .arg(r[3].toDouble())
                       .arg(r[4].toDouble());
        return out;
    }
};

TEST_F(StockCountBookTest, MovingAverageBooksTheDifferenceAtTheAveragePrice)
{
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    material(QStringLiteral("1003"));
    material(QStringLiteral("1004"), QStringLiteral("水泥"), true, 4);
    stock(QStringLiteral("1001"), 3, 10);
    stock(QStringLiteral("1002"), 0, 0);
    stock(QStringLiteral("1003"), 4, 10);
    stock(QStringLiteral("1004"), 5, 21);
    // 1001 counts equal and gets a 0/0 row. 1002 gains 5 from empty stock, so there is no average
    // price and no value. 1003 loses all 4 and all 10 of value. 1004 gains 1 at its planned price
    // of 4. The trailing line with a blank count books nothing, so four rows are booked.
    const CountOutcome o = book({counted("1001", "3.00", "3"), counted("1002", "0.00", "5"), counted("1003", "4.00", "0"),
                                 counted("1004", "5.00", "6"), counted("1001", "3.00", "")});
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(o.detail, 4);
    EXPECT_EQ(pyk(), (QStringList{"1001 2026-12-14 - 0 0", "1002 2026-12-14 - 5 0", "1003 2026-12-14 - -4 -10",
                                  "1004 2026-12-14 - 1 4"}));
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(3.0, 10.0)); // an equal count keeps the value
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(5.0, 0.0));
    EXPECT_EQ(kc(QStringLiteral("1003")), std::make_pair(0.0, 0.0)); // nothing left, nothing of value
    // Valued at the planned price, and the stock moves by the count row, not to count times price.
    EXPECT_EQ(kc(QStringLiteral("1004")), std::make_pair(6.0, 25.0));
}

TEST_F(StockCountBookTest, TheCountRoundedAgainstTheStockAsShown)
{
    // The grid shows 12 under the pattern "0"; the stock holds 12.4, kept under a finer pattern.
    // A count of 12.4 is 12, no difference, and 13 a gain of 1; either way KC lands on the count
    // with the value it held.
    struct Case {
        CostingMethod mode;
        const char* count;
        QStringList pyk;
        std::pair<double, double> stock;
    };
    // Moving average 13: a gain of 1 at the average 12.4/12.4 = 1, so KC goes from 12.4/12.4 to
    // 13/13.4.
    const Case cases[] = {
        {CostingMovingAverage, "12.4", {"1001 2026-12-14 - 0 0"}, {12, 12.4}},
        {CostingMovingAverage, "13", {"1001 2026-12-14 - 1 1"}, {13, 13.4}},
        {CostingFifo, "12.4", {"1001 2026-12-14 0 0 0"}, {12, 12.4}},
    };
    for (const Case& c : cases) {
        useSet(c.mode);
        // Pattern "0" makes the grid show 12 for the stored 12.4, and the shown figure passed
        // below is that 12.
        session->QtyFormat = QStringLiteral("0");
        material(QStringLiteral("1001"));
        opening(QStringLiteral("1001"), 12.4, 12.4);
        stock(QStringLiteral("1001"), 12.4, 12.4);
        const CountOutcome o = book({counted("1001", "12", QString::fromLatin1(c.count))});
        ASSERT_TRUE(o.done()) << o.message.toStdString();
        EXPECT_EQ(pyk(), c.pyk) << int(c.mode) << " " << c.count;
        EXPECT_EQ(kc(QStringLiteral("1001")), c.stock) << int(c.mode) << " " << c.count;
    }
}

TEST_F(StockCountBookTest, TheStockMovesByExactlyTheCountRow)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        useSet(mode);
        material(QStringLiteral("1001"));
        material(QStringLiteral("1002"), QStringLiteral("水泥"), true, 4); // valued at its planned price
        material(QStringLiteral("1003"));
        material(QStringLiteral("1004"));
        opening(QStringLiteral("1001"), 3, 10);
        opening(QStringLiteral("1002"), 5, 21);
        opening(QStringLiteral("1003"), 4, 10);
        stock(QStringLiteral("1001"), 3, 10);
        stock(QStringLiteral("1002"), 5, 21);
        stock(QStringLiteral("1003"), 4, 10);
        stock(QStringLiteral("1004"), 0, 0);
        const QStringList codes{"1001", "1002", "1003", "1004"};
        std::map<QString, std::pair<double, double>> before;
        for (const QString& code : codes)
            before[code] = kc(code);
        // 1001 loses 0.5. 1002 gains 3 at price 4. 1003 loses all. 1004 gains 1.25 at 3.1 from
        // empty stock. Each has at most one layer price, so one count row per material is expected
        // in both modes.
        const CountOutcome o = book({counted("1001", "3.00", "2.5", {}, 1), counted("1002", "5.00", "8", "4", 2),
                                     counted("1003", "4.00", "0", {}, 3), counted("1004", "0.00", "1.25", "3.1", 4)});
        ASSERT_TRUE(o.done()) << int(mode) << " " << o.message.toStdString();
        for (const QString& code : codes) {
            const auto row = db().rows(QStringLiteral("SELECT SUM(PDSL), SUM(PDJE), count(*) FROM PYK WHERE CLBH = ?"), {code});
            ASSERT_EQ(row[0][2].toInt(), 1) << mode << " " << code.toStdString();
            const auto after = kc(code);
            // The invariant checked for every material is that the KC change equals the sum of its
            // count rows, in quantity and in value.
            EXPECT_NEAR(after.first - before[code].first, row[0][0].toDouble(), 1e-9) << mode << " " << code.toStdString();
            EXPECT_NEAR(after.second - before[code].second, row[0][1].toDouble(), 1e-9) << mode << " " << code.toStdString();
        }
        EXPECT_EQ(kc(QStringLiteral("1003")), std::make_pair(0.0, 0.0)) << mode; // nothing left, nothing of value
        EXPECT_DOUBLE_EQ(kc(QStringLiteral("1002")).first, 8) << mode;
    }
}

TEST_F(StockCountBookTest, FirstInFirstOutSurplusIsANewLayerAndALossIsTakenFromTheLayers)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    const qint64 o1 = opening(QStringLiteral("1002"), 2, 7);
    const qint64 r1 = receipt(QStringLiteral("1002"), 5, 20);
    stock(QStringLiteral("1001"), 1, 3);
    stock(QStringLiteral("1002"), 7, 27);
    material(QStringLiteral("1003"));
    stock(QStringLiteral("1003"), 0, 0);
    // 1001 has stock 1/3 and gains 3 at 2.5. 1002 has layers 2 at 3.5 and 5 at 4, and loses 3.
    // 1003 gains 3 from empty at a typed price with three decimals.
    const CountOutcome o = book({counted("1001", "1.00", "4", "2.5"), counted("1002", "7.00", "4"),
                                 counted("1003", "0.00", "3", "2.345")});
    ASSERT_TRUE(o.done()) << o.message.toStdString();

    const auto surplus = db().rows(QStringLiteral("SELECT SJDJ, SJSL, SJJE, JZBZ, GYSBH, XTBH FROM RKD WHERE CLBH = '1001'"));
    ASSERT_EQ(surplus.size(), 1u);
    // The surplus layer is 3 at 2.5 = 7.5, saved already posted, with a single space as supplier.
    // KC becomes 1+3 and 3+7.5.
    EXPECT_EQ((QVariantList{surplus[0][0].toDouble(), surplus[0][1].toDouble(), surplus[0][2].toDouble(),
                            surplus[0][3].toInt(), surplus[0][4].toString()}),
              (QVariantList{2.5, 3.0, 7.5, 1, QStringLiteral(" ")}));
    EXPECT_TRUE(surplus[0][5].isNull());
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(4.0, 10.5));

    // The loss of 3 empties the opening layer (worth 7) and takes 1 at 4 from the receipt.
    const qint64 line = db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE CLBH = '1002'")).toLongLong();
    // Each take reads layer:taken/left=amount. The opening layer gives its 2 and is left at 0,
    // then the receipt gives 1 and keeps 4.
    EXPECT_EQ(takes(line), (QStringList{QStringLiteral("O%1:2/0=7").arg(o1), QStringLiteral("R%1:1/4=4").arg(r1)}));
    EXPECT_DOUBLE_EQ(lineAmount(line), 11);
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 16.0));
    // A typed price is stored rounded, and the amount is that price times the surplus.
    const auto rounded = db().rows(QStringLiteral("SELECT SJDJ, SJJE FROM RKD WHERE CLBH = '1003'"));
    ASSERT_EQ(rounded.size(), 1u);
    // 2.345 is stored as 2.35, and 2.35 × 3 = 7.05. The amount is computed from the rounded price.
    EXPECT_EQ((std::pair{rounded[0][0].toDouble(), rounded[0][1].toDouble()}), std::make_pair(2.35, 7.05));
    EXPECT_EQ(kc(QStringLiteral("1003")), std::make_pair(3.0, 7.05));
    // The loss is booked per layer price, as the close splits stock by price.
    EXPECT_EQ(pyk(), (QStringList{"1001 2026-12-14 2.5 3 7.5", "1002 2026-12-14 3.5 -2 -7", "1002 2026-12-14 4 -1 -4",
                                  "1003 2026-12-14 2.35 3 7.05"}));
}

TEST_F(StockCountBookTest, AShortageTakesAReceiptPostedLateWithALowerNumber)
{
    // R1 5 at 3 is posted after R2 5 at 2 was partly issued: a loss of 4 comes from R1 first.
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    const qint64 r1 = receipt(QStringLiteral("1001"), 5, 15, /*posted*/ false);
    receipt(QStringLiteral("1001"), 5, 10);
    const qint64 issued = issueLine(QStringLiteral("1001"), 2);
    // R1 is still unposted here, so this issue of 2 comes only from R2, which keeps 3 at 2.
    ASSERT_FALSE(AllocateIssueFifo(*session, issued, QStringLiteral("1001"), 2).shortfall);
    // Posting R1 afterwards gives stock of R1 5 at 3 and R2 3 at 2, which is 8 for 21.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {r1});
    stock(QStringLiteral("1001"), 8, 21);
    const CountOutcome o = book({counted("1001", "8.00", "4")});
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(4.0, 9.0));
    // The loss of 4 comes wholly from R1: 4 × 3 = 12, so KC drops to 4/9.
    EXPECT_EQ(pyk(), QStringList{"1001 2026-12-14 3 -4 -12"});
}

TEST_F(StockCountBookTest, RefusalsBookNothing)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    material(QStringLiteral("1002"));
    opening(QStringLiteral("1002"), 1, 5);
    stock(QStringLiteral("1001"), 1, 3);
    // 1002 has only its opening layer of 1 under FIFO, so a loss of 3 from it has nothing to take
    // beyond that 1.
    stock(QStringLiteral("1002"), 3, 15); // stock the layers cannot cover
    struct Case {
        const char* label;
        std::vector<CountLine> lines;
        QString message;
    };
    // A 1 followed by 400 zeros, to reach the refusal for too many digits.
    const QString manyDigits = QStringLiteral("1") + QString(400, u'0');
    // In the first and last cases, a valid line sits beside the line that is refused. The
    // expectations below require that even the valid line books nothing.
    const Case cases[] = {
        {"surplus without price", {counted("1002", "3.00", "2"), counted("1001", "1.00", "2")}, StockCountBook::priceMessage()},
        {"malformed count", {counted("1001", "1.00", "1.2.3")}, QStringLiteral("第1行“盘存数量”不是有效的数字：1.2.3")},
        {"negative count", {counted("1001", "1.00", "-1", {}, 2)}, QStringLiteral("第2行“盘存数量”不能为负数！")},
        {"four hundred digits", {counted("1001", "1.00", manyDigits)}, QStringLiteral("第1行“盘存数量”的数字位数太多")},
        {"malformed price", {counted("1001", "1.00", "2", "2,5")}, QStringLiteral("第1行“盘存单价”不是有效的数字：2,5")},
        {"negative price", {counted("1001", "1.00", "2", "-2")}, QStringLiteral("第1行“盘存单价”不能为负数！")},
        {"four hundred digits of price", {counted("1001", "1.00", "2", manyDigits)}, QStringLiteral("第1行“盘存单价”的数字位数太多")},
        {"stale book figure", {counted("1001", "0.00", "2", "1")}, QStringLiteral("螺纹钢 Φ12的库存已经变化，请重新读取库存后再盘点！")},
        {"unknown material", {counted("9999", "0.00", "1", "1")}, QStringLiteral("螺纹钢 Φ12的库存或材料信息已不存在，请重新读取库存！")},
        {"layers run out", {counted("1001", "1.00", "2", "1"), counted("1002", "3.00", "0")},
         QStringLiteral("螺纹钢 Φ12的库存成本不足，盘亏数量3.00无法出库，盘点未保存！")},
    };
    for (const Case& c : cases) {
        const CountOutcome o = book(c.lines);
        EXPECT_FALSE(o.done()) << c.label;
        // Only the message's start is fixed, so text after it may vary.
        EXPECT_TRUE(o.message.startsWith(c.message)) << c.label << ": " << o.message.toStdString();
        EXPECT_EQ(count(QStringLiteral("PYK")), 0) << c.label;
        EXPECT_EQ(count(QStringLiteral("RKD")), 0) << c.label;
        EXPECT_EQ(count(QStringLiteral("LLD")), 0) << c.label;
        EXPECT_EQ(count(QStringLiteral("XJXCSJB")), 0) << c.label;
        // 1001's stock stays 1/3 in every case, including those where its own line was valid.
        EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(1.0, 3.0)) << c.label;
    }
}

TEST_F(StockCountBookTest, SavingTwiceOrOnTheCloseDayBooksOnce)
{
    material(QStringLiteral("1001"));
    stock(QStringLiteral("1001"), 2, 8);
    const std::vector<CountLine> lines{counted("1001", "2.00", "3")};
    ASSERT_TRUE(book(lines).done());
    // The first save moved stock to 3, so the shown 2.00 is now stale and the repeat is refused.
    EXPECT_FALSE(book(lines).done()); // the grid still shows the old book figure
    EXPECT_EQ(count(QStringLiteral("PYK")), 1);

    // A close dated the count day itself, after which a count on that day is refused with the date
    // message.
    rows().close(QStringLiteral("2026-12-14"));
    const CountOutcome o = book({counted("1001", "3.00", "4")});
    EXPECT_FALSE(o.done());
    EXPECT_EQ(o.message, StockCountBook::dateMessage());
    EXPECT_EQ(count(QStringLiteral("PYK")), 1);
}

// A count books the counted quantity rounded to the pattern: the count row, the loss line and its
// takes carry one difference, and KC lands on what the grid will show.
TEST_F(StockCountBookTest, TheCountIsRoundedToTheQuantityPatternFirst)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        useSet(mode);
        ASSERT_EQ(session->QtyFormat, QStringLiteral("0.00"));
        material(QStringLiteral("1001"));
        const qint64 layer = receipt(QStringLiteral("1001"), 10, 50);
        stock(QStringLiteral("1001"), 10, 50);
        // 9.876 is booked as 9.88, a loss of 0.12 at 5 = 0.6, giving KC 9.88/49.4.
        ASSERT_TRUE(book({counted("1001", "10.00", "9.876")}).done()) << mode;
        EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(9.88, 49.4)) << mode;
        if (mode == CostingMovingAverage) {
            EXPECT_EQ(pyk(), QStringList{"1001 2026-12-14 - -0.12 -0.6"});
            EXPECT_EQ(count(QStringLiteral("LLD")), 0);
        } else {
            EXPECT_EQ(pyk(), QStringList{"1001 2026-12-14 5 -0.12 -0.6"});
            const qint64 line = db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE CLBH = '1001'")).toLongLong();
            EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJSL FROM LLD WHERE ID = ?"), {line}).toDouble(), 0.12);
            EXPECT_EQ(takes(line), QStringList{QStringLiteral("R%1:0.12/9.88=0.6").arg(layer)});
        }
    }

    // A gain of 10.125 is a layer of 10.13 at the typed price; counting nothing then takes that
    // layer whole and leaves nothing of quantity or value.
    material(QStringLiteral("1002"));
    stock(QStringLiteral("1002"), 0, 0);
    // 10.125 is booked as 10.13, and 10.13 × 2 = 20.26.
    ASSERT_TRUE(book({counted("1002", "0.00", "10.125", "2")}).done());
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(10.13, 20.26));
    const CountOutcome o = book({counted("1002", "10.13", "0")});
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    const qint64 gained = db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE CLBH = '1002'")).toLongLong();
    const qint64 lost = db().scalar(QStringLiteral("SELECT ID FROM LLD WHERE CLBH = '1002'")).toLongLong();
    // Counting 0 takes the surplus layer whole, leaving 0 in it. The gain and the loss rows then
    // sum to zero.
    EXPECT_EQ(takes(lost), QStringList{QStringLiteral("R%1:10.13/0=20.26").arg(gained)});
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(0.0, 0.0));
    const auto sums = db().rows(QStringLiteral("SELECT SUM(PDSL), SUM(PDJE) FROM PYK WHERE CLBH = '1002'"));
    EXPECT_DOUBLE_EQ(sums[0][0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(sums[0][1].toDouble(), 0);
}

// A count to nothing takes all the stock's value, a value adjustment's included, and every
// row stores what it moved; a loss over two layer prices is one count row per price, so the
// close splits the stock by price as the layers hold it.
TEST_F(StockCountBookTest, FirstInFirstOutLossesArePerLayerPriceAndEmptyingTakesAllTheValue)
{
    useSet(CostingFifo);
    material(QStringLiteral("1001"));
    receipt(QStringLiteral("1001"), 10, 50);
    stock(QStringLiteral("1001"), 10, 50);
    // The adjustment raises 1001's value to 65.99 with no change in quantity, while its only layer
    // still prices it at 5.
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('1001', '2026-12-14', 15.99)"));
    stock(QStringLiteral("1001"), 10, 65.99);

    material(QStringLiteral("1002"));
    opening(QStringLiteral("1002"), 2, 7);
    receipt(QStringLiteral("1002"), 5, 20);
    stock(QStringLiteral("1002"), 7, 27);

    material(QStringLiteral("1003"));
    opening(QStringLiteral("1003"), 2, 7);
    receipt(QStringLiteral("1003"), 5, 20);
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('1003', '2026-12-14', 1.01)"));
    stock(QStringLiteral("1003"), 7, 28.01);

    const CountOutcome o = book({counted("1001", "10.00", "0", {}, 1), counted("1002", "7.00", "4", {}, 2),
                                 counted("1003", "7.00", "0", {}, 3)});
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    // Emptying 1001 books the whole 65.99 in one row at its layer price. For 1003, the opening
    // layer gives -2/-7 and the receipt row takes the rest, 28.01 − 7 = 21.01, adjustment
    // included. 1002 keeps its two per-price rows.
    EXPECT_EQ(pyk(), (QStringList{"1001 2026-12-14 5 -10 -65.99", "1002 2026-12-14 3.5 -2 -7", "1002 2026-12-14 4 -1 -4",
                                  "1003 2026-12-14 3.5 -2 -7", "1003 2026-12-14 4 -5 -21.01"}));
    for (const QString& code : {QStringLiteral("1001"), QStringLiteral("1003")})
        EXPECT_EQ(kc(code), std::make_pair(0.0, 0.0)) << code.toStdString();
    EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 16.0));
    // The loss line keeps the value the count took out of stock.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM LLD WHERE CLBH = '1001'")).toDouble(), 65.99);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJJE FROM LLD WHERE CLBH = '1003'")).toDouble(), 28.01);

    // The close after it: 1002 holds nothing at 3.5 and 4 at 4, as its layers do.
    clock.set(QDate(2026, 12, 15), kNow);
    const MonthEndResult closed = MonthEndBook(*session).close();
    ASSERT_TRUE(closed.done()) << closed.message.toStdString();
    QStringList split;
    // The close splits 1002's stock by price: the emptied 3.5 layer shows 0/0 and the 4 layer
    // shows 4/16, matching the count rows above.
    for (const Row& r : db().rows(QStringLiteral("SELECT JCDJ, JCSL, JCJE FROM XJXCYJKCB WHERE YJID = ? AND CLBH = '1002' "
                                                 "ORDER BY JCDJ"),
                                  {closed.detail.closeId}))
        split << QStringLiteral("%1:%2/%3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2].toDouble());
    EXPECT_EQ(split, (QStringList{"3.5:0/0", "4:4/16"}));
}

TEST_F(StockCountBookTest, MovingAverageCountToNothingAfterAnAdjustmentLeavesNoValue)
{
    material(QStringLiteral("1001"));
    stock(QStringLiteral("1001"), 10, 50);
    db().exec(QStringLiteral("INSERT INTO CLSJCL (CLBH, CZRQ, JE) VALUES ('1001', '2026-12-14', 15.99)"));
    stock(QStringLiteral("1001"), 10, 65.99);
    ASSERT_TRUE(book({counted("1001", "10.00", "0")}).done());
    // Without layers, a count to nothing books the whole value, adjustment included, in a single
    // row with no price.
    EXPECT_EQ(pyk(), QStringList{"1001 2026-12-14 - -10 -65.99"});
    EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(0.0, 0.0));
}

TEST_F(StockCountBookTest, AMaterialOnTwoRowsIsRefusedNamingTheRows)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        useSet(mode);
        material(QStringLiteral("1001"));
        material(QStringLiteral("1002"));
        opening(QStringLiteral("1001"), 10, 50);
        opening(QStringLiteral("1002"), 4, 8);
        stock(QStringLiteral("1001"), 10, 50);
        stock(QStringLiteral("1002"), 4, 8);
        // A row without a count books nothing, so it does not count as naming the material.
        const CountOutcome o = book({counted("1001", "10.00", "", {}, 1), counted("1001", "10.00", "8", {}, 2),
                                     counted("1002", "4.00", "3", {}, 3), counted("1001", "10.00", "7", {}, 5)});
        EXPECT_FALSE(o.done()) << mode;
        // The blank row 1 is not named; rows 2 and 5 are. The valid 1002 line on row 3 is not
        // booked either.
        EXPECT_EQ(o.message, QStringLiteral("第2行与第5行是同一材料“1001 螺纹钢”，请合并后再登记！")) << mode;
        for (const char* table : {"PYK", "LLD", "XJXCSJB"})
            EXPECT_EQ(count(QLatin1String(table)), 0) << mode << " " << table;
        EXPECT_EQ(kc(QStringLiteral("1001")), std::make_pair(10.0, 50.0)) << mode;
        EXPECT_EQ(kc(QStringLiteral("1002")), std::make_pair(4.0, 8.0)) << mode;
    }
}

TEST_F(StockCountBookTest, ListAndQueries)
{
    material(QStringLiteral("1001"), QStringLiteral("螺纹钢"));
    material(QStringLiteral("2001"), QStringLiteral("水泥"), true, 4);
    material(QStringLiteral("2002"), QStringLiteral("50%砂浆"));
    stock(QStringLiteral("1001"), 0, 0);
    stock(QStringLiteral("2001"), 5, 21);
    stock(QStringLiteral("2002"), 2, 9);
    stock(QStringLiteral("9999"), 1, 1); // not in the catalogue: not listed
    StockCountBook b(*session);
    const auto all = b.list();
    ASSERT_EQ(all.size(), 3u);
    // 2001 is listed at its planned price of 5 × 4 = 20, not at its stored 21.
    EXPECT_DOUBLE_EQ(all[1].amount, 20); // planned valuation in the list
    auto codes = [](const std::vector<StockListRow>& rows) {
        QStringList out;
        for (const StockListRow& r : rows)
            out << r.code;
        out.sort();
        return out;
    };
    struct Case {
        StockQuery q;
        QStringList expected;
    };
    // By position, a query holds a column choice, a prefix, a quantity operator, an amount
    // operator, a quantity and an amount. "%" in a prefix matches only a literal percent sign. An
    // operator outside the accepted set filters nothing, and quotes in a prefix are matched as
    // plain text, so they match no code.
    const Case cases[] = {
        {{0, {}, QStringLiteral(">"), {}, 0, 0}, {"2001", "2002"}},
        {{1, QStringLiteral("2"), {}, {}, 0, 0}, {"2001", "2002"}},
        {{2, QStringLiteral("50%"), {}, {}, 0, 0}, {"2002"}},
        {{2, QStringLiteral("%"), {}, {}, 0, 0}, {}},
        {{1, QStringLiteral("2"), QStringLiteral(">="), QStringLiteral("<"), 2, 10}, {"2002"}},
        {{0, {}, QStringLiteral("; DROP TABLE KC"), {}, 0, 0}, {"1001", "2001", "2002"}},
        {{1, QStringLiteral("1' OR '1'='1"), {}, {}, 0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(b.query(c.q)), c.expected) << c.q.prefix.toStdString() << c.q.qtyOperator.toStdString();
    // A code query reports the stored amount of 21, unlike the planned 20 shown by the list.
    EXPECT_DOUBLE_EQ(b.query({1, QStringLiteral("2001"), {}, {}, 0, 0}).front().amount, 21); // stored amount here
    EXPECT_EQ(b.prefixChoices(2).size(), 3);
}
