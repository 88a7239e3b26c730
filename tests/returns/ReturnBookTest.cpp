/*
 * Tests the supplier-return book against a real account set: numbering, which receipts and lines
 * are offered, the checks and their message order, saving, modifying, deleting, listing, kind
 * pairing and rounding to the quantity pattern. SetUp closes the books on 30 November and posts
 * purchase receipt 5 with three lines. Each test then adds rows through LedgerRows and drives a
 * ReturnBook built on the session. Results are read straight from THD, and from the THBZ return
 * flag on RKD lines, with plain SQL.
 */
#include "returns/ReturnBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"
#include "support/LineScans.h"

#include "common/Database.h"

using namespace morvane;
using namespace morvane::test;

namespace {
// Return kind texts exactly as stored in THD's ZL column, which the saving tests count by.
const QString kPurchase = QStringLiteral("采购退货");
const QString kTransfer = QStringLiteral("调拨退货");
const QString kClient = QStringLiteral("甲供退货");

// Fields go in the order id, material code, quantity text, amount text. Quantity and amount stay
// text so the book's own parser reads them, and an empty string stands for a blank cell. For a new
// return the id is a receipt line ID; for saveModified and checkModified it is the THD row's ID.
ReturnLineInput line(qint64 id, const QString& qty, const QString& amount, const QString& code = QStringLiteral("M1"))
{
    return {id, code, qty, amount};
}

// Every header carries voucher number 2026-12-14 - 1001, invoice FP-9 and supplier G01. Only the
// kind, date and receipt number vary, and the receipt defaults to 5, the fixture's posted purchase
// receipt.
ReturnVoucherInput voucher(const QString& kind, std::vector<ReturnLineInput> lines,
                           const QString& date = QStringLiteral("2026-12-14"), const QString& receipt = QStringLiteral("5"))
{
    return {{kind, QStringLiteral("2026-12-14 - 1001"), QStringLiteral("FP-9"), QStringLiteral("G01"), receipt, date},
            std::move(lines)};
}
} // namespace

// A posted purchase receipt, system number 5, of three lines: 11 (M1, 10 at 3.5), 12 (M2, 4 at
// 300) and 13 (M3, 6 at 2); the last close on 30 November.
class ReturnBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        // The close must come first so that the date checks have a last close day to compare
        // against.
        AccountSetTest::SetUp();
        LedgerRows(db()).close(QStringLiteral("2026-11-30"));
        // The supplier and material rows are joined by the lists (supplier name) and by the
        // returnable lines (planned price, e.g. 2.5 for M1).
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC, CLGG, JZDW, JJFS, JHDJ) VALUES "
                                 "('M1', '螺纹钢', 'Φ12', '吨', 0, 2.5), ('M2', '水泥', 'P42.5', '吨', 1, 280), "
                                 "('M3', '砂', '中砂', '方', 0, 1)"));
        receiptLine(11, 5, QStringLiteral("M1"), 3.5, 10);
        receiptLine(12, 5, QStringLiteral("M2"), 300, 4);
        receiptLine(13, 5, QStringLiteral("M3"), 2, 6);
    }
    Database& db() { return session->DbConnection; }
    // Each call builds a new ReturnBook over the session, so nothing read by an earlier call is
    // carried into the next.
    ReturnBook book() { return ReturnBook(*session); }
    void receiptLine(qint64 id, qint64 xtbh, const QString& code, double price, double qty,
                     const QString& kind = QStringLiteral("采购入库"), const QString& date = QStringLiteral("2026-12-02"),
                     bool posted = true, bool reversed = false, qint64 ckid = 0)
    {
        // The amount is price times quantity. A ckid of 0 leaves pairedIssue empty, and any other
        // value pairs the line with that issue line. Defaults give a posted, unreversed purchase
        // line of 2 December.
        LedgerRows(db()).receipt({.material = code, .qty = qty, .amount = price * qty, .price = price, .date = date,
                                  .systemNumber = xtbh, .kind = kind, .supplier = "G01", .voucherNumber = "R-1",
                                  .posted = posted, .reversed = reversed,
                                  .pairedIssue = ckid != 0 ? std::optional<qint64>(ckid) : std::nullopt,
                                  .cheque = "ZP-1", .id = id});
    }
    void storedReturn(qint64 xtbh, qint64 rkid, double qty, const QString& kind = kPurchase, bool posted = false,
                      const QString& date = QStringLiteral("2026-12-05"), const QString& code = QStringLiteral("M1"))
    {
        // Amount and price are always figured at 3.5 whatever the material. By default this is an
        // unposted purchase return of M1 dated 5 December. xtbh is the return's system number and
        // rkid the receipt line it returns.
        LedgerRows(db()).supplierReturn({.material = code, .qty = qty, .amount = qty * 3.5, .price = 3.5, .date = date,
                                         .systemNumber = xtbh, .kind = kind, .supplier = "G01", .voucherNumber = "old",
                                         .receiptLine = rkid, .receiptNumber = "5", .posted = posted, .invoice = "old"});
    }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        // The where text is appended as is; the default counts every row.
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(table) + where).toLongLong();
    }
    // Receipt lines whose THBZ flag is set, i.e. marked as returned against.
    qint64 marked() { return count(QStringLiteral("RKD"), QStringLiteral("THBZ <> 0")); }
};

