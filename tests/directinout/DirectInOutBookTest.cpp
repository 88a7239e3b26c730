/*
 * Exercises DirectInOutBook, which stores a direct voucher as pairs: each line becomes an LLD
 * issue line and an RKD receipt line whose CKID points at it, both carrying the voucher's header.
 * The fixture's voucher, line and store helpers build input; book() proposes numbers, validates,
 * saves, changes, posts, deletes, reverses, lists and prints slips; ledger() writes ordinary rows
 * beside them to show they are kept apart. Most tests run on a moving-average set closed on
 * 2026-11-30; the first-in first-out tests switch set and check that a pair posts as one take and
 * never feeds ordinary issues.
 */
#include "DirectInOutFixture.h"
#include "inventory/FifoAllocator.h"
#include "support/LineScans.h"

using namespace morvane;
using namespace morvane::test;

class DirectInOutBookTest : public DirectRows<AccountSetTest> {
protected:
    // Each test starts with the catalogue and a close on 2026-11-30, so December 2026 dates are
    // open.
    void SetUp() override
    {
        DirectRows::SetUp();
        catalogue();
        closeOn(QStringLiteral("2026-11-30"));
    }
    // The stored pair of a material: "issue price/qty/amount > receipt price/qty/amount/paid".
    QString pairOf(const QString& code)
    {
        return rows(QStringLiteral("SELECT L.SJDJ, L.SJSL, L.SJJE, R.SJDJ, R.SJSL, R.SJJE, R.YFJE FROM RKD R "
                                   "INNER JOIN LLD L ON L.ID = R.CKID WHERE R.CLBH = ?"),
                    {code});
    }
};

TEST_F(DirectInOutBookTest, EachLineIsStoredAsAnIssueLineAndAReceiptLinePointingAtIt)
{
    // line takes code, price, quantity, amount, then optionally the amount paid and a further
    // text, 副 in some lines.
    DirectLineInput planned = line(QStringLiteral("P4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("30"));
    // A planned-price line carries planned price and amount texts beside the actual figures.
    planned.plannedPricing = true;
    planned.plannedPriceText = QStringLiteral("4.00");
    planned.plannedAmountText = QStringLiteral("24.00");
    DirectVoucherInput v = voucher({line(QStringLiteral("A1"), QStringLiteral("2.5"), QStringLiteral("6"), QStringLiteral("15"), QStringLiteral("10")),
                                    line(QStringLiteral("C3"), QStringLiteral("2.5"), QStringLiteral("6"), QStringLiteral("15"), {}, QStringLiteral("副")),
                                    planned,
                                    line(QStringLiteral("T1"), QStringLiteral("3000"), QStringLiteral("2"), QStringLiteral("6000"), {}, QStringLiteral("副")),
                                    line({}, {}, {}, {})}); // the entry line below the last material
    // A supplier code and a certificate containing an apostrophe must come back intact.
    v.header.supplierCode = QStringLiteral("O'Neil");
    v.lines[0].certificate = QStringLiteral("O'Neil 证");
    const DirectOutcome saved = book().saveNew(v);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    // Four pairs from five input lines: the empty entry line is not stored.
    EXPECT_EQ(saved.detail.pairsWritten, 4);

    // price / quantity / amount as issued, then as received (with the amount paid).
    EXPECT_EQ(pairOf(QStringLiteral("A1")), QStringLiteral("2.5|6|15|2.5|6|15|10"));
    // A 副 line is issued as typed and received in a converted quantity at the same amount: C3's 6
    // becomes 2 at 15/2 = 7.5, and T1's 2 below becomes 2000 at 6000/2000 = 3.
    EXPECT_EQ(pairOf(QStringLiteral("C3")), QStringLiteral("2.5|6|15|7.5|2|15|0"));
    // The planned line issues at the planned 4 × 6 = 24 and receives at the actual 5 × 6 = 30.
    EXPECT_EQ(pairOf(QStringLiteral("P4")), QStringLiteral("4|6|24|5|6|30|0"));
    EXPECT_EQ(pairOf(QStringLiteral("T1")), QStringLiteral("3000|2|6000|3|2000|6000|0"));
    // Both sides carry the header; the issue side is a requisition line of a direct voucher.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT R.XTBH, R.YSDJH, R.GYSBH, R.CZRQ, R.FPBH, R.ZPH, R.ZL, R.CKBH, L.XTBH, "
                                  "L.YSDJH, L.LLDWBH, L.CZRQ, L.ZL, L.SGBW, L.DH, L.ZJZC, R.JZBZ + L.JZBZ "
                                  "FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID")),
              QStringLiteral("1|R-1|O'Neil|2026-12-10|FP-1|ZP-1|采购入库|1|1|L-1|D01|2026-12-10|1|基础|3#|1|0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT R.CZZM, L.BZ FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.CLBH = 'A1'")),
              QStringLiteral("O'Neil 证|O'Neil 证"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD")).toLongLong(), 4);
    // Saving does not touch KC.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM KC")).toLongLong(), 0);
}

