/*
 * Checks VoucherSearchBook against a seeded ledger: receipt and return searches by condition, the
 * lists and lookups that fill the condition boxes, and which statements those calls run. The
 * fixture seeds two suppliers, a small material catalogue, six receipts and four returns around
 * the close day, writing some rows raw to keep older row shapes. The search tests run a table of
 * Case entries, each adjusting a base VoucherConditions, and compare the found vouchers, in order,
 * as Hit pairs. Two tests record every statement the book runs and expect none to scan a line
 * table end to end or read a whole kind.
 */
#include "search/VoucherSearchBook.h"
#include "support/Fixtures.h"
#include "support/LedgerRows.h"
#include "support/LineScans.h"

#include "common/Database.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {

// A found voucher as the tests compare it: system number and posted flag.
struct Hit {
    qint64 systemNumber;
    bool posted;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of Hit, member by member and in
    // order.
    bool operator==(const Hit&) const = default;
};
// Lets gtest print a mismatching Hit readably, e.g. {2, false} as "#2 unposted".
std::ostream& operator<<(std::ostream& out, const Hit& h)
{
    return out << "#" << h.systemNumber << (h.posted ? " posted" : " unposted");
}

// Reduces any found-row type with systemNumber and posted to Hits, keeping order and repeats, so
// receipts and returns share one comparison and voucher 2, whose lines differ in posted flag, can
// appear twice.
template <class Found> std::vector<Hit> hits(const std::vector<Found>& found)
{
    std::vector<Hit> out;
    for (const Found& f : found)
        out.push_back({f.systemNumber, f.posted});
    return out;
}

using Adjust = std::function<void(VoucherConditions&)>;
// One row of a search table: a label for failure output, a change applied to the base conditions,
// and the hits expected in order.
struct Case {
    const char* what;
    Adjust adjust;
    std::vector<Hit> expected;
};

} // namespace

