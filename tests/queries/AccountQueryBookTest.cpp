/*
 * Tests AccountQueryBook and the free helpers around it against a small seeded account set. It
 * covers how condition boxes become per-kind conditions and bound SQL terms, what each account
 * kind lists and totals, and how runByMaterial builds a signed balance over a material scope.
 * SetUp opens the set and seeds the catalogue, suppliers and units. Tests that need lines call
 * seedLines or write their own through the QueryRows helpers before running a query. Results are
 * compared through rowSummary and closingSummary, so expectations read as pipe-joined cells with
 * blanks shown as '-'.
 */
#include "queries/AccountQueryBook.h"
#include "queries/QueryFixture.h"

#include <gtest/gtest.h>

using namespace morvane;
using namespace morvane::test;

namespace {

using K = AccountKind;
using V = ledger::Kind;
using F = QueryField;

// Every test starts on a freshly opened set with only the shared catalogue. The December lines
// come only from seedLines, so tests that write their own lines see nothing else.
class AccountQueryBookTest : public QueryRows<AccountSetTest> {
protected:
    void SetUp() override
    {
        // The base SetUp opens the session that seedBook writes through, so it must run first.
        QueryRows<AccountSetTest>::SetUp();
        seedBook();
    }

    // Lines of every kind, most of them in December 2026; the comments say what sets them apart.
    void seedLines()
    {
        // Arguments run price, quantity, amount: 10 at 5 worth 50. The Opening kind lists this row
        // whatever the dates, since that kind takes no date condition.
        opening("0101001", 5, 10, 50);
        // RK-001 carries a paid amount of 20; with ZC-RK's 10 it makes the purchase receipts' paid
        // total 30.
        receipt({"采购入库", "0101001", "2026-12-01", "RK-001", "G1", 10, 5, 50, 20});
        // The trailing false leaves this transfer receipt unposted, which its row shows in the
        // posted cell.
        receipt({"调拨入库", "0101001", "2026-12-05", "DB-001", "G2", 4, 6, 24, 0, false});
        // Counted in the amount total at 5 × 7 = 35, not at the 32.5 stored here.
        receipt({"采购入库", "0101002", "2026-12-10", "RK-002", "G2", 5, 6.5, 32.5, 0}); // planned price 7
        receipt({"采购入库", "0101001", "2026-11-30", "RK-000", "G1", 1, 5, 5, 0});      // before the range
        // The blank supplier keeps this line out of the purchase receipt list and out of the
        // material balance.
        receipt({"采购入库", "0101001", "2026-12-03", "PY-001", " ", 2, 5, 10, 0});      // a count gain
        supplierReturn({"采购退货", "0101001", "2026-12-02", "TH-001", "G1", 2, 6, 12});
        supplierReturn({"甲供退货", "0101001", "2026-12-04", "JT-001", "G2", 1, 5, 5, {}, false});
        issue({"1", "0101001", "2026-12-06", "LL-001", "D1", 4, 5.5, 22}, "一层", "A栋");
        issue({"2", "0101001", "2026-12-07", "DB-LL1", "D2", 1, 5, 5});
        issue({"1", "0101002", "2026-12-08", "LL-002", "D2", 2, 6, 12}); // planned price 7
        // The issue half of the direct in-out pair; its ID links the receipt below to it, and the
        // issue is also listed among requisitions.
        const qint64 paired = issue({"1", "0101001", "2026-12-04", "ZC-LL", "D1", 2, 5, 10}, "二层", "B栋");
        // Paired with the issue above, this receipt makes the single direct in-out row numbered
        // 'ZC-RK/ZC-LL' and still counts among purchase receipts.
        receipt({"采购入库", "0101001", "2026-12-04", "ZC-RK", "G1", 2, 5, 10, 10}, paired);
        unitReturn({"1", "0101001", "2026-12-09", "TK-001", "D1", 1, 5.5, 5.5});
        unitReturn({"2", "0101001", "2026-12-09", "TK-002", "D2", 1, 5, 5});
        // These counts fall after 10 December yet all four are listed, since stock counts take
        // only the material condition. Quantities give 5 − 3 + 0 + 0 = 2 and amounts 25 − 15 + 0 +
        // 4 = 14.
        count("0101001", "2026-12-20", 5, 25);
        count("0101001", "2026-12-21", -3, -15);
        // Zero quantity with zero value gets the same word as the loss on the line above.
        count("0201001", "2026-12-21", 0, 0);
        count("0201001", "2026-12-22", 0, 4); // value alone: a gain by its amount
        // Rental 12 is for 3 at rate 2 with a deposit of 100; the rate shows as the actual price
        // and the deposit in the paid cell.
        rental(12, "0101001", "G1", "D1", "2026-12-02", 3, 2, 100);
        rental(13, "0101001", "G2", "D2", "2026-12-03", 1, 2, 50);
        // Returns 2 of rental 12 for an amount of 8, the only line the RentalReturn kind lists.
        rentalReturn(12, "0101001", "G1", "D1", "2026-12-05", 2, 2, 8);
    }

