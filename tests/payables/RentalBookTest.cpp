/*
 * Exercises RentalBook, which saves, replaces and removes rental vouchers (lines in ZLBIAO) and
 * return vouchers (lines in ZLHZ tied to rental line IDs), together with the grids used to type
 * them. Tests save through the book, then check the stored rows with SQL and the figures the book
 * shows back. These cover numbering, rounding by the session's quantity and money patterns, the
 * quantity still out, rent due, and the rules that keep returns consistent with their rental
 * voucher. The grid tests run without a database and check which keys each column takes and how
 * typed numbers are shown.
 */
#include "common/FailureText.h"
#include "payables/RentalBook.h"
#include "payables/RentalGrids.h"
#include "support/Fixtures.h"
#include "RentalFixture.h"

#include "common/Database.h"

#include <iterator>

using namespace morvane;
using namespace morvane::test;

// A fixture over a seeded account set. save and saveReturn assert success and hand back the
// assigned number, so a failing save is reported in the test that made it.
class RentalBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        seedRentalRegisters(db());
    }
    Database& db() { return session->DbConnection; }
    RentalBook book() { return RentalBook(*session); }
    qint64 count(const QString& sql, const QVariantList& values = {}) { return db().scalar(sql, values).toLongLong(); }
    // Returns the stored line IDs of one rental voucher in ID order; returns and replacements
    // refer to lines by these IDs.
    std::vector<qint64> lineIds(qint64 number)
    {
        std::vector<qint64> out;
        for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM ZLBIAO WHERE DJBH = ? ORDER BY ID"), {number}))
            out.push_back(r.at(0).toLongLong());
        return out;
    }
    qint64 save(const RentalInput& input)
    {
        const RentalOutcome saved = book().saveVoucher(input);
        EXPECT_TRUE(saved.done()) << saved.message.toStdString();
        // The number is taken from the outcome rather than from a proposal, because the save
        // assigns it.
        return saved.detail.number;
    }
    qint64 saveReturn(const RentalReturnInput& input)
    {
        const RentalOutcome saved = book().saveReturn(input);
        EXPECT_TRUE(saved.done()) << saved.message.toStdString();
        return saved.detail.number;
    }
};

// Numbers are taken as the highest stored plus one at the moment of saving, so a proposal is only
// a hint. A hand-inserted voucher 7 makes the next 8, deleting 8 frees that number again, and two
// saves shown the same proposal get n and n + 1.
TEST_F(RentalBookTest, VoucherNumbersAreTakenInTheSaveAsHighestPlusOne)
{
    EXPECT_EQ(book().proposeVoucherNumber().detail, 1);
    EXPECT_EQ(save(rentalOf({rentalLine("M1", "1", "1")})), 1);

    // Gaps do not matter: the highest number counts.
    db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE) "
                             "VALUES (7, 'M1', '01', 'U1', '2026-12-01', 1, 1, 0, 1)"));
    EXPECT_EQ(book().proposeVoucherNumber().detail, 8);
    EXPECT_EQ(save(rentalOf({rentalLine("M1", "1", "1")})), 8);

    // The highest deleted, its number is given again.
    ASSERT_TRUE(book().removeVoucher(8).done());
    EXPECT_EQ(save(rentalOf({rentalLine("M2", "1", "1")})), 8);

    // Two windows shown the same proposal save in turn under two numbers.
    const qint64 shownInBoth = book().proposeVoucherNumber().detail;
    EXPECT_EQ(save(rentalOf({rentalLine("M1", "1", "1")})), shownInBoth);
    // The second save, holding the same stale proposal, still gets the next free number.
    EXPECT_EQ(save(rentalOf({rentalLine("M1", "2", "1")})), shownInBoth + 1);

    // Returns have a sequence of their own.
    EXPECT_EQ(book().proposeReturnNumber().detail, 1);
    const qint64 rental = save(rentalOf({rentalLine("M1", "5", "1")}));
    const qint64 line = lineIds(rental).front();
    EXPECT_EQ(saveReturn(returnOf(rental, {{line, QStringLiteral("1"), {}}})), 1);
    EXPECT_EQ(saveReturn(returnOf(rental, {{line, QStringLiteral("1"), {}}})), 2);
    // Removing the highest return makes its number the next proposal again.
    ASSERT_TRUE(book().removeReturn(2).done());
    EXPECT_EQ(book().proposeReturnNumber().detail, 2);
}

