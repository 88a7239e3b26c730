/*
 * Tests UnitReturnBook against a database that SetUp seeds with posted issues, under moving
 * average by default and under first-in-first-out after useFifo. The tests cover voucher and
 * system numbering, returnable lines, checks and writes of saveNew, saveModified and remove, lists
 * and searches, the kept TKDHM table and the statements those reads run. The last test drives
 * UnitReturnGrid alone, with no database. book() builds a new UnitReturnBook on every call, so no
 * book object outlives one check.
 */
#include "issues/UnitReturnBook.h"
#include "ledger/KeptTables.h"
#include "issues/UnitReturnGrid.h"
#include "support/Fixtures.h"
#include "support/LineScans.h"
#include "UnitReturnFixture.h"

#include "common/Database.h"

#include <algorithm>

using namespace morvane;
using namespace morvane::test;
using RG = UnitReturnGrid;

namespace {
using ReturnLine = UnitReturnInput::Line;
// Builds one typed return row. Braces fill the Line members in the order code, price, quantity
// text, then id. The quantity is read as UTF-8 and the other texts as Latin-1.
ReturnLine returnLine(qint64 id, const char* code, const char* price, const char* qty)
{
    return {QString::fromLatin1(code), QString::fromLatin1(price), QString::fromUtf8(qty), id};
}
// Builds a kind 1 return against issue number "7" of unit D01. The default date 2026-12-14 is one
// the save cases accept, while 2026-11-30 is refused. Tests that renumber overwrite voucherNumber
// afterwards.
UnitReturnInput returnOf(std::vector<ReturnLine> lines, const char* date = "2026-12-14")
{
    UnitReturnInput v;
    v.kind = 1;
    v.voucherNumber = QStringLiteral("2026-12-14 1002");
    v.issueNumber = QStringLiteral("7");
    v.unitCode = QStringLiteral("D01");
    v.dateText = QString::fromLatin1(date);
    v.lines = std::move(lines);
    return v;
}
} // namespace

class UnitReturnBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        seedPostedIssues(db());
    }
    void useFifo()
    {
        // After switching to the CostingFifo set, seedPostedIssues runs again, so FIFO tests see
        // the same voucher numbers and line IDs.
        useSet(CostingFifo);
        seedPostedIssues(db());
    }
    Database& db() { return session->DbConnection; }
    UnitReturnBook book() { return UnitReturnBook(*session); }
    // Reads the first value of a one-value query as an integer; real below reads it as a double.
    qint64 scalar(const QString& sql) { return db().scalar(sql).toLongLong(); }
    double real(const QString& sql) { return db().scalar(sql).toDouble(); }
};

// The cases run in order on one TKD, each on top of the last. As seeded, the stored "2026-12-08
// 1001" yields 1002 on the 14th, written with one blank. After TKD is emptied, the day's first
// number is the date, two blanks, then 1001. With 1041 and 9999 stored, the highest number over
// all dates gives 10000, whatever the year.
TEST_F(UnitReturnBookTest, NumbersRunOverTheWholeTableAndTheFirstStandsTwoBlanksAfterTheDate)
{
    struct Case {
        const char* stored; // THDJH rows added to TKD, ';'-separated; null: as seeded; empty: TKD emptied
        const char* expected;
        qint64 system;
    } cases[] = {
        {nullptr, "2026-12-14 1002", 4}, // the seeded return, of another day
        {"", "2026-12-14  1001", 1},
        {"2025-01-02 1041;2026-12-14 9999", "2026-12-14 10000", 3},
        // The text maximum still ends in 9999; 10000 is taken now, so the day goes on at 10001.
        {"2026-12-14 10000", "2026-12-14 10001", 4},
    };
    for (const Case& c : cases) {
        // A non-null but empty text empties TKD, while null leaves the table as seeded, so the two
        // must be told apart before splitting.
        if (c.stored && QString::fromLatin1(c.stored).isEmpty())
            db().exec(QStringLiteral("DELETE FROM TKD"));
        else if (c.stored)
            for (const QString& n : QString::fromLatin1(c.stored).split(u';'))
                LedgerRows(db()).unitReturn(
                    {.systemNumber = db().scalar(QStringLiteral("SELECT coalesce(max(XTBH), 0) + 1 FROM TKD")).toLongLong(),
                     .kind = "2", .voucherNumber = n});
        const auto number = book().proposeVoucherNumber();
        ASSERT_TRUE(number.done()) << number.message.toStdString();
        EXPECT_EQ(number.detail, QString::fromLatin1(c.expected)) << c.expected;
        // nextSystemNumber must agree with the rows just added: the highest XTBH plus one, or 1 in
        // an empty table.
        EXPECT_EQ(book().nextSystemNumber().detail, c.system) << c.expected;
    }
}