TEST_F(ReturnBookTest, NumbersRunOnOverEveryKindAndAcrossDays)
{
    // With THD empty the proposal starts at system number 1 and suffix 1001.
    Outcome<ReturnNumbers> first = book().proposeNumbers();
    ASSERT_TRUE(first.done()) << first.message.toStdString();
    EXPECT_EQ(first.detail.systemNumber, 1);
    EXPECT_EQ(first.detail.voucherNumber, QStringLiteral("2026-12-14 - 1001"));

    // A stored transfer return numbered 12 lifts the next number to 13, so the count runs over
    // every kind. Its voucher number of another day, suffix 1007, gives 1008 under the new date.
    storedReturn(12, 11, 1, kTransfer);
    db().exec(QStringLiteral("UPDATE THD SET THDJH = '2024-05-16 - 1007'"));
    Outcome<ReturnNumbers> next = book().proposeNumbers();
    EXPECT_EQ(next.detail.systemNumber, 13);
    EXPECT_EQ(next.detail.voucherNumber, QStringLiteral("2026-12-14 - 1008"));
}

TEST_F(ReturnBookTest, ReceiptsOfferedArePostedOfThePairedKindPurchasesOnlyOfThisMonthNumber)
{
    // Receipt 6 shares the month number with today's month but is a year older, and is still
    // offered as a purchase.
    receiptLine(21, 6, QStringLiteral("M1"), 1, 1, QStringLiteral("采购入库"), QStringLiteral("2025-12-20")); // December of 2025
    receiptLine(22, 7, QStringLiteral("M1"), 1, 1, QStringLiteral("采购入库"), QStringLiteral("2026-11-20")); // last month
    receiptLine(23, 8, QStringLiteral("M1"), 1, 1, QStringLiteral("采购入库"), QStringLiteral("2026-12-03"), false); // unposted
    // Receipt 9 is posted, dated this month and of the right kind, but is paired with issue 77, so
    // it is not offered as a purchase.
    receiptLine(24, 9, QStringLiteral("M1"), 1, 1, QStringLiteral("采购入库"), QStringLiteral("2026-12-03"), true, false, 77);
    receiptLine(25, 10, QStringLiteral("M1"), 1, 1, QStringLiteral("调拨入库"), QStringLiteral("2026-11-20"));
    // Transfer receipt 11 is from 2024 and paired with issue 78, yet it is offered: transfers
    // ignore both the month and the pairing.
    receiptLine(26, 11, QStringLiteral("M1"), 1, 1, QStringLiteral("调拨入库"), QStringLiteral("2024-03-01"), true, false, 78);

    auto numbers = [&](const QString& kind) {
        std::vector<qint64> out;
        const auto offered = book().receiptsToReturn(kind, kToday);
        EXPECT_TRUE(offered.done()) << offered.message.toStdString();
        for (const ReceiptListLine& l : offered.detail)
            out.push_back(l.systemNumber);
        return out;
    };
    // Purchases give 5 and 6. The last month (7), unposted (8) and paired (9) receipts are left
    // out. No client-supplied receipt exists, so that list is empty.
    EXPECT_EQ(numbers(kPurchase), (std::vector<qint64>{5, 6}));
    EXPECT_EQ(numbers(kTransfer), (std::vector<qint64>{10, 11}));
    EXPECT_TRUE(numbers(kClient).empty());
    const auto rows = book().receiptsToReturn(kPurchase, kToday).detail;
    // The first row is receipt 5, carrying the joined supplier name and the line's cheque number.
    EXPECT_EQ(rows.front().supplierName, QStringLiteral("东方建材"));
    EXPECT_EQ(rows.front().chequeNo, QStringLiteral("ZP-1"));
    EXPECT_TRUE(rows.front().posted);
}