// Receipts and returns of a few kinds around the last close (2026-11-30) and today (2026-12-14).
class VoucherSearchBookTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Only G1 and G2 are on record; G9, used by some rows below, is left out so that the
        // book's handling of an unknown supplier is exercised.
        db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '东方建材'), ('G2', '西山钢铁')"));
        // M is a category row with an empty parent; M1 and M2 sit under it, so a lookup of M tests
        // a category code.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, CLGG, JZDW, SFMJ) VALUES "
                                 "('M', '', '金属材料', NULL, NULL, 0), ('M1', 'M', '螺纹钢', 'Φ12', '吨', 1), "
                                 "('M2', 'M', '角钢', 'L50', '吨', 1)"));
        // 1: on the close day, CKID 0 (an older shape, written raw on purpose); 2: two lines, one
        // posted; 3: a direct in-out line; 4: a supplier missing from GYS; 5: client-supplied;
        // 6: the day before the close.
        db().exec(QStringLiteral(
            "INSERT INTO RKD (XTBH, YSDJH, GYSBH, CZRQ, FPBH, ZPH, ZL, CLBH, JZBZ, CKID) VALUES "
            "(1, 'RK-1', 'G1', '2026-11-30', 'FP-1', 'ZP-1', '采购入库', 'M1', 1, 0)"));
        // The two receipt calls that follow write two lines of voucher 2 under a number holding a
        // quote, with only the M1 line posted, so searches must quote the value and report both
        // posted states.
        LedgerRows rows(db());
        rows.receipt({.material = "M2", .date = "2026-12-01", .systemNumber = 2, .supplier = "G2", .voucherNumber = "O'Neil",
                      .invoice = "FP-2", .cheque = "ZP-2"});
        rows.receipt({.material = "M1", .date = "2026-12-01", .systemNumber = 2, .supplier = "G2", .voucherNumber = "O'Neil",
                      .posted = true, .invoice = "FP-2", .cheque = "ZP-2"});
        // The paired issue makes voucher 3 a direct in-out line, which every receipt search in the
        // first test leaves out.
        rows.receipt({.material = "M1", .date = "2026-12-14", .systemNumber = 3, .supplier = "G1", .voucherNumber = "RK-3",
                      .pairedIssue = 5, .invoice = "FP-3", .cheque = "ZP-3"});
        // Supplier G9 is not in GYS, so voucher 4 is never found by a search, though its numbers
        // are still offered in the lists.
        rows.receipt({.material = "M1", .date = "2026-12-05", .systemNumber = 4, .supplier = "G9", .voucherNumber = "RK-4",
                      .invoice = "FP-2", .cheque = "ZP-4"});
        // Client-supplied with an empty cheque: found only when a client-supplied return kind is
        // searched, and its empty cheque is not offered as a number.
        rows.receipt({.material = "M1", .date = "2026-12-10", .systemNumber = 5, .kind = "甲方供给", .supplier = "G2",
                      .voucherNumber = "JG-5", .cheque = QStringLiteral("")});
        // The day before the close, so it is found only when the range starts on 2026-11-29.
        rows.receipt({.material = "M2", .date = "2026-11-29", .systemNumber = 6, .supplier = "G1", .voucherNumber = "RK-6",
                      .posted = true, .invoice = "FP-6", .cheque = "ZP-6"});
        // 13 has no posted flag at all (written raw on purpose); 14 a supplier missing from GYS.
        rows.supplierReturn({.material = "M1", .date = "2026-12-02", .systemNumber = 11, .supplier = "G1",
                             .voucherNumber = "TH-11", .receiptNumber = "1", .posted = true, .invoice = "F-11"});
        // Another kind of return, found only when its own kind is searched.
        rows.supplierReturn({.material = "M2", .date = "2026-12-03", .systemNumber = 12, .kind = "甲供退货", .supplier = "G2",
                             .voucherNumber = "TH-12", .receiptNumber = "5", .invoice = "F-12"});
        // Raw insert with JZBZ left NULL; the doubled quote stores the voucher number TH'13, and
        // YSBH '2' becomes the row's receiptNumber.
        db().exec(QStringLiteral("INSERT INTO THD (XTBH, YSBH, THDJH, GYSBH, CZRQ, ZL, FPBH, CLBH, JZBZ) VALUES "
                                 "(13, '2', 'TH''13', 'G2', '2026-12-04', '采购退货', 'F-13', 'M2', NULL)"));
        // Supplier G9 is not on record, so return 14 drops out of searches but still counts among
        // the offered return numbers.
        rows.supplierReturn({.material = "M2", .date = "2026-12-04", .systemNumber = 14, .supplier = "G9",
                             .voucherNumber = "TH-14", .receiptNumber = "4", .invoice = "F-14"});
    }
    // The connection owned by the base fixture's session; every book and row writer here goes
    // through it.
    Database& db() { return session->DbConnection; }
    // Default search: the given kind from the close day through kToday, every text condition
    // unset.
    VoucherConditions base(ledger::Kind kind) const
    {
        VoucherConditions c;
        c.kind = kind;
        c.from = QDate(2026, 11, 30);
        c.to = kToday;
        return c;
    }
};