    // Fills only the date range and leaves every other box empty.
    static ConditionBoxes between(const QDate& from, const QDate& to)
    {
        ConditionBoxes b;
        b.from = from;
        b.to = to;
        return b;
    }
    // Both ends are included: RK-001 on the 1st and RK-002 on the 10th are listed, RK-000 on 30
    // November is not.
    static ConditionBoxes december() { return between(QDate(2026, 12, 1), QDate(2026, 12, 10)); }

    // Runs one kind through a fresh book with the conditions its boxes produce. A refused or
    // failed run is reported as a test failure with its message, and the detail is returned either
    // way.
    ResultBlock runKind(K kind, const ConditionBoxes& boxes)
    {
        AccountQueryBook book(*session);
        const auto out = book.run({kind, conditionsFor(kind, boxes)});
        EXPECT_TRUE(out.done()) << out.message.toStdString();
        return out.detail;
    }

    // Voucher numbers of the rows in order, the shape most expectations compare; opening and stock
    // count rows contribute empty strings.
    static QStringList numbers(const ResultBlock& b)
    {
        QStringList out;
        for (const ResultRow& r : b.rows)
            out << r.voucherNumber;
        return out;
    }
};

// Each comparison becomes an SQL fragment plus bound values. The date range binds two ISO date
// texts and a quote is bound as it stands. EqualsNumber binds a qint64 only for whole-number text;
// otherwise it emits a term that matches nothing and binds nothing.
TEST_F(AccountQueryBookTest, TermsBindEveryValueAndRefuseAFieldWithoutAColumn)
{
    const std::vector<FieldColumn> columns{{F::Dates, "T.D"}, {F::VoucherNumber, "T.N"}, {F::Material, "T.C"}};
    struct Case {
        Condition condition;
        QString sql;
        QVariantList values;
    };
    const std::vector<Case> cases{
        {{F::Dates, Comparison::Between, QDate(2026, 12, 1), QDate(2026, 12, 31)}, " AND T.D BETWEEN ? AND ?",
         {"2026-12-01", "2026-12-31"}},
        {{F::VoucherNumber, Comparison::EqualsIgnoringCase, "a'b", {}}, " AND T.N = ? COLLATE NOCASE", {"a'b"}},
        {{F::Material, Comparison::Equals, " 01", {}}, " AND T.C = ?", {" 01"}},
        {{F::VoucherNumber, Comparison::EqualsNumber, "12", {}}, " AND T.N = ?", {qint64(12)}},
        {{F::VoucherNumber, Comparison::EqualsNumber, "12a", {}}, " AND 1 = 0", {}},
        {{F::VoucherNumber, Comparison::EqualsNumber, "1.5", {}}, " AND 1 = 0", {}},
    };
    for (const Case& c : cases) {
        // Every field used here has a column, so each case checks only the SQL text and the bound
        // values.
        const auto terms = buildTerms(columns, {c.condition});
        ASSERT_TRUE(terms.done());
        EXPECT_EQ(terms.detail.sql, c.sql);
        EXPECT_EQ(terms.detail.values, c.values) << c.sql.toStdString();
    }
    // Supplier has no column in the list, so the build is refused instead of dropping the
    // condition.
    EXPECT_TRUE(buildTerms(columns, {{F::Supplier, Comparison::Equals, "G1", {}}}).wasRefused());

    AccountQueryBook book(*session);
    // A kind also refuses a field it does not take: Opening has no date condition and purchase
    // receipts have no unit.
    EXPECT_TRUE(book.run({K::Opening, {{F::Dates, Comparison::Between, QDate(2026, 1, 1), QDate(2026, 1, 2)}}}).wasRefused());
    EXPECT_TRUE(book.run({V::PurchaseReceipt, {{F::Unit, Comparison::Equals, "D1", {}}}}).wasRefused());
}

// conditionsFor keeps only the fields a kind takes, in a fixed order, and skips empty boxes.
TEST_F(AccountQueryBookTest, BoxesBecomeTheConditionsTheirKindTakes)
{
    ConditionBoxes boxes = december();
    // A single space counts as filled, so the voucher number still becomes a condition below.
    boxes.voucherNumber = " ";
    boxes.supplierCode = "G1";
    boxes.unitCode = "D1";
    boxes.materialCode = "0101001";
    boxes.part = "一层";
    auto fields = [](const std::vector<Condition>& cs) {
        std::vector<F> out;
        for (const Condition& c : cs)
            out.push_back(c.field);
        return out;
    };
    EXPECT_EQ(fields(conditionsFor(K::Opening, boxes)), (std::vector<F>{F::Material}));
    EXPECT_EQ(fields(conditionsFor(K::StockCount, boxes)), (std::vector<F>{F::Material}));
    // a blank voucher number is not empty
    EXPECT_EQ(fields(conditionsFor(V::PurchaseReceipt, boxes)),
              (std::vector<F>{F::Dates, F::VoucherNumber, F::Supplier, F::Material}));
    EXPECT_EQ(fields(conditionsFor(V::Requisition, boxes)),
              (std::vector<F>{F::Dates, F::VoucherNumber, F::Unit, F::Material, F::Part}));
    EXPECT_EQ(fields(conditionsFor(V::RequisitionReturn, boxes)), (std::vector<F>{F::Dates, F::VoucherNumber, F::Unit, F::Material}));
    // Index 1 is the voucher number, right after the dates. Rental numbers compare as whole
    // numbers, which is why '12a' later matches nothing.
    EXPECT_EQ(conditionsFor(K::Rental, boxes)[1].comparison, Comparison::EqualsNumber);
    // direct in-out pairs take the unit only when its name is filled in
    EXPECT_EQ(fields(conditionsFor(K::DirectInOut, boxes)),
              (std::vector<F>{F::Dates, F::VoucherNumber, F::Supplier, F::Material, F::Part}));
    boxes.unitName = "一队";
    // With the name filled, Unit falls in between Supplier and Material.
    EXPECT_EQ(fields(conditionsFor(K::DirectInOut, boxes)),
              (std::vector<F>{F::Dates, F::VoucherNumber, F::Supplier, F::Unit, F::Material, F::Part}));
}

// Runs each kind over 1–10 December with one or two boxes changed per case. It checks the voucher
// numbers, listed in date order, and the closing totals.
TEST_F(AccountQueryBookTest, EachKindListsItsLinesUnderItsConditionsWithItsTotals)
{
    seedLines();
    struct Case {
        K kind;
        std::function<void(ConditionBoxes&)> boxes;
        QStringList numbers;
        QString closing;
    };
    // Leaves the December range as the only filled box.
    auto none = [](ConditionBoxes&) {};
    // Purchase receipts RK-001 (10, 50, paid 20), ZC-RK (2, 10, paid 10) and RK-002 (5 at planned
    // 7 = 35) total 17, 95 and 30. Requisitions ZC-LL, LL-001 and LL-002 give 2 + 4 + 2 = 8 and 10
    // + 22 + 14 = 46. Voucher and building filters ignore case ('rk-001', 'a栋'), and a quote in a
    // number is bound as text, so 'RK'001' finds nothing.
    const std::vector<Case> cases{
        {V::PurchaseReceipt, none, {"RK-001", "ZC-RK", "RK-002"}, "合计：|17.00|95.00|30.00"},
        {V::TransferReceipt, none, {"DB-001"}, "合计：|4.00|24.00|0.00"},
        {V::ProvisionalReceipt, none, {}, "合计：|0.00|0.00|0.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.voucherNumber = "rk-001"; }, {"RK-001"}, "合计：|10.00|50.00|20.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.voucherNumber = "RK'001"; }, {}, "合计：|0.00|0.00|0.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.supplierCode = "G2"; }, {"RK-002"}, "合计：|5.00|35.00|0.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.materialCode = "0101001"; }, {"RK-001", "ZC-RK"},
         "合计：|12.00|60.00|30.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.from = QDate(2026, 12, 10); }, {"RK-002"}, "合计：|5.00|35.00|0.00"},
        {V::PurchaseReceipt, [](ConditionBoxes& b) { b.to = QDate(2026, 12, 1); }, {"RK-001"}, "合计：|10.00|50.00|20.00"},
        {V::PurchaseReturn, none, {"TH-001"}, "合计：|2.00|12.00|-"},
        {V::ClientReturn, none, {"JT-001"}, "合计：|1.00|5.00|-"},
        {V::Requisition, none, {"ZC-LL", "LL-001", "LL-002"}, "合计：|8.00|46.00|-"},
        {V::TransferIssue, none, {"DB-LL1"}, "合计：|1.00|5.00|-"},
        {V::Requisition, [](ConditionBoxes& b) { b.unitCode = "D2"; }, {"LL-002"}, "合计：|2.00|14.00|-"},
        {V::Requisition, [](ConditionBoxes& b) { b.building = "a栋"; }, {"LL-001"}, "合计：|4.00|22.00|-"},
        {V::Requisition, [](ConditionBoxes& b) { b.part = "二层"; }, {"ZC-LL"}, "合计：|2.00|10.00|-"},
        {V::RequisitionReturn, none, {"TK-001"}, "合计：|1.00|5.50|-"},
        {V::TransferIssueReturn, none, {"TK-002"}, "合计：|1.00|5.00|-"},
        {K::Opening, none, {""}, "合计：|10.00|50.00|-"},
        {K::Opening, [](ConditionBoxes& b) { b.materialCode = "0201001"; }, {}, "合计：|0.00|0.00|-"},
        {K::StockCount, none, {"", "", "", ""}, "合计：|2.00|14.00|-"},
        {K::Rental, none, {"12", "13"}, "合计：|4.00|-|-"},
        {K::Rental, [](ConditionBoxes& b) { b.voucherNumber = "12"; }, {"12"}, "合计：|3.00|-|-"},
        {K::Rental, [](ConditionBoxes& b) { b.voucherNumber = "12a"; }, {}, "合计：|0.00|-|-"},
        {K::Rental, [](ConditionBoxes& b) { b.supplierCode = "G2"; }, {"13"}, "合计：|1.00|-|-"},
        {K::RentalReturn, none, {"12"}, "合计：|2.00|8.00|-"},
        {K::RentalReturn, [](ConditionBoxes& b) { b.voucherNumber = "12a"; }, {}, "合计：|0.00|0.00|-"},
        {K::DirectInOut, none, {"ZC-RK/ZC-LL"}, "合计：|2.00|10.00|10.00"},
        {K::DirectInOut, [](ConditionBoxes& b) { b.voucherNumber = "zc-rk"; }, {"ZC-RK/ZC-LL"}, "合计：|2.00|10.00|10.00"},
        {K::DirectInOut, [](ConditionBoxes& b) { b.voucherNumber = "ZC-RK/ZC-LL"; }, {}, "合计：|0.00|0.00|0.00"},
        // a unit name typed without picking a unit compares the empty code: nothing matches
        {K::DirectInOut, [](ConditionBoxes& b) { b.unitName = "一队"; }, {}, "合计：|0.00|0.00|0.00"},
        {K::DirectInOut, [](ConditionBoxes& b) { b.unitName = "一队"; b.unitCode = "D1"; }, {"ZC-RK/ZC-LL"},
         "合计：|2.00|10.00|10.00"},
        {K::DirectInOut, [](ConditionBoxes& b) { b.unitName = "二队"; b.unitCode = "D2"; }, {}, "合计：|0.00|0.00|0.00"},
    };
    for (const Case& c : cases) {
        ConditionBoxes boxes = december();
        c.boxes(boxes);
        const ResultBlock block = runKind(c.kind, boxes);
        // The trace names the kind by index and the expected numbers, since several cases share a
        // kind.
        SCOPED_TRACE(testing::Message() << "kind " << c.kind.index() << " " << c.numbers.join(",").toStdString());
        EXPECT_EQ(numbers(block), c.numbers);
        // Rental totals show only the quantity. The paid total stays blank for returns, issues,
        // openings and counts.
        EXPECT_EQ(closingSummary(block.closing), c.closing);
    }
}

