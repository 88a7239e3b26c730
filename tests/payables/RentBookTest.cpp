/*
 * Checks how rent is worked out and stored for rented tools. The rentRows rule is tested case by
 * case on its own. RentBook is then run against a seeded account-set database, with fixture
 * helpers writing ZLBIAO rental lines, ZLHZ returns and ZLHK payments directly. Each RentBook
 * rebuild, owed or report call refills the ZL_TEMP work table, which the tests read back with SQL
 * to compare rows, sums and subtotals. Payments are entered, listed under conditions and removed
 * through the book, and each refusal is checked for its exact message and for leaving the tables
 * unchanged.
 */
#include "common/NumberFormat.h"
#include "payables/RentBook.h"
#include "payables/RentRule.h"
#include "support/Fixtures.h"
#include "RentalFixture.h"

#include "common/Database.h"

#include <tuple>

using namespace morvane;
using namespace morvane::test;

namespace {

// Every date in these cases falls in one fixed month, so a case can be read by its day numbers
// alone.
QDate dec(int day) { return QDate(2026, 12, day); }

// Builds a rental line on material M1 for lessor 01 and unit U1 with fixed text fields; only the
// ID, quantity, rate and rental day vary between cases.
RentLine line(qint64 id, double qty, double rate, int day)
{
    return {id, QStringLiteral("M1"), QStringLiteral("钢管"), QStringLiteral("Φ48"), QStringLiteral("米"),
            QStringLiteral("01"), QStringLiteral("U1"), dec(day), qty, rate};
}

// (JSSL, ZJSL, TS, JE, day of KSRQ)
using Shape = std::tuple<double, double, qint64, double, int>;

} // namespace

// A rental row charges end − start + 1 days and a return row charges end − return day days with a
// negative change. For example, in "part back", 10 at 0.5 from day 1 to 31 is 155, and 4 back on
// day 10 is −4 × 0.5 × 21 = −42, for a total of 113.
TEST(RentRuleTest, ChargesEveryPieceFromItsRentalDayToItsReturnOrTheEnd)
{
    // Returns given out of date order still come out as rows in date order. A return on the rental
    // day leaves one charged day (36 − 30 = 6), and a return on the end day gives a zero-amount
    // row. Two returns on one day merge into one row (5 back, −30). Returns after the end, and
    // lines rented before the start or after the end, give no row.
    const struct {
        const char* what;
        std::vector<RentLine> lines;
        std::vector<RentReturn> returns;
        QDate start, end;
        std::vector<Shape> rows;
        // The expected sum of all row amounts, checked apart from the shape of each row.
        double rent;
    } cases[] = {
        {"part back", {line(1, 10, 0.5, 1)}, {{1, dec(10), 4}}, dec(1), dec(31),
         {{10, 10, 31, 155, 1}, {6, -4, 21, -42, 10}}, 113},
        {"back in two steps", {line(1, 10, 1.0, 1)}, {{1, dec(9), 7}, {1, dec(5), 3}}, dec(1), dec(10),
         {{10, 10, 10, 100, 1}, {7, -3, 5, -15, 5}, {0, -7, 1, -7, 9}}, 78},
        {"rented on the end day", {line(1, 4, 2.5, 20)}, {}, dec(1), dec(20), {{4, 4, 1, 10, 20}}, 10},
        {"back whole on its rental day", {line(1, 3, 2, 5)}, {{1, dec(5), 3}}, dec(1), dec(10),
         {{3, 3, 6, 36, 5}, {0, -3, 5, -30, 5}}, 6},
        {"back on the end day", {line(1, 3, 2, 5)}, {{1, dec(10), 3}}, dec(1), dec(10),
         {{3, 3, 6, 36, 5}, {0, -3, 0, 0, 10}}, 36},
        {"two returns of one day make one row", {line(1, 10, 1, 1)}, {{1, dec(4), 2}, {1, dec(4), 3}}, dec(1), dec(10),
         {{10, 10, 10, 100, 1}, {5, -5, 6, -30, 4}}, 70},
        {"returns after the end are not made", {line(1, 10, 1, 1)}, {{1, dec(11), 10}}, dec(1), dec(10),
         {{10, 10, 10, 100, 1}}, 100},
        {"lines outside the period give nothing", {line(1, 1, 1, 4), line(2, 1, 1, 11), line(3, 2, 1, 5)},
         {{1, dec(6), 1}}, dec(5), dec(10), {{2, 2, 6, 12, 5}}, 12},
        {"returns of other lines stay theirs", {line(1, 2, 1, 1), line(2, 2, 1, 1)}, {{2, dec(3), 2}}, dec(1), dec(5),
         {{2, 2, 5, 10, 1}, {2, 2, 5, 10, 1}, {0, -2, 2, -4, 3}}, 16},
        {"no period when start is after end", {line(1, 1, 1, 5)}, {}, dec(6), dec(5), {}, 0},
    };
    // Every row must end on the period's end; the case name is printed with any failure.
    for (const auto& c : cases) {
        const std::vector<RentRow> rows = rentRows(c.lines, c.returns, c.start, c.end);
        std::vector<Shape> shapes;
        double rent = 0;
        for (const RentRow& r : rows) {
            // Flattens each row to a Shape so the expected list can be compared whole, order
            // included.
            shapes.emplace_back(r.out, r.change, r.days, r.amount, r.start.day());
            rent += r.amount;
            EXPECT_EQ(r.end, c.end) << c.what;
        }
        EXPECT_EQ(shapes, c.rows) << c.what;
        // The total is compared with the few-ulp tolerance of EXPECT_DOUBLE_EQ, while each row's
        // fields are compared exactly above.
        EXPECT_DOUBLE_EQ(rent, c.rent) << c.what;
    }
}