TEST_F(RentalBookTest, QuantityAndRateAreRoundedAndOneDaysRentIsTheirProduct)
{
    struct Case {
        const char *qtyFormat, *moneyFormat, *qty, *rate;
        double storedQty, storedRate, amount;
    };
    const Case cases[] = {
        {"0.00", "0.00", "3", "0.333", 3, 0.33, 0.99},
        {"0.0", "0.00", "1.26", "2", 1.3, 2, 2.6},
        {"0", "0.0", "2.5", "1.25", 3, 1.3, 3.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        // The formats are read from the session at each save, so changing them between saves takes
        // effect at once.
        session->QtyFormat = QString::fromLatin1(c.qtyFormat);
        session->MoneyFormat = QString::fromLatin1(c.moneyFormat);
        const qint64 number = save(rentalOf({rentalLine("M1", c.qty, c.rate, "10.555")}));
        const auto row = db().rows(QStringLiteral("SELECT ZLSL, DJ, JE, YAJIN FROM ZLBIAO WHERE DJBH = ?"), {number}).front();
        EXPECT_DOUBLE_EQ(row.at(0).toDouble(), c.storedQty);
        EXPECT_DOUBLE_EQ(row.at(1).toDouble(), c.storedRate);
        // A tolerance is used because products such as 3 × 1.3 are not exact in binary doubles.
        EXPECT_NEAR(row.at(2).toDouble(), c.amount, 1e-12);
        // The deposit 10.555 is expected as 10.6 at one place and 10.56 at two.
        EXPECT_DOUBLE_EQ(row.at(3).toDouble(), c.moneyFormat == QLatin1String("0.0") ? 10.6 : 10.56);
    }
}

// Each refusal names what is missing or unreadable. A blank unit counts as missing, a row whose
// quantity cannot be read is named by its row number, and replacing voucher 0 is refused for lack
// of a number. None of these stores a line.
TEST_F(RentalBookTest, SaveRefusesWithoutLessorOrUnitOrWithANumberThatDoesNotRead)
{
    EXPECT_EQ(book().saveVoucher(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-10", "", "U1")).message,
              RentalBook::noLessorMessage());
    EXPECT_EQ(book().saveVoucher(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-10", "01", " ")).message,
              RentalBook::noUnitMessage());
    const RentalOutcome twoPoints = book().saveVoucher(rentalOf({rentalLine("M1", "1", "1"), rentalLine("M2", "1..2", "1")}));
    EXPECT_TRUE(twoPoints.wasRefused());
    EXPECT_TRUE(twoPoints.message.contains(QStringLiteral("第2行"))) << twoPoints.message.toStdString();
    EXPECT_EQ(book().replaceVoucher(0, rentalOf({rentalLine("M1", "1", "1")})).message, RentalBook::noNumberMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO")), 0);

    // Rows without a material are no lines.
    const RentalOutcome saved = book().saveVoucher(rentalOf({rentalLine("M1", "1", "1"), rentalLine("", "5", "5")}));
    // Only the row with a material code is counted, so the outcome reports one line.
    EXPECT_EQ(saved.detail.lines, 1);
}

// A trigger aborts any insert of M2, so the second line fails after the first has been written.
// The save must undo the first line too and report a failure rather than a refusal.
TEST_F(RentalBookTest, AFailingLineInsertLeavesNoLineAndNoNumberTaken)
{
    db().exec(QStringLiteral("CREATE TRIGGER no_m2 BEFORE INSERT ON ZLBIAO WHEN NEW.CLBH = 'M2' "
                             "BEGIN SELECT RAISE(ABORT, 'M2 refused'); END"));
    const RentalOutcome saved = book().saveVoucher(rentalOf({rentalLine("M1", "1", "1"), rentalLine("M2", "1", "1")}));
    EXPECT_TRUE(saved.hasFailed());
    EXPECT_TRUE(saved.message.contains(failureText(FailureCause::Other))) << saved.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO")), 0);
    // Number 1 is proposed again, showing that the failed save left no line behind to count as
    // highest.
    EXPECT_EQ(book().proposeVoucherNumber().detail, 1);

    // A replacement that fails keeps the stored lines as they were.
    const qint64 number = save(rentalOf({rentalLine("M1", "4", "1")}));
    const qint64 id = lineIds(number).front();
    const RentalOutcome replaced =
        book().replaceVoucher(number, rentalOf({rentalLine("M1", "9", "1", "0", id), rentalLine("M2", "1", "1")}));
    EXPECT_TRUE(replaced.hasFailed());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZLSL FROM ZLBIAO WHERE ID = ?"), {id}).toDouble(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO")), 1);
}

// What is still out for a return is the rented quantity less every other return's quantity. It is
// checked again at save time, so two windows cannot together return more than was rented.
TEST_F(RentalBookTest, ReturnsStayWithinWhatIsStillOut)
{
    const qint64 rental = save(rentalOf({rentalLine("M1", "10", "1")}));
    const qint64 line = lineIds(rental).front();
    const qint64 a = saveReturn(returnOf(rental, {{line, QStringLiteral("3"), {}}}));
    // Return A shown again counts its own 3 as still out.
    EXPECT_DOUBLE_EQ(book().returnLines(a, kToday).detail.lines.front().remaining, 10);

    // A new return sees 7 still out: 7 is allowed, 8 is not.
    const auto fresh = book().linesForReturn(rental, kToday);
    ASSERT_TRUE(fresh.done());
    EXPECT_DOUBLE_EQ(fresh.detail.lines.front().remaining, 7);
    // 8 exceeds the 7 still out and is refused.
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{line, QStringLiteral("8"), {}}})).message,
              RentalBook::overReturnMessage(1));

    // Two windows showed 7 still out; the second save finds the first one's return.
    EXPECT_TRUE(book().saveReturn(returnOf(rental, {{line, QStringLiteral("7"), {}}})).done());
    // After the 7 was saved nothing is left out, so even 1 is refused although this window was
    // shown 7.
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{line, QStringLiteral("1"), {}}})).message,
              RentalBook::overReturnMessage(1));

    // Return A shown again counts its own 3 as still out: 10 - (3 + 7) + 3.
    const auto shownA = book().returnLines(a, kToday);
    ASSERT_TRUE(shownA.done());
    EXPECT_DOUBLE_EQ(shownA.detail.lines.front().remaining, 3);
    // Changing A may give back its own 3 again but not 4.
    EXPECT_TRUE(book().replaceReturn(a, returnOf(rental, {{line, QStringLiteral("3"), {}}})).done());
    EXPECT_EQ(book().replaceReturn(a, returnOf(rental, {{line, QStringLiteral("4"), {}}})).message,
              RentalBook::overReturnMessage(1));
    // The replacements rewrote A's single line rather than adding one.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ WHERE DJBH = ?"), {a}), 1);
}

