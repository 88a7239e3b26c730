/*
 * Tests ReceiptBook's handling of receipt vouchers stored as lines in RKD: proposing numbers,
 * checking a typed voucher, saving it new or modified, loading, listing and removing it. Each test
 * starts from an account set closed at the end of November, with one supplier and four materials
 * whose conversion factors are 50, 3, 0 and null, so the factor checks meet a usable, a zero and a
 * missing case. line() and voucher() build inputs from texts as the grid holds them, while
 * stored() writes ready lines straight through LedgerRows to set up numbering, listing and posted
 * states. Later tests hold the kept heads in RKDBT and the offered voucher numbers to what the
 * lines hold after each write, and check that reads go through indexes.
 */
#include "ledger/KeptTables.h"
#include "common/FailureText.h"
#include "receipts/ReceiptBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"
#include "support/LineScans.h"

#include "common/Database.h"
#include "common/Schema.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingBook.h"

#include <optional>
#include <tuple>

using namespace morvane;
using namespace morvane::test;

namespace {
const QString kPurchase = QStringLiteral("采购入库");
const QString kTransfer = QStringLiteral("调拨入库");
const QString kProvisional = QStringLiteral("暂估入库");

// An all-empty line stands for the grid's entry row. The remark is built from the code so stored
// lines can be told apart. id 0 leaves the line new, so saveModified adds it; a stored line's id
// makes saveModified rewrite that line.
ReceiptLineInput line(const QString& code, const QString& price, const QString& qty, const QString& amount,
                      const QString& paid = {}, const QString& unit = {}, qint64 id = 0)
{
    ReceiptLineInput l;
    l.id = id;
    l.materialCode = code;
    l.conversionUnit = unit;
    l.priceText = price;
    l.qtyText = qty;
    l.amountText = amount;
    l.paidText = paid;
    l.remark = QStringLiteral("备注") + code;
    return l;
}

// The header's voucher number equals the one proposeNumbers offers on an empty book; passing an
// empty supplier exercises the supplier check.
ReceiptVoucherInput voucher(const QString& kind, const QString& date, std::vector<ReceiptLineInput> lines,
                            const QString& supplier = QStringLiteral("G01"))
{
    return {{kind, QStringLiteral("2026-12-14 - 1001"), supplier, QStringLiteral("FP-1"), QStringLiteral("ZP-1"), date},
            std::move(lines)};
}
} // namespace

class ReceiptBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // After this close, the close day and earlier are refused dates and the next day is the
        // first open one.
        LedgerRows(db()).close(QStringLiteral("2026-11-30"));
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));
        // Factors 50 and 3 are usable, 0 and a null value are not; every material gets the
        // conversion unit 根.
        for (const auto& [code, factor] : std::vector<std::pair<QString, QVariant>>{
                 {QStringLiteral("M1"), 50.0}, {QStringLiteral("M2"), 3.0}, {QStringLiteral("M0"), 0.0},
                 {QStringLiteral("MN"), QVariant()}})
            db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, CLMC, CLGG, JZDW, HSDW, HSXS) VALUES (?, ?, 'Φ12', '吨', '根', ?)"),
                      {code, QStringLiteral("螺纹钢") + code, factor});
    }
    Database& db() { return session->DbConnection; }
    ReceiptBook book() { return ReceiptBook(*session); }
    // The condition is spliced into the SQL as text, so callers pass literal conditions; the
    // default counts every line.
    qint64 count(const QString& where = QStringLiteral("1 = 1"))
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE ") + where).toLongLong();
    }
    // A nonzero ckid becomes the paired issue line; 0 stores no pairing.
    void stored(qint64 xtbh, const QString& ysdjh, const QString& kind, const QString& date, const QString& code,
                bool posted = false, qint64 ckid = 0, const QString& supplier = QStringLiteral("G01"))
    {
        LedgerRows(db()).receipt({.material = code, .qty = 1, .amount = 1, .date = date, .systemNumber = xtbh, .kind = kind,
                                  .supplier = supplier, .voucherNumber = ysdjh, .posted = posted,
                                  .pairedIssue = ckid != 0 ? std::optional<qint64>(ckid) : std::nullopt});
    }
};

TEST_F(ReceiptBookTest, NumbersFollowTheHighestSystemNumberOfEveryKindAndTheMonthOfTheVoucherDate)
{
    Outcome<ReceiptNumbers> first = book().proposeNumbers();
    ASSERT_TRUE(first.done());
    // An empty book starts at system number 1.
    EXPECT_EQ(first.detail.systemNumber, 1);
    EXPECT_EQ(first.detail.voucherNumber, QStringLiteral("2026-12-14 - 1001"));

    // December of an earlier year counts; November's higher counter and a reversal row do not.
    stored(7, QStringLiteral("2025-12-03 - 1005"), kTransfer, QStringLiteral("2025-12-03"), QStringLiteral("M1"));
    stored(3, QStringLiteral("2026-11-30 - 1009"), kPurchase, QStringLiteral("2026-11-30"), QStringLiteral("M1"));
    stored(2, QStringLiteral("2026-12-02冲帐"), kPurchase, QStringLiteral("2026-12-02"), QStringLiteral("M1"));
    Outcome<ReceiptNumbers> next = book().proposeNumbers();
    // The 2025 December transfer's 7 is the highest of any kind, so 8 follows. Its 1005 gives
    // 1006, because only voucher numbers from a December count for this month; November's 1009 and
    // the reversal row's number are skipped.
    EXPECT_EQ(next.detail.systemNumber, 8);
    EXPECT_EQ(next.detail.voucherNumber, QStringLiteral("2026-12-14 - 1006"));
}