TEST_F(DirectInOutBookTest, QuantitiesFollowTheQuantityPatternAndPricesTheMoneyPattern)
{
    // With a quantity pattern of 0, 6.4 is stored as 6 while price 2.5 and amount 16 stay as
    // typed.
    session->QtyFormat = QStringLiteral("0");
    store(voucher({line(QStringLiteral("A1"), QStringLiteral("2.5"), QStringLiteral("6.4"), QStringLiteral("16"))}));
    EXPECT_EQ(pairOf(QStringLiteral("A1")), QStringLiteral("2.5|6|16|2.5|6|16|0"));
}

TEST_F(DirectInOutBookTest, NumbersComeFromBothSequencesAndAreTakenAgainInsideTheSave)
{
    // On an empty set the system number starts at 1 and both voucher numbers at the date followed
    // by 1001.
    const auto first = book().proposeNumbers();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.detail.systemNumber, 1);
    EXPECT_EQ(first.detail.receiptNumber, QStringLiteral("2026-12-14 - 1001"));
    EXPECT_EQ(first.detail.issueNumber, QStringLiteral("2026-12-14 - 1001"));

    // RKD up to 12, LLD up to 41, a December receipt number of an earlier year counts.
    ledger().receipt({.material = "A1", .date = "2025-12-03", .systemNumber = 12, .kind = "暂估入库",
                      .voucherNumber = "2025-12-03 - 1005"});
    ledger().issue({.material = "A1", .date = "2026-11-20", .systemNumber = 41, .kind = "2",
                    .voucherNumber = "2026-11-20 - 1009", .id = 100});
    const auto shown = book().proposeNumbers();
    // 13 = RKD's highest system number 12 plus 1; LLD's 41 plays no part on the receipt side.
    EXPECT_EQ(shown.detail.systemNumber, 13);
    // 1006 follows the 1005 of a receipt dated December 2025.
    EXPECT_EQ(shown.detail.receiptNumber, QStringLiteral("2026-12-14 - 1006"));
    EXPECT_EQ(shown.detail.issueNumber, QStringLiteral("2026-12-14 - 1001")); // November does not count

    // Another window stores receipt 13 after 增加 showed it: this save takes 14 and the next
    // receipt number, while a number typed over the proposal is kept.
    ledger().receipt({.material = "A1", .date = "2026-12-14", .systemNumber = 13, .voucherNumber = "2026-12-14 - 1006"});
    DirectVoucherInput v = voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                    line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))});
    // The receipt number equals its proposal and is taken again at save; the issue number differs
    // from its proposal and is kept as typed.
    v.header.receiptNumber = v.header.proposedReceiptNumber = shown.detail.receiptNumber;
    v.header.proposedIssueNumber = shown.detail.issueNumber;
    v.header.issueNumber = QStringLiteral("手填-7");
    const DirectOutcome saved = book().saveNew(v);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    // 14 because receipt 13 now exists, 42 = LLD's 41 + 1, and 1007 follows the stored 1006.
    EXPECT_EQ(saved.detail.receiptSystemNumber, 14);
    EXPECT_EQ(saved.detail.issueSystemNumber, 42);
    EXPECT_EQ(saved.detail.receiptNumber, QStringLiteral("2026-12-14 - 1007"));
    // Each receipt line points at its own issue line, 101 and 102, the ids after the issue stored
    // with id 100.
    EXPECT_EQ(rows(QStringLiteral("SELECT XTBH, YSDJH, CKBH, CKID FROM RKD WHERE XTBH = 14 ORDER BY ID")),
              QStringLiteral("14|2026-12-14 - 1007|42|101;14|2026-12-14 - 1007|42|102"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, XTBH, YSDJH FROM LLD WHERE XTBH = 42 ORDER BY ID")),
              QStringLiteral("101|42|手填-7;102|42|手填-7"));
}

TEST_F(DirectInOutBookTest, AFailingWriteLeavesNoRowAndAConversionWithoutFactorIsRefusedUpFront)
{
    // The second receipt line cannot be written: the whole voucher is rolled back.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON RKD WHEN (SELECT count(*) FROM RKD) >= 1 "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const DirectOutcome failed = book().saveNew(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                                         line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    EXPECT_TRUE(failed.hasFailed());
    // Neither table keeps a row, so the first pair's rows were undone as well.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD")).toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD")).toLongLong(), 0);
    db().exec(QStringLiteral("DROP TRIGGER refuse_second"));

    const DirectOutcome refused = book().saveNew(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                                          line(QStringLiteral("Z0"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("副"))}));
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.message, DirectInOutBook::factorMessage(2));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD")).toLongLong(), 0);
}