// Shown again, A sees 10 − (3 + 2) + 3 = 8 still out. Its due is 10 rented × 1 × 4 days = 40, less
// only the other return's amount of 1, while A's own quantity and amount appear in their own
// fields.
TEST_F(RentalBookTest, AReturnShowsItsRentalLineWithAllOtherReturnsTakenOff)
{
    const qint64 rental = save(rentalOf({rentalLine("M1", "10", "1")}));
    const qint64 line = lineIds(rental).front();
    const qint64 a = saveReturn(returnOf(rental, {{line, QStringLiteral("3"), QStringLiteral("4")}}));
    saveReturn(returnOf(rental, {{line, QStringLiteral("2"), QStringLiteral("1")}}));
    // Shown again: 10 rented, A's 3 still counted out; rent 10 a day for 4 days less the
    // other return's amount.
    const auto shown = book().returnLines(a, kToday);
    ASSERT_TRUE(shown.done());
    EXPECT_DOUBLE_EQ(shown.detail.lines.front().remaining, 8);
    EXPECT_DOUBLE_EQ(shown.detail.lines.front().due, 40 - 1);
    EXPECT_DOUBLE_EQ(shown.detail.lines.front().returnedQty, 3);
    EXPECT_DOUBLE_EQ(shown.detail.lines.front().returnedAmount, 4);
    EXPECT_EQ(shown.detail.rentalNumber, rental);
    EXPECT_EQ(shown.detail.returnDate, QStringLiteral("2026-12-14"));
    EXPECT_EQ(shown.detail.days, 4); // the return date less the rental date
    EXPECT_EQ(shown.detail.lessorName, QStringLiteral("东方租赁"));

    // Column 11 runs to the day it is shown.
    EXPECT_DOUBLE_EQ(book().returnLines(a, kToday.addDays(1)).detail.lines.front().due, 50 - 1);
    EXPECT_EQ(book().returnLines(a, kToday.addDays(1)).detail.days, 4);
    // A return number with nothing stored is reported as having no rental voucher.
    EXPECT_EQ(book().returnLines(99, kToday).message, RentalBook::noRentalMessage());
}