TEST_F(ReturnBookTest, ReturnableLinesLeaveOutReversedAndDrawnLinesAndSumEarlierReturns)
{
    receiptLine(14, 5, QStringLiteral("M1"), 1, 1, QStringLiteral("采购入库"), QStringLiteral("2026-12-02"), true, true);
    // A draw and its reversal add up to nothing; the line is left out all the same.
    LedgerRows(db()).take({.material = "M2", .issueLine = 1, .receiptLine = 12, .qty = 2});
    LedgerRows(db()).take({.material = "M2", .issueLine = 2, .receiptLine = 12, .qty = -2});
    storedReturn(1, 11, 3, kTransfer, true);
    storedReturn(2, 11, 2);

    const auto loaded = book().returnableLines(5);
    ASSERT_TRUE(loaded.done()) << loaded.message.toStdString();
    ASSERT_EQ(loaded.detail.lines.size(), 2u);
    EXPECT_EQ(loaded.detail.lines[0].id, 11);
    // returnedSoFar sums every return of the line whatever its kind or posting: 3 + 2 = 5.
    EXPECT_DOUBLE_EQ(loaded.detail.lines[0].returnedSoFar, 5);
    EXPECT_DOUBLE_EQ(loaded.detail.lines[0].material.price, 3.5);
    // The price comes from the receipt line (3.5); the planned price comes from CLJBXXB (2.5).
    EXPECT_DOUBLE_EQ(loaded.detail.lines[0].material.plannedPrice, 2.5);
    EXPECT_EQ(loaded.detail.lines[1].id, 13);
    EXPECT_DOUBLE_EQ(loaded.detail.lines[1].returnedSoFar, 0);
    EXPECT_EQ(loaded.detail.drawnCodes, QStringList{QStringLiteral("M2")});
    // The notice joins the drawn codes and appends the fixed refusal text.
    EXPECT_EQ(ReturnBook::drawnNotice(loaded.detail.drawnCodes),
              QStringLiteral("M2,材料已做过出库,不能做退货,请先做退库"));
}