TEST_F(VoucherSearchBookTest, ReceiptSearchKeepsToItsConditions)
{
    // Purchase receipts in range: voucher 1 and both flags of voucher 2; 3 (in-out), 4 (unknown
    // supplier), 5 (other kind) and 6 (before the range) are absent.
    const std::vector<Hit> purchases = {{1, true}, {2, true}, {2, false}};
    // Return kinds search their receipt kind, both range ends are inclusive, invoice matching
    // ignores letter case, and leading blanks and "%" are matched literally, so neither trims nor
    // acts as a wildcard.
    const Case cases[] = {
        // Direct in-out lines, unknown suppliers, other kinds and days outside the range drop out.
        {"no condition", [](VoucherConditions&) {}, purchases},
        {"a return kind searches its receipt kind", [](VoucherConditions& c) { c.kind = ledger::Kind::PurchaseReturn; }, purchases},
        {"client-supplied return", [](VoucherConditions& c) { c.kind = ledger::Kind::ClientReturn; }, {{5, false}}},
        {"no kind", [](VoucherConditions& c) { c.kind.reset(); }, {}},
        {"one day", [](VoucherConditions& c) { c.from = c.to = QDate(2026, 12, 1); }, {{2, true}, {2, false}}},
        {"range ends on the close day", [](VoucherConditions& c) { c.to = QDate(2026, 11, 30); }, {{1, true}}},
        {"range starts a day earlier", [](VoucherConditions& c) { c.from = QDate(2026, 11, 29); },
         {{1, true}, {2, true}, {2, false}, {6, true}}},
        {"supplier", [](VoucherConditions& c) { c.supplierCode = QStringLiteral("G2"); }, {{2, true}, {2, false}}},
        {"material of one line", [](VoucherConditions& c) { c.materialCode = QStringLiteral("M2"); }, {{2, false}}},
        {"a quote matches literally", [](VoucherConditions& c) { c.voucherNumber = QStringLiteral("O'Neil"); },
         {{2, true}, {2, false}}},
        {"invoice, letter case aside", [](VoucherConditions& c) { c.invoiceNo = QStringLiteral("fp-1"); }, {{1, true}}},
        {"cheque", [](VoucherConditions& c) { c.chequeNo = QStringLiteral("ZP-2"); }, {{2, true}, {2, false}}},
        {"blanks are a condition", [](VoucherConditions& c) { c.voucherNumber = QStringLiteral(" RK-1"); }, {}},
        {"a wildcard is a character", [](VoucherConditions& c) { c.voucherNumber = QStringLiteral("RK-%"); }, {}},
        {"conditions together",
         [](VoucherConditions& c) {
             // All five conditions must hold at once; each alone would still match voucher 1, so
             // none of them may exclude it.
             c.supplierCode = QStringLiteral("G1");
             c.invoiceNo = QStringLiteral("FP-1");
             c.chequeNo = QStringLiteral("ZP-1");
             c.voucherNumber = QStringLiteral("RK-1");
             c.materialCode = QStringLiteral("M1");
         },
         {{1, true}}},
    };
    // One book serves every case, so nothing set by one search may carry into the next.
    VoucherSearchBook book(db());
    for (const Case& c : cases) {
        // Each case starts again from the default conditions.
        VoucherConditions conditions = base(ledger::Kind::PurchaseReceipt);
        c.adjust(conditions);
        const auto found = book.searchReceipts(conditions);
        // Stops at the first failing case, printing its label and the book's message.
        ASSERT_TRUE(found.done()) << c.what << ": " << found.message.toStdString();
        EXPECT_EQ(hits(found.detail), c.expected) << c.what;
    }

    // What a row carries, for the list.
    VoucherConditions one = base(ledger::Kind::PurchaseReceipt);
    one.voucherNumber = QStringLiteral("RK-1");
    const auto found = book.searchReceipts(one);
    ASSERT_EQ(found.detail.size(), 1u);
    const FoundReceipt& r = found.detail.front();
    // Fields in the list's column order; supplierName comes from GYS, not from the receipt row.
    EXPECT_EQ(QStringList({r.supplierCode, r.date, r.voucherNumber, r.supplierName, r.invoiceNo, r.chequeNo, r.kind}),
              QStringList({QStringLiteral("G1"), QStringLiteral("2026-11-30"), QStringLiteral("RK-1"), QStringLiteral("东方建材"),
                           QStringLiteral("FP-1"), QStringLiteral("ZP-1"), QStringLiteral("采购入库")}));

    // Equal ends are a range; an end before the start is refused.
    one.from = one.to = kToday;
    // Equal ends are accepted as a one-day range.
    EXPECT_TRUE(book.searchReceipts(one).done());
    // Start one day after the end: the search is refused with the message below instead of
    // running.
    one.from = kToday.addDays(1);
    const auto refused = book.searchReceipts(one);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.message, QStringLiteral("终止日期不能大于起始日期！"));
    // The return search applies the same range check.
    EXPECT_TRUE(book.searchReturns(one).wasRefused());
}