// Due is quantity × rate × days since the rental, less the amounts already returned for the line:
// 3 × 2.5 × 4 = 30, less 10, is 20, with 2 of the 3 still out.
TEST_F(RentalBookTest, RentDueCountsTheDaysSinceTheRentalLessWhatCameBack)
{
    // 3 at 2.5 rented 4 days ago, one return of 1 with amount 10.
    const qint64 rental = save(rentalOf({rentalLine("M1", "3", "2.5", "100"), rentalLine("M2", "2", "1")}, "2026-12-10"));
    const auto ids = lineIds(rental);
    // The second line is sent with an empty quantity and amount; the check below finds it stored
    // as a zero return.
    saveReturn(returnOf(rental, {{ids[0], QStringLiteral("1"), QStringLiteral("10")}, {ids[1], QString(), QString()}}));
    const auto sheet = book().linesForReturn(rental, kToday);
    ASSERT_TRUE(sheet.done());
    EXPECT_EQ(sheet.detail.days, 4);
    EXPECT_EQ(sheet.detail.rentalDate, QStringLiteral("2026-12-10"));
    EXPECT_EQ(sheet.detail.unitName, QStringLiteral("一工区"));
    ASSERT_EQ(sheet.detail.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(sheet.detail.lines[0].remaining, 2);
    EXPECT_DOUBLE_EQ(sheet.detail.lines[0].due, 20);
    EXPECT_DOUBLE_EQ(sheet.detail.lines[0].deposit, 100);
    // The line returning nothing was stored all the same.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ WHERE ZLID = ? AND HZSL = 0"), {ids[1]}), 1);
    EXPECT_DOUBLE_EQ(sheet.detail.lines[1].remaining, 2);

    // Rented today: no day has passed, one day's rent less the returns.
    const qint64 today = save(rentalOf({rentalLine("M1", "3", "2.5")}, "2026-12-14"));
    const qint64 line = lineIds(today).front();
    saveReturn(returnOf(today, {{line, QStringLiteral("1"), QStringLiteral("2")}}));
    const auto todays = book().linesForReturn(today, kToday);
    EXPECT_EQ(todays.detail.days, 0);
    // 7.5 is 3 × 2.5 for a single charged day.
    EXPECT_DOUBLE_EQ(todays.detail.lines.front().due, 7.5 - 2);

    EXPECT_EQ(book().linesForReturn(999, kToday).message, RentalBook::noRentalMessage());
}

// Replacing a voucher updates lines in place by their IDs, so returns that point at them stay
// attached. Quantities, rates and the date may change and lines may be added. A returned line,
// however, must keep its material and at least the quantity that came back, and cannot be dropped.
TEST_F(RentalBookTest, AChangedVoucherKeepsItsLineIdsSoItsReturnsStayRight)
{
    const qint64 rental = save(rentalOf({rentalLine("M1", "10", "1"), rentalLine("M2", "5", "2")}));
    const auto ids = lineIds(rental);
    const qint64 back = saveReturn(returnOf(rental, {{ids[0], QStringLiteral("3"), {}}, {ids[1], QString(), {}}}));

    // Rates and quantities change, a material is added: the stored lines keep their IDs.
    ASSERT_TRUE(book()
                    .replaceVoucher(rental, rentalOf({rentalLine("M1", "12", "1.5", "0", ids[0]),
                                                      rentalLine("M2", "5", "3", "0", ids[1]), rentalLine("M3", "1", "1")},
                                                     "2026-12-09"))
                    .done());
    const auto after = lineIds(rental);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], ids[0]);
    EXPECT_EQ(after[1], ids[1]);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ Z INNER JOIN ZLBIAO B ON Z.ZLID = B.ID WHERE Z.DJBH = ?"), {back}), 2);
    // 12 × 1.5 = 18 is the first line's new amount; 12 rented less the 3 back leaves 9 still out.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT JE FROM ZLBIAO WHERE ID = ?"), {ids[0]}).toDouble(), 18);
    // All three lines, including the added one, take the new date.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO WHERE DJBH = ? AND ZLRQ = '2026-12-09'"), {rental}), 3);
    EXPECT_DOUBLE_EQ(book().linesForReturn(rental, kToday).detail.lines[0].remaining, 9);

    // A returned line keeps its material and at least what came back; a voucher with returns
    // stays, as does a returned line left out.
    struct Refusal {
        RentalInput input;
        QString message;
    };
    // The first refusal lowers M1 to 2, below the 3 returned. The second gives ids[1] the material
    // M3; that line counts as returned because its zero-quantity return row exists. The third
    // leaves out the returned line ids[0].
    const Refusal refusals[] = {
        {rentalOf({rentalLine("M1", "2", "1", "0", ids[0]), rentalLine("M2", "5", "3", "0", ids[1])}),
         RentalBook::lineReturnedMessage(1)},
        {rentalOf({rentalLine("M1", "12", "1", "0", ids[0]), rentalLine("M3", "5", "3", "0", ids[1])}),
         RentalBook::lineReturnedMessage(2)},
        {rentalOf({rentalLine("M2", "5", "3", "0", ids[1])}), RentalBook::voucherReturnedMessage()},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(book().replaceVoucher(rental, r.input).message, r.message);
    // Removal is refused too while returns exist, and none of the refused calls changed the set of
    // lines.
    EXPECT_EQ(book().removeVoucher(rental).message, RentalBook::voucherReturnedMessage());
    EXPECT_EQ(lineIds(rental), after);
    // Exactly what came back is still a quantity the line may keep.
    EXPECT_TRUE(book().replaceVoucher(rental, rentalOf({rentalLine("M1", "3", "1", "0", ids[0]),
                                                        rentalLine("M2", "5", "3", "0", ids[1])}))
                    .done());
    // The unreturned new line was dropped by that change.
    EXPECT_EQ(lineIds(rental).size(), 2u);

    // A return dated before the rental is refused.
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{ids[0], QStringLiteral("0"), {}}}, "2026-12-08")).message,
              RentalBook::returnBeforeRentalMessage());

    // Once its returns are deleted the voucher may go.
    ASSERT_TRUE(book().removeReturn(back).done());
    // With its return gone the voucher is removed, and the outcome counts the two lines removed.
    const RentalOutcome removed = book().removeVoucher(rental);
    EXPECT_TRUE(removed.done());
    EXPECT_EQ(removed.detail.lines, 2);
}