TEST_F(ReturnBookTest, ChecksTellEveryProblemInOrderAndTakeTheBoundFromTheBooks)
{
    storedReturn(1, 11, 6); // 4 of line 11 are left to return
    // A client-supplied receipt 6 and a transfer receipt 7 for the returns of their kinds.
    receiptLine(21, 6, QStringLiteral("M1"), 3.5, 10, QStringLiteral("甲方供给"));
    receiptLine(22, 6, QStringLiteral("M2"), 300, 4, QStringLiteral("甲方供给"));
    receiptLine(23, 6, QStringLiteral("M3"), 2, 6, QStringLiteral("甲方供给"));
    receiptLine(31, 7, QStringLiteral("M3"), 2, 6, QStringLiteral("调拨入库"));
    const QString date = ReturnBook::dateMessage(), qty = ReturnBook::quantityMessage(),
                  none = ReturnBook::incompleteMessage();
    struct Case {
        const char* what;
        ReturnVoucherInput voucher;
        QString expected; // empty: accepted
    };
    // Quantities of one receipt line add up across the voucher: 3 + 2 = 5 exceeds the 4 left. A
    // line with a blank cell is incomplete. A client-supplied return names each incomplete line
    // (two here), while purchase and transfer kinds need just one complete line. A parse error
    // follows the incomplete notice. An unknown line id gives the line-gone message for row 1.
    const std::vector<Case> cases{
        {"what is left, exactly", voucher(kPurchase, {line(11, "4", "14.00")}), {}},
        {"one more than is left", voucher(kPurchase, {line(11, "4.01", "14.04")}), qty},
        {"one receipt line twice in the voucher", voucher(kPurchase, {line(11, "3", "1"), line(11, "2", "1")}), qty},
        {"dated on the close day", voucher(kPurchase, {line(11, "1", "3.50")}, QStringLiteral("2026-11-30")), date},
        {"date, quantity and no complete line, in that order",
         voucher(kPurchase, {line(11, "5", "")}, QStringLiteral("2026-11-30")), date + qty + none},
        {"a purchase return needs one complete line", voucher(kPurchase, {line(11, "1", "3.50"), line(13, "", "")}), {}},
        {"no line at all", voucher(kPurchase, {}), none},
        {"a client-supplied return needs every line complete",
         voucher(kClient, {line(21, "1", "3.50"), line(22, "", "0.00"), line(23, "0", "0")}, QStringLiteral("2026-12-14"),
                 QStringLiteral("6")),
         none + none},
        {"a transfer return needs one complete line",
         voucher(kTransfer, {line(31, "", "")}, QStringLiteral("2026-12-14"), QStringLiteral("7")), none},
        {"numbers read through the one parser", voucher(kPurchase, {line(11, "1.5.2", "3")}),
         none + parseTypedNumber(QStringLiteral("1.5.2"), ReturnBook::qtyField(), 1).message},
        {"a line of another receipt", voucher(kPurchase, {line(99, "1", "1")}), none + ReturnBook::lineGoneMessage(1)},
        {"a quantity that shows as nothing on the pattern", voucher(kPurchase, {line(11, "0.004", "0.01")}), none},
    };
    for (const Case& c : cases) {
        // checkNew only checks; nothing here is written.
        const Outcome<> checked = book().checkNew(c.voucher);
        if (c.expected.isEmpty())
            EXPECT_TRUE(checked.done()) << c.what << ": " << checked.message.toStdString();
        else
            EXPECT_EQ(checked.message, c.expected) << c.what;
    }

    // A modified return is held to what other vouchers left; transfer-like kinds name the
    // quantity first, and every incomplete line.
    storedReturn(2, 11, 3);
    // A modified voucher's lines carry THD IDs, so the row's own ID is read back.
    const qint64 own = db().scalar(QStringLiteral("SELECT ID FROM THD WHERE XTBH = 2")).toLongLong();
    EXPECT_TRUE(book().checkModified(2, voucher(kPurchase, {line(own, "4", "14")})).done());
    // A purchase return reports the date first, then the quantity; the amount of 0 makes the line
    // incomplete.
    EXPECT_EQ(book().checkModified(2, voucher(kPurchase, {line(own, "4.5", "0")}, QStringLiteral("2026-11-01"))).message,
              date + qty + none);
    // The same voucher as a transfer return reports the quantity before the date.
    EXPECT_EQ(book().checkModified(2, voucher(kTransfer, {line(own, "4.5", "0")}, QStringLiteral("2026-11-01"))).message,
              qty + date + none);
}