// Checks each row's cells through rowSummary, then the fields a drill-down reads: party, part,
// building, date, material, kind and lineId.
TEST_F(AccountQueryBookTest, RowsCarryTheirWordsKindsAndFilledColumns)
{
    seedLines();
    struct Case {
        K kind;
        QStringList rows; // rowSummary of each row
    };
    // Planned material rows fill the planned price and amount and leave the actual ones blank
    // (RK-002: 7.00 and 35.00). Stock count rows show quantity and amount without sign, so the −3
    // line reads 3.00 and 15.00.
    const std::vector<Case> cases{
        {V::PurchaseReceipt,
         {"已记帐|RK-001|采购入库|-|5.00|10.00|-|50.00|20.00", "已记帐|ZC-RK|采购入库|-|5.00|2.00|-|10.00|10.00",
          "已记帐|RK-002|采购入库|7.00|-|5.00|35.00|-|0.00"}},
        {V::TransferReceipt, {"未记帐|DB-001|调拨入库|-|6.00|4.00|-|24.00|0.00"}},
        {V::ClientReturn, {"未记帐|JT-001|甲供退货|-|5.00|1.00|-|5.00|-"}},
        {V::TransferIssue, {"已记帐|DB-LL1|调拨出库|-|5.00|1.00|-|5.00|-"}},
        {V::RequisitionReturn, {"已记帐|TK-001|领料退货|-|5.50|1.00|-|5.50|-"}},
        {V::TransferIssueReturn, {"已记帐|TK-002|调拨退库|-|5.00|1.00|-|5.00|-"}},
        {K::Opening, {"已记账||上期结转|-|5.00|10.00|-|50.00|-"}},
        {K::StockCount,
         {"盘盈|||-|-|5.00|25.00|-|-", "盘亏|||-|-|3.00|15.00|-|-", "盘亏|||-|-|0.00|0.00|-|-", "盘盈|||-|-|0.00|4.00|-|-"}},
        {K::Rental, {"已记账|12|租赁|-|2.00|3.00|-|-|100.00", "已记账|13|租赁|-|2.00|1.00|-|-|50.00"}},
        {K::RentalReturn, {"已记账|12|还租|-|2.00|2.00|-|8.00|-"}},
        {K::DirectInOut, {"已记帐|ZC-RK/ZC-LL|直进直出|-|5.00|2.00|-|10.00|10.00"}},
    };
    for (const Case& c : cases) {
        const ResultBlock block = runKind(c.kind, december());
        QStringList got;
        for (const ResultRow& r : block.rows)
            got << rowSummary(r);
        EXPECT_EQ(got, c.rows) << "kind " << c.kind.index();
    }

    // the cells the drill-down and the reader need
    const ResultBlock direct = runKind(K::DirectInOut, december());
    // The direct pair's party joins the supplier name and the unit name with a slash; part and
    // building come from the issue half.
    ASSERT_EQ(direct.rows.size(), 1u);
    const ResultRow& d = direct.rows[0];
    EXPECT_EQ(d.party, "甲公司/一队");
    EXPECT_EQ(d.part, "二层");
    EXPECT_EQ(d.building, "B栋");
    EXPECT_EQ(d.date, "2026-12-04");
    EXPECT_EQ(d.materialCode, "0101001");
    EXPECT_EQ(d.kind, ledger::EntryKind::directInOut());
    // The pair's lineId is the ID of its receipt line in RKD, not the issue's.
    EXPECT_EQ(d.lineId, db().scalar("SELECT ID FROM RKD WHERE YSDJH = 'ZC-RK'").toLongLong());

    const ResultBlock rentals = runKind(K::Rental, december());
    EXPECT_EQ(rentals.rows[0].party, "甲公司/一队");
    // Rental rows carry no line ID and the default kind, so there is nothing to drill into.
    EXPECT_FALSE(rentals.rows[0].lineId.has_value());
    EXPECT_EQ(rentals.rows[0].kind, ResultKind());

    const ResultBlock opening = runKind(K::Opening, december());
    EXPECT_FALSE(opening.rows[0].lineId.has_value());

    const ResultBlock issues = runKind(V::Requisition, december());
    // Rows are in date order, so index 1 is LL-001 (6 December) and index 2 is LL-002 (8
    // December).
    EXPECT_EQ(issues.rows[1].party, "一队");
    EXPECT_EQ(issues.rows[1].part, "一层");
    EXPECT_EQ(issues.rows[1].kind, V::Requisition);
    // LL-002's material is planned at 7, so 2 × 7 = 14 fills the planned amount and the actual
    // amount stays empty.
    EXPECT_EQ(issues.rows[2].plannedPrice, 7.0);
    EXPECT_EQ(issues.rows[2].plannedAmount, 14.0);
    EXPECT_FALSE(issues.rows[2].actualAmount.has_value());
}