// A return must name a stored rental voucher and only that voucher's lines. Voucher 0, return
// number 0 and a line of another voucher are each refused with the no-rental message, and nothing
// is stored.
TEST_F(RentalBookTest, ReturnsNeedTheirRentalVoucher)
{
    const qint64 rental = save(rentalOf({rentalLine("M1", "10", "1")}));
    const qint64 line = lineIds(rental).front();
    EXPECT_EQ(book().saveReturn(returnOf(0, {{line, QStringLiteral("1"), {}}})).message, RentalBook::noRentalMessage());
    EXPECT_EQ(book().replaceReturn(0, returnOf(rental, {{line, QStringLiteral("1"), {}}})).message,
              RentalBook::noRentalMessage());
    // A line of another voucher is no line of this one.
    const qint64 other = save(rentalOf({rentalLine("M2", "1", "1")}));
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{lineIds(other).front(), QStringLiteral("1"), {}}})).message,
              RentalBook::noRentalMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ")), 0);
}

// Lists group lines by number, date, lessor and unit and show register names. Voucher 2, whose
// lessor is not registered, is left out, and voucher 3 appears twice because one of its lines
// carries another date.
TEST_F(RentalBookTest, ListsShowEachVoucherOncePerNumberDateLessorAndUnit)
{
    save(rentalOf({rentalLine("M1", "1", "1"), rentalLine("M2", "1", "1")}, "2026-12-10", "01", "U1"));
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-11", "99", "U1")); // lessor not in the register
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-12", "1", "U2"));
    // One voucher whose lines disagree on the date.
    db().exec(QStringLiteral("INSERT INTO ZLBIAO (DJBH, CLBH, GYSBH, LLDWBH, ZLRQ, ZLSL, DJ, YAJIN, JE) "
                             "VALUES (3, 'M2', '1', 'U2', '2026-12-13', 1, 1, 0, 1)"));
    const auto list = book().vouchers();
    ASSERT_TRUE(list.done());
    ASSERT_EQ(list.detail.size(), 3u);
    EXPECT_EQ(list.detail[0].number, 1);
    EXPECT_EQ(list.detail[0].lessorName, QStringLiteral("东方租赁"));
    EXPECT_EQ(list.detail[0].unitName, QStringLiteral("一工区"));
    // Voucher 3's two rows come in date order, with the day-12 row first.
    EXPECT_EQ(list.detail[1].number, 3);
    EXPECT_EQ(list.detail[1].date, QStringLiteral("2026-12-12"));
    EXPECT_EQ(list.detail[2].date, QStringLiteral("2026-12-13"));

    // Lines come back in stored order, with the catalogue's name for each material.
    const auto lines = book().voucherLines(1);
    ASSERT_EQ(lines.detail.size(), 2u);
    EXPECT_EQ(lines.detail[1].name, QStringLiteral("扣件"));

    // The return is dated the fixture's today and is listed with the rental's lessor code.
    const qint64 back = saveReturn(returnOf(1, {{lines.detail[0].id, QStringLiteral("1"), {}}}));
    const auto returns = book().returns();
    ASSERT_EQ(returns.detail.size(), 1u);
    EXPECT_EQ(returns.detail[0].number, back);
    EXPECT_EQ(returns.detail[0].date, QStringLiteral("2026-12-14"));
    EXPECT_EQ(returns.detail[0].lessorCode, QStringLiteral("01"));
}