TEST_F(UnitReturnBookTest, MovingAverageOffersEveryIssueLineAReversedOneWithNothingIssued)
{
    const auto lines = book().returnableLines(7, 1);
    ASSERT_TRUE(lines.done()) << lines.message.toStdString();
    ASSERT_EQ(lines.detail.size(), 4u);
    const UnitReturnLine& first = lines.detail[0];
    EXPECT_EQ(first.id, 11);
    EXPECT_EQ(first.material.name, QStringLiteral("螺纹钢"));
    EXPECT_DOUBLE_EQ(first.material.qty, 5);
    EXPECT_DOUBLE_EQ(first.returnedBefore, 1.5);
    EXPECT_EQ(lines.detail[1].id, 12);
    EXPECT_DOUBLE_EQ(lines.detail[1].material.qty, 0);
    EXPECT_DOUBLE_EQ(lines.detail[1].material.amount, 0);
    EXPECT_DOUBLE_EQ(lines.detail[1].material.price, 300);

    // Another kind, an unposted voucher and a direct in-out one offer nothing.
    for (auto [voucher, kind] : {std::pair{7, 2}, {8, 1}, {9, 1}})
        EXPECT_TRUE(book().returnableLines(voucher, kind).detail.empty()) << voucher;
}

// The loop checks moving average first and then FIFO. useFifo switches sets, so the NULL update
// has to be made again in each.
TEST_F(UnitReturnBookTest, AnIssueLineWithEmptyFlagsIsAnOrdinaryLineUnderEitherMethod)
{
    // Empty reversed and direct in-out flags count as no: line 14 stays returnable.
    for (bool fifo : {false, true}) {
        if (fifo)
            useFifo();
        db().exec(QStringLiteral("UPDATE LLD SET CZBZ = NULL, ZJZC = NULL WHERE ID = 14"));
        const auto lines = book().returnableLines(7, 1);
        ASSERT_TRUE(lines.done()) << lines.message.toStdString();
        const auto line14 = std::find_if(lines.detail.begin(), lines.detail.end(), [](const UnitReturnLine& l) { return l.id == 14; });
        ASSERT_NE(line14, lines.detail.end()) << fifo;
        EXPECT_DOUBLE_EQ(line14->material.qty, 3) << fifo;
        EXPECT_DOUBLE_EQ(line14->material.amount, 900) << fifo;
    }
}

TEST_F(UnitReturnBookTest, FirstInFirstOutOffersOneLinePerIssueLineAndLayerPrice)
{
    useFifo();
    const auto lines = book().returnableLines(7, 1);
    ASSERT_TRUE(lines.done()) << lines.message.toStdString();
    // Line 11 at 10 (receipt), at 10 (opening) and at 12; line 13 at 12; line 14 at 300; the
    // reversed line 12 none.
    ASSERT_EQ(lines.detail.size(), 5u);
    EXPECT_TRUE(std::none_of(lines.detail.begin(), lines.detail.end(), [](const UnitReturnLine& l) { return l.id == 12; }));
    EXPECT_EQ(lines.detail.back().material.code, QStringLiteral("M2")); // by material code
    double at10 = 0;
    for (const UnitReturnLine& l : lines.detail) {
        if (l.id == 11 && l.material.price == 10) {
            at10 += l.material.qty;
            EXPECT_DOUBLE_EQ(l.returnedBefore, 1.5); // both rows show all returned at that price
        }
        if (l.id == 11 && l.material.price == 12) {
            EXPECT_DOUBLE_EQ(l.material.qty, 2);
            EXPECT_DOUBLE_EQ(l.material.amount, 24);
            EXPECT_DOUBLE_EQ(l.returnedBefore, 0);
        }
    }
    EXPECT_DOUBLE_EQ(at10, 3);
}