TEST_F(ReceiptBookTest, CheckTellsEveryProblemInOrder)
{
    const QString date = QStringLiteral("2026-12-01");
    struct Case {
        const char* what;
        ReceiptVoucherInput voucher;
        bool newVoucher;
        QString expected; // empty: accepted
    };
    // Messages concatenate in the order found, so one voucher can give several. Rows count from 1
    // in typed order. 0.001 and 0.004 show as nothing on the quantity pattern and count as
    // missing. In the unit of 50, 0.1 converts to 0.002, which shows as nothing, while 0.5
    // converts to 0.01 and passes.
    const std::vector<Case> cases{
        {"a complete voucher the day after the close", voucher(kPurchase, date, {line("M1", "2", "3", "6")}), true, {}},
        {"dated on the close day, no supplier", voucher(kPurchase, "2026-11-30", {line("M1", "2", "3", "6")}, {}), true,
         ReceiptBook::dateMessage() + QStringLiteral("请选择正确供应商！")},
        {"a date that does not read", voucher(kPurchase, "2026-13-01", {line("M1", "2", "3", "6")}), true,
         ReceiptBook::dateMessage()},
        {"the transfer kind names the sending unit", voucher(kTransfer, date, {line("M1", "2", "3", "6")}, {}), true,
         QStringLiteral("请选择正确调拨单位！")},
        {"incomplete rows, each named",
         voucher(kPurchase, date, {line("M1", "2", "3", "6"), line("M1", "", "3", "6"), line("", "2", "3", "6"),
                                   line("M1", "2", "0.001", "6")}),
         true, ReceiptBook::incompleteMessage(2) + ReceiptBook::incompleteMessage(3) + ReceiptBook::incompleteMessage(4)},
        {"a quantity that shows as nothing on the pattern is missing, whatever the kind",
         voucher(kTransfer, date, {line("M1", "2", "0.004", "6"), line("M1", "2", "1", "6")}), true,
         ReceiptBook::incompleteMessage(1)},
        {"so is a provisional line's", voucher(kProvisional, date, {line("M1", "2", "1", "6"), line("M1", "2", "0.004", "6")}),
         true, ReceiptBook::incompleteMessage(2)},
        {"provisional receipts compare the amount unrounded",
         voucher(kProvisional, date, {line("M1", "2", "1", "0.001")}), true, {}},
        {"a negative price counts as filled", voucher(kPurchase, date, {line("M1", "-2", "3", "6")}), true, {}},
        {"a negative quantity is refused", voucher(kPurchase, date, {line("M1", "-2", "-3", "6")}), true,
         QStringLiteral("第1行“数量”不能为负数！")},
        {"paid above the amount ends the check at that row",
         voucher(kPurchase, date, {line("", "2", "3", "6"), line("M1", "2", "3", "6", "6.01"), line("", "", "", "")}),
         true, ReceiptBook::incompleteMessage(1) + ReceiptBook::paidMessage()},
        {"the entry row of a new voucher is left out",
         voucher(kPurchase, date, {line("M1", "2", "3", "6"), line("", "", "", "")}), true, {}},
        {"a modified voucher checks every row",
         voucher(kPurchase, date, {line("M1", "2", "3", "6"), line("", "", "", "")}), false,
         ReceiptBook::incompleteMessage(2)},
        {"a conversion unit needs a usable factor",
         voucher(kPurchase, date, {line("M1", "2", "3", "6", {}, "根"), line("M0", "2", "3", "6", {}, "根"),
                                   line("MN", "2", "3", "6", {}, "根"), line("XX", "2", "3", "6", {}, "根")}),
         true, ReceiptBook::factorMessage(2) + ReceiptBook::factorMessage(3) + ReceiptBook::factorMessage(4)},
        {"a quantity that converts to nothing on the pattern is missing, whatever the kind",
         voucher(kTransfer, date, {line("M1", "2", "0.1", "6", {}, "根"), line("M1", "2", "0.5", "6", {}, "根")}), true,
         ReceiptBook::incompleteMessage(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome<> o = book().check(c.voucher, c.newVoucher);
        EXPECT_EQ(o.message, c.expected);
        // done() must agree with an empty message: every refusal carries text.
        EXPECT_EQ(o.done(), c.expected.isEmpty());
    }
}

TEST_F(ReceiptBookTest, NumbersThatDoNotReadAreRefusedNamingRowAndField)
{
    const Outcome<> o = book().check(
        voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6"), line("M1", "2", "12kg", "6")}), true);
    ASSERT_TRUE(o.wasRefused());
    // The message names the unreadable row and field, and only that row.
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("第2行"))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("数量"))) << o.message.toStdString();
    EXPECT_FALSE(o.message.contains(QStringLiteral("第1行")));

    // saveNew runs the same check: a price in exponent notation is refused as unreadable, and
    // nothing is written.
    const ReceiptOutcome saved = book().saveNew(
        voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6"), line("M1", "1e3", "3", "6")}));
    EXPECT_TRUE(saved.wasRefused());
    EXPECT_TRUE(saved.message.contains(QStringLiteral("实际单价")));
    EXPECT_EQ(count(), 0);
}

TEST_F(ReceiptBookTest, ANegativeQuantityTheGridWouldNotTakeIsRefusedNotWritten)
{
    // The grid takes no minus sign; a negative line would take stock out through a receipt.
    const std::vector<ReceiptLineInput> lines = {line("M1", "2", "3", "6"), line("M2", "2", "-5", "-10")};
    // Checked both as a new voucher, which leaves out a trailing entry row, and as a modified one,
    // whose rows are all checked.
    for (bool newVoucher : {true, false}) {
        std::vector<ReceiptLineInput> typed = lines;
        if (newVoucher)
            typed.push_back(line("", "", "", "")); // the entry row below
        const Outcome<> o = book().check(voucher(kPurchase, QStringLiteral("2026-12-01"), typed), newVoucher);
        ASSERT_TRUE(o.wasRefused()) << newVoucher;
        EXPECT_EQ(o.message, QStringLiteral("第2行“数量”不能为负数！")) << newVoucher;
    }
    // Row numbers follow the typed rows, so the negative line is row 1 here.
    const ReceiptOutcome saved = book().saveNew(
        voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M2", "2", "-5", "-10"), line("", "", "", "")}));
    EXPECT_TRUE(saved.wasRefused());
    EXPECT_EQ(saved.message, QStringLiteral("第1行“数量”不能为负数！"));
    EXPECT_EQ(count(), 0);
}

TEST_F(ReceiptBookTest, SaveNewWritesOneRowPerLineConvertedAndRounded)
{
    // Three decimals for quantities and two for money set the rounding traced below.
    session->QtyFormat = QStringLiteral("0.000");
    session->MoneyFormat = QStringLiteral("0.00");
    // An existing line of another kind with system number 41 makes the new voucher 42, and it also
    // counts in the total below.
    stored(41, QStringLiteral("x"), kTransfer, QStringLiteral("2026-12-01"), QStringLiteral("M1"));
    // A slash date with no leading zero is accepted and stored in the dashed form checked below;
    // the trailing empty row is not written.
    const ReceiptOutcome o = book().saveNew(voucher(
        kProvisional, QStringLiteral("2026/12/5"),
        {line("M1", "2", "200", "400.004", "100", "根"), line("M2", "3.14159", "1.2346", "3.88"),
         line("M2", "1.006", "10", "10.06", {}, "根"), line("", "", "", "")}));
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(o.detail.systemNumber, 42);
    EXPECT_EQ(o.detail.linesWritten, 3);

    const auto rows = db().rows(QStringLiteral(
        "SELECT XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, SJDJ, SJSL, SJJE, YFJE, CZZM, JZBZ, ZJBZ FROM RKD "
        "WHERE XTBH = 42 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& r : rows) {
        EXPECT_EQ(r.mid(1, 6), (Row{QStringLiteral("2026-12-14 - 1001"), QStringLiteral("G01"), QStringLiteral("2026-12-05"),
                                    QStringLiteral("FP-1"), QStringLiteral("ZP-1"), kProvisional}));
        // The flag columns read later as posted and settled start at 0 on each new line.
        EXPECT_EQ(r.at(13).toInt(), 0);
        EXPECT_EQ(r.at(14).toInt(), 0);
    }
    // 200 in the conversion unit at 2 with 50 to the unit: 4 at 100, the amount as typed.
    EXPECT_EQ(rows[0].mid(7, 6), (Row{QStringLiteral("M1"), 100.0, 4.0, 400.0, 100.0, QStringLiteral("备注M1")}));
    // 3.14159 rounds to 3.14 and 1.2346 to 1.235, while the amount stays 3.88 as typed rather than
    // price times quantity.
    EXPECT_EQ(rows[1].mid(8, 3), (Row{3.14, 1.235, 3.88}));
    // The product 3.018 is rounded, not the price before it.
    EXPECT_EQ(rows[2].mid(8, 2), (Row{3.02, 3.333}));

    // A refused voucher writes nothing.
    EXPECT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-11-30"), {line("M1", "2", "3", "6")})).wasRefused());
    // Four lines: the three written plus the stored one of 41.
    EXPECT_EQ(count(), 4);
}

TEST_F(ReceiptBookTest, SaveNewWithOnlyTheEntryRowWritesNothing)
{
    const ReceiptOutcome o = book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"), {line("", "", "", "")}));
    EXPECT_TRUE(o.done());
    EXPECT_EQ(o.detail.linesWritten, 0);
    EXPECT_EQ(count(), 0);
    // A save that writes nothing takes no number: the next proposal is still 1.
    EXPECT_EQ(book().proposeNumbers().detail.systemNumber, 1);
}

TEST_F(ReceiptBookTest, AFailingInsertLeavesNothingOfTheVoucher)
{
    // The trigger aborts the second line's insert, after the first line has gone in.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON RKD WHEN NEW.CLBH = 'M2' "
                             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    const ReceiptOutcome o = book().saveNew(
        voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6"), line("M2", "2", "3", "6"),
                                                          line("M1", "2", "3", "6")}));
    EXPECT_TRUE(o.hasFailed());
    EXPECT_EQ(o.message, failureText(FailureCause::Other));
    // Nothing of the voucher remains, the first line included, and no transaction is left open.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ReceiptBookTest, TwoVouchersStartedOnOneProposedNumberAreSavedUnderTwo)
{
    const qint64 proposed = book().proposeNumbers().detail.systemNumber;
    const ReceiptOutcome a = book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6")}));
    const ReceiptOutcome b = book().saveNew(voucher(kTransfer, QStringLiteral("2026-12-01"), {line("M2", "2", "3", "6")}));
    EXPECT_EQ(a.detail.systemNumber, proposed);
    // The second save takes the next free number, since the first now holds the proposed one.
    EXPECT_EQ(b.detail.systemNumber, proposed + 1);
    EXPECT_EQ(count(QStringLiteral("XTBH = %1 AND ZL = '调拨入库'").arg(proposed + 1)), 1);
}

TEST_F(ReceiptBookTest, AFailingUpdateLeavesTheModifiedVoucherAsStored)
{
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"),
                                       {line("M1", "2", "3", "6"), line("M1", "2", "3", "6"), line("M2", "2", "3", "6")}))
                    .done());
    const auto lines = book().load(1, kPurchase).detail.lines;
    db().exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE UPDATE ON RKD WHEN NEW.SJDJ = 9 "
                             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    // The first line is dropped, the second rewritten, the third refused by the database.
    const ReceiptOutcome o = book().saveModified(
        1, voucher(kPurchase, QStringLiteral("2026-12-05"), {line("M1", "5", "3", "6", {}, {}, lines[1].id),
                                                             line("M2", "9", "3", "6", {}, {}, lines[2].id),
                                                             line("M1", "2", "1", "2")}));
    EXPECT_TRUE(o.hasFailed());
    // All three original lines keep price 2 and their first date, so the dropped line and the
    // rewritten one were restored along with the refused one.
    EXPECT_EQ(count(QStringLiteral("XTBH = 1 AND SJDJ = 2 AND CZRQ = '2026-12-01'")), 3);
    EXPECT_EQ(count(), 3);
}