TEST_F(VoucherSearchBookTest, ReturnSearchKeepsToItsKindAndHasNoChequeCondition)
{
    // Purchase returns 11 and 13; 12 is the client-supplied kind and 14 has an unknown supplier.
    // 13's NULL flag is reported as unposted.
    const std::vector<Hit> purchases = {{11, true}, {13, false}};
    // The return search ignores chequeNo, rejects receipt kinds, and matches the material code
    // regardless of letter case ("m1" finds M1).
    const Case cases[] = {
        {"no condition; a missing flag is not posted", [](VoucherConditions&) {}, purchases},
        {"a cheque is no condition", [](VoucherConditions& c) { c.chequeNo = QStringLiteral("X"); }, purchases},
        {"its own kind", [](VoucherConditions& c) { c.kind = ledger::Kind::ClientReturn; }, {{12, false}}},
        {"a receipt kind finds no return", [](VoucherConditions& c) { c.kind = ledger::Kind::PurchaseReceipt; }, {}},
        {"range ends the day of 11", [](VoucherConditions& c) { c.to = QDate(2026, 12, 2); }, {{11, true}}},
        {"range starts the day of 13", [](VoucherConditions& c) { c.from = QDate(2026, 12, 4); }, {{13, false}}},
        {"supplier", [](VoucherConditions& c) { c.supplierCode = QStringLiteral("G2"); }, {{13, false}}},
        {"material", [](VoucherConditions& c) { c.materialCode = QStringLiteral("m1"); }, {{11, true}}},
        {"a quote matches literally", [](VoucherConditions& c) { c.voucherNumber = QStringLiteral("TH'13"); }, {{13, false}}},
        {"invoice", [](VoucherConditions& c) { c.invoiceNo = QStringLiteral("F-11"); }, {{11, true}}},
    };
    VoucherSearchBook book(db());
    for (const Case& c : cases) {
        VoucherConditions conditions = base(ledger::Kind::PurchaseReturn);
        c.adjust(conditions);
        const auto found = book.searchReturns(conditions);
        ASSERT_TRUE(found.done()) << c.what << ": " << found.message.toStdString();
        EXPECT_EQ(hits(found.detail), c.expected) << c.what;
    }

    VoucherConditions one = base(ledger::Kind::PurchaseReturn);
    one.voucherNumber = QStringLiteral("TH'13");
    const auto found = book.searchReturns(one);
    ASSERT_EQ(found.detail.size(), 1u);
    const FoundReturn& r = found.detail.front();
    // receiptNumber holds 13's YSBH value "2"; the name again comes from GYS.
    EXPECT_EQ(QStringList({r.supplierCode, r.date, r.receiptNumber, r.voucherNumber, r.supplierName, r.invoiceNo, r.kind}),
              QStringList({QStringLiteral("G2"), QStringLiteral("2026-12-04"), QStringLiteral("2"), QStringLiteral("TH'13"),
                           QStringLiteral("西山钢铁"), QStringLiteral("F-13"), QStringLiteral("采购退货")}));
}

