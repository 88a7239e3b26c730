/*
 * Tests how slip tables are filled from the ledger and turned into printable pages. SlipBook fills
 * a temporary receipt or issue table for one system number, laying rows out in pages of
 * kLinesPerPage lines padded with filler rows and starting a new page number for each category;
 * rows() reads them back, and slipDocument turns them into pages of formatted lines and totals in
 * the set's money pattern. The fixture seeds a company name, a supplier, a unit and two material
 * categories, one of whose materials is valued at its planned price, and writes ledger lines
 * through LedgerRows. The checks cover values kept exactly, FIFO layer draws, returns, a failed
 * fill, signature lines by kind and the printing of figures.
 */
#include "common/FailureText.h"
#include "output/SlipBook.h"
#include "output/SlipPrinting.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"

#include "common/Database.h"

using namespace morvane;
using namespace morvane::test;

namespace {
// A voucher number beyond 32 bits: system numbers are 64-bit throughout.
constexpr qint64 kBig = 5000000001LL;
// The money pattern of a set that keeps the default.
const QString kMoney = QStringLiteral("0.00");

// (page, filler) of each row, in table order.
using Shape = std::vector<std::pair<int, bool>>;
// Reduces rows to what the layout tests compare, so a mismatch shows only page numbers and filler
// flags.
Shape shapeOf(const std::vector<SlipRow>& rows)
{
    Shape out;
    for (const SlipRow& r : rows)
        out.emplace_back(r.page, r.filler);
    return out;
}
// One expected page: ys on every row, the first lines rows real and the rest filler; page(1, 2)
// gives five entries on page 1, the last three of them filler.
Shape page(int ys, int lines)
{
    Shape out;
    for (int i = 0; i < SlipBook::kLinesPerPage; ++i)
        out.emplace_back(ys, i >= lines);
    return out;
}
// Joins expected pages in order, so page(0, 5) + page(1, 2) describes two consecutive pages.
Shape operator+(Shape a, const Shape& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

class SlipBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The FIFO tests call this again after useSet, which gives them another set to seed.
        addMaterials();
    }
    void addMaterials()
    {
        db().exec(QStringLiteral("UPDATE YHZL SET GSMC = '华东建设公司'"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO LLDW (BH, MC) VALUES ('D01', '一工区')"));
        // Two parent categories; B01 is valued at its planned price.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, JJFS, JHDJ) VALUES "
                                 "('A', '', '钢材', '', '', 0, 0), ('B', '', '水泥类', '', '', 0, 0)"));
        // Seven materials in category A, so one category can more than fill a five-line page.
        for (int i = 1; i <= 7; ++i)
            db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, JJFS, JHDJ) VALUES (?, 'A', ?, 'Φ12', '吨', 0, 0)"),
                      {QStringLiteral("A0%1").arg(i), QStringLiteral("钢%1").arg(i)});
        // B01 has JJFS 1 and a JHDJ of 300, which the tests read as its planned price; its name
        // carries a quote, doubled for SQL, so the tests can check that quotes survive the fill.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, JJFS, JHDJ) VALUES "
                                 "('B01', 'B', 'O''Neil 水泥', 'P42.5', '吨', 1, 300), ('B02', 'B', '白水泥', '', '袋', 0, 0)"));
    }
    Database& db() { return session->DbConnection; }
    SlipBook book() { return SlipBook(*session); }
    LedgerRows ledger() { return LedgerRows(db()); }
    // Every receipt line shares one date, the supplier G01 and voucher number R-1, so only code,
    // price, quantity and amount vary.
    void receiptLine(qint64 xtbh, const QString& code, double price, double qty, double amount,
                     const QString& remark = QString())
    {
        ledger().receipt({.material = code, .qty = qty, .amount = amount, .price = price, .date = "2026-12-10",
                          .systemNumber = xtbh, .supplier = "G01", .voucherNumber = "R-1", .remark = remark});
    }
    // Returns the issue line's id, which the takes and unit returns refer to.
    qint64 issueLine(qint64 xtbh, const QString& code, double qty)
    {
        return ledger().issue({.material = code, .qty = qty, .date = "2026-12-11", .systemNumber = xtbh, .unit = "D01",
                               .voucherNumber = "L-1", .remark = "O'Neil", .part = "基础", .building = "3#"});
    }
};