TEST_F(ReturnBookTest, SavingWritesTheReturnAndMarksItsReceiptLinesInOneTransaction)
{
    // The whole-unit pattern makes 2.4 store as 2.0.
    session->QtyFormat = QStringLiteral("0");
    storedReturn(7, 13, 1);
    db().exec(QStringLiteral("UPDATE RKD SET THBZ = 1 WHERE ID = 13"));
    // Line 12 keeps no figures and is not written; line 11's quantity rounds to whole units.
    const ReturnOutcome saved =
        book().saveNew(voucher(kPurchase, {line(11, "2.4", "8.40"), line(12, "", "0.00", QStringLiteral("M2"))}));
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_EQ(saved.detail.systemNumber, 8);
    EXPECT_EQ(saved.detail.linesWritten, 1);
    const auto rows = db().rows(QStringLiteral("SELECT XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, FPBH, CLBH, THSL, THJE, THDJ, RKID, JZBZ "
                                               "FROM THD WHERE XTBH = 8"));
    ASSERT_EQ(rows.size(), 1u);
    // The typed amount 8.4 is kept as written, not recomputed from 2 × 3.5. The price 3.5 is the
    // receipt line's, and JZBZ 0 leaves the voucher unposted.
    EXPECT_EQ(rows[0], (Row{8, QStringLiteral("5"), QStringLiteral("2026-12-14 - 1001"), QStringLiteral("G01"),
                            QStringLiteral("2026-12-14"), kPurchase, QStringLiteral("FP-9"), QStringLiteral("M1"), 2.0, 8.4,
                            3.5, 11, 0}));
    EXPECT_EQ(marked(), 2); // 11 now, 13 from before; 12 untouched
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("ID = 12 AND THBZ <> 0")), 0);

    // A refused save and a save failing half-way write nothing.
    EXPECT_TRUE(book().saveNew(voucher(kPurchase, {line(11, "9", "1")})).wasRefused());
    db().exec(QStringLiteral("CREATE TEMP TRIGGER no_mark BEFORE UPDATE OF THBZ ON RKD WHEN NEW.ID = 13 "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const ReturnOutcome failed = book().saveNew(voucher(kPurchase, {line(11, "1", "3.50"), line(13, "1", "2.00")}));
    EXPECT_TRUE(failed.hasFailed());
    // Only returns 7 and 8 remain.
    EXPECT_EQ(count(QStringLiteral("THD")), 2);
    EXPECT_EQ(marked(), 2);

    // A line an issue drew on after the receipt was loaded is refused with the notice.
    db().exec(QStringLiteral("DROP TRIGGER no_mark"));
    LedgerRows(db()).take({.material = "M3", .issueLine = 1, .receiptLine = 13, .qty = 1});
    EXPECT_EQ(book().saveNew(voucher(kPurchase, {line(13, "1", "2.00", QStringLiteral("M3"))})).message,
              QStringLiteral("M3,材料已做过出库,不能做退货,请先做退库"));
}

// Beside a complete line, one whose quantity shows as nothing on the pattern is left out like one
// with no quantity: no amount leaves stock without a quantity beside it.
TEST_F(ReturnBookTest, ALineWhoseQuantityShowsAsNothingIsNotWritten)
{
    const ReturnOutcome saved =
        book().saveNew(voucher(kPurchase, {line(11, "1", "3.50"), line(12, "0.004", "0.01", QStringLiteral("M2"))}));
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_EQ(saved.detail.linesWritten, 1);
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("RKID = 12")), 0);
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("ID = 12 AND THBZ <> 0")), 0);
}

TEST_F(ReturnBookTest, ModifyingRewritesFiguresAndHeaderTextsButNeverAPostedOrClosedReturn)
{
    storedReturn(3, 11, 2);
    storedReturn(3, 13, 1, kPurchase, false, QStringLiteral("2026-12-05"), QStringLiteral("M3"));
    const auto ids = db().rows(QStringLiteral("SELECT ID FROM THD WHERE XTBH = 3 ORDER BY ID"));
    const qint64 a = ids[0].at(0).toLongLong(), b = ids[1].at(0).toLongLong();
    // Only one line shown (the other's material could not be joined): the header texts follow on both.
    ReturnVoucherInput edited = voucher(kPurchase, {line(a, "9.5", "33.25")}, QStringLiteral("2026-12-20"));
    const ReturnOutcome saved = book().saveModified(3, edited);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT THSL, THJE, THDJH, FPBH, CZRQ FROM THD WHERE XTBH = 3 ORDER BY ID"));
    EXPECT_EQ(rows[0], (Row{9.5, 33.25, QStringLiteral("2026-12-14 - 1001"), QStringLiteral("FP-9"), QStringLiteral("2026-12-05")}));
    // b keeps its stored 1 and 3.5.
    EXPECT_EQ(rows[1], (Row{1.0, 3.5, QStringLiteral("2026-12-14 - 1001"), QStringLiteral("FP-9"), QStringLiteral("2026-12-05")}));

    // A line of another voucher is not written through this one.
    storedReturn(4, 11, 0.5);
    // b belongs to voucher 3, so voucher 4 may not write it and gets the line-gone message for row
    // 1.
    EXPECT_EQ(book().saveModified(4, voucher(kPurchase, {line(b, "1", "1")})).message,
              ReturnBook::lineGoneMessage(1));

    // One posted line refuses the whole voucher.
    db().exec(QStringLiteral("UPDATE THD SET JZBZ = 1 WHERE ID = ?"), {b});
    EXPECT_EQ(book().saveModified(3, edited).message, ReturnBook::postedMessage());
    // Unposted but dated on the close day, the voucher is refused with the date message even
    // though the edit carries a later date.
    db().exec(QStringLiteral("UPDATE THD SET JZBZ = 0, CZRQ = '2026-11-30' WHERE XTBH = 3"));
    EXPECT_EQ(book().saveModified(3, edited).message, ReturnBook::dateMessage());
    // A voucher number with no rows is refused.
    EXPECT_TRUE(book().saveModified(99, edited).wasRefused());
}