TEST_F(VoucherSearchBookTest, ListsAndLookupsOfTheConditionBoxes)
{
    VoucherSearchBook book(db());
    // A return kind maps to its receipt kind, while a receipt kind is searched as itself.
    EXPECT_EQ(searchedReceiptKind(ledger::Kind::ProvisionalReturn), ledger::Kind::ProvisionalReceipt);
    EXPECT_EQ(searchedReceiptKind(ledger::Kind::TransferReceipt), ledger::Kind::TransferReceipt);

    // Suppliers with receipts of the (mapped) kind, on record in GYS.
    const auto suppliers = book.receiptSuppliers(ledger::Kind::PurchaseReturn);
    ASSERT_TRUE(suppliers.done());
    ASSERT_EQ(suppliers.detail.size(), 2u);
    EXPECT_EQ(suppliers.detail[0].name, QStringLiteral("东方建材"));
    EXPECT_EQ(suppliers.detail[0].code, QStringLiteral("G1"));
    EXPECT_EQ(suppliers.detail[1].code, QStringLiteral("G2"));
    // Only voucher 5 is client-supplied, so only its supplier G2 is offered.
    const auto clientSuppliers = book.receiptSuppliers(ledger::Kind::ClientReturn);
    ASSERT_EQ(clientSuppliers.detail.size(), 1u);
    EXPECT_EQ(clientSuppliers.detail[0].code, QStringLiteral("G2"));
    EXPECT_EQ(book.supplierCodes().detail, QStringList({QStringLiteral("G1"), QStringLiteral("G2")}));
    EXPECT_EQ(book.supplierName(QStringLiteral("G2")).detail, QStringLiteral("西山钢铁"));
    // An unknown code yields an empty name rather than a failure.
    EXPECT_EQ(book.supplierName(QStringLiteral("G9")).detail, QString());

    // Every receipt of the kind offers its numbers, a number once per combination that holds it;
    // empty and missing numbers are not offered.
    const auto numbers = book.receiptNumbers(ledger::Kind::PurchaseReceipt);
    ASSERT_TRUE(numbers.done());
    EXPECT_EQ(numbers.detail.voucherNumbers,
              QStringList({QStringLiteral("O'Neil"), QStringLiteral("RK-1"), QStringLiteral("RK-3"), QStringLiteral("RK-4"),
                           QStringLiteral("RK-6")}));
    // Invoices follow the voucher-number order, one per voucher: O'Neil FP-2, RK-1 FP-1, RK-3
    // FP-3, RK-4 FP-2, RK-6 FP-6, hence FP-2 twice. Voucher 2's two lines share one entry.
    EXPECT_EQ(numbers.detail.invoiceNumbers, QStringList({QStringLiteral("FP-2"), QStringLiteral("FP-1"), QStringLiteral("FP-3"),
                                                          QStringLiteral("FP-2"), QStringLiteral("FP-6")}));
    EXPECT_EQ(numbers.detail.chequeNumbers.size(), 5);
    // Voucher 5 has no invoice and an empty cheque, so both lists stay empty.
    const auto client = book.receiptNumbers(ledger::Kind::ClientReturn);
    EXPECT_EQ(client.detail.voucherNumbers, QStringList({QStringLiteral("JG-5")}));
    EXPECT_TRUE(client.detail.invoiceNumbers.isEmpty());
    EXPECT_TRUE(client.detail.chequeNumbers.isEmpty());
    // Returns offer the numbers of every kind.
    const auto returns = book.returnNumbers();
    EXPECT_EQ(returns.detail.voucherNumbers.size(), 4);
    EXPECT_EQ(returns.detail.invoiceNumbers,
              QStringList({QStringLiteral("F-11"), QStringLiteral("F-12"), QStringLiteral("F-13"), QStringLiteral("F-14")}));

    // Any code of the catalogue, a category's too; nothing for an unknown one.
    const auto m1 = book.material(QStringLiteral("M1"));
    ASSERT_TRUE(m1.done() && m1.detail);
    EXPECT_EQ(m1.detail->name, QStringLiteral("螺纹钢"));
    EXPECT_EQ(m1.detail->spec, QStringLiteral("Φ12"));
    const auto category = book.material(QStringLiteral("M"));
    ASSERT_TRUE(category.detail);
    EXPECT_EQ(category.detail->name, QStringLiteral("金属材料"));
    // An unknown code gives an empty optional.
    EXPECT_FALSE(book.material(QStringLiteral("X9")).detail.has_value());

    // The range starts at the last close, or at the first of the month before any close.
    EXPECT_EQ(book.defaultStart(kToday).detail, QDate(2026, 12, 1));
    LedgerRows(db()).close(QStringLiteral("2026-10-31"));
    LedgerRows(db()).close(QStringLiteral("2026-11-30"));
    // After closes on Oct 31 and Nov 30, the later close becomes the start.
    EXPECT_EQ(book.defaultStart(kToday).detail, QDate(2026, 11, 30));
}