TEST_F(DirectInOutBookTest, ValidationJoinsEveryFaultOfTheLinesThatAreSaved)
{
    // With YJSJB emptied and the set closed on 2006-05-31, dates from 2006-06-01 on are open.
    db().exec(QStringLiteral("DELETE FROM YJSJB"));
    closeOn(QStringLiteral("2006-05-31"));
    const auto good = [](const QString& qty = QStringLiteral("1")) {
        return line(QStringLiteral("A1"), QStringLiteral("2"), qty, QStringLiteral("2"));
    };
    struct Case {
        const char* name;
        DirectVoucherInput voucher;
        bool newVoucher;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"close day", voucher({good()}, QStringLiteral("2006-05-31")), true, DirectInOutBook::dateMessage()},
        {"day after", voucher({good()}, QStringLiteral("2006-06-01")), true, {}},
        {"no date", voucher({good()}, QStringLiteral("2006-13-40")), true, DirectInOutBook::dateMessage()},
        {"all at once", voucher({line({}, {}, {}, {}), good(), line(QStringLiteral("A1"), QStringLiteral("0.00"), QStringLiteral("1"), QStringLiteral("1")), good()},
                                QStringLiteral("2006-06-01"), {}, {}),
         false, QStringLiteral("请选择正确供应商！请选择正确耗料单位！第1行请输入数据!第3行请输入数据!")},
        // The window's grid takes no minus sign: a negative quantity would write a negative pair.
        {"negative quantity", voucher({good(QStringLiteral("-2"))}, QStringLiteral("2006-06-01")), true,
         QStringLiteral("第1行“数量”不能为负数！")},
        // A new voucher's empty last line is the entry line; a changed voucher checks every line.
        {"entry line", voucher({good(), line({}, {}, {}, {})}, QStringLiteral("2006-06-01")), true, {}},
        {"empty last line when changing", voucher({good(), line({}, {}, {}, {})}, QStringLiteral("2006-06-01")), false,
         DirectInOutBook::incompleteMessage(2)},
        // A last line holding a material is saved, so it is checked.
        {"filled last line", voucher({good(), line(QStringLiteral("A1"), {}, QStringLiteral("1"), QStringLiteral("1"))}, QStringLiteral("2006-06-01")),
         true, DirectInOutBook::incompleteMessage(2)},
    };
    for (const Case& c : cases) {
        // check validates without saving; newVoucher decides whether an empty last line is skipped
        // as the entry line.
        const Outcome<> checked = book().check(c.voucher, c.newVoucher);
        // An accepted voucher compares as an empty message.
        EXPECT_EQ(checked.done() ? QString() : checked.message, c.expected) << c.name;
    }
}

TEST_F(DirectInOutBookTest, AChangedVoucherKeepsItsPairingThroughRemovedAndAddedLines)
{
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                       line(QStringLiteral("C3"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("4")),
                                       line(QStringLiteral("T1"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("9"))}));
    const auto loaded = book().load(xtbh);
    ASSERT_TRUE(loaded.done());
    ASSERT_EQ(loaded.detail.lines.size(), 3u);
    // Receipt ids tie a changed line to its stored pair; a line without one is added as a new
    // pair.
    const qint64 keepA = loaded.detail.lines[0].receiptId, keepT = loaded.detail.lines[2].receiptId;

    // C3 removed, A1 changed, T1 kept, P4 added; the header changes for every line.
    DirectLineInput a = line(QStringLiteral("A1"), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("3"));
    a.receiptId = keepA;
    DirectLineInput t = line(QStringLiteral("T1"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("9"));
    t.receiptId = keepT;
    DirectVoucherInput changed = voucher({a, t, line(QStringLiteral("P4"), QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("7"))},
                                         QStringLiteral("2026-12-11"), QStringLiteral("G02"), QStringLiteral("D02"));
    changed.header.issueNumber = QStringLiteral("L-2");
    // saveModified keeps the voucher's system number and rewrites each kept pair with the new
    // header.
    const DirectOutcome saved = book().saveModified(xtbh, changed);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();

    // A1 and T1 keep their ids, P4 gets keepT + 1, and all three carry G02, D02, L-2 and system
    // number 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT R.ID, R.CLBH, R.SJSL, R.YFJE, R.GYSBH, R.CZRQ, L.LLDWBH, L.YSDJH, L.XTBH, R.CKBH "
                                  "FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.XTBH = ? ORDER BY R.ID"),
                   {xtbh}),
              QStringLiteral("%1|A1|2|3|G02|2026-12-11|D02|L-2|1|1;%2|T1|3|0|G02|2026-12-11|D02|L-2|1|1;%3|P4|1|0|G02|2026-12-11|D02|L-2|1|1")
                  .arg(keepA)
                  .arg(keepT)
                  .arg(keepT + 1));
    // No issue line is left without its receipt line.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM LLD")).toLongLong(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM RKD WHERE CLBH = 'C3'")).toLongLong(), 0);

    // A line of another voucher, a voucher that does not exist and a posted one are refused.
    const qint64 other = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    DirectLineInput foreign = a;
    foreign.receiptId = book().load(other).detail.lines[0].receiptId;
    EXPECT_EQ(book().saveModified(xtbh, voucher({foreign})).message, DirectInOutBook::foreignLineMessage(1));
    EXPECT_EQ(book().saveModified(99, voucher({a})).message, DirectInOutBook::noDataMessage());
    ASSERT_TRUE(book().post(xtbh).done());
    // Once posted, the voucher can no longer be changed.
    EXPECT_EQ(book().saveModified(xtbh, changed).message, DirectInOutBook::postedMessage());
}