TEST_F(ReturnBookTest, DeletingRemovesAnUnpostedVoucherWhateverItsDateAndUnmarksReceiptLinesNoReturnPointsAt)
{
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, {line(11, "1", "3.5"), line(13, "1", "2")})).done());
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, {line(11, "1", "3.5")})).done());
    EXPECT_EQ(marked(), 2);

    // An absent voucher reports no lines, and removing it deletes none rather than refusing.
    const Outcome<ReturnState> nothing = book().state(42);
    EXPECT_EQ(nothing.detail.lines, 0);
    EXPECT_EQ(book().remove(42).detail.linesWritten, 0);

    db().exec(QStringLiteral("UPDATE THD SET JZBZ = 1 WHERE XTBH = 2"));
    EXPECT_TRUE(book().state(2).detail.posted);
    EXPECT_EQ(book().remove(2).message, ReturnBook::postedMessage());

    // Voucher 1 goes with both rows.
    const ReturnOutcome removed = book().remove(1);
    ASSERT_TRUE(removed.done()) << removed.message.toStdString();
    EXPECT_EQ(removed.detail.linesWritten, 2);
    EXPECT_EQ(count(QStringLiteral("THD")), 1);
    // Line 11 is still returned by voucher 2; line 13 by none.
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("THBZ <> 0")), 1);
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("ID = 11 AND THBZ <> 0")), 1);

    // Dated on the day of the last close, an unposted return still goes: it never moved the
    // closed stock. A posted one of that day keeps the posted refusal.
    db().exec(QStringLiteral("UPDATE THD SET JZBZ = 0, CZRQ = '2026-11-30'"));
    // Return 7 is posted and dated on the close day, so it still gets the posted refusal.
    storedReturn(7, 13, 1, kPurchase, true, QStringLiteral("2026-11-30"), QStringLiteral("M3"));
    EXPECT_EQ(book().remove(7).message, ReturnBook::postedMessage());
    const ReturnOutcome closedDay = book().remove(2);
    ASSERT_TRUE(closedDay.done()) << closedDay.message.toStdString();
    EXPECT_EQ(closedDay.detail.linesWritten, 1);
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("XTBH = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("XTBH = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("RKD"), QStringLiteral("ID = 11 AND THBZ <> 0")), 0);
}

TEST_F(ReturnBookTest, TheMonthsListsReadNoLineTableFromEndToEnd)
{
    // The returns of the month and the receipts offered to return against cost what the month
    // holds, however many years of lines lie before it.
    storedReturn(1, 11, 4);
    // The watch records the statements the book runs, so the plans can be checked afterwards.
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    for (const QString& kind : {kPurchase, kTransfer})
        ASSERT_TRUE(book().list(kind, kToday).done());
    ASSERT_TRUE(book().receiptsToReturn(kPurchase, kToday).done());
    // monthly holds the statements of the two month lists and the purchase offer.
    const QStringList monthly = watch.statements;
    // Transfers offer every posted receipt of their kind, of any month: through an index still.
    ASSERT_TRUE(book().receiptsToReturn(kTransfer, kToday).done());
    const QStringList ran = watch.statements;
    // At least three statements must be recorded so the empty checks below cannot pass on nothing.
    ASSERT_GE(monthly.size(), 3);
    // No statement run may scan a line table, and none of the monthly ones may read every row of a
    // kind.
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    EXPECT_EQ(statementsReadingAWholeKind(db(), monthly).join(QStringLiteral("\n")).toStdString(), "");
}