// Every case must be refused. The counts at the end prove that no refused save wrote a TKD row or
// set a THBZ mark.
TEST_F(UnitReturnBookTest, ANewReturnIsCheckedAgainstTheStoredFiguresBeforeAnythingIsWritten)
{
    struct Case {
        const char* label;
        UnitReturnInput input;
        QString message;
    } cases[] = {
        {"on the close", returnOf({returnLine(11, "M1", "10.00", "1")}, "2026-11-30"), UnitReturnBook::newDateMessage()},
        {"nothing to return", returnOf({returnLine(11, "M1", "10.00", ""), returnLine(13, "M1", "0.00", "0")}),
         UnitReturnBook::nothingSavedMessage()},
        {"unreadable", returnOf({returnLine(11, "M1", "10.00", "1.2.3")}), QString()},
        // The grid takes no minus sign: a negative row is refused, not dropped beside a good one.
        {"negative", returnOf({returnLine(14, "M2", "300.00", "1"), returnLine(11, "M1", "10.00", "-2")}),
         QStringLiteral("第2行“退货数量”不能为负数！")},
        // 1.5 went back before: 3.5 remain.
        {"over what remains", returnOf({returnLine(11, "M1", "10.00", "3.6")}), UnitReturnBook::overLimitMessage(1)},
        {"two rows of one line", returnOf({returnLine(14, "M2", "300.00", "1"), returnLine(11, "M1", "10.00", "2"),
                                           returnLine(11, "M1", "10.00", "1.6")}),
         UnitReturnBook::overLimitMessage(3)},
        {"a reversed line", returnOf({returnLine(12, "M2", "300.00", "1")}), UnitReturnBook::overLimitMessage(1)},
        {"a line of another voucher", returnOf({returnLine(15, "M1", "10.00", "1")}), UnitReturnBook::lineGoneMessage(1)},
        {"a return row's ID taken for an issue line", returnOf({returnLine(1, "M1", "10.00", "1")}),
         UnitReturnBook::lineGoneMessage(1)},
    };
    for (const Case& c : cases) {
        const UnitReturnOutcome out = book().saveNew(c.input);
        EXPECT_TRUE(out.wasRefused()) << c.label;
        // An empty expected message checks only that the refusal names the quantity column, for
        // input that cannot be parsed.
        if (!c.message.isEmpty())
            EXPECT_EQ(out.message, c.message) << c.label;
        else
            EXPECT_TRUE(out.message.contains(QStringLiteral("退货数量"))) << c.label << out.message.toStdString();
    }
    // Still only the seeded return row and its one marked issue line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TKD")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE THBZ <> 0")), 1);
}