TEST_F(ReceiptBookTest, ModifiedVoucherTakesTheNewHeaderAddsAndRemovesLines)
{
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"),
                                       {line("M1", "2", "3", "6"), line("M2", "4", "1", "4"), line("M1", "5", "1", "5")}))
                    .done());
    stored(2, QStringLiteral("other"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"));
    Outcome<ReceiptVoucher> loaded = book().load(1, kPurchase);
    ASSERT_TRUE(loaded.done());
    ASSERT_EQ(loaded.detail.lines.size(), 3u);
    EXPECT_EQ(loaded.detail.supplierName, QStringLiteral("东方建材"));
    const qint64 keep1 = loaded.detail.lines[0].id, removed = loaded.detail.lines[1].id, keep3 = loaded.detail.lines[2].id;

    // keep1 is rewritten, removed is left out and so deleted, keep3 keeps its id, and the middle
    // line without an id is added.
    ReceiptVoucherInput changed = voucher(kPurchase, QStringLiteral("2026-12-09"),
                                          {line("M1", "12.346", "3", "37.04", {}, {}, keep1),
                                           line("M2", "1.006", "9", "9.05", {}, "根"),
                                           line("M2", "5", "1", "5", {}, {}, keep3)});
    changed.header.voucherNumber = QStringLiteral("改-1");
    changed.header.invoiceNo = QStringLiteral("FP-2");
    const ReceiptOutcome o = book().saveModified(1, changed);
    ASSERT_TRUE(o.done()) << o.message.toStdString();
    EXPECT_EQ(o.detail.linesWritten, 3);

    const auto rows = db().rows(QStringLiteral(
        "SELECT ID, YSDJH, FPBH, CZRQ, ZL, CLBH, SJDJ, SJSL FROM RKD WHERE XTBH = 1 ORDER BY ID"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at(0).toLongLong(), keep1);
    EXPECT_EQ(rows[1].at(0).toLongLong(), keep3);
    EXPECT_GT(rows[2].at(0).toLongLong(), keep3); // the added line
    for (const Row& r : rows)
        EXPECT_EQ(r.mid(1, 4), (Row{QStringLiteral("改-1"), QStringLiteral("FP-2"), QStringLiteral("2026-12-09"), kPurchase}));
    // A typed price of 12.346 is stored rounded to two places.
    EXPECT_DOUBLE_EQ(rows[0].at(6).toDouble(), 12.35);
    EXPECT_EQ(rows[1].at(5).toString(), QStringLiteral("M2")); // the material may change too
    // 9 in the unit of 3 is 3, and 1.006 × 3 = 3.018 gives 3.02.
    EXPECT_EQ(rows[2].mid(5, 3), (Row{QStringLiteral("M2"), 3.02, 3.0}));
    EXPECT_EQ(count(QStringLiteral("ID = %1").arg(removed)), 0);
    EXPECT_EQ(count(QStringLiteral("XTBH = 2")), 1); // another voucher is untouched
}

TEST_F(ReceiptBookTest, ModifyRefusesWithoutWritingAnything)
{
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6")})).done());
    const qint64 id = book().load(1, kPurchase).detail.lines.at(0).id;
    auto unchanged = [&] {
        return db().scalar(QStringLiteral("SELECT SJDJ FROM RKD WHERE ID = ?"), {id}).toDouble() == 2 && count(QStringLiteral("XTBH = 1")) == 1;
    };

    // A check problem in a later row keeps the rows before it as they were.
    EXPECT_TRUE(book().saveModified(1, voucher(kPurchase, QStringLiteral("2026-12-01"),
                                               {line("M1", "9", "3", "6", {}, {}, id), line("", "", "", "")}))
                    .wasRefused());
    EXPECT_TRUE(unchanged());
    // A line of another voucher is not rewritten through this one.
    stored(5, QStringLiteral("x"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"));
    const qint64 foreign = db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = 5")).toLongLong();
    // The second line names a line of voucher 5; it is refused as gone from this voucher, at row
    // 2.
    const ReceiptOutcome gone = book().saveModified(
        1, voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "9", "3", "6", {}, {}, id),
                                                             line("M1", "9", "3", "6", {}, {}, foreign)}));
    EXPECT_EQ(gone.message, ReceiptBook::lineGoneMessage(2));
    EXPECT_TRUE(unchanged());
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJDJ FROM RKD WHERE ID = ?"), {foreign}).toDouble(), 1);
    // Removing every line is refused: deleting the voucher is its own command.
    EXPECT_EQ(book().saveModified(1, voucher(kPurchase, QStringLiteral("2026-12-01"), {})).message,
              ReceiptBook::emptyVoucherMessage());
    EXPECT_EQ(count(QStringLiteral("XTBH = 1")), 1);
}

TEST_F(ReceiptBookTest, PostedVouchersAreNeitherModifiedNorDeleted)
{
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"),
                                       {line("M1", "2", "3", "6"), line("M2", "2", "3", "6")}))
                    .done());
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-02"), {line("M1", "2", "3", "6")})).done());
    // Posted in another window after loading: one posted line locks the whole voucher.
    const auto lines = book().load(1, kPurchase).detail.lines;
    // Only the second line is marked posted; the modify below touches just the first.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {lines.at(1).id});

    const ReceiptOutcome modified = book().saveModified(
        1, voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "9", "3", "6", {}, {}, lines.at(0).id)}));
    EXPECT_EQ(modified.message, ReceiptBook::postedMessage());
    EXPECT_TRUE(modified.wasRefused());
    // Removal is refused the same way while a line is posted.
    EXPECT_EQ(book().remove(1, kPurchase).message, ReceiptBook::postedMessage());
    EXPECT_EQ(count(QStringLiteral("XTBH = 1 AND SJDJ = 2")), 2);
    // load reports the voucher as posted when one of its lines is.
    EXPECT_TRUE(book().load(1, kPurchase).detail.posted);

    const ReceiptOutcome removed = book().remove(2, kPurchase);
    EXPECT_TRUE(removed.done());
    // linesWritten counts the lines removed as well.
    EXPECT_EQ(removed.detail.linesWritten, 1);
    EXPECT_EQ(count(QStringLiteral("XTBH = 2")), 0);

    // An unposted line dated on the close day stays.
    stored(9, QStringLiteral("old"), kPurchase, QStringLiteral("2026-11-30"), QStringLiteral("M1"));
    EXPECT_EQ(book().remove(9, kPurchase).message, ReceiptBook::dateMessage());
    EXPECT_EQ(count(QStringLiteral("XTBH = 9")), 1);
}