TEST_F(DirectInOutBookTest, PostingSetsBothFlagsOfExactlyTheVoucherAndNeverTwice)
{
    // Receipt voucher 7 pairs with issue voucher 12; another voucher stays as it was.
    const std::tuple<qint64, qint64, const char*, qint64, qint64> pairs[] = {
        {50, 12, "A1", 60, 7}, {51, 12, "C3", 61, 7}, {52, 13, "A1", 62, 8}}; // issue line, voucher, material, receipt line, voucher
    // ledger writes raw pairs: each receipt line names its issue line and the issue voucher's
    // number.
    for (const auto& [issueLine, issueVoucher, code, receiptLine, receiptVoucher] : pairs) {
        ledger().issue({.material = code, .qty = 1, .systemNumber = issueVoucher, .unit = "D01", .direct = true, .id = issueLine});
        ledger().receipt({.material = code, .qty = 1, .amount = 1, .systemNumber = receiptVoucher, .supplier = "G01",
                          .pairedIssue = issueLine, .pairedIssueNumber = issueVoucher, .id = receiptLine});
    }
    ASSERT_TRUE(book().post(7).done());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM LLD WHERE JZBZ <> 0 ORDER BY ID")), QStringLiteral("50;51"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM RKD WHERE JZBZ <> 0 ORDER BY ID")), QStringLiteral("60;61"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB")).toLongLong(), 0); // moving average
    // A second post is refused rather than applied again.
    EXPECT_EQ(book().post(7).message, DirectInOutBook::alreadyPostedMessage());
    EXPECT_EQ(book().post(99).message, DirectInOutBook::noDataMessage());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM KC")).toLongLong(), 0);

    const auto waiting = book().unposted();
    ASSERT_TRUE(waiting.done());
    ASSERT_EQ(waiting.detail.size(), 1u);
    EXPECT_EQ(waiting.detail[0].receiptSystemNumber, 8);
}

TEST_F(DirectInOutBookTest, DeletingAPairOfAnUnpostedVoucherRemovesBothLines)
{
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                       line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    const auto pairs = book().pairs(xtbh);
    ASSERT_EQ(pairs.detail.size(), 2u);
    // deletePair needs both ids of the pair and removes the RKD and LLD lines together.
    ASSERT_TRUE(book().deletePair(pairs.detail[0].receiptId, pairs.detail[0].issueId).done());
    EXPECT_EQ(rows(QStringLiteral("SELECT CLBH FROM RKD")), QStringLiteral("C3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLBH FROM LLD")), QStringLiteral("C3"));
    // A pair named with another voucher's issue line, or of a posted voucher, stays.
    EXPECT_EQ(book().deletePair(pairs.detail[1].receiptId, pairs.detail[0].issueId).message, DirectInOutBook::noDataMessage());
    ASSERT_TRUE(book().post(xtbh).done());
    EXPECT_EQ(book().deletePair(pairs.detail[1].receiptId, pairs.detail[1].issueId).message, DirectInOutBook::postedMessage());
}

TEST_F(DirectInOutBookTest, ReversalAddsNegativeCounterLinesUnderOneCounterNumberPerSide)
{
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("500"), QStringLiteral("200")),
                                       line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                       line(QStringLiteral("T1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    const auto pairs = book().pairs(xtbh).detail;
    ASSERT_EQ(pairs.size(), 3u);
    // Not posted yet: nothing to reverse.
    EXPECT_EQ(book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 12, 14)).message,
              DirectInOutBook::notPostedMessage());
    ASSERT_TRUE(book().post(xtbh).done());
    // The close day itself is refused.
    EXPECT_EQ(book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 11, 30)).message,
              DirectInOutBook::reversalDateMessage());

    const ReversalOutcome first = book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 12, 1));
    ASSERT_TRUE(first.done()) << first.message.toStdString();
    // The counter receipt voucher takes the next receipt system number, xtbh + 1, and the counter
    // issue voucher the next issue number, 2.
    EXPECT_EQ(first.detail.receipt, xtbh + 1);
    EXPECT_EQ(first.detail.issue, 2);
    // The pairs reversed while the voucher stays chosen join the first one's counter vouchers.
    for (size_t i = 1; i < 3; ++i) {
        // Passing the first outcome holds its counter numbers, so later pairs join the same two
        // counter vouchers.
        const ReversalOutcome next = book().reversePair(pairs[i].receiptId, pairs[i].issueId, QDate(2026, 12, 1), first.detail);
        ASSERT_TRUE(next.done());
        EXPECT_EQ(next.detail.receipt, first.detail.receipt);
        EXPECT_EQ(next.detail.issue, first.detail.issue);
    }
    // A pair already reversed is refused.
    EXPECT_EQ(book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 12, 1)).message,
              DirectInOutBook::reversedMessage());

    // (10, 500, paid 200) -> (-10, -500, paid 200), posted and reversed, pointing at its counter issue line.
    EXPECT_EQ(rows(QStringLiteral("SELECT R.XTBH, R.YSDJH, R.CZRQ, R.SJSL, R.SJJE, R.YFJE, R.JZBZ, R.CZBZ, R.CKBH, L.XTBH, "
                                  "L.YSDJH, L.SJSL, L.SJJE, L.JZBZ, L.CZBZ FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID "
                                  "WHERE R.CLBH = 'A1' ORDER BY R.ID")),
              QStringLiteral("%1|R-1|2026-12-10|10|500|200|1|1|1|1|L-1|10|500|1|1;"
                             "%2|R-1 冲帐|2026-12-01|-10|-500|200|1|1|1|2|L-1 冲帐|-10|-500|1|1")
                  .arg(xtbh)
                  .arg(xtbh + 1));
    // One counter voucher per side: every negative line shares one XTBH.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(DISTINCT XTBH) FROM RKD WHERE SJSL < 0")).toLongLong(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(DISTINCT XTBH) FROM LLD WHERE SJSL < 0")).toLongLong(), 1);
    EXPECT_TRUE(book().reversiblePairs(xtbh, 1).detail.empty());
    // Like posting under moving average, reversal writes neither KC nor XJXCSJB.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM KC")).toLongLong(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM XJXCSJB")).toLongLong(), 0);
    // Both the reversed voucher and its counter voucher stay listed as posted.
    EXPECT_EQ(book().posted().detail.size(), 2u);
}