TEST_F(SlipBookTest, PagesHoldFiveRowsAndEveryCategoryStartsAPage)
{
    // a is the number of rows in category A and b the number in B. In {5, 2}, A fills page 0; the
    // number rises once for the full page and once for B, so B lands on page 2 and page 1 stays
    // empty.
    struct Case {
        int a, b;
        Shape shape;
    };
    // After a full page the number goes up once for the page and once for the category: the
    // unused number prints nothing.
    const Case cases[] = {
        {7, 0, page(0, 5) + page(1, 2)},
        {5, 2, page(0, 5) + page(2, 2)},
        {3, 1, page(0, 3) + page(1, 1)},
    };
    for (const Case& c : cases) {
        // RKD is emptied so each case sees only its own lines.
        db().exec(QStringLiteral("DELETE FROM RKD"));
        for (int i = 1; i <= c.a; ++i)
            receiptLine(kBig, QStringLiteral("A0%1").arg(i), 2, 1, 2);
        for (int i = 1; i <= c.b; ++i)
            receiptLine(kBig, QStringLiteral("B02"), 4, 1, 4);
        ASSERT_TRUE(book().fillVoucherSlip(kBig, QStringLiteral("采购入库"), 1).done());
        const auto rows = book().rows(SlipTable::Receipt);
        ASSERT_TRUE(rows.done());
        EXPECT_EQ(shapeOf(rows.detail), c.shape) << c.a << "+" << c.b;
        // One printed page per page number that holds rows.
        const SlipDocument doc = slipDocument(rows.detail, QStringLiteral("采购入库"), kMoney);
        // Two pages in every case, because an unused page number such as 1 in the 5 + 2 case
        // prints nothing.
        EXPECT_EQ(doc.pages.size(), 2u) << c.a << "+" << c.b;
        for (const SlipPage& p : doc.pages)
            EXPECT_EQ(p.lines.size(), 5u);
    }
}

TEST_F(SlipBookTest, ReceiptLinesKeepTheirValuesAndPlannedPricesShowThePlan)
{
    // A leftover row in DY1_TEMP, used to check that a voucher fill clears it.
    db().exec(QStringLiteral("INSERT INTO DY1_TEMP (YS) VALUES (9)"));
    receiptLine(kBig, QStringLiteral("A02"), 2.125, 3, 6.375, QStringLiteral("it's 合格"));
    receiptLine(kBig, QStringLiteral("B01"), 280, 2, 560);
    // A line of another voucher, which must not reach the slip.
    receiptLine(kBig + 1, QStringLiteral("A01"), 1, 1, 1); // another voucher
    ASSERT_TRUE(book().fillVoucherSlip(kBig, QStringLiteral("采购入库"), 1).done());
    // Both tables are emptied by a voucher slip.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM DY1_TEMP")).toInt(), 0);

    const auto rows = book().rows(SlipTable::Receipt);
    ASSERT_TRUE(rows.done());
    // Ten rows: A02 alone on page 0 padded to five, then B01 alone on page 1 padded to five.
    ASSERT_EQ(rows.detail.size(), 10u);
    const SlipRow& a = rows.detail[0];
    EXPECT_EQ(a.code, QStringLiteral("A02"));
    EXPECT_EQ(a.systemNumber.toLongLong(), kBig);
    EXPECT_EQ(a.voucherNumber.toString(), QStringLiteral("R-1"));
    EXPECT_EQ(a.date, QStringLiteral("2026-12-10"));
    EXPECT_EQ(a.remark, QStringLiteral("it's 合格")); // a quote keeps the line
    EXPECT_DOUBLE_EQ(a.price.toDouble(), 2.125);      // never rounded
    EXPECT_DOUBLE_EQ(a.amount.toDouble(), 6.375);
    EXPECT_EQ(a.party, QStringLiteral("东方建材"));
    EXPECT_EQ(a.category, QStringLiteral("钢材"));
    EXPECT_EQ(a.kind, QStringLiteral("采购入库"));
    // Index 5 is the first row of the second page.
    const SlipRow& b = rows.detail[5];
    EXPECT_EQ(b.page, 1);
    EXPECT_EQ(b.name, QStringLiteral("O'Neil 水泥"));
    EXPECT_DOUBLE_EQ(b.price.toDouble(), 300);
    // 600 is 2 × the plan of 300, not the receipt's own 560.
    EXPECT_DOUBLE_EQ(b.amount.toDouble(), 600);

    const SlipDocument doc = slipDocument(rows.detail, QStringLiteral("采购入库"), kMoney);
    EXPECT_EQ(doc.pages[0].lines[0].price, QStringLiteral("2.125"));
    // The price prints exactly as stored, while the amount 6.375 goes through the money pattern
    // and prints as 6.38.
    EXPECT_EQ(doc.pages[0].lines[0].amount, QStringLiteral("6.38"));
    EXPECT_EQ(doc.pages[0].total, QStringLiteral("6.38"));
    EXPECT_EQ(doc.pages[1].total, QStringLiteral("600.00"));
    EXPECT_EQ(book().companyName().detail, QStringLiteral("华东建设公司"));
}