TEST_F(UnitReturnBookTest, ANewReturnStoresRowsWithAQuantityAndMarksLinesWithAnIssuedAmount)
{
    const UnitReturnOutcome out = book().saveNew(returnOf({returnLine(11, "M1", "10.00", "3.5"), returnLine(12, "M2", "300.00", ""),
                                                           returnLine(13, "M1", "0.00", "1"), returnLine(14, "M2", "300.00", "0.333")}));
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.systemNumber, 4);
    EXPECT_EQ(out.detail.linesWritten, 3);
    const auto rows = db().rows(QStringLiteral("SELECT LLID, THDJ, THSL, THJE, YSBH, LLDWBH, CZRQ, ZL, THDJH, JZBZ FROM TKD "
                                               "WHERE XTBH = 4 ORDER BY LLID"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at(0).toLongLong(), 11); // exactly what remained
    EXPECT_DOUBLE_EQ(rows[0].at(3).toDouble(), 35);
    EXPECT_EQ(rows[0].at(4).toString(), QStringLiteral("7"));
    EXPECT_EQ(rows[0].at(6).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(rows[0].at(7).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[0].at(8).toString(), QStringLiteral("2026-12-14 1002"));
    // JZBZ 0: a new return is stored unposted.
    EXPECT_EQ(rows[0].at(9).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(rows[2].at(2).toDouble(), 0.33); // the quantity pattern
    EXPECT_DOUBLE_EQ(rows[2].at(3).toDouble(), 99.9); // 300 x 0.333
    // Line 13 shows nothing issued in money: returned against, not marked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LLD WHERE THBZ <> 0 AND ID IN (11, 14)")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT THBZ FROM LLD WHERE ID = 13")), 0);
}

// Under FIFO the limit is per issue line and price. At 10 that is 3 - 1.5 = 1.5, so 1 + 0.6 fails
// at row 2.
TEST_F(UnitReturnBookTest, UnderFirstInFirstOutTheLimitIsTheLineAtThatPrice)
{
    useFifo();
    // At 10 line 11 drew 3 (receipt and opening together), 1.5 of it returned before.
    EXPECT_EQ(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1"), returnLine(11, "M1", "10.00", "0.6")})).message,
              UnitReturnBook::overLimitMessage(2));
    EXPECT_EQ(book().saveNew(returnOf({returnLine(11, "M1", "11.00", "1")})).message, UnitReturnBook::lineGoneMessage(1));
    const UnitReturnOutcome out =
        book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1"), returnLine(11, "M1", "10.00", "0.5"), returnLine(11, "M1", "12.00", "2")}));
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    // 1.5 x 10 + 2 x 12 = 15 + 24 = 39.
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT sum(THJE) FROM TKD WHERE XTBH = 4")), 39);
    const auto lines = book().returnableLines(7, 1).detail;
    for (const UnitReturnLine& l : lines)
        if (l.id == 11) {
            // At 10 the earlier 1.5 plus this 1.5 makes 3. At 12 it is this return's 2 only.
            EXPECT_DOUBLE_EQ(l.returnedBefore, l.material.price == 10 ? 3 : 2) << l.material.price;
        }
}

TEST_F(UnitReturnBookTest, AChangeLeavesTheReturnsOwnRowsOutOfTheLimitAndRereadsThePostedState)
{
    ASSERT_TRUE(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "3"), returnLine(14, "M2", "300.00", "1")})).done());
    const auto shown = book().load(4);
    ASSERT_TRUE(shown.done()) << shown.message.toStdString();
    ASSERT_EQ(shown.detail.lines.size(), 2u);
    EXPECT_EQ(shown.detail.issueDate, QStringLiteral("2026-12-05"));
    EXPECT_EQ(shown.detail.unitName, QStringLiteral("一工区"));
    // Loading shows the earlier 1.5 plus this return's own 3. A change must take those 3 back out
    // of the limit.
    EXPECT_DOUBLE_EQ(shown.detail.lines[0].returnedBefore, 4.5); // this return's own rows included
    // Each row shows what its issue line issued beside what this return took back.
    EXPECT_EQ(shown.detail.lines[0].material.code, QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(shown.detail.lines[0].material.qty, 5);
    EXPECT_DOUBLE_EQ(shown.detail.lines[0].returnQty, 3);
    EXPECT_DOUBLE_EQ(shown.detail.lines[0].returnAmount, 30);
    const qint64 row11 = shown.detail.lines[0].id;
    const qint64 row14 = shown.detail.lines[1].id;

    auto change = [&](const char* q11, const char* q14, const char* date = "2026-12-14") {
        UnitReturnInput v = returnOf({returnLine(row11, "M1", "10.00", q11), returnLine(row14, "M2", "300.00", q14)}, date);
        // The apostrophe checks that the number is stored as typed (see row 0 below).
        v.voucherNumber = QStringLiteral("改 O'Neil");
        return book().saveModified(4, v);
    };
    // With the return's own 3 left out, the room is again 5 - 1.5 = 3.5, so 3.6 is over.
    EXPECT_EQ(change("3.6", "1").message, UnitReturnBook::overLimitMessage(1));
    // A closed date and a zero quantity are both reported: the two messages are joined in one
    // refusal.
    EXPECT_EQ(change("0", "1", "2026-11-30").message,
              UnitReturnBook::changeDateMessage() + UnitReturnBook::incompleteMessage(1));
    const UnitReturnOutcome done = change("3.5", "2");
    ASSERT_TRUE(done.done()) << done.message.toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT THSL, THJE, THDJH, THDJ, LLID, CZRQ FROM TKD WHERE XTBH = 4 ORDER BY ID"));
    EXPECT_DOUBLE_EQ(rows[0].at(0).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(rows[0].at(1).toDouble(), 35);
    EXPECT_EQ(rows[0].at(2).toString(), QStringLiteral("改 O'Neil"));
    EXPECT_DOUBLE_EQ(rows[1].at(1).toDouble(), 600);
    EXPECT_EQ(rows[1].at(4).toLongLong(), 14);

    // Once the return is posted, a change is refused and the stored 3.5 stays as it was.
    db().exec(QStringLiteral("UPDATE TKD SET JZBZ = 1 WHERE XTBH = 4"));
    EXPECT_EQ(change("1", "1").message, UnitReturnBook::postedChangeMessage());
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT THSL FROM TKD WHERE ID = %1").arg(row11)), 3.5);
}

// remove is refused while JZBZ is set. Once the flag is cleared, it deletes both rows and clears
// THBZ only where no other return still refers to the line.
TEST_F(UnitReturnBookTest, DeletingAReturnClearsTheMarkOfLinesNoReturnAnswersAnyMore)
{
    ASSERT_TRUE(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1"), returnLine(14, "M2", "300.00", "1")})).done());
    db().exec(QStringLiteral("UPDATE TKD SET JZBZ = 1 WHERE XTBH = 4"));
    EXPECT_EQ(book().remove(4).message, UnitReturnBook::postedDeleteMessage());
    db().exec(QStringLiteral("UPDATE TKD SET JZBZ = 0 WHERE XTBH = 4"));

    const UnitReturnOutcome out = book().remove(4);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.detail.linesWritten, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TKD WHERE XTBH = 4")), 0);
    // Line 11 is still answered by the earlier return; line 14 by none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT THBZ FROM LLD WHERE ID = 11")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT THBZ FROM LLD WHERE ID = 14")), 0);
    // A second remove finds no rows under XTBH 4 and is refused.
    EXPECT_TRUE(book().remove(4).wasRefused());
}

TEST_F(UnitReturnBookTest, ListsAndSearchesKeepToTheKindAndTheirConditions)
{
    // Of the kind 1 vouchers, only posted voucher 7 is offered.
    const auto issues = book().postedIssues(1).detail;
    ASSERT_EQ(issues.size(), 1u); // not the unposted, direct in-out or transfer vouchers
    EXPECT_EQ(issues[0].systemNumber, 7);
    EXPECT_EQ(issues[0].unitName, QStringLiteral("一工区"));
    EXPECT_EQ(book().postedIssues(2).detail.at(0).unitCode, QStringLiteral("D02"));

    IssueSearch s{1, {}, {}, {}, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 5)};
    EXPECT_EQ(book().searchIssues(s).detail.size(), 1u);
    s.site = QStringLiteral("主体");
    EXPECT_TRUE(book().searchIssues(s).detail.empty());
    s = {1, QStringLiteral("D01"), {}, {}, {}, QStringLiteral("M2"), QDate(2026, 12, 5), QDate(2026, 12, 5)};
    EXPECT_EQ(book().searchIssues(s).detail.size(), 1u);
    // An end date before the start date is refused with a message instead of returning an empty
    // list.
    s.to = QDate(2026, 12, 4);
    EXPECT_EQ(book().searchIssues(s).message, UnitReturnBook::dateRangeMessage());

    ASSERT_TRUE(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1")})).done());
    // Moving the seeded return to December 2025 checks that the month list matches the month and
    // ignores the year.
    db().exec(QStringLiteral("UPDATE TKD SET CZRQ = '2025-12-01' WHERE XTBH = 3"));
    const auto month = book().monthReturns(1, QDate(2026, 12, 14)).detail;
    ASSERT_EQ(month.size(), 2u); // the same month a year earlier counts
    EXPECT_EQ(month[1].systemNumber, 4);
    EXPECT_EQ(month[1].issueNumber, QStringLiteral("7"));
    EXPECT_FALSE(month[1].posted);
    EXPECT_TRUE(book().monthReturns(2, QDate(2026, 12, 14)).detail.empty());
    ReturnSearch r{1, QStringLiteral("D01"), QStringLiteral("2026-12-14 1002"), QStringLiteral("M1"), QDate(2026, 12, 1),
                   QDate(2026, 12, 31)};
    EXPECT_EQ(book().searchReturns(r).detail.size(), 1u);
}

// The kept table TKDHM must list the same distinct non-empty THDJH values as TKD after every save,
// renumbering and delete. staleKeptTables must also not report it as out of step.
TEST_F(UnitReturnBookTest, TheReturnNumbersOfferedFollowEveryWriteToTheLines)
{
    const auto numbersOfTheLines = [&] {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT THDJH FROM TKD WHERE THDJH <> '' GROUP BY THDJH ORDER BY THDJH")))
            out << r.at(0).toString();
        return out;
    };
    const auto keptOutOfStep = [&] { return ledger::staleKeptTables(db()).count(QStringLiteral("TKDHM")); };
    const auto expectInStep = [&](const char* after) {
        EXPECT_EQ(keptOutOfStep(), 0) << after;
        EXPECT_EQ(book().returnSearchChoices().detail.voucherNumbers, numbersOfTheLines()) << after;
    };
    expectInStep("seeded");
    ASSERT_TRUE(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1"), returnLine(14, "M2", "300.00", "1")})).done());
    expectInStep("saved");
    const auto shown = book().load(4);
    ASSERT_TRUE(shown.done());
    UnitReturnInput renumbered =
        returnOf({returnLine(shown.detail.lines[0].id, "M1", "10.00", "1"), returnLine(shown.detail.lines[1].id, "M2", "300.00", "1")});
    renumbered.voucherNumber = QStringLiteral("改-1");
    ASSERT_TRUE(book().saveModified(4, renumbered).done());
    expectInStep("renumbered");
    EXPECT_EQ(book().returnSearchChoices().detail.voucherNumbers,
              (QStringList{QStringLiteral("2026-12-08  1001"), QStringLiteral("改-1")}));
    ASSERT_TRUE(book().remove(4).done());
    expectInStep("removed");
    // After the remove, only the seeded return's number is left in TKDHM.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TKDHM")), 1);
}

// Statements are recorded from the first list call on. The saveNew before the watch starts is left
// out.
TEST_F(UnitReturnBookTest, TheListsAndConditionListsReadNoLineTableFromEndToEnd)
{
    ASSERT_TRUE(book().saveNew(returnOf({returnLine(11, "M1", "10.00", "1")})).done());
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    for (int kind : {1, 2}) {
        ASSERT_TRUE(book().monthReturns(kind, QDate(2026, 12, 14)).done());
        ASSERT_TRUE(book().searchReturns({kind, {}, {}, {}, from, to}).done());
        ASSERT_TRUE(book().searchIssues({kind, {}, {}, {}, {}, {}, from, to}).done());
    }
    ASSERT_TRUE(book().issueSearchChoices().done());
    ASSERT_TRUE(book().returnSearchChoices().done());
    // Copies the statements made so far, so the postedIssues statements below are checked only by
    // the line-scan test.
    const QStringList narrow = watch.statements;
    // The posted issues to return against are every posted issue of the kind: that list may read
    // the whole kind, but through an index.
    ASSERT_TRUE(book().postedIssues(1).done());
    const QStringList ran = watch.statements;
    // Three list calls for each of two kinds, plus two choice lists, make at least 8 statements.
    ASSERT_GE(narrow.size(), 8);
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    EXPECT_EQ(statementsReadingAWholeKind(db(), narrow).join(QStringLiteral("\n")).toStdString(), "");
}

// Runs without a database: the grid works only from the loaded lines.
TEST(UnitReturnGridTest, OnlyTheQuantityIsTypedWithinWhatIsLeft)
{
    UnitReturnGrid grid(QStringLiteral("0.00"), QStringLiteral("0.00"));
    MaterialLine issued;
    issued.code = QStringLiteral("M1");
    issued.name = QStringLiteral("螺纹钢");
    issued.price = 10;
    issued.qty = 5;
    issued.amount = 50;
    grid.loadReturnable({{.material = issued, .returnedBefore = 1.5, .id = 11}});
    // Before setEditing(true), no cell accepts input, not even the quantity.
    EXPECT_FALSE(grid.editable(0, RG::Qty)); // browsing
    grid.setEditing(true);
    for (int c = 0; c < UnitReturnGrid::ColumnCount; ++c)
        EXPECT_EQ(grid.editable(0, c), c == UnitReturnGrid::Qty) << c;
    // Digits, the point and backspace pass. A minus sign, letters and Enter are refused, so a
    // negative quantity cannot be typed.
    for (QChar k : {u'7', u'.', u'\b'})
        EXPECT_TRUE(grid.acceptsKey(UnitReturnGrid::Qty, k));
    for (QChar k : {u'-', u'a', u'\r'})
        EXPECT_FALSE(grid.acceptsKey(UnitReturnGrid::Qty, k));

    // Each step types into row 0, where 5 - 1.5 = 3.5 remains at price 10. The amount shown is
    // quantity x 10 in the "0.00" pattern.
    struct Step {
        const char* typed;
        bool over;
        const char* qty, *amount;
    } steps[] = {
        {"3", false, "3", "30.00"},
        {"3.5", false, "3.5", "35.00"}, // exactly what is left
        {"3.51", true, "3.5", "35.00"}, // refused: the cell keeps what it held
        {"", false, "", "0.00"},
    };
    for (const Step& s : steps) {
        grid.typed(0, UnitReturnGrid::Qty, QString::fromLatin1(s.typed));
        // Step four reads false right after step three's true, so the flag does not stay raised
        // from one typing to the next.
        EXPECT_EQ(grid.takeOverLimit(), s.over) << s.typed;
        EXPECT_EQ(grid.cell(0, UnitReturnGrid::Qty), QString::fromLatin1(s.qty)) << s.typed;
        EXPECT_EQ(grid.cell(0, UnitReturnGrid::Amount), QString::fromLatin1(s.amount)) << s.typed;
    }

    // A stored return's own 2 are in column 7 already; they are not counted twice.
    grid.loadStored({{.material = issued, .returnedBefore = 3.5, .returnQty = 2, .returnAmount = 20, .id = 42}});
    // A stored quantity is shown in the "0.00" pattern, so 2 is shown as "2.00".
    EXPECT_EQ(grid.cell(0, UnitReturnGrid::Qty), QStringLiteral("2.00"));
    grid.typed(0, UnitReturnGrid::Qty, QStringLiteral("3.5"));
    // The limit is 5 - 3.5 + 2 = 3.5: the row's own 2 count once, so 3.5 is allowed again.
    EXPECT_FALSE(grid.takeOverLimit());
    EXPECT_EQ(grid.cell(0, UnitReturnGrid::Amount), QStringLiteral("35.00"));
    const auto lines = grid.lines();
    ASSERT_EQ(lines.size(), 1u);
    // lines() returns the stored row's id 42 and the text exactly as typed, not the formatted
    // cell.
    EXPECT_EQ(lines[0].id, 42);
    EXPECT_EQ(lines[0].qtyText, QStringLiteral("3.5"));
}