TEST_F(DirectInOutBookTest, HeldCounterNumbersTakenByAnotherVoucherAreTakenAfresh)
{
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                       line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    ASSERT_TRUE(book().post(xtbh).done());
    const auto pairs = book().pairs(xtbh).detail;
    const ReversalOutcome first = book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 12, 2));
    ASSERT_TRUE(first.done());
    // An ordinary receipt is stored under the next receipt number, after the counter number was taken.
    ledger().receipt({.material = "A1", .qty = 1, .systemNumber = first.detail.receipt});
    const ReversalOutcome second = book().reversePair(pairs[1].receiptId, pairs[1].issueId, QDate(2026, 12, 2), first.detail);
    ASSERT_TRUE(second.done());
    // The held number now also belongs to a row outside the counter voucher, so the second
    // reversal takes the next one, first + 1.
    EXPECT_EQ(second.detail.receipt, first.detail.receipt + 1);
}

TEST_F(DirectInOutBookTest, SearchAndMonthListFindEachVoucherOnceWithItsPartAndBuilding)
{
    const qint64 v1 = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                     line(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"))},
                                    QStringLiteral("2026-12-05")));
    const qint64 v2 = store(voucher({line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))},
                                    QStringLiteral("2026-12-09"), QStringLiteral("G02"), QStringLiteral("D02")));
    // A December voucher of an earlier year is in the month's list; an ordinary receipt is in none.
    const qint64 v3 = store(voucher({line(QStringLiteral("T1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))},
                                    QStringLiteral("2026-12-10")));
    // Only v3's receipt lines are moved back to 2025-12-20; its issue lines keep their date.
    db().exec(QStringLiteral("UPDATE RKD SET CZRQ = '2025-12-20' WHERE XTBH = ?"), {v3});
    ledger().receipt({.material = "A1", .date = "2026-12-06", .systemNumber = 50, .supplier = "G01"});
    ASSERT_TRUE(book().post(v2).done());

    const auto month = book().monthList(QDate(2026, 12, 14));
    ASSERT_TRUE(month.done());
    std::vector<qint64> listed;
    for (const DirectListLine& l : month.detail)
        listed.push_back(l.systemNumber);
    EXPECT_EQ(listed, (std::vector<qint64>{v1, v2, v3}));
    EXPECT_TRUE(month.detail[1].posted);
    // Site and building come from the voucher, the fixture's 基础 and 3#.
    EXPECT_EQ(month.detail[0].site, QStringLiteral("基础"));
    EXPECT_EQ(month.detail[0].building, QStringLiteral("3#"));

    struct Case {
        const char* name;
        DirectConditions conditions;
        std::vector<qint64> expected;
    };
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    // Conditions are supplier, unit, material, from and to; v3 is out of the December 2026 range
    // because its receipt date is in 2025.
    const std::vector<Case> cases = {
        {"no condition", {{}, {}, {}, from, to}, {v1, v2}},
        {"supplier", {QStringLiteral("G02"), {}, {}, from, to}, {v2}},
        {"unit", {{}, QStringLiteral("D01"), {}, from, to}, {v1}},
        {"material twice on one voucher", {{}, {}, QStringLiteral("A1"), from, to}, {v1}},
        {"both ends count", {{}, {}, {}, QDate(2026, 12, 5), QDate(2026, 12, 9)}, {v1, v2}},
        {"earlier year", {{}, {}, {}, QDate(2025, 1, 1), QDate(2025, 12, 31)}, {v3}},
    };
    for (const Case& c : cases) {
        const auto found = book().search(c.conditions);
        ASSERT_TRUE(found.done()) << c.name;
        std::vector<qint64> got;
        for (const DirectListLine& l : found.detail)
            got.push_back(l.systemNumber);
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A range that ends before it starts is refused rather than answered with nothing.
    EXPECT_EQ(book().search({{}, {}, {}, to, from}).message, DirectInOutBook::rangeMessage());
}

TEST_F(DirectInOutBookTest, TheOfferedNumbersAndListsCostWhatTheyAnswer)
{
    // Numbers kept beside the lines follow a save, a change of numbers and a reversal's counter
    // lines, and no list of the window reads a line table or a whole kind from end to end.
    const auto numbersOf = [&](const char* table, const QString& kind) {
        QStringList out;
        for (const Row& r : db().rows(QStringLiteral("SELECT YSDJH FROM %1 WHERE ZL = ? AND YSDJH IS NOT NULL "
                                                     "GROUP BY YSDJH ORDER BY YSDJH").arg(QLatin1String(table)), {kind}))
            out << r.at(0).toString();
        return out;
    };
    const auto expectInStep = [&](const char* after) {
        const auto lists = book().entryLists();
        ASSERT_TRUE(lists.done());
        EXPECT_EQ(lists.detail.receiptNumbers, numbersOf("RKD", QStringLiteral("采购入库"))) << after;
        EXPECT_EQ(lists.detail.issueNumbers, numbersOf("LLD", QStringLiteral("1"))) << after;
    };
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")),
                                       line(QStringLiteral("C3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    // The ordinary issue's number 领-40 shares the issue list with the direct voucher's numbers.
    ledger().issue({.material = "A1", .systemNumber = 40, .voucherNumber = "领-40"});
    expectInStep("saved");
    DirectVoucherInput renumbered = voucher({line(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"))});
    renumbered.header.receiptNumber = QStringLiteral("R-2");
    renumbered.header.issueNumber = QStringLiteral("L-2");
    // Renumbering drops C3's pair and replaces R-1 and L-1 by R-2 and L-2; the lists must follow
    // without the old numbers.
    ASSERT_TRUE(book().saveModified(xtbh, renumbered).done());
    expectInStep("renumbered, a pair dropped");
    EXPECT_EQ(book().entryLists().detail.issueNumbers, (QStringList{QStringLiteral("L-2"), QStringLiteral("领-40")}));
    ASSERT_TRUE(book().post(xtbh).done());
    const auto pairs = book().pairs(xtbh).detail;
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_TRUE(book().reversePair(pairs[0].receiptId, pairs[0].issueId, QDate(2026, 12, 12)).done());
    expectInStep("reversed");
    // The counter lines add R-2 冲帐 to the receipt list.
    EXPECT_EQ(book().entryLists().detail.receiptNumbers, (QStringList{QStringLiteral("R-2"), QStringLiteral("R-2 冲帐")}));

    // From here StatementWatch records each statement run on db() while the list methods answer.
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    ASSERT_TRUE(book().entryLists().done());
    ASSERT_TRUE(book().monthList(QDate(2026, 12, 14)).done());
    ASSERT_TRUE(book().search({{}, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 31)}).done());
    ASSERT_TRUE(book().search({QStringLiteral("G01"), QStringLiteral("D01"), QStringLiteral("A1"), QDate(2026, 12, 1), QDate(2026, 12, 31)}).done());
    ASSERT_TRUE(book().searchChoices().done());
    const QStringList ran = watch.statements;
    // At least six statements were seen, so the empty results below do not come from watching
    // nothing.
    ASSERT_GE(ran.size(), 6);
    // Neither helper may flag any statement: no list reads a line table or a whole kind end to
    // end.
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    EXPECT_EQ(statementsReadingAWholeKind(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
}

// A pair is a layer used up by its own issue line: stock left from earlier receipts does not
// keep it from being posted, and an older receipt posted after it, and the ordinary issues that
// follow, walk the layers as if the pair were not there.
TEST_F(DirectInOutBookTest, UnderFirstInFirstOutAPairIsNeverALayerForOrdinaryIssues)
{
    useSet(CostingFifo);
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    // An A1 receipt of 5 worth 20, stored before the pair but posted only after it, below.
    const qint64 older = receipt(QStringLiteral("A1"), 5, 20, /*posted*/ false);
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("30")),
                                       line(QStringLiteral("C3"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("12"), {}, QStringLiteral("副")),
                                       line(QStringLiteral("T1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                                       line(QStringLiteral("P4"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))}));
    // P4 still holds 2 worth 8 from an earlier receipt: the pair is posted all the same, and
    // that stock stays where it is for the next ordinary issue.
    const qint64 p4Layer = receipt(QStringLiteral("P4"), 2, 8);
    // KC already holds P4's 2 worth 8 when the pair is posted.
    stock(QStringLiteral("P4"), 2, 8);
    const DirectOutcome posted = book().post(xtbh);
    ASSERT_TRUE(posted.done()) << posted.message.toStdString();
    // One take a pair, of the receipt's quantity and value (the receipt side is in the unit of account).
    EXPECT_EQ(rows(QStringLiteral("SELECT X.CLBH, X.CSHID, X.CKSL, X.SYSL, X.CKJE FROM XJXCSJB X INNER JOIN RKD R ON R.ID = X.RKID "
                                  "AND R.CKID = X.CKID ORDER BY X.ID")),
              QStringLiteral("A1|-|10|0|30;C3|-|2|0|12;T1|-|1|0|1;P4|-|1|0|1"));
    // Posting the pair leaves P4's stock at 2 worth 8.
    EXPECT_EQ(rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = 'P4'")), QStringLiteral("2|8"));

    // Posting the older receipt makes it the only A1 layer, 5 at 20/5 = 4 each.
    db().exec(QStringLiteral("UPDATE RKD SET JZBZ = 1 WHERE ID = ?"), {older});
    FifoAllocator allocator(*session);
    const qint64 issue1 = issueLine(QStringLiteral("A1"), 3);
    EXPECT_FALSE(allocator.allocate(issue1, QStringLiteral("A1"), 3).shortfall);
    // 3 of the 5 at 4 each is 12, leaving 2.
    EXPECT_EQ(takes(issue1), QStringList{QStringLiteral("R%1:3/2=12").arg(older)});
    const qint64 issue2 = issueLine(QStringLiteral("A1"), 3);
    const FifoAllocation second = allocator.allocate(issue2, QStringLiteral("A1"), 3);
    EXPECT_TRUE(second.shortfall); // the pair's receipt is not drawn on
    // A fresh allocator reads the same walk from the table.
    const qint64 issue3 = issueLine(QStringLiteral("A1"), 2);
    // AllocateIssueFifo works from the session alone; it finds the 2 still left in the older
    // layer, so the short issue above did not use them up.
    EXPECT_EQ(AllocateIssueFifo(*session, issue3, QStringLiteral("A1"), 2).takes.size(), 1u);
    EXPECT_EQ(takes(issue3), QStringList{QStringLiteral("R%1:2/0=8").arg(older)});
    const qint64 p4Issue = issueLine(QStringLiteral("P4"), 2);
    EXPECT_FALSE(allocator.allocate(p4Issue, QStringLiteral("P4"), 2).shortfall);
    // P4's issue draws on the earlier layer of 2 worth 8, not on the pair's receipt.
    EXPECT_EQ(takes(p4Issue), QStringList{QStringLiteral("R%1:2/0=8").arg(p4Layer)});
}

TEST_F(DirectInOutBookTest, SlipPagesHoldFiveRowsAndEachGroupStartsAPage)
{
    const auto pages = [](std::vector<int> sizes) {
        QStringList out;
        // Each slot is a page number and a blank flag; every group is padded with blanks to full
        // pages of 5.
        for (const auto& [page, blank] : layOutSlipPages(sizes, 5, false))
            out << QString::number(page) + (blank ? QStringLiteral("b") : QString());
        return out.join(u' ');
    };
    // 7 rows fill page 0 and put 2 on page 1, padded with 3 blanks.
    EXPECT_EQ(pages({7}), QStringLiteral("0 0 0 0 0 1 1 1b 1b 1b"));
    // 5 then 2 give the same slots: the first group fills page 0 exactly, so the second starts
    // page 1.
    EXPECT_EQ(pages({5, 2}), QStringLiteral("0 0 0 0 0 1 1 1b 1b 1b"));
    // 3 and 1 take a page each, padded with 2 and 4 blanks.
    EXPECT_EQ(pages({3, 1}), QStringLiteral("0 0 0 0b 0b 1 1b 1b 1b 1b"));
    // No groups give no slots.
    EXPECT_EQ(pages({}), QString());
}

TEST_F(DirectInOutBookTest, SlipsListTheStoredLinesUnroundedByParentCategory)
{
    // The company name becomes the slip's BT formula.
    db().exec(QStringLiteral("UPDATE YHZL SET GSMC = '第一建筑公司'"));
    // The catalogue's planned price 1.333 has more places than the 1.33 typed on the line.
    db().exec(QStringLiteral("UPDATE CLJBXXB SET JHDJ = 1.333 WHERE CLBH = 'P4'"));
    DirectLineInput planned = line(QStringLiteral("P4"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("9"));
    planned.plannedPricing = true;
    planned.plannedPriceText = QStringLiteral("1.33");
    planned.plannedAmountText = QStringLiteral("4.00");
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")),
                                       planned, line(QStringLiteral("A1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("4"))}));
    const auto receipt = book().receiptSlip(xtbh);
    ASSERT_TRUE(receipt.done()) << receipt.message.toStdString();
    QStringList got;
    // A blank row prints as its page and a dash; others as page, group, code, price x qty =
    // amount, party.
    for (const PairSlipRow& r : receipt.detail.rows)
        got << (r.blank ? QStringLiteral("%1 -").arg(r.page)
                        : QStringLiteral("%1 %2 %3 %4x%5=%6 %7").arg(r.page).arg(r.group, r.code).arg(r.price.toDouble())
                              .arg(r.qty.toDouble()).arg(r.amount.toDouble(), 0, 'g', 15).arg(r.party));
    // 类A's two rows fill page 0 with 3 blanks, 类P starts page 1, and P4 shows 1.333 × 3 = 3.999
    // rather than the typed 1.33 and 4.00.
    EXPECT_EQ(got, (QStringList{QStringLiteral("0 类A A1 2x1=2 东方建材"), QStringLiteral("0 类A A1 4x1=4 东方建材"),
                                QStringLiteral("0 -"), QStringLiteral("0 -"), QStringLiteral("0 -"),
                                QStringLiteral("1 类P P4 1.333x3=3.999 东方建材"), QStringLiteral("1 -"), QStringLiteral("1 -"),
                                QStringLiteral("1 -"), QStringLiteral("1 -")}));
    EXPECT_EQ(receipt.detail.formulas, (QStringList{QStringLiteral("BT='第一建筑公司'"), QStringLiteral("LLMC= '验 收 员： '"),
                                                    QStringLiteral("CLHJ= '材料会计： '"), QStringLiteral("ZG= '主    管： '")}));

    // Moving average: the issue lines at their stored figures; the planned-price line at its planned price.
    const auto issue = book().issueSlip(xtbh);
    ASSERT_TRUE(issue.done());
    QStringList lines;
    for (const PairSlipRow& r : issue.detail.rows)
        if (!r.blank)
            lines << QStringLiteral("%1 %2x%3=%4 %5").arg(r.code).arg(r.price.toDouble()).arg(r.qty.toDouble()).arg(r.amount.toDouble()).arg(r.party);
    // P4's issue row keeps the typed 1.33 × 3 = 4; every issue row names 一工区 as party.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A1 2x1=2 一工区"), QStringLiteral("A1 4x1=4 一工区"), QStringLiteral("P4 1.33x3=4 一工区")}));
    // The fourth formula joins site and building with a slash.
    EXPECT_EQ(issue.detail.formulas.value(3), QStringLiteral("SGBW= '基础/3#'"));
    // Both slips carry the receipt side's system number and the line's certificate.
    for (const SlipRun* slip : {&receipt.detail, &issue.detail}) {
        EXPECT_EQ(slip->rows.front().systemNumber, QString::number(xtbh));
        EXPECT_EQ(slip->rows.front().certificate, QStringLiteral("证A1"));
    }
}

TEST_F(DirectInOutBookTest, UnderFirstInFirstOutTheIssueSlipListsTheTakesOfAPostedVoucherOnly)
{
    useSet(CostingFifo);
    catalogue();
    closeOn(QStringLiteral("2026-11-30"));
    const qint64 xtbh = store(voucher({line(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("6"))}));
    // Before posting there are no takes, so the issue slip has no rows at all, not even blanks.
    const auto before = book().issueSlip(xtbh);
    ASSERT_TRUE(before.done()) << before.message.toStdString();
    EXPECT_EQ(before.detail.rows.size(), 0u);
    ASSERT_TRUE(book().post(xtbh).done());
    const auto after = book().issueSlip(xtbh);
    // One take padded to a page of 5.
    ASSERT_EQ(after.detail.rows.size(), 5u);
    // The take is the pair's 2 worth 6.
    EXPECT_EQ(after.detail.rows[0].qty.toDouble(), 2);
    EXPECT_EQ(after.detail.rows[0].amount.toDouble(), 6);
    EXPECT_EQ(after.detail.rows[0].code, QStringLiteral("A1"));
    EXPECT_EQ(after.detail.rows[0].systemNumber, QString::number(xtbh));
}

// First in, first out values a planned-price material by its layer like any other: the pair's
// issue line keeps what its receipt cost, so it equals its one take; moving average issues it at
// the planned figures the grid worked out.
TEST_F(DirectInOutBookTest, UnderFirstInFirstOutAPlannedPricePairIsIssuedAtWhatItCost)
{
    useSet(CostingFifo);
    catalogue();
    DirectLineInput planned = line(QStringLiteral("P4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("30"));
    planned.plannedPricing = true;
    planned.plannedPriceText = QStringLiteral("4.00");
    planned.plannedAmountText = QStringLiteral("24.00");
    const qint64 xtbh = store(voucher({planned}));
    // Under first-in first-out the planned 4 and 24 are not stored: both sides hold 5 × 6 = 30.
    EXPECT_EQ(pairOf(QStringLiteral("P4")), QStringLiteral("5|6|30|5|6|30|0"));
    ASSERT_TRUE(book().post(xtbh).done());
    // The issue line's amount equals the sum of its takes, 30.
    EXPECT_EQ(rows(QStringLiteral("SELECT L.SJJE, SUM(X.CKJE) FROM LLD L INNER JOIN XJXCSJB X ON X.CKID = L.ID GROUP BY L.ID")),
              QStringLiteral("30|30"));
}