// A fixture over a seeded account set whose helpers write rental lines, returns and payments
// straight into the tables, so each test stages exactly the history it needs before calling
// RentBook.
class RentBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Seeds the registers the expected rows take names from: lessors 01 and 1, units U1 and
        // U2, and catalogue entries for M1 and M2.
        seedRentalRegisters(db());
    }
    Database& db() { return session->DbConnection; }
    // A fresh RentBook is built for every call, so one call's results reach the next only through
    // the database.
    RentBook book() { return RentBook(*session); }
    qint64 count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toLongLong(); }
    // Inserts one line under voucher number 1 and returns its new ID; JE is stored as quantity
    // times rate, one day's rent, and the date as ISO text.
    qint64 rent(const char* code, const char* lessor, double qty, double rate, const QDate& day, const char* unit = "U1")
    {
        return db().insert(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, JE) "
                                          "VALUES (1, ?, ?, ?, ?, ?, ?, ?)"),
                           {QString::fromLatin1(code), QString::fromLatin1(lessor), QString::fromLatin1(unit),
                            day.toString(Qt::ISODate), qty, rate, qty * rate});
    }
    // Records qty pieces of a rental line ID coming back on day; every return shares voucher
    // number 1.
    void giveBack(qint64 line, double qty, const QDate& day)
    {
        db().exec(QStringLiteral("INSERT INTO ZLHZ (DJBH, ZLID, HZRQ, HZSL) VALUES (1, ?, ?, ?)"),
                  {line, day.toString(Qt::ISODate), qty});
    }
    // Records a payment to a lessor; the memo is read as UTF-8 so non-Latin text is kept.
    void paid(const char* lessor, double amount, const QDate& day, const char* memo = "")
    {
        db().exec(QStringLiteral("INSERT INTO ZLHK (GYSBH, HZRQ, HZJE, BZ) VALUES (?, ?, ?, ?)"),
                  {QString::fromLatin1(lessor), day.toString(Qt::ISODate), amount, QString::fromUtf8(memo)});
    }
    double sum(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toDouble(); }
};

// Over the whole month, the M1 line gives a rental row and its return row. The lessor 1 line on
// U2, rented on day 3, is charged 31 − 3 + 1 = 29 days for 58. The M9 line gives no row, so three
// rows are written.
TEST_F(RentBookTest, RebuildWritesTheRowsOfEveryLessorWithTheirCatalogueNames)
{
    giveBack(rent("M1", "01", 10, 0.5, dec(1)), 4, dec(10));
    rent("M2", "1", 2, 1, dec(3), "U2");
    rent("M9", "01", 5, 1, dec(2)); // not in the catalogue
    // A stale row is planted in the work table and must be gone after the rebuild.
    db().exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, JE) VALUES ('OLD', 1)"));

    const auto written = book().rebuild(dec(1), dec(31));
    ASSERT_TRUE(written.done()) << written.message.toStdString();
    EXPECT_EQ(written.detail, 3);
    // Each cell is read back as text so that one joined string per row compares every field at
    // once, with name, spec and measure taken from the catalogue.
    const auto rows = db().rows(QStringLiteral("SELECT CLBH, CLMC, CLGG, JZDW, GYSBH, LLDWBH, JSSL, ZJSL, KSRQ, JSRQ, DJ, TS, JE "
                                               "FROM ZL_TEMP ORDER BY CLBH, KSRQ"));
    ASSERT_EQ(rows.size(), 3u);
    QStringList texts;
    for (const Row& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        texts << cells.join(u'|');
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("M1|钢管|Φ48|米|01|U1|10|10|2026-12-01|2026-12-31|0.5|31|155"),
                                  QStringLiteral("M1|钢管|Φ48|米|01|U1|6|-4|2026-12-10|2026-12-31|0.5|21|-42"),
                                  QStringLiteral("M2|扣件|直角|个|1|U2|2|2|2026-12-03|2026-12-31|1|29|58")}));
}