// A null actual amount blanks the amount total. A null paid amount leaves the paid total standing.
// The quantity still sums 10 + 3 + 1 + 1 = 15.
TEST_F(AccountQueryBookTest, AnEmptyAmountEmptiesTheAmountTotalButNotTheQuantity)
{
    receipt({"采购入库", "0101001", "2026-12-01", "RK-001", "G1", 10, 5, 50, 1.23456});
    // Amount left null: the row's actual amount is empty and the closing amount shows '-'.
    receipt({"采购入库", "0101001", "2026-12-02", "RK-002", "G1", 3, 5, {}, 1.00004});
    // Paid left null, yet the paid total below still shows 2.23.
    receipt({"采购入库", "0101001", "2026-12-03", "RK-003", "G1", 1, 5, 5, {}});
    material("0101009", "0101", "无计划价", true); // planned pricing without a planned price
    // Planned with no planned price, this line ends up with no planned amount.
    receipt({"采购入库", "0101009", "2026-12-04", "RK-004", "G1", 1, 5, 5, 0});
    const ResultBlock block = runKind(V::PurchaseReceipt, december());
    ASSERT_EQ(block.rows.size(), 4u);
    EXPECT_FALSE(block.rows[1].actualAmount.has_value());
    EXPECT_FALSE(block.rows[3].plannedAmount.has_value());
    EXPECT_EQ(closingSummary(block.closing), "合计：|15.00|-|2.23");
    // 1.23456 rounds to 1.2346 and 1.00004 to 1.0000, so the sum is 2.2346, which shown() prints
    // as 2.23.
    EXPECT_DOUBLE_EQ(*block.closing.paidAmount, 2.2346); // four decimals after each step

    AccountQueryBook book(*session);
    // Only 4 December, so RK-004 is the sole line and the empty closing amount comes from it
    // alone.
    const ConditionBoxes fourthDay = between(QDate(2026, 12, 4), QDate(2026, 12, 4));
    const auto fourth = book.run({V::PurchaseReceipt, conditionsFor(V::PurchaseReceipt, fourthDay)});
    EXPECT_FALSE(fourth.detail.closing.actualAmount.has_value()) << "a planned line without a planned price";
}