TEST_F(VoucherSearchBookTest, TheConditionListsReadNoLineTableFromEndToEnd)
{
    VoucherSearchBook book(db());
    // Records every statement run on the connection from here on.
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    // Two of the three kinds are return kinds, so the mapped receipt kinds are exercised too.
    for (const char* kind : {"采购入库", "采购退货", "甲供退货"}) {
        ASSERT_TRUE(book.receiptNumbers(ledger::kindNamed(QString::fromUtf8(kind))).done());
        ASSERT_TRUE(book.receiptSuppliers(ledger::kindNamed(QString::fromUtf8(kind))).done());
    }
    ASSERT_TRUE(book.returnNumbers().done());
    const QStringList ran = watch.statements;
    // Six calls in the loop plus one after: at least seven statements, which proves the watch
    // captured them.
    ASSERT_GE(ran.size(), 7);
    // Joining the offenders into one string makes a failure print each offending statement.
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
}

TEST_F(VoucherSearchBookTest, ASearchOfAPeriodReadsThatPeriodOnly)
{
    // Found through the kind and the dates together: neither every line nor every line of the kind.
    VoucherSearchBook book(db());
    StatementWatch watch(db());
    ASSERT_TRUE(watch.watching());
    for (const char* kind : {"采购入库", "采购退货"}) {
        // Positional init: the kind, five text conditions left empty, then December 2026 as the
        // range.
        VoucherConditions c{ledger::kindNamed(QString::fromUtf8(kind)), {}, {}, {}, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 31)};
        ASSERT_TRUE(book.searchReceipts(c).done());
        // Conditions matching nothing must still not widen what is read.
        c.supplierCode = QStringLiteral("G01");
        c.invoiceNo = QStringLiteral("F-11");
        ASSERT_TRUE(book.searchReceipts(c).done());
    }
    for (const char* kind : {"采购退货", "甲供退货"}) {
        VoucherConditions c{ledger::kindNamed(QString::fromUtf8(kind)), {}, {}, {}, {}, {}, QDate(2026, 12, 1), QDate(2026, 12, 31)};
        ASSERT_TRUE(book.searchReturns(c).done());
        c.materialCode = QStringLiteral("M1");
        ASSERT_TRUE(book.searchReturns(c).done());
    }
    const QStringList ran = watch.statements;
    // Eight searches ran, so at least eight statements must have been recorded.
    ASSERT_GE(ran.size(), 8);
    EXPECT_EQ(statementsScanningLines(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
    // Besides not scanning lines, no statement may read every line of the kind regardless of
    // dates.
    EXPECT_EQ(statementsReadingAWholeKind(db(), ran).join(QStringLiteral("\n")).toStdString(), "");
}

TEST_F(VoucherSearchBookTest, SuppliersOfAKindOverAwkwardRegisters)
{
    // A code on record twice under one name is offered once, under two names twice (by name);
    // a code on record without receipts, a receipt whose code is not on record, a code of
    // another case and a record without a code are not offered.
    db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('G1', '东方建材'), ('G3', '北岭木业'), ('G3', '北岭木材'), "
                             "('g3', '小写'), (NULL, '无编号'), ('G4', '无入库'), ('', '空编号')"));
    LedgerRows rows(db());
    // Four lines of voucher 20: G3 twice, an empty code, and unknown G9.
    for (const char* supplier : {"G3", "G3", "", "G9"})
        rows.receipt({.material = "M1", .date = "2026-12-02", .systemNumber = 20, .supplier = QString::fromLatin1(supplier)});
    // G4's only receipt is a transfer, so it is not offered for purchase receipts.
    rows.receipt({.material = "M1", .date = "2026-12-02", .systemNumber = 21, .kind = QStringLiteral("调拨入库"),
                  .supplier = QStringLiteral("G4")});

    const auto suppliers = VoucherSearchBook(db()).receiptSuppliers(ledger::Kind::PurchaseReceipt);
    ASSERT_TRUE(suppliers.done());
    QStringList offered;
    for (const SupplierChoice& s : suppliers.detail)
        offered << s.code + u' ' + s.name;
    // Ordered by code, then by name: the empty code first, G1 once despite two records, G3 under
    // both names. Lowercase g3, the NULL code, G4 and G9 are absent.
    EXPECT_EQ(offered, QStringList({QStringLiteral(" 空编号"), QStringLiteral("G1 东方建材"), QStringLiteral("G2 西山钢铁"),
                                    QStringLiteral("G3 北岭木业"), QStringLiteral("G3 北岭木材")}));
}