TEST_F(RentBookTest, RebuildWritesEveryRowOfManyLines)
{
    // 70 lines and 35 returns: more rows than one written block holds, and a part block.
    for (int i = 0; i < 70; ++i) {
        const qint64 id = rent("M1", "01", 2, 1, dec(1));
        // Each odd-numbered line gets 1 of its 2 pieces back on day 6, giving 70 rental rows plus
        // 35 return rows.
        if (i % 2)
            giveBack(id, 1, dec(6));
    }
    const auto written = book().rebuild(dec(1), dec(10));
    ASSERT_TRUE(written.done()) << written.message.toStdString();
    EXPECT_EQ(written.detail, 105);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 105);
    // Each rental row charges 2 × 1 × 10 = 20 and each return −1 × 1 × (10 − 6) = −4, so the sum
    // is 1400 − 140 = 1260.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(JE) FROM ZL_TEMP")), 70 * 2 * 10 - 35 * 4);
    // All 35 return rows show one piece still out, one piece back and four charged days.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP WHERE JSSL = 1 AND ZJSL = -1 AND TS = 4")), 35);
}

// owed charges one lessor up to a cut-off, counts that lessor's payments dated on or before it,
// and gives the rest between them, rebuilding the work table on the way.
TEST_F(RentBookTest, OwedChargesUpToTheCutoffAndCountsPaymentsEnteredByThen)
{
    // Without any rental line the work table is emptied and there are no figures.
    db().exec(QStringLiteral("INSERT INTO ZL_TEMP (CLBH, JE) VALUES ('OLD', 1)"));
    const auto none = book().owed(QStringLiteral("01"), kToday);
    ASSERT_TRUE(none.done());
    EXPECT_FALSE(none.detail.anyLines);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 0);

    // 10 at 0.5 from Nov 14, 4 back on Nov 23; the cut-off Dec 14 is day 31.
    const QDate first = kToday.addDays(-30);
    // This line is charged 10 × 0.5 × 31 = 155, less 4 × 0.5 × 21 = 42 for the pieces back on its
    // tenth day, giving 113.
    giveBack(rent("M1", "01", 10, 0.5, first), 4, first.addDays(9));
    // Lessor 1's line, two days before the cut-off, runs 3 days at 3 for 9; it is written to the
    // table but not charged to lessor 01.
    rent("M2", "1", 1, 3, kToday.addDays(-2));
    rent("M3", "01", 100, 1, kToday.addDays(1)); // after the cut-off
    // Lessor 01's payments of 50 and 20 make 70 by the cut-off; lessor 1's 7 is not counted for
    // 01.
    paid("01", 50, kToday.addDays(-3));
    paid("01", 20, kToday);
    paid("1", 7, kToday.addDays(-3));

    const auto owed = book().owed(QStringLiteral("01"), kToday);
    ASSERT_TRUE(owed.done()) << owed.message.toStdString();
    EXPECT_TRUE(owed.detail.anyLines);
    EXPECT_DOUBLE_EQ(owed.detail.charged, 113);
    EXPECT_DOUBLE_EQ(owed.detail.paid, 70);
    // The rest is charged less paid: 113 − 70 = 43.
    EXPECT_DOUBLE_EQ(owed.detail.rest, 43);
    // Every lessor's rent is in the table, whichever lessor was asked for.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(JE) FROM ZL_TEMP WHERE GYSBH = '1'")), 9);

    // With the cut-off yesterday the payment entered today does not count, nor today's rent.
    const auto yesterday = book().owed(QStringLiteral("01"), kToday.addDays(-1));
    // One day earlier, every span is a day shorter: 10 × 0.5 × 30 = 150 less 4 × 0.5 × 20 = 40,
    // the same 110 written as the six unreturned pieces for 30 days plus the four returned ones
    // for their 10.
    EXPECT_DOUBLE_EQ(yesterday.detail.charged, 6 * 0.5 * 30 + 4 * 0.5 * 10);
    EXPECT_DOUBLE_EQ(yesterday.detail.paid, 50);
    EXPECT_DOUBLE_EQ(yesterday.detail.rest, 110 - 50);

    // A lessor with payments and no lines: nothing charged, a negative rest.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('7', '七号')"));
    // Lessor 7 is registered and has a payment but no rental line.
    paid("7", 12.5, kToday);
    const auto onlyPaid = book().owed(QStringLiteral("7"), kToday);
    EXPECT_DOUBLE_EQ(onlyPaid.detail.charged, 0);
    EXPECT_DOUBLE_EQ(onlyPaid.detail.rest, -12.5);
}