// Under first-in-first-out costing a requisition is listed once per take, each row at its layer's
// price, not once at the line's own zero price.
TEST_F(AccountQueryBookTest, FirstInFirstOutIssuesAreTheTakesAtTheirLayersValues)
{
    // The costing mode is a field of the session the book is built from.
    session->CostingMode = CostingFifo;
    // An opening layer of 10 at 8 worth 80 and a receipt layer of 5 at 9 worth 45, both dated
    // before the range.
    const qint64 layer0 = opening("0101001", 8, 10, 80);
    const qint64 layer1 = receipt({"采购入库", "0101001", "2026-11-20", "RK-001", "G1", 5, 9, 45, 0});
    const qint64 line = issue({"1", "0101001", "2026-12-06", "LL-001", "D1", 15, 0, {}}, "一层", "A栋");
    // A take with no stored value counts at its layer's price times its quantity: 10 × 8 = 80.
    take(line, "0101001", false, layer0, 10);
    take(line, "0101001", true, layer1, 5, 45);

    const ResultBlock block = runKind(V::Requisition, december());
    QStringList got;
    for (const ResultRow& r : block.rows)
        got << rowSummary(r);
    // Both rows belong to LL-001, and the closing sums 10 + 5 = 15 and 80 + 45 = 125.
    EXPECT_EQ(got, (QStringList{"已记帐|LL-001|领料出库|-|8.00|10.00|-|80.00|-", "已记帐|LL-001|领料出库|-|9.00|5.00|-|45.00|-"}));
    EXPECT_EQ(block.rows[0].lineId, line);
    EXPECT_EQ(block.rows[1].lineId, line);
    EXPECT_EQ(block.rows[0].party, "一队");
    EXPECT_EQ(closingSummary(block.closing), "合计：|15.00|125.00|-");
    // The issue's kind is '1', so nothing appears among transfer issues.
    EXPECT_EQ(numbers(runKind(V::TransferIssue, december())), QStringList{});

    // the reversal's takes, negative, cancel the issue
    const qint64 reversal = issue({"1", "0101001", "2026-12-06", "LL-001", "D1", -15, 0, {}});
    take(reversal, "0101001", false, layer0, -10);
    take(reversal, "0101001", true, layer1, -5, -45);
    // Totals fall to 15 − 15 = 0 and 125 − 80 − 45 = 0.
    EXPECT_EQ(closingSummary(runKind(V::Requisition, december()).closing), "合计：|0.00|0.00|-");

    // a take's stored value is its amount, not price times quantity
    const qint64 layer2 = receipt({"采购入库", "0101001", "2026-11-21", "RK-002", "G1", 3, 3.33, 10, 0});
    // Kind '2' puts this issue among transfer issues, the only one listed there.
    const qint64 line2 = issue({"2", "0101001", "2026-12-07", "DB-001", "D2", 3, 0, {}});
    // The stored value is 10, though 3 × 3.33 would be 9.99; the row shows price 3.33 and amount
    // 10.00.
    take(line2, "0101001", true, layer2, 3, 10.0);
    const ResultBlock transfer = runKind(V::TransferIssue, december());
    ASSERT_EQ(transfer.rows.size(), 1u);
    EXPECT_EQ(rowSummary(transfer.rows[0]), "已记帐|DB-001|调拨出库|-|3.33|3.00|-|10.00|-");
}