TEST_F(SlipBookTest, FifoIssueLinesPrintAtTheLayersTheyDrew)
{
    useSet(CostingFifo);
    addMaterials();
    // r1 costs 15 for 6 (2.5 each), r2 costs 27 for 9 (3 each) and the opening row holds 10 for 20
    // (2 each).
    const qint64 r1 = ledger().receipt({.material = "A01", .qty = 6, .amount = 15, .systemNumber = 1});
    const qint64 r2 = ledger().receipt({.material = "A01", .qty = 9, .amount = 27, .systemNumber = 2});
    const qint64 z = ledger().opening("A02", 10, 20);
    const qint64 l1 = issueLine(kBig, QStringLiteral("A01"), 10);
    const qint64 l2 = issueLine(kBig, QStringLiteral("A02"), 6);
    issueLine(kBig, QStringLiteral("A03"), 5); // not posted: drew nothing
    // The first issue line draws 6 from r1 and 4 from r2, so it prints as two lines at the two
    // layer prices.
    ledger().take({.material = "A01", .issueLine = l1, .receiptLine = r1, .qty = 6});
    ledger().take({.material = "A01", .issueLine = l1, .receiptLine = r2, .qty = 4});
    ledger().take({.material = "A02", .issueLine = l2, .openingRow = z, .qty = 3});
    ledger().take({.material = "A02", .issueLine = l2, .openingRow = z, .qty = 3});
    ASSERT_TRUE(book().fillVoucherSlip(kBig, QStringLiteral("领料出库"), 2).done());
    const auto rows = book().rows(SlipTable::Issue);
    ASSERT_TRUE(rows.done());

    struct Want {
        const char* code;
        double qty, price, amount;
    };
    // Two equal opening draws both count: 3 + 3 at 2 is 12.
    const Want want[] = {{"A01", 6, 2.5, 15}, {"A01", 4, 3, 12}, {"A02", 6, 2, 12}};
    std::vector<SlipRow> lines;
    for (const SlipRow& r : rows.detail)
        if (!r.filler)
            lines.push_back(r);
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].code, QString::fromLatin1(want[i].code));
        EXPECT_DOUBLE_EQ(lines[i].quantity.toDouble(), want[i].qty) << i;
        EXPECT_DOUBLE_EQ(lines[i].price.toDouble(), want[i].price) << i;
        EXPECT_DOUBLE_EQ(lines[i].amount.toDouble(), want[i].amount) << i;
        EXPECT_EQ(lines[i].systemNumber.toLongLong(), kBig);
        EXPECT_EQ(lines[i].party, QStringLiteral("一工区"));
        EXPECT_EQ(lines[i].remark, QStringLiteral("O'Neil"));
    }
    // 15 + 12 + 12 = 39.
    EXPECT_EQ(slipDocument(rows.detail, QStringLiteral("领料出库"), kMoney).pages.at(0).total, QStringLiteral("39.00"));
    // Part and building of the issue line are joined with a slash.
    EXPECT_EQ(book().siteAndBuilding(kBig, false).detail, QStringLiteral("基础/3#"));
}