// 0.1 and 0.2 are each one day's rent, and their raw double sum is not exactly 0.3. A rest of
// exactly zero therefore shows that the rest is taken from the figures after formatting.
TEST_F(RentBookTest, RestIsTakenFromTheFiguresAsShown)
{
    rent("M1", "01", 1, 0.1, kToday);
    rent("M2", "01", 1, 0.2, kToday);
    paid("01", 0.3, kToday);
    const auto owed = book().owed(QStringLiteral("01"), kToday);
    EXPECT_EQ(plainText(owed.detail.charged), QStringLiteral("0.3"));
    // Exact equality is intended, because a rest taken from unrounded doubles would miss zero by a
    // tiny amount.
    EXPECT_EQ(owed.detail.rest, 0.0);
}

// Each refused input must leave ZLHK untouched. An accepted one stores the lessor, the fixture's
// today as the date, the amount as a number and the memo as given.
TEST_F(RentBookTest, PaymentsNeedALessorAndAPositiveAmountAndAreDatedToday)
{
    const struct {
        const char* lessor;
        const char* amount;
        QString message;
    } refused[] = {{"", "10", RentBook::noLessorMessage()},
                   {"01", "", RentBook::wrongAmountMessage()},
                   {"01", "0", RentBook::wrongAmountMessage()},
                   {"01", "-3", RentBook::wrongAmountMessage()},
                   {"01", "1.2.3", RentBook::wrongAmountMessage()}};
    for (const auto& r : refused) {
        // The third field is the memo, left empty for every refused input.
        const auto out = book().pay({QString::fromLatin1(r.lessor), QString::fromLatin1(r.amount), {}});
        EXPECT_TRUE(out.wasRefused()) << r.amount;
        EXPECT_EQ(out.message, r.message) << r.amount;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK")), 0);

    // A memo containing apostrophes checks that quote characters in text are stored as typed.
    const auto stored = book().pay({QStringLiteral("01"), QStringLiteral("1234.5"), QStringLiteral("O'Brien's")});
    ASSERT_TRUE(stored.done()) << stored.message.toStdString();
    const Row row = db().rows(QStringLiteral("SELECT GYSBH, HZRQ, HZJE, BZ FROM ZLHK")).front();
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("01"));
    // The date is the fixture's today, not one supplied with the payment.
    EXPECT_EQ(row.at(1).toString(), QStringLiteral("2026-12-14"));
    EXPECT_DOUBLE_EQ(row.at(2).toDouble(), 1234.5);
    EXPECT_EQ(row.at(3).toString(), QStringLiteral("O'Brien's"));
}