// runByMaterial lists one material's movements in date order and sums them with their signs.
// Quantity is 10 + 5 − 2 − 4 + 1 = 10, amount 50 + 30 − 12 − 22 + 5.5 = 51.5, and paid is 10.
TEST_F(AccountQueryBookTest, TheBalanceOfAMaterialTakesEveryMovementWithItsSign)
{
    opening("0101001", 5, 10, 50);
    receipt({"采购入库", "0101001", "2026-12-01", "RK-001", "G1", 5, 6, 30, 10});
    receipt({"采购入库", "0101001", "2026-12-02", "PY-001", " ", 3, 6, 18, 0}); // a count gain: no supplier
    supplierReturn({"采购退货", "0101001", "2026-12-03", "TH-001", "G1", 2, 6, 12});
    issue({"1", "0101001", "2026-12-04", "LL-001", "D1", 4, 5.5, 22});
    unitReturn({"1", "0101001", "2026-12-05", "TK-001", "D1", 1, 5.5, 5.5});
    count("0101001", "2026-12-06", 9, 99); // the balance ignores stock counts

    AccountQueryBook book(*session);
    // Scope One takes the material code itself.
    const MaterialScope one{MaterialScope::Kind::One, "0101001"};
    auto out = book.runByMaterial(one, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(out.done());
    QStringList kinds;
    for (const ResultRow& r : out.detail.rows)
        kinds << r.kindText;
    EXPECT_EQ(kinds, (QStringList{"上期结转", "采购入库", "采购退货", "领料出库", "领料退货"}));
    EXPECT_EQ(closingSummary(out.detail.closing), "合计：|10.00|51.50|10.00");
    // run lists opening rows without a line ID; here they keep theirs.
    EXPECT_TRUE(out.detail.rows[0].lineId.has_value()) << "opening rows carry their ID here";

    // a planned material counts at its planned amount
    receipt({"采购入库", "0101002", "2026-12-01", "RK-002", "G1", 5, 6.5, 32.5, 0});
    out = book.runByMaterial({MaterialScope::Kind::One, "0101002"}, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(out.detail.rows.size(), 1u);
    // The planned material's receipt counts at 5 × 7 = 35 in the balance, as in the receipt list.
    EXPECT_EQ(rowSummary(out.detail.rows[0]), "已记帐|RK-002|采购入库|7.00|-|5.00|35.00|-|0.00");
    EXPECT_EQ(closingSummary(out.detail.closing), "合计：|5.00|35.00|0.00");

    // an empty amount empties the amount balance for the rest of the run
    issue({"1", "0101001", "2026-12-09", "LL-009", "D1", 1, 5, {}});
    out = book.runByMaterial(one, QDate(2026, 12, 1), QDate(2026, 12, 31));
    // Quantity falls to 10 − 1 = 9 and paid stays 10, but the amount turns to '-' once LL-009's
    // empty amount is met.
    EXPECT_EQ(closingSummary(out.detail.closing), "合计：|9.00|-|10.00");
}

// Under first-in-first-out the material run subtracts each take at its layer's price instead of
// the issue line. The receipts bring in 80 + 45, and the takes send out 10 × 8, 2 × 9 and 1 × 9.
TEST_F(AccountQueryBookTest, TheMaterialRunUnderFirstInFirstOutSubtractsTheTakes)
{
    session->CostingMode = CostingFifo;
    const qint64 layer0 = opening("0101001", 8, 10, 80);
    const qint64 layer1 = receipt({"采购入库", "0101001", "2026-12-01", "RK-001", "G1", 5, 9, 45, 0});
    const qint64 line = issue({"1", "0101001", "2026-12-06", "LL-001", "D1", 12, 0, {}});
    take(line, "0101001", false, layer0, 10);
    take(line, "0101001", true, layer1, 2);
    // Kind '3' is neither a requisition nor a transfer issue, yet its take is still subtracted.
    const qint64 odd = issue({"3", "0101001", "2026-12-07", "XX-001", "D1", 1, 0, {}});
    take(odd, "0101001", true, layer1, 1);

    AccountQueryBook book(*session);
    const auto out = book.runByMaterial({MaterialScope::Kind::One, "0101001"}, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_TRUE(out.done());
    QStringList got;
    for (const ResultRow& r : out.detail.rows)
        got << r.voucherNumber + ":" + r.kindText;
    // a take whose line is of neither issue kind gets no kind text
    EXPECT_EQ(got, (QStringList{":上期结转", "RK-001:采购入库", "LL-001:领料出库", "LL-001:领料出库", "XX-001:"}));
    // That take's row also carries the default kind.
    EXPECT_EQ(out.detail.rows[4].kind, ResultKind());
    EXPECT_EQ(closingSummary(out.detail.closing), "合计：|2.00|18.00|0.00"); // 15 - 13; 125 - 80 - 18 - 9
}

// Level1 lists materials two levels below the given category and Level2 those directly under it.
// All drops the date range.
TEST_F(AccountQueryBookTest, ScopesCoverTheirMaterialsAndAllMaterialsIgnoresTheDates)
{
    receipt({"采购入库", "0101001", "2026-12-01", "A", "G1", 1, 1, 1, 0});
    receipt({"采购入库", "0101002", "2026-12-01", "B", "G1", 1, 1, 1, 0});
    receipt({"采购入库", "0199", "2026-12-01", "C", "G1", 1, 1, 1, 0});
    receipt({"采购入库", "0201001", "2026-12-01", "D", "G1", 1, 1, 1, 0});
    // Dated 2025, outside the range: only the All scope lists it, and first, in date order.
    receipt({"采购入库", "0101001", "2025-01-01", "E", "G1", 1, 1, 1, 0});
    using S = MaterialScope::Kind;
    struct Case {
        MaterialScope scope;
        QStringList numbers;
    };
    // Level2 '01' lists only '0199', whose parent is '01' itself. A quote in the code matches
    // nothing instead of failing the run.
    const std::vector<Case> cases{
        {{S::All, {}}, {"E", "A", "B", "C", "D"}},
        {{S::One, "0101001"}, {"A"}},
        {{S::Level1, "01"}, {"A", "B"}}, // two levels down only: "0199" is not listed
        {{S::Level2, "0101"}, {"A", "B"}},
        {{S::Level2, "01"}, {"C"}},
        {{S::Level1, "0'1"}, {}},
    };
    AccountQueryBook book(*session);
    for (const Case& c : cases) {
        const auto out = book.runByMaterial(c.scope, QDate(2026, 12, 1), QDate(2026, 12, 31));
        ASSERT_TRUE(out.done());
        EXPECT_EQ(numbers(out.detail), c.numbers) << c.scope.code.toStdString();
    }
}

// Top-level categories "1" and "10", second-level "1001" and "10010": a scope holds what the
// parent links put under it, whatever the codes begin with.
TEST_F(AccountQueryBookTest, CategoryScopesFollowTheParentLinksNotTheCodeText)
{
    // Both '1' and '10' sit under '0'; '10010' begins with '1', but its parent is '10'.
    category("1", "0", "钢材");
    category("10", "0", "油料");
    category("1001", "1", "钢筋");
    category("10010", "10", "柴油");
    material("1001001", "1001", "螺纹钢");
    material("10010001", "10010", "0号柴油");
    receipt({"采购入库", "1001001", "2026-12-01", "A", "G1", 1, 1, 1, 0});
    receipt({"采购入库", "10010001", "2026-12-01", "B", "G1", 1, 1, 1, 0});
    using S = MaterialScope::Kind;
    const std::pair<MaterialScope, QStringList> cases[] = {
        {{S::Level1, "1"}, {"A"}},
        {{S::Level1, "10"}, {"B"}},
        {{S::Level2, "1001"}, {"A"}},
        {{S::Level2, "10010"}, {"B"}},
    };
    AccountQueryBook book(*session);
    for (const auto& [scope, expected] : cases) {
        const auto out = book.runByMaterial(scope, QDate(2026, 12, 1), QDate(2026, 12, 31));
        ASSERT_TRUE(out.done());
        EXPECT_EQ(numbers(out.detail), expected) << scope.code.toStdString();
    }
}

// Dropping TKD breaks a statement the all-materials run needs, and the run fails as a whole. The
// requisition return kind, whose lines the fixture writes to TKD, fails too, while purchase
// receipts still run.
TEST_F(AccountQueryBookTest, AFailingStatementFailsTheRunWhole)
{
    receipt({"采购入库", "0101001", "2026-12-01", "A", "G1", 1, 1, 1, 0});
    db().exec("DROP TABLE TKD");
    AccountQueryBook book(*session);
    const auto out = book.runByMaterial({MaterialScope::Kind::All, {}}, QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_TRUE(out.hasFailed());
    // Rows already read from the other tables are not returned with the failure.
    EXPECT_TRUE(out.detail.rows.empty());
    EXPECT_TRUE(book.run({V::RequisitionReturn, conditionsFor(V::RequisitionReturn, december())}).hasFailed());
    EXPECT_TRUE(book.run({V::PurchaseReceipt, conditionsFor(V::PurchaseReceipt, december())}).done());
}

// kindControls gives the controls a kind enables. material and voucherCaption are optional, and a
// kind may leave either unset.
TEST_F(AccountQueryBookTest, KindsEnableTheirControls)
{
    struct Case {
        K kind;
        bool dates, frame, supplier, unit, partAndBuilding;
        std::optional<bool> material;
        std::optional<QString> caption;
    };
    const std::vector<Case> cases{
        {K::Opening, false, false, false, false, false, std::nullopt, "单据编号"},
        {K::StockCount, false, false, false, false, false, std::nullopt, "单据编号"},
        {V::Requisition, true, true, false, true, true, true, "单据编号"},
        {V::TransferIssueReturn, true, true, false, true, false, true, "单据编号"},
        {K::DirectInOut, true, true, true, true, true, true, "入库编号"},
        {V::PurchaseReceipt, true, true, true, false, false, true, std::nullopt},
        {K::RentalReturn, true, true, true, false, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const KindControls k = kindControls(c.kind);
        SCOPED_TRACE(c.kind.index());
        EXPECT_EQ(k.dates, c.dates);
        EXPECT_EQ(k.conditionFrame, c.frame);
        EXPECT_EQ(k.supplier, c.supplier);
        EXPECT_EQ(k.unit, c.unit);
        EXPECT_EQ(k.partAndBuilding, c.partAndBuilding);
        EXPECT_EQ(k.material, c.material);
        EXPECT_EQ(k.voucherCaption, c.caption);
    }
}

// The list shows the seventeen kinds in its own order, each under its entry, and a kind's number
// is its place; twelve are the ledger's voucher kinds, the client return and the requisition's
// return from a unit under words of their own.
TEST(AccountKindTest, TheListNumbersTheSeventeenKindsInItsOwnOrder)
{
    // The seventeen entries in list order; an entry's place is its kind's index.
    const QStringList entries{"初始化结存", "采购入库", "调拨入库", "暂估入库", "甲方供给", "采购退货",
                              "调拨退货",   "暂估退货", "供给退货", "盘赢/亏",  "领料出库", "调拨出库",
                              "领料退库",   "调拨退库", "租赁",     "还租",     "直进直出"};
    EXPECT_EQ(accountKindNames(), entries);
    // Opening takes index 0 and StockCount index 9, with the voucher kinds in the places around
    // them.
    const std::pair<int, AccountKind> numbered[] = {
        {0, K::Opening},          {1, V::PurchaseReceipt},     {4, V::ClientSupplied},  {5, V::PurchaseReturn},
        {8, V::ClientReturn},     {9, K::StockCount},          {10, V::Requisition},    {11, V::TransferIssue},
        {12, V::RequisitionReturn}, {13, V::TransferIssueReturn}, {14, K::Rental},     {15, K::RentalReturn},
        {16, K::DirectInOut},
    };
    for (const auto& [number, kind] : numbered) {
        EXPECT_EQ(kind.index(), number);
        EXPECT_TRUE(AccountKind::atIndex(number) == kind) << number;
    }
    // Indexes outside 0–16 give no kind.
    EXPECT_FALSE(AccountKind::atIndex(-1).has_value());
    EXPECT_FALSE(AccountKind::atIndex(17).has_value());
    // Twelve of the seventeen map to a ledger voucher kind, and DirectInOut is checked below not
    // to be one of them.
    int vouchers = 0;
    for (const AccountKind& k : AccountKind::all())
        vouchers += k.voucherKind().has_value();
    EXPECT_EQ(vouchers, 12);
    EXPECT_EQ(AccountKind(K::DirectInOut).voucherKind(), std::nullopt);
}

} // namespace