// Only the first condition given is applied, the number winning over the lessor. A number must
// read as a whole number, and a date may use slashes. Lessors and units are told apart by code, so
// a lessor name without a code finds nothing. A voucher whose lessor left the register is still
// found with an empty name, while one whose unit left is not.
TEST_F(RentalBookTest, TheQueryUsesTheFirstConditionGiven)
{
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-10", "01", "U1"));  // 1
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-10", "1", "U2"));   // 2
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-11", "99", "U1"));  // 3: lessor gone from GYS
    save(rentalOf({rentalLine("M1", "1", "1")}, "2026-12-11", "01", "U9"));  // 4: unit gone from LLDW
    struct Case {
        const char* name;
        RentalCondition condition;
        std::vector<qint64> numbers;
    };
    // Builds a condition from UTF-8 text in the field order number, date, lessor name, lessor
    // code, unit name, unit code.
    auto cond = [](const char* number, const char* date, const char* lessor, const char* lessorCode, const char* unit,
                   const char* unitCode) {
        return RentalCondition{QString::fromUtf8(number), QString::fromUtf8(date), QString::fromUtf8(lessor),
                               QString::fromUtf8(lessorCode), QString::fromUtf8(unit), QString::fromUtf8(unitCode)};
    };
    const Case cases[] = {
        {"a number", cond("1", "", "", "", "", ""), {1}},
        {"a number with letters", cond("1a", "", "", "", "", ""), {}},
        {"a number not whole", cond("1.5", "", "", "", "", ""), {}},
        {"a date", cond("", "2026/12/10", "", "", "", ""), {1, 2}},
        {"no date", cond("", "2026-13-40", "", "", "", ""), {}},
        {"lessor 01 is not lessor 1", cond("", "", "东方租赁", "01", "", ""), {1}},
        {"lessor 1", cond("", "", "一号租赁", "1", "", ""), {2}},
        {"a lessor name matching none", cond("", "", "无此单位", "", "", ""), {}},
        {"a unit", cond("", "", "", "", "一工区", "U1"), {1, 3}},
        {"number before lessor", cond("2", "", "东方租赁", "01", "", ""), {2}},
        {"a lessor gone from the register", cond("3", "", "", "", "", ""), {3}},
        {"a unit gone from the register", cond("4", "", "", "", "", ""), {}},
        {"nothing given", cond("", "", "", "", "", ""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = book().findVouchers(c.condition);
        ASSERT_TRUE(found.done());
        std::vector<qint64> numbers;
        for (const RentalListRow& r : found.detail)
            numbers.push_back(r.number);
        EXPECT_EQ(numbers, c.numbers);
    }
    const auto gone = book().findVouchers(cond("3", "", "", "", "", ""));
    ASSERT_EQ(gone.detail.size(), 1u);
    EXPECT_EQ(gone.detail[0].lessorCode, QStringLiteral("99"));
    EXPECT_TRUE(gone.detail[0].lessorName.isEmpty());

    // numbersAndDates lists all four vouchers, including 4 whose unit is unregistered; the third
    // entry carries the date shared by vouchers 3 and 4.
    const auto choices = book().numbersAndDates();
    ASSERT_EQ(choices.detail.size(), 4u);
    EXPECT_EQ(choices.detail[2].date, QStringLiteral("2026-12-11"));
}

// The rental grid's number columns take digits, the decimal point and backspace, but refuse minus,
// letters and Enter; its code and name columns refuse typing. The return grid's returned column
// takes digits, Enter and backspace but no point or minus, and its remaining column refuses a
// digit.
TEST(RentalGridKeys, EachColumnTakesOnlyItsKeys)
{
    const RentalGrid rental(QStringLiteral("0.00"), QStringLiteral("0.00"));
    const RentalReturnGrid back(QStringLiteral("0.00"), QStringLiteral("0.00"));
    struct Case {
        const GridController* grid;
        int column;
        QChar key;
        bool taken;
    };
    const Case cases[] = {
        {&rental, RentalGrid::Qty, u'7', true},       {&rental, RentalGrid::Rate, u'.', true},
        {&rental, RentalGrid::Deposit, u'\b', true},  {&rental, RentalGrid::Qty, u'-', false},
        {&rental, RentalGrid::Rate, u'a', false},     {&rental, RentalGrid::Qty, u'\r', false},
        {&rental, RentalGrid::Code, u'1', false},     {&rental, RentalGrid::Name, u'x', false},
        {&back, RentalReturnGrid::Returned, u'4', true}, {&back, RentalReturnGrid::Returned, u'\r', true},
        {&back, RentalReturnGrid::Returned, u'\b', true}, {&back, RentalReturnGrid::Returned, u'.', false},
        {&back, RentalReturnGrid::Returned, u'-', false}, {&back, RentalReturnGrid::Returned, u'a', false},
        {&back, RentalReturnGrid::Remaining, u'1', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.grid->acceptsKey(c.column, c.key), c.taken) << c.column << " " << int(c.key.unicode());
}

// With two places in the first pattern and one in the second, quantity shows one place while rate
// and deposit show two, so quantity follows the second pattern. Each typed value is reformatted at
// once (1.26 → 1.3, 0.333 → 0.33, an empty deposit → 0.00), while 1..2, which does not read as a
// number, stays as typed.
TEST(RentalGridTyping, NumbersAreWrittenThroughTheirPatternsAtEveryKey)
{
    RentalGrid grid(QStringLiteral("0.00"), QStringLiteral("0.0"));
    grid.appendEmptyRow();
    grid.setCell(0, RentalGrid::Code, QStringLiteral("M1"));
    const std::pair<int, const char*> typed[] = {{RentalGrid::Qty, "1.26"}, {RentalGrid::Rate, "0.333"}, {RentalGrid::Deposit, ""}};
    const char* shown[] = {"1.3", "0.33", "0.00"};
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        grid.typed(0, typed[i].first, QString::fromLatin1(typed[i].second));
        EXPECT_EQ(grid.cell(0, typed[i].first), QString::fromLatin1(shown[i]));
    }
    grid.typed(0, RentalGrid::Qty, QStringLiteral("1..2"));
    EXPECT_EQ(grid.cell(0, RentalGrid::Qty), QStringLiteral("1..2"));

    // Only an empty last row is left out of the lines.
    grid.appendEmptyRow();
    // The appended empty row is dropped and the coded row is kept.
    EXPECT_EQ(grid.lines().size(), 1u);
    // With editing off, quantities can no longer be typed, but the code cell can still be picked.
    grid.setEditing(false);
    EXPECT_FALSE(grid.editable(0, RentalGrid::Qty));
    EXPECT_TRUE(grid.pickable(0, RentalGrid::Code));
}

// Typing a returned quantity above what is still out clears the cell and raises a flag that
// takeOverLimit reports; a value that fits stays in the cell.
TEST(RentalReturnGridTyping, AQuantityAboveWhatIsStillOutEmptiesTheCell)
{
    RentalReturnGrid grid(QStringLiteral("0.00"), QStringLiteral("0.00"));
    RentalReturnLine line;
    line.rentalLineId = 5;
    line.code = QStringLiteral("M1");
    line.rentedQty = 10;
    line.remaining = 10;
    // false loads the lines as a new return, so the returned cell stays blank while remaining is
    // shown through the pattern.
    grid.load({line}, false);
    EXPECT_EQ(grid.cell(0, RentalReturnGrid::Remaining), QStringLiteral("10.00"));
    EXPECT_TRUE(grid.cell(0, RentalReturnGrid::Returned).isEmpty());

    grid.typed(0, RentalReturnGrid::Returned, QStringLiteral("1"));
    EXPECT_FALSE(grid.takeOverLimit());
    grid.typed(0, RentalReturnGrid::Returned, QStringLiteral("12"));
    // 12 exceeds the 10 still out, so the flag is raised; it reads false again after the fitting
    // 10 below.
    EXPECT_TRUE(grid.takeOverLimit());
    EXPECT_TRUE(grid.cell(0, RentalReturnGrid::Returned).isEmpty());
    grid.typed(0, RentalReturnGrid::Returned, QStringLiteral("10"));
    EXPECT_FALSE(grid.takeOverLimit());
    // A typed returned quantity is kept as typed, 10, not reformatted the way remaining is.
    EXPECT_EQ(grid.cell(0, RentalReturnGrid::Returned), QStringLiteral("10"));

    const auto lines = grid.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rentalLineId, 5);
    // lines() carries the rental line ID and the typed text, ready for saving.
    EXPECT_EQ(lines[0].qtyText, QStringLiteral("10"));

    // A stored return shows what it gave back, a 0 included.
    line.returnedQty = 0;
    // true loads the lines as a stored return, so its returned quantity is shown through the
    // pattern.
    grid.load({line}, true);
    EXPECT_EQ(grid.cell(0, RentalReturnGrid::Returned), QStringLiteral("0.00"));
}

// A voucher's date, lessor or unit may change only if every one of its returns could still be
// saved against the new values. That means no return dated before the new rental date, and all
// with the same lessor and unit. The refusal names the first offending return by number and wraps
// the reason a new return would get.
TEST_F(RentalBookTest, AVoucherWithReturnsTakesANewDateLessorOrUnitOnlyWhereItsReturnsCouldBeMadeAnew)
{
    // Rented on 12-10; return 1 on 12-14 and return 2 on 12-12 gave back 3 and 2 of line 1.
    const qint64 rental = save(rentalOf({rentalLine("M1", "10", "1"), rentalLine("M2", "5", "2")}));
    const auto ids = lineIds(rental);
    // late gets the lower number although it is dated later, so it is the one named whenever both
    // returns block a change.
    const qint64 late = saveReturn(returnOf(rental, {{ids[0], QStringLiteral("3"), {}}, {ids[1], {}, {}}}, "2026-12-14"));
    const qint64 early = saveReturn(returnOf(rental, {{ids[0], QStringLiteral("2"), {}}}, "2026-12-12"));
    // Reads full ZLBIAO rows, compared whole to prove that a refused change writes nothing.
    auto voucherRows = [&] { return db().rows(QStringLiteral("SELECT * FROM ZLBIAO ORDER BY ID")); };
    const auto before = voucherRows();
    // Keeps both lines with their IDs and quantities, so only the date, lessor or unit differs
    // from the stored voucher.
    auto moved = [&](const char* date, const char* lessor = "01", const char* unit = "U1") {
        return rentalOf({rentalLine("M1", "10", "1", "0", ids[0]), rentalLine("M2", "5", "2", "0", ids[1])}, date, lessor, unit);
    };

    struct Refusal {
        const char* what;
        RentalInput input;
        QString message;
    };
    const Refusal refusals[] = {
        {"moved after both returns: the first by number is named", moved("2026-12-16"),
         RentalBook::changeRefusedByReturnMessage(late, RentalBook::returnBeforeRentalMessage())},
        {"moved after the earlier return only", moved("2026-12-13"),
         RentalBook::changeRefusedByReturnMessage(early, RentalBook::returnBeforeRentalMessage())},
        {"another lessor", moved("2026-12-10", "1"), RentalBook::changeRefusedByReturnMessage(late, RentalBook::partiesMessage())},
        {"another unit", moved("2026-12-10", "01", "U2"),
         RentalBook::changeRefusedByReturnMessage(late, RentalBook::partiesMessage())},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const RentalOutcome o = book().replaceVoucher(rental, r.input);
        EXPECT_TRUE(o.wasRefused());
        EXPECT_EQ(o.message, r.message);
        EXPECT_EQ(voucherRows(), before);
    }
    // The composed message for return 2 is pinned as exact text.
    EXPECT_EQ(RentalBook::changeRefusedByReturnMessage(2, RentalBook::returnBeforeRentalMessage()),
              QStringLiteral("已有还租单2：还租日期不能早于租用日期！"));

    // A new return is held to the same rule.
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{ids[0], QStringLiteral("1"), {}}}, "2026-12-14", "1")).message,
              RentalBook::partiesMessage());
    EXPECT_EQ(book().saveReturn(returnOf(rental, {{ids[0], QStringLiteral("1"), {}}}, "2026-12-14", "01", "U2")).message,
              RentalBook::partiesMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLHZ")), 3);

    // Up to the day of the earliest return, or earlier, the date may move.
    ASSERT_TRUE(book().replaceVoucher(rental, moved("2026-12-12")).done());
    // Both lines take the day of the earlier return, which is allowed.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ZLBIAO WHERE ZLRQ = '2026-12-12'")), 2);
    ASSERT_TRUE(book().replaceVoucher(rental, moved("2026-12-01")).done());
    // Without returns the voucher moves and changes hands freely.
    const qint64 free = save(rentalOf({rentalLine("M3", "1", "1")}));
    EXPECT_TRUE(book().replaceVoucher(free, rentalOf({rentalLine("M3", "1", "1", "0", lineIds(free).front())}, "2026-12-20", "1", "U2"))
                    .done());
    // With its returns gone, so does the first.
    ASSERT_TRUE(book().removeReturn(late).done());
    ASSERT_TRUE(book().removeReturn(early).done());
    // With no returns left, date, lessor and unit may all change at once.
    EXPECT_TRUE(book().replaceVoucher(rental, moved("2026-12-16", "1", "U2")).done());
}