// report keeps only lines rented within the period and adds one subtotal row per material. In the
// expected figures, 10 at 1 from day 5 to 10 is 60, and 4 back on day 8 for 2 days is −8. Two at 2
// from day 6 is 20, and M2's 3 from day 9 is 6, since its day-11 return falls after the end.
TEST_F(RentBookTest, ReportTakesTheLinesRentedInThePeriodWithOneSubtotalPerTool)
{
    rent("M1", "01", 5, 1, dec(4)); // before the start: left out entirely
    giveBack(rent("M1", "01", 10, 1, dec(5)), 4, dec(8));
    rent("M1", "1", 2, 2, dec(6));
    const qint64 late = rent("M2", "1", 3, 1, dec(9));
    giveBack(late, 3, dec(11)); // after the end: not made

    const auto built = book().report(dec(5), dec(10));
    ASSERT_TRUE(built.done()) << built.message.toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT CLBH, CLMC, GYSBH, LLDWBH, KSRQ, JE FROM ZL_TEMP ORDER BY CLBH, KSRQ"));
    std::vector<std::tuple<QString, QString, QString, QString, double>> got;
    for (const Row& r : rows)
        got.emplace_back(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(4).toString(), r.at(5).toDouble());
    using T = std::tuple<QString, QString, QString, QString, double>;
    // Subtotal rows carry name, spec and a suffix in CLMC, a single space as lessor and unit, and
    // a null start. The null reads back as empty text and sorts ahead of the dated rows; M1's
    // subtotal is 60 − 8 + 20 = 72.
    const std::vector<T> expected = {
        T{"M1", "钢管 Φ48 小计", " ", "", 60 - 8 + 20},
        T{"M1", "钢管", "01", "2026-12-05", 60},
        T{"M1", "钢管", "1", "2026-12-06", 20},
        T{"M1", "钢管", "01", "2026-12-08", -8},
        T{"M2", "扣件 直角 小计", " ", "", 6},
        T{"M2", "扣件", "1", "2026-12-09", 6},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP WHERE LLDWBH = ' ' AND KSRQ IS NULL")), 2);

    // A start after the end: the earlier rows are gone all the same.
    const auto reversed = book().report(dec(11), dec(10));
    // The refusal comes after the work table has been cleared, so nothing of the earlier report
    // survives.
    EXPECT_TRUE(reversed.wasRefused());
    EXPECT_EQ(reversed.message, QStringLiteral("起始时间不允许 大于终止时间!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 0);

    // No line in the period: no rows, no subtotals.
    ASSERT_TRUE(book().report(dec(20), dec(25)).done());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZL_TEMP")), 0);
}

TEST_F(RentBookTest, PaymentListFollowsItsConditions)
{
    // Lessors 2 and 3 have names that differ only in case; lessor 4 is deleted after its payment
    // is entered, and lessor 9 never exists.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('2', 'Acme'), ('3', 'ACME'), ('4', '已删')"));
    paid("01", 1500, dec(1), "押金");
    paid("1", 1234.5, dec(5), "it's rent");
    paid("2", 10, dec(9), "Rent");
    paid("3", 20, dec(10), "rent");
    paid("4", 30, dec(10), "rent");
    paid("9", 40, dec(10), "rent"); // no such lessor
    db().exec(QStringLiteral("DELETE FROM GYS WHERE BH = '4'"));

    // Payments whose lessor is missing from the register appear in no list. Date bounds include
    // both ends. A lessor name must match in full, ignoring case, and takes every lessor with that
    // name. The memo also matches in full, ignoring case, so RENT misses "it's rent", and a memo
    // with a quote is found as typed.
    const struct {
        const char* what;
        RentPaymentConditions conditions;
        std::vector<double> amounts;
    } cases[] = {
        {"none", {}, {1500, 1234.5, 10, 20}},
        {"range, both ends", {dec(5), dec(9), {}, {}}, {1234.5, 10}},
        {"one day", {dec(10), dec(10), {}, {}}, {20}},
        {"lessor name, any case, all of that name", {{}, {}, QStringLiteral("acme"), {}}, {10, 20}},
        {"lessor name in full only", {{}, {}, QStringLiteral("Acm"), {}}, {}},
        {"memo, any case", {{}, {}, {}, QStringLiteral("RENT")}, {10, 20}},
        {"memo with a quote", {{}, {}, {}, QStringLiteral("it's rent")}, {1234.5}},
        {"all together", {dec(1), dec(31), QStringLiteral("Acme"), QStringLiteral("rent")}, {10, 20}},
    };
    for (const auto& c : cases) {
        const auto rows = book().payments(c.conditions);
        ASSERT_TRUE(rows.done()) << c.what << rows.message.toStdString();
        std::vector<double> amounts;
        for (const RentPaymentRow& r : rows.detail)
            amounts.push_back(r.amount);
        EXPECT_EQ(amounts, c.amounts) << c.what;
    }
    // With no conditions, the first row here is lessor 01's payment, shown with the register name
    // and its date as ISO text.
    const RentPaymentRow first = book().payments().detail.front();
    EXPECT_EQ(first.lessorName, QStringLiteral("东方租赁"));
    EXPECT_EQ(first.date, QStringLiteral("2026-12-01"));
}

// Removing a payment asks for the signed-on operator's password. A wrong one deletes nothing, and
// the right one deletes only the given ID.
TEST_F(RentBookTest, RemovingAPaymentNeedsTheSignedOnOperatorsPassword)
{
    paid("01", 1, dec(1));
    paid("01", 2, dec(2));
    // MIN(ID) picks the first payment, so one remaining row shows that only it was removed.
    const qint64 id = count(QStringLiteral("SELECT MIN(ID) FROM ZLHK"));
    const auto wrong = book().removePayment(id, QStringLiteral("nope"));
    EXPECT_TRUE(wrong.wasRefused());
    EXPECT_EQ(wrong.message, QStringLiteral("密码错误！不允许删除！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK")), 2);
    ASSERT_TRUE(book().removePayment(id, set.adminPassword).done());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK WHERE ID = ?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZLHK")), 1);
}