// A take that empties its layer carries the cent the layer price lost: the slip shows the value
// the books hold, not quantity times the rounded layer price.
TEST_F(SlipBookTest, FifoIssueLinesShowTheValuesTheTakesStored)
{
    useSet(CostingFifo);
    addMaterials();
    // A layer of 3 worth 19.99 at a layer price of 6.66; 3 × 6.66 makes only 19.98.
    const qint64 r = ledger().receipt({.material = "A01", .qty = 3, .amount = 19.99, .price = 6.66, .systemNumber = 1});
    const qint64 z = ledger().opening("A02", 3, 10, 3.33);
    const qint64 first = issueLine(7, QStringLiteral("A01"), 2);
    // The first take is on system number 7, so it stays off the slip filled below; its value is 2
    // × 6.66.
    ledger().take({.material = "A01", .issueLine = first, .receiptLine = r, .qty = 2, .value = 13.32});
    const qint64 last = issueLine(8, QStringLiteral("A01"), 1);
    // The last take stores the remaining 19.99 − 13.32 = 6.67, the cent the layer price lost.
    ledger().take({.material = "A01", .issueLine = last, .receiptLine = r, .qty = 1, .value = 6.67});
    const qint64 opened = issueLine(8, QStringLiteral("A02"), 3);
    ledger().take({.material = "A02", .issueLine = opened, .openingRow = z, .qty = 3, .value = 10});
    ASSERT_TRUE(book().fillVoucherSlip(8, QStringLiteral("领料出库"), 2).done());
    const auto rows = book().rows(SlipTable::Issue);
    ASSERT_TRUE(rows.done());
    std::vector<SlipRow> lines;
    for (const SlipRow& row : rows.detail)
        if (!row.filler)
            lines.push_back(row);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].code, QStringLiteral("A01"));
    EXPECT_DOUBLE_EQ(lines[0].quantity.toDouble(), 1);
    EXPECT_DOUBLE_EQ(lines[0].amount.toDouble(), 6.67);
    // The price shown is the stored value over the quantity, 6.67 / 1, not the layer's 6.66.
    EXPECT_DOUBLE_EQ(lines[0].price.toDouble(), 6.67);
    EXPECT_EQ(lines[1].code, QStringLiteral("A02"));
    EXPECT_DOUBLE_EQ(lines[1].amount.toDouble(), 10);
    // 10 / 3 stays unrounded in the row; only printing formats it.
    EXPECT_DOUBLE_EQ(lines[1].price.toDouble(), 10.0 / 3);
    // 6.67 + 10 = 16.67.
    EXPECT_EQ(slipDocument(rows.detail, QStringLiteral("领料出库"), kMoney).pages.at(0).total, QStringLiteral("16.67"));
}

TEST_F(SlipBookTest, ReturnsFillTheReceiptTableAlone)
{
    // A leftover row in DY1_TEMP, used to check that a return fill leaves it in place.
    db().exec(QStringLiteral("INSERT INTO DY1_TEMP (YS) VALUES (9)"));
    // To a supplier: a planned-price material at its plan, a number that is empty text stays so.
    ledger().supplierReturn({.material = "B01", .qty = 2, .amount = 500, .date = "2026-12-12", .systemNumber = kBig,
                             .kind = "甲供退货", .supplier = "G01", .voucherNumber = QStringLiteral("")});
    ASSERT_TRUE(book().fillReturnSlip(kBig, QStringLiteral("甲方退货"), 1).done());
    auto rows = book().rows(SlipTable::Receipt);
    ASSERT_TRUE(rows.done());
    // One return line padded with four filler rows makes a single page of five.
    ASSERT_EQ(rows.detail.size(), 5u);
    EXPECT_EQ(rows.detail[0].kind, QStringLiteral("甲方退货"));
    // An empty-text voucher number stays empty text, not null.
    EXPECT_FALSE(rows.detail[0].voucherNumber.isNull());
    EXPECT_DOUBLE_EQ(rows.detail[0].price.toDouble(), 300);
    EXPECT_DOUBLE_EQ(rows.detail[0].amount.toDouble(), 600);
    // Unlike a voucher fill, a return fill leaves DY1_TEMP as it was.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM DY1_TEMP")).toInt(), 1);

    // From a unit: two equal lines stay two rows, the number passed in on each, the return's
    // own price (no plan), a missing return number left empty.
    const qint64 issue = issueLine(77, QStringLiteral("B01"), 10);
    for (int i = 0; i < 2; ++i)
        ledger().unitReturn({.material = "B01", .qty = 1, .amount = 280, .date = "2026-12-13", .systemNumber = kBig,
                             .kind = "2", .unit = "D01", .issueLine = issue}); // no return number
    ASSERT_TRUE(book().fillReturnSlip(kBig, QStringLiteral("领料退货"), 2).done());
    rows = book().rows(SlipTable::Receipt);
    ASSERT_TRUE(rows.done());
    // Two identical returns stay two real rows on one page.
    EXPECT_EQ(shapeOf(rows.detail), page(0, 2));
    for (int i = 0; i < 2; ++i) {
        const SlipRow& r = rows.detail[size_t(i)];
        EXPECT_TRUE(r.voucherNumber.isNull());
        EXPECT_EQ(r.systemNumber.toLongLong(), kBig);
        // 280 is the return's own price, though B01 has a plan of 300.
        EXPECT_DOUBLE_EQ(r.price.toDouble(), 280);
        EXPECT_EQ(r.party, QStringLiteral("一工区"));
        EXPECT_EQ(r.category, QStringLiteral("水泥类"));
    }
    EXPECT_EQ(book().siteAndBuilding(kBig, true).detail, QStringLiteral("基础/3#"));
    // A number with no lines still gives the slash, with both sides empty.
    EXPECT_EQ(book().siteAndBuilding(kBig + 5, true).detail, QStringLiteral("/"));
}