TEST_F(ReturnBookTest, TheMonthsReturnsAreListedAndOneLoadsWithWhatWasReturnedSoFar)
{
    storedReturn(1, 11, 4);
    // Return 2 is a year older but shares today's month number, so it is listed; return 3, from
    // last month, is not.
    storedReturn(2, 11, 2, kPurchase, true, QStringLiteral("2025-12-01")); // December of 2025
    storedReturn(3, 11, 1, kPurchase, false, QStringLiteral("2026-11-28")); // last month
    // A transfer return is not in the purchase list.
    storedReturn(4, 11, 1, kTransfer);
    const auto listed = book().list(kPurchase, kToday);
    ASSERT_TRUE(listed.done()) << listed.message.toStdString();
    // The list gives returns 1 and 2; the second is the posted one.
    ASSERT_EQ(listed.detail.size(), 2u);
    EXPECT_EQ(listed.detail[0].systemNumber, 1);
    EXPECT_EQ(listed.detail[0].receiptNumber, 5);
    EXPECT_EQ(listed.detail[0].supplierName, QStringLiteral("东方建材"));
    EXPECT_TRUE(listed.detail[1].posted);

    const auto loaded = book().load(1);
    ASSERT_TRUE(loaded.done()) << loaded.message.toStdString();
    EXPECT_EQ(loaded.detail.kind, kPurchase);
    EXPECT_FALSE(loaded.detail.posted);
    ASSERT_EQ(loaded.detail.lines.size(), 1u);
    const ReturnLine& l = loaded.detail.lines[0];
    // qty is the receipt line's 10, not the returned quantity.
    EXPECT_DOUBLE_EQ(l.material.qty, 10);
    EXPECT_DOUBLE_EQ(l.returnQty, 4);
    // 4 + 2 + 1 + 1 = 8 across kinds and months.
    EXPECT_DOUBLE_EQ(l.returnedSoFar, 8); // every return of the receipt line, this one's included
    EXPECT_EQ(l.receiptDate, QStringLiteral("2026-12-02"));
    EXPECT_TRUE(book().load(99).wasRefused());
}