TEST_F(ReceiptBookTest, ListShowsTheKindsVouchersOfTheMonthOncePerVoucher)
{
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G02', '北方物资')"));
    stored(1, QStringLiteral("A"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"), true);
    stored(1, QStringLiteral("A"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M2"), true);
    // Voucher 2 from December 2025 is listed: as in numbering, the month counts and the year does
    // not.
    stored(2, QStringLiteral("B"), kPurchase, QStringLiteral("2025-12-20"), QStringLiteral("M1"), false, 0,
           QStringLiteral("G02"));
    stored(3, QStringLiteral("C"), kPurchase, QStringLiteral("2026-11-20"), QStringLiteral("M1"));      // other month
    stored(4, QStringLiteral("D"), kPurchase, QStringLiteral("2026-12-03"), QStringLiteral("M1"), false, 77); // direct in-out
    stored(5, QStringLiteral("E"), kTransfer, QStringLiteral("2026-12-03"), QStringLiteral("M1"), false, 77);
    // A supplier code that names no supplier leaves the voucher off the list.
    stored(6, QStringLiteral("F"), kPurchase, QStringLiteral("2026-12-03"), QStringLiteral("M1"), false, 0,
           QStringLiteral("无此单位"));

    const auto purchases = book().list(kPurchase, kToday);
    ASSERT_TRUE(purchases.done());
    // Voucher 1's two lines give one list line, and voucher 6 is not among them.
    ASSERT_EQ(purchases.detail.size(), 2u);
    const ReceiptListLine& a = purchases.detail[0];
    EXPECT_EQ(a.systemNumber, 1);
    EXPECT_TRUE(a.posted);
    EXPECT_EQ(a.supplierName, QStringLiteral("东方建材"));
    EXPECT_EQ(a.date, QStringLiteral("2026-12-01"));
    EXPECT_EQ(purchases.detail[1].systemNumber, 2);
    EXPECT_FALSE(purchases.detail[1].posted);

    // Transfers keep receipts paired with an issue line; a text that is no kind is refused.
    const auto transfers = book().list(kTransfer, kToday);
    ASSERT_EQ(transfers.detail.size(), 1u);
    EXPECT_EQ(transfers.detail[0].systemNumber, 5);
    // A kind text that names no kind is refused, even one carrying quotes.
    EXPECT_TRUE(book().list(QStringLiteral("x' OR '1'='1"), kToday).wasRefused());
}

TEST_F(ReceiptBookTest, TheMonthsListAndTheNumberListAreReadThroughIndexes)
{
    // Seventy Decembers of vouchers on long books: the lines of other months and kinds are never read.
    stored(1, QStringLiteral("2026-12-01 - 1001"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"), true);
    stored(2, QStringLiteral("2026-11-02 - 1001"), kTransfer, QStringLiteral("2026-11-02"), QStringLiteral("M1"));
    // StatementWatch records every statement run from here on, for the plan checks below.
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    ASSERT_TRUE(book().list(kPurchase, kToday).done());
    ASSERT_TRUE(book().list(kTransfer, kToday).done());
    ASSERT_TRUE(book().voucherNumbers(kPurchase).done());
    const QStringList ran = watch.statements;
    ASSERT_GE(ran.size(), 3);
    // The statements that scan lines are joined to text, which must come out empty.
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    // The month's list reads the kept heads through their index, in its order: no scan, no sort.
    int headReads = 0;
    for (const QString& sql : ran) {
        if (!sql.contains(QStringLiteral("RKDBT")))
            continue;
        ++headReads;
        // The fourth column of EXPLAIN QUERY PLAN is the step's detail; a SCAN step would read the
        // whole table and an ORDER BY step would sort in a temporary tree.
        for (const Row& step : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            const QString detail = step.at(3).toString();
            EXPECT_FALSE(detail.startsWith(QStringLiteral("SCAN")) || detail.contains(QStringLiteral("ORDER BY")))
                << detail.toStdString();
        }
    }
    // Exactly two of the statements the three calls ran read RKDBT.
    EXPECT_EQ(headReads, 2);
}

namespace {
// Whether the kept voucher heads differ from their derivation from the lines.
qint64 receiptHeadsOutOfStep(Database& db) { return ledger::staleKeptTables(db).count(QStringLiteral("RKDBT")); }
} // namespace

TEST_F(ReceiptBookTest, TheKeptVoucherHeadsFollowEverySaveChangePostingReversalAndRemoval)
{
    // The head table must also be non-empty, so an emptied table cannot pass as in step.
    const auto expectInStep = [&](const char* after) {
        EXPECT_EQ(receiptHeadsOutOfStep(db()), 0) << after;
        EXPECT_GT(db().scalar(QStringLiteral("SELECT count(*) FROM RKDBT")).toLongLong(), 0) << after;
    };
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6"), line("M2", "1", "1", "1")}))
                    .done());
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-02"), {line("M1", "2", "5", "10")})).done());
    expectInStep("saved");

    // A new date, supplier text and invoice move the voucher's head; the dropped line goes with it.
    const auto loaded = book().load(1, kPurchase);
    ASSERT_TRUE(loaded.done());
    ReceiptVoucherInput changed = voucher(kPurchase, QStringLiteral("2026-12-03"),
                                          {line("M1", "2", "3", "6", {}, {}, loaded.detail.lines[0].id)});
    changed.header.invoiceNo = QStringLiteral("FP-9");
    ASSERT_TRUE(book().saveModified(1, changed).done());
    expectInStep("changed");

    // Posting through PostingBook must move the heads of both vouchers as well.
    ASSERT_TRUE(PostingBook(*session).postReceipts({1, 2}).done());
    expectInStep("posted");
    const auto posted = book().list(kPurchase, kToday);
    ASSERT_EQ(posted.detail.size(), 2u);
    EXPECT_TRUE(posted.detail[0].posted);
    EXPECT_EQ(posted.detail[0].invoiceNo, QStringLiteral("FP-9"));
    EXPECT_EQ(posted.detail[0].date, QStringLiteral("2026-12-03"));

    const qint64 reversedLine = db().scalar(QStringLiteral("SELECT ID FROM RKD WHERE XTBH = 2")).toLongLong();
    // The reversal goes through CorrectionBook, so the kept heads must follow writes from outside
    // ReceiptBook too.
    const CorrectionOutcome reversal = CorrectionBook(*session).reverseReceiptLine(reversedLine, kToday);
    ASSERT_TRUE(reversal.done()) << reversal.message.toStdString();
    expectInStep("reversed");

    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-04"), {line("M2", "1", "2", "2")})).done());
    const qint64 last = db().scalar(QStringLiteral("SELECT max(XTBH) FROM RKD")).toLongLong();
    ASSERT_TRUE(book().remove(last, kPurchase).done());
    expectInStep("removed");
    // The removed voucher leaves no head behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKDBT WHERE XTBH = ?"), {last}).toLongLong(), 0);
}

TEST_F(ReceiptBookTest, LinesOfOneVoucherThatDifferInTheirHeadGiveOneListLineEach)
{
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G02', '北方物资')"));
    LedgerRows rows(db());
    const auto receipt = [&](qint64 xtbh, const char* invoice, bool posted, std::optional<qint64> pair = std::nullopt) {
        rows.receipt({.material = "M1", .qty = 1, .amount = 1, .date = "2026-12-05", .systemNumber = xtbh, .kind = kPurchase,
                      .supplier = "G01", .voucherNumber = "V", .posted = posted, .pairedIssue = pair, .invoice = invoice});
    };
    receipt(1, "FP-2", false);
    receipt(1, "FP-1", false);
    receipt(1, "FP-1", false); // a repeat of a head gives no line of its own
    receipt(1, "FP-1", true);  // posted apart from its voucher
    receipt(1, "FP-3", false, 88); // the receipt side of a direct in-out pair
    receipt(2, "FP-1", false);
    // Two entries of one supplier code under one name give one line.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G01', '东方建材')"));

    std::vector<std::tuple<qint64, QString, bool>> shown;
    for (const ReceiptListLine& l : book().list(kPurchase, kToday).detail)
        shown.emplace_back(l.systemNumber, l.invoiceNo, l.posted);
    // Sorted by system number, then invoice, then posted; FP-3, the paired line, is left off, and
    // the second G01 supplier row does not double any line.
    const std::vector<std::tuple<qint64, QString, bool>> expected{
        {1, "FP-1", false}, {1, "FP-1", true}, {1, "FP-2", false}, {2, "FP-1", false}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(receiptHeadsOutOfStep(db()), 0);
}

TEST_F(ReceiptBookTest, ASetOfAnEarlierVersionGetsTheHeadsItsReceiptLinesHold)
{
    // Removes the triggers and table that keep the heads and sets an older schema version, as in a
    // set written before RKDBT existed.
    for (const char* trigger : {"TR_RKDBT_ADD", "TR_RKDBT_TAKE", "TR_RKDBT_MOVE"})
        db().exec(QStringLiteral("DROP TRIGGER %1").arg(QString::fromLatin1(trigger)));
    db().exec(QStringLiteral("DROP TABLE RKDBT"));
    db().exec(QStringLiteral("PRAGMA user_version = 28"));
    stored(1, QStringLiteral("A"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"));
    stored(1, QStringLiteral("A"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M2"));
    // A posted, paired transfer from another year still gets its own head.
    stored(2, QStringLiteral("B"), kTransfer, QStringLiteral("2025-12-20"), QStringLiteral("M1"), true, 40);
    // A flag that has no value counts as no: such a line shares the head of one that holds 0.
    stored(3, QStringLiteral("C"), kPurchase, QStringLiteral("2026-12-02"), QStringLiteral("M1"));
    stored(3, QStringLiteral("C"), kPurchase, QStringLiteral("2026-12-02"), QStringLiteral("M2"));
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = NULL, CKID = NULL WHERE XTBH = 3 AND CLBH = 'M2'"));
    db().exec(QStringLiteral("UPDATE RKD SET CKID = 0 WHERE XTBH = 3 AND CLBH = 'M1'"));

    ledger::upgradeBooks(db());
    EXPECT_EQ(Schema::version(db()), Schema::latestVersion());
    EXPECT_EQ(receiptHeadsOutOfStep(db()), 0);
    // Three heads: vouchers 1, 2 and 3, with the lines of each voucher sharing one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKDBT")).toLongLong(), 3);
    // Voucher 3's two lines, one with null flags and one with 0, meet in one head whose N is 2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT N FROM RKDBT WHERE XTBH = 3")).toLongLong(), 2);
    stored(4, QStringLiteral("D"), kPurchase, QStringLiteral("2026-12-03"), QStringLiteral("M1"));
    // A line written after the upgrade keeps the heads in step.
    EXPECT_EQ(receiptHeadsOutOfStep(db()), 0);
    // Three purchase vouchers are listed, 1, 3 and 4; the transfer is another kind.
    EXPECT_EQ(book().list(kPurchase, kToday).detail.size(), 3u);
}

TEST_F(ReceiptBookTest, TheOfferedNumbersFollowEverySaveChangeAndRemoval)
{
    // The numbers are kept beside the lines: after each write they must be what the lines hold.
    const auto numbersOfTheLines = [&](const QString& kind) {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT YSDJH FROM RKD WHERE ZL = ? AND YSDJH IS NOT NULL "
                                                     "GROUP BY YSDJH ORDER BY YSDJH"),
                                      {kind}))
            out << r.at(0).toString();
        return out;
    };
    const auto expectInStep = [&](const char* after) {
        // Each kind is checked on its own, since voucherNumbers takes one kind at a time.
        for (const QString& kind : {kPurchase, kTransfer})
            EXPECT_EQ(book().voucherNumbers(kind).detail, numbersOfTheLines(kind)) << after << " " << kind.toStdString();
    };
    ASSERT_TRUE(book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-01"), {line("M1", "2", "3", "6"), line("M2", "1", "1", "1")}))
                    .done());
    ReceiptVoucherInput second = voucher(kTransfer, QStringLiteral("2026-12-02"), {line("M1", "2", "3", "6")});
    second.header.voucherNumber = QStringLiteral("2026-12-14 - 1002");
    ASSERT_TRUE(book().saveNew(second).done());
    expectInStep("saved");
    // Both lines of voucher 1 share one number, listed once; the transfer's number is not among
    // the purchases.
    EXPECT_EQ(book().voucherNumbers(kPurchase).detail, QStringList{QStringLiteral("2026-12-14 - 1001")});

    const auto loaded = book().load(1, kPurchase);
    ASSERT_TRUE(loaded.done());
    ReceiptVoucherInput renumbered = voucher(kPurchase, QStringLiteral("2026-12-01"),
                                             {line("M1", "2", "3", "6", {}, {}, loaded.detail.lines[0].id)});
    renumbered.header.voucherNumber = QStringLiteral("改-1");
    ASSERT_TRUE(book().saveModified(1, renumbered).done());
    // The old number leaves the list once no line holds it.
    expectInStep("renumbered, a line dropped");
    EXPECT_EQ(book().voucherNumbers(kPurchase).detail, QStringList{QStringLiteral("改-1")});

    ASSERT_TRUE(book().remove(2, kTransfer).done());
    expectInStep("removed");
    // Removing the only transfer empties its list.
    EXPECT_TRUE(book().voucherNumbers(kTransfer).detail.isEmpty());
}

TEST_F(ReceiptBookTest, WhatTheWindowReadsNumbersInUseUnitsAndTheLoadedVoucher)
{
    stored(1, QStringLiteral("2026-12-17 - 1001"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M1"));
    stored(1, QStringLiteral("2026-12-17 - 1001"), kPurchase, QStringLiteral("2026-12-01"), QStringLiteral("M2"));
    stored(2, QStringLiteral("2026-12-03 - 1001"), kPurchase, QStringLiteral("2026-12-03"), QStringLiteral("M1"));
    stored(3, QStringLiteral("2026-12-02 - 1001"), kTransfer, QStringLiteral("2026-12-02"), QStringLiteral("M1"));
    // A number used again under other invoice and cheque numbers is still listed once.
    for (const auto& [xtbh, invoice, cheque] : {std::tuple{4, "FP-1", ""}, std::tuple{5, "", "ZP-1"}, std::tuple{6, "FP-1", "ZP-1"}})
        LedgerRows(db()).receipt({.material = QStringLiteral("M1"), .qty = 1, .amount = 1, .date = QStringLiteral("2026-12-03"),
                                  .systemNumber = xtbh, .kind = kPurchase, .supplier = QStringLiteral("G01"),
                                  .voucherNumber = QStringLiteral("2026-12-03 - 1001"), .invoice = QString::fromUtf8(invoice),
                                  .cheque = QString::fromUtf8(cheque)});
    const auto numbers = book().voucherNumbers(kPurchase);
    ASSERT_TRUE(numbers.done());
    // Sorted and each listed once, though the same number stands on several system numbers and
    // heads.
    EXPECT_EQ(numbers.detail, (QStringList{QStringLiteral("2026-12-03 - 1001"), QStringLiteral("2026-12-17 - 1001")}));

    EXPECT_EQ(book().conversionUnit(QStringLiteral("M1")), QStringLiteral("根"));
    // A code with no material gives no unit.
    EXPECT_EQ(book().conversionUnit(QStringLiteral("无")), std::nullopt);
    // A null conversion unit gives none; the same update sets the planned-pricing flag and price
    // that load reads below.
    db().exec(QStringLiteral("UPDATE CLJBXXB SET HSDW = NULL, JJFS = 1, JHDJ = 4.5 WHERE CLBH = 'M2'"));
    EXPECT_EQ(book().conversionUnit(QStringLiteral("M2")), std::nullopt);

    // The planned flag and price come from the catalogue as it stands now.
    const auto loaded = book().load(1, kPurchase);
    ASSERT_TRUE(loaded.done());
    ASSERT_EQ(loaded.detail.lines.size(), 2u);
    EXPECT_TRUE(loaded.detail.lines[1].material.plannedPricing);
    EXPECT_DOUBLE_EQ(loaded.detail.lines[1].material.plannedPrice, 4.5);
    EXPECT_FALSE(loaded.detail.lines[0].material.plannedPricing);
    EXPECT_TRUE(book().load(3, kPurchase).wasRefused()); // a voucher of another kind
}

TEST_F(ReceiptBookTest, ALoadedLineCarriesItsStoredFiguresAndCountsANullFlagAsNo)
{
    const ReceiptOutcome saved =
        book().saveNew(voucher(kPurchase, QStringLiteral("2026-12-05"), {line("M1", "2.5", "4", "10", "3")}));
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    const qint64 xtbh = saved.detail.systemNumber;
    // Both flags are set to null on every line.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = NULL, ZJBZ = NULL"));

    const auto loaded = book().load(xtbh, kPurchase);
    ASSERT_TRUE(loaded.done()) << loaded.message.toStdString();
    EXPECT_FALSE(loaded.detail.posted);
    ASSERT_EQ(loaded.detail.lines.size(), 1u);
    const ReceiptLine& l = loaded.detail.lines[0];
    EXPECT_FALSE(l.settled);
    EXPECT_EQ(l.material.code, QStringLiteral("M1"));
    EXPECT_EQ(l.material.name, QStringLiteral("螺纹钢M1"));
    EXPECT_EQ(l.material.specification, QStringLiteral("Φ12"));
    EXPECT_EQ(l.material.unit, QStringLiteral("吨"));
    EXPECT_DOUBLE_EQ(l.material.price, 2.5);
    EXPECT_DOUBLE_EQ(l.material.qty, 4);
    EXPECT_DOUBLE_EQ(l.material.amount, 10);
    EXPECT_DOUBLE_EQ(l.material.paid, 3);
    EXPECT_EQ(l.material.remark, QStringLiteral("备注M1"));

    // With both flags at 1, the voucher loads as posted and its line as settled.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1, ZJBZ = 1"));
    const auto posted = book().load(xtbh, kPurchase);
    EXPECT_TRUE(posted.detail.posted);
    EXPECT_TRUE(posted.detail.lines.at(0).settled);
}

TEST_F(ReceiptBookTest, ALineAReturnPointsAtIsNeitherRemovedNorCutBelowWhatWasReturned)
{
    // Received M1 10 and M2 5 (not posted, as after a rollback of its posting); a saved return
    // took 3 of M2 and another 0.5, so 3.5 of line 2 went back to the supplier.
    LedgerRows rows(db());
    const qint64 m1 = rows.receipt({.material = QStringLiteral("M1"), .qty = 10, .amount = 100, .supplier = QStringLiteral("G01"),
                                    .returned = true});
    const qint64 m2 = rows.receipt({.material = QStringLiteral("M2"), .qty = 5, .amount = 50, .supplier = QStringLiteral("G01"),
                                    .returned = true});
    // Both returns point at line m2 through receiptLine, so the checks below concern that line
    // only.
    rows.supplierReturn({.material = QStringLiteral("M2"), .qty = 3, .amount = 30, .systemNumber = 1, .receiptLine = m2,
                         .receiptNumber = QStringLiteral("1")});
    rows.supplierReturn({.material = QStringLiteral("M2"), .qty = 0.5, .amount = 5, .systemNumber = 2, .receiptLine = m2,
                         .receiptNumber = QStringLiteral("1")});
    auto stored = [&] { return db().rows(QStringLiteral("SELECT ID, CLBH, SJDJ, SJSL, SJJE, CZRQ FROM RKD ORDER BY ID")); };
    const auto before = stored();

    struct Case {
        const char* what;
        std::vector<ReceiptLineInput> lines;
        QString refusal; // empty: saved
    };
    // 3 + 0.5 = 3.5 went back, so M2 may neither vanish nor drop below 3.50. Rows are numbered in
    // the typed list, so moving M2 up makes it row 1, and 10.47 in the unit of 3 is 3.49, just
    // under the limit.
    const Case refused[] = {
        {"the returned line removed", {line("M1", "10", "10", "100", {}, {}, m1)},
         ReceiptBook::returnedLineRemovedMessage(2, QStringLiteral("M2"))},
        {"the returned line cut below what went back",
         {line("M1", "10", "10", "100", {}, {}, m1), line("M2", "10", "3.49", "34.9", {}, {}, m2)},
         ReceiptBook::returnedLineCutMessage(2, QStringLiteral("M2"), QStringLiteral("3.50"))},
        {"moved up a row and cut, with the other line removed", {line("M2", "10", "2", "20", {}, {}, m2)},
         ReceiptBook::returnedLineCutMessage(1, QStringLiteral("M2"), QStringLiteral("3.50"))},
        {"cut in the conversion unit: 10.47 of 3 to the unit is 3.49",
         {line("M1", "10", "10", "100", {}, {}, m1), line("M2", "10", "10.47", "34.9", {}, QStringLiteral("根"), m2)},
         ReceiptBook::returnedLineCutMessage(2, QStringLiteral("M2"), QStringLiteral("3.50"))},
        {"removed, with a new line in its place",
         {line("M1", "10", "10", "100", {}, {}, m1), line("M2", "10", "5", "50")},
         ReceiptBook::returnedLineRemovedMessage(2, QStringLiteral("M2"))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const ReceiptOutcome o = book().saveModified(1, voucher(kPurchase, QStringLiteral("2026-12-03"), c.lines));
        EXPECT_TRUE(o.wasRefused());
        EXPECT_EQ(o.message, c.refusal);
        // Each refusal leaves the table exactly as before, compared row by row.
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(ReceiptBook::returnedLineRemovedMessage(2, QStringLiteral("M2")),
              QStringLiteral("原单据第2行材料M2已做过退货，不能删除！"));

    // Exactly what was returned may stay; a line no return points at may still go.
    const ReceiptOutcome kept = book().saveModified(
        1, voucher(kPurchase, QStringLiteral("2026-12-03"), {line("M2", "10", "3.5", "35", {}, {}, m2)}));
    ASSERT_TRUE(kept.done()) << kept.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("ID = %1").arg(m1)), 0);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SJSL FROM RKD WHERE ID = ?"), {m2}).toDouble(), 3.5);
    // Both return lines still point at m2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM THD WHERE RKID = ?"), {m2}).toLongLong(), 2);

    // Nor does deleting the whole voucher take the returned line with it.
    const auto kept2 = stored();
    const ReceiptOutcome removed = book().remove(1, kPurchase);
    // The refusal names M2 by its row in the stored voucher, now row 1 after m1's removal.
    EXPECT_EQ(removed.message, ReceiptBook::returnedLineRemovedMessage(1, QStringLiteral("M2")));
    EXPECT_EQ(stored(), kept2);
}