TEST_F(SlipBookTest, AFailedFillLeavesTheTableAsItWas)
{
    // A row already in the table, which must survive the failed fill.
    db().exec(QStringLiteral("INSERT INTO DY_TEMP (CLBH, YS) VALUES ('OLD', 0)"));
    receiptLine(kBig, QStringLiteral("A01"), 1, 1, 1);
    // A table the fill cannot write into: the rows read, the insert fails, nothing changes.
    db().exec(QStringLiteral("CREATE TRIGGER NoSlip BEFORE INSERT ON DY_TEMP WHEN NEW.CLBH = 'A01' "
                             "BEGIN SELECT RAISE(ABORT, 'slip refused'); END"));
    const auto filled = book().fillVoucherSlip(kBig, QStringLiteral("采购入库"), 1);
    EXPECT_TRUE(filled.hasFailed());
    EXPECT_TRUE(filled.message.contains(failureText(FailureCause::Other))) << filled.message.toStdString();
    // Still only OLD: the failed fill changed nothing in DY_TEMP.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(CLBH) FROM DY_TEMP")).toString(), QStringLiteral("OLD"));
}

TEST_F(SlipBookTest, SignatureLinesFollowTheKind)
{
    // Six placeholder captions, so each expected line shows which caption went with which box.
    const QStringList captions = {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3"),
                                  QStringLiteral("c4"), QStringLiteral("c5"), QStringLiteral("c6")};
    const QStringList boxes = {QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李")};
    // Receipt kinds pair captions 5, 1 and 3 with the three boxes in order; issue kinds use 6, 2
    // and 4.
    const std::array<QString, 3> receiptSide = {QStringLiteral("c5： 李"), QStringLiteral("c1： 张"), QStringLiteral("c3： 王")};
    const std::array<QString, 3> issueSide = {QStringLiteral("c6： 李"), QStringLiteral("c2： 张"), QStringLiteral("c4： 王")};
    // A kind in neither group, including the empty kind, gives three empty lines.
    const std::array<QString, 3> none = {};
    const std::pair<const char*, std::array<QString, 3>> cases[] = {
        {"采购入库", receiptSide}, {"调拨入库", receiptSide}, {"暂估入库", receiptSide}, {"甲方供给", receiptSide},
        {"采购退货", receiptSide}, {"调拨退货", receiptSide}, {"暂估退货", receiptSide}, {"甲方退货", receiptSide},
        {"领料出库", issueSide},   {"调拨出库", issueSide},   {"领料退货", issueSide},
        {"甲供退货", none},        {"", none},
    };
    for (const auto& [kind, want] : cases)
        EXPECT_EQ(SlipBook::signatureLines(QString::fromUtf8(kind), captions, boxes), want) << kind;
}

// A slip prints prices and quantities as they stand and amounts in the money pattern, never in
// exponent form and never cut to six digits; a total that sums to binary noise prints the sum
// the amounts make.
TEST(SlipTextTest, FiguresPrintWholeWithoutExponentOrNoise)
{
    struct Case {
        QVariant price, quantity, amount;
        const char *priceText, *quantityText, *amountText;
    };
    // 0.00106 rounds to 0.00 in the money pattern; a zero amount prints 0.00 but a null amount
    // prints nothing, and a null price or quantity prints empty.
    const Case cases[] = {
        {12345.13, 3, 3456780.0, "12345.13", "3", "3456780.00"},
        {2.125, 0.0005, 0.00106, "2.125", "0.0005", "0.00"},
        {1.1, 3, 1.1 * 3, "1.1", "3", "3.30"}, // a planned amount: quantity × planned price
        {-7.5, -2, -15.0, "-7.5", "-2", "-15.00"},
        {QVariant(), QVariant(), 0.0, "", "", "0.00"},
        {QVariant(), QVariant(), QVariant(), "", "", ""},
    };
    for (const Case& c : cases) {
        SlipRow row;
        row.page = 1;
        row.price = c.price;
        row.quantity = c.quantity;
        row.amount = c.amount;
        const SlipLine line = slipDocument({row}, QStringLiteral("采购入库"), kMoney).pages.at(0).lines.at(0);
        EXPECT_EQ(line.price, QString::fromUtf8(c.priceText));
        EXPECT_EQ(line.quantity, QString::fromUtf8(c.quantityText));
        EXPECT_EQ(line.amount, QString::fromUtf8(c.amountText));
    }

    // 10.1 + 20.2 + 1234567.89 = 1234598.19, printed without binary noise.
    std::vector<SlipRow> rows(3);
    const double amounts[] = {10.1, 20.2, 1234567.89};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].page = 1;
        rows[i].amount = amounts[i];
    }
    ASSERT_NE(10.1 + 20.2, 30.3); // the noise this guards against
    EXPECT_EQ(slipDocument(rows, QStringLiteral("领料出库"), kMoney).pages.at(0).total, QStringLiteral("1234598.19"));
    // Without the large amount the total is 10.1 + 20.2, printed as 30.30.
    rows.pop_back();
    EXPECT_EQ(slipDocument(rows, QStringLiteral("领料出库"), kMoney).pages.at(0).total, QStringLiteral("30.30"));
}