TEST_F(ReturnBookTest, ANewReturnTakesOnlyLinesOfReceiptsOfTheKindItPairsWith)
{
    // Each return kind pairs with one receipt kind, and each receipt kind with one return kind.
    for (const ReceiptKind& r : receiptKinds()) {
        // Every receipt kind has a return kind that points back to it, and looking up that return
        // kind by its text finds the same entry.
        const ReturnKind* k = returnKindForReceipt(r.kind);
        ASSERT_NE(k, nullptr) << r.text.toStdString();
        EXPECT_EQ(k->receiptKind, r.kind);
        EXPECT_EQ(returnKind(ledger::kindText(k->kind)), k);
    }
    // A requisition give-back has no return kind.
    EXPECT_EQ(returnKindForReceipt(ledger::Kind::RequisitionGiveBack), nullptr);

    // The purchase receipt 5 and a transfer receipt 7 (line 31).
    receiptLine(31, 7, QStringLiteral("M3"), 2, 6, QStringLiteral("调拨入库"));
    const QString purchaseAsTransfer =
        ReturnBook::otherKindMessage(1, QStringLiteral("采购入库"), QStringLiteral("调拨退货"));
    EXPECT_EQ(purchaseAsTransfer, QStringLiteral("第1行是“采购入库”的入库单材料，不能做“调拨退货”！"));
    struct Case {
        const char* what;
        ReturnVoucherInput voucher;
        QString refusal; // empty: saved
    };
    // Each refusal lists messages in a fixed order. Purchase lines as a transfer return get the
    // incomplete notice, then one other-kind message per line (rows 1 and 2). As a client-supplied
    // return they get only the other-kind message. A transfer line as a purchase return gets the
    // incomplete notice followed by its other-kind message.
    const Case cases[] = {
        {"purchase lines as a transfer return", voucher(kTransfer, {line(11, "1", "3.50"), line(13, "1", "2.00", QStringLiteral("M3"))}),
         ReturnBook::incompleteMessage() + purchaseAsTransfer +
             ReturnBook::otherKindMessage(2, QStringLiteral("采购入库"), kTransfer)},
        {"purchase lines as a client-supplied return", voucher(kClient, {line(11, "1", "3.50")}),
         ReturnBook::otherKindMessage(1, QStringLiteral("采购入库"), kClient)},
        {"a transfer line as a purchase return",
         voucher(kPurchase, {line(31, "1", "2.00", QStringLiteral("M3"))}, QStringLiteral("2026-12-14"), QStringLiteral("7")),
         ReturnBook::incompleteMessage() + ReturnBook::otherKindMessage(1, QStringLiteral("调拨入库"), kPurchase)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReturnOutcome o = book().saveNew(c.voucher);
        // Each refusal leaves THD empty and no line marked.
        EXPECT_TRUE(o.wasRefused());
        EXPECT_EQ(o.message, c.refusal);
        EXPECT_EQ(count(QStringLiteral("THD")), 0);
        EXPECT_EQ(marked(), 0);
    }

    // Each with its own kind is saved.
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, {line(11, "1", "3.50")})).done());
    ASSERT_TRUE(book()
                    .saveNew(voucher(kTransfer, {line(31, "1", "2.00", QStringLiteral("M3"))}, QStringLiteral("2026-12-14"),
                                     QStringLiteral("7")))
                    .done());
    // Each line pairs with its own kind's return and is stored with that kind's ZL.
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("ZL = '采购退货' AND RKID = 11")), 1);
    EXPECT_EQ(count(QStringLiteral("THD"), QStringLiteral("ZL = '调拨退货' AND RKID = 31")), 1);
}

// A receipt line of 0.625 shows as 0.63 under the pattern "0.00": returning the 0.63 shown takes
// what is left of the line and the rest of its value, whatever amount was typed, so the line
// keeps neither quantity nor value; a part of the line keeps its typed amount.
TEST_F(ReturnBookTest, ReturningTheRestOfALineShownToThePatternTakesExactlyItsRest)
{
    // The pattern 0.00 shows 0.625 as 0.63; SJJE is set to 7.19, the amount the rest of the line
    // is taken from.
    session->QtyFormat = QStringLiteral("0.00");
    receiptLine(14, 5, QStringLiteral("M3"), 11.5, 0.625); // 7.1875 stored
    db().exec(QStringLiteral("UPDATE RKD SET SJJE = 7.19 WHERE ID = 14"));
    // The first return takes 0.3 at the typed 3.45, leaving 0.325 of quantity and 7.19 - 3.45 =
    // 3.74 of value.
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, {line(14, "0.3", "3.45", QStringLiteral("M3"))})).done());
    // 0.33 matches the 0.325 left as shown, so the whole rest is taken: 0.325 and 3.74, not the
    // typed 3.80.
    const ReturnOutcome rest = book().saveNew(voucher(kPurchase, {line(14, "0.33", "3.80", QStringLiteral("M3"))}));
    ASSERT_TRUE(rest.done()) << rest.message.toStdString();
    const auto rows = db().rows(QStringLiteral("SELECT THSL, THJE FROM THD WHERE RKID = 14 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Row{0.3, 3.45}));
    // The rest is stored exactly, not the 0.33 typed.
    EXPECT_DOUBLE_EQ(rows[1][0].toDouble(), 0.325);
    EXPECT_DOUBLE_EQ(rows[1][1].toDouble(), 3.74);
    // Nothing is left to return.
    EXPECT_TRUE(book().saveNew(voucher(kPurchase, {line(14, "0.01", "0.10", QStringLiteral("M3"))})).wasRefused());
}