// Amounts and page totals print in the set's money pattern, whichever it is.
TEST(SlipTextTest, AmountsAndTotalsPrintInTheMoneyPattern)
{
    std::vector<SlipRow> rows(2);
    const double amounts[] = {84000, 2.5};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].page = 1;
        rows[i].price = 1.25;
        rows[i].quantity = 2;
        rows[i].amount = amounts[i];
    }
    struct Case {
        const char* pattern;
        QStringList amounts;
        const char* total;
    };
    // With the pattern "0", 2.5 prints as 3 and the total 84002.5 as 84003, while the price and
    // quantity stay 1.25 and 2.
    const Case cases[] = {
        {"0.00", {QStringLiteral("84000.00"), QStringLiteral("2.50")}, "84002.50"},
        {"0", {QStringLiteral("84000"), QStringLiteral("3")}, "84003"},
        {"0.0000", {QStringLiteral("84000.0000"), QStringLiteral("2.5000")}, "84002.5000"},
    };
    for (const Case& c : cases) {
        const SlipPage page = slipDocument(rows, QStringLiteral("采购入库"), QString::fromLatin1(c.pattern)).pages.at(0);
        QStringList shown;
        for (const SlipLine& line : page.lines) {
            shown << line.amount;
            EXPECT_EQ(line.price, QStringLiteral("1.25")) << c.pattern;
            EXPECT_EQ(line.quantity, QStringLiteral("2")) << c.pattern;
        }
        EXPECT_EQ(shown, c.amounts) << c.pattern;
        EXPECT_EQ(page.total, QString::fromLatin1(c.total)) << c.pattern;
    }
    // A slip without lines totals nothing in the same pattern.
    EXPECT_EQ(slipDocument({}, QStringLiteral("采购入库"), QStringLiteral("0.0")).pages.at(0).total, QStringLiteral("0.0"));
}
