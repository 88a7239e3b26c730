/*
 * Tests the stock ledger at two levels. layOutLedger turns LedgerMaterial records into positioned
 * LedgerCell writes plus header-copy rows, and LedgerBook reads posted movements from the database
 * into those records and writes the filled workbook. The layout tests build records by hand with
 * line and material, then read the result through cells. The book tests first seed a close in
 * YJSJB and YJKCB through close, then add movements and read the ledger between the close date and
 * the end date. LedgerAgreesWithDetail ties the last running balance of the layout to the detail
 * report built from the same rows, under each costing method.
 */
#include "platform/Workbook.h"
#include "reports/BalanceReports.h"
#include "reports/LedgerBook.h"
#include "reports/LedgerLayout.h"
#include "reports/ReportFixture.h"

#include <QDir>
#include <map>

using namespace morvane;
using namespace morvane::test;

namespace {

// The sheet as the layout leaves it: the last write of each cell.
std::map<std::pair<int, int>, QVariant> cells(const LedgerSheet& sheet)
{
    // Keyed by (row, column). A later LedgerCell for the same place overwrites the earlier one, so
    // the map holds what the sheet would finally show.
    std::map<std::pair<int, int>, QVariant> out;
    for (const LedgerCell& c : sheet.cells)
        out[{c.row, c.column}] = c.value;
    return out;
}

// issueSide and the summary text both follow the issue flag. Every line is dated 2026-12-03, and
// the voucher defaults to V1.
LedgerLine line(bool issue, double qty, double price, double amount, const QString& voucher = QStringLiteral("V1"))
{
    LedgerLine l;
    l.date = QStringLiteral("2026-12-03");
    l.voucher = voucher;
    l.summary = issue ? QStringLiteral("领料出库一工区") : QStringLiteral("采购入库东方建材");
    l.issueSide = issue;
    l.qty = qty;
    l.price = price;
    l.amount = amount;
    return l;
}

// Code, grade and unit are fixed. qty and amount become the opening balance that the layout's
// running balance starts from.
LedgerMaterial material(const QString& name, double qty, double amount, std::vector<LedgerLine> lines)
{
    LedgerMaterial m;
    m.code = QStringLiteral("1001001");
    m.name = name;
    m.grade = QStringLiteral("Φ12");
    m.unit = QStringLiteral("吨");
    m.openQty = qty;
    m.openAmount = amount;
    m.lines = std::move(lines);
    return m;
}

} // namespace

TEST(LedgerLayoutTest, RunningBalanceByTheLine)
{
    // Opening 10 for 50, a receipt of 5 for 30, then an issue of 3 for 16. The checks below trace
    // the balance 10/50 → 15/80 → 12/64.
    const auto c = cells(layOutLedger({material(QStringLiteral("螺纹钢"), 10, 50, {line(false, 5, 6, 30), line(true, 3, 5.3, 16)})}));
    const auto at = [&](int r, int col) { return c.count({r, col}) ? c.at({r, col}) : QVariant(); };
    // Row 3 carries name, grade and unit in columns 1, 3 and 5; row 6 is the brought-forward line;
    // movement lines start on row 7.
    EXPECT_EQ(at(3, 1).toString(), QStringLiteral("材料名称：螺纹钢"));
    EXPECT_EQ(at(3, 3).toString(), QStringLiteral("材料规格：Φ12"));
    EXPECT_EQ(at(3, 5).toString(), QStringLiteral("单位：吨"));
    EXPECT_EQ(at(6, 3).toString(), QStringLiteral("上期结转"));
    // Columns 10, 11 and 12 hold the balance quantity, price and amount: 10, 50 / 10 = 5, 50.
    EXPECT_DOUBLE_EQ(at(6, 10).toDouble(), 10);
    EXPECT_DOUBLE_EQ(at(6, 11).toDouble(), 5);
    EXPECT_DOUBLE_EQ(at(6, 12).toDouble(), 50);
    // The receipt on the receipt side, the issue on the issue side.
    EXPECT_DOUBLE_EQ(at(7, 4).toDouble(), 5);
    EXPECT_DOUBLE_EQ(at(7, 6).toDouble(), 30);
    EXPECT_FALSE(at(7, 7).isValid());
    // After the receipt: 10 + 5 = 15 and 50 + 30 = 80. The price is derived as 80 / 15, not taken
    // from the line's own price of 6.
    EXPECT_DOUBLE_EQ(at(7, 10).toDouble(), 15);
    EXPECT_DOUBLE_EQ(at(7, 11).toDouble(), 80.0 / 15);
    EXPECT_DOUBLE_EQ(at(7, 12).toDouble(), 80);
    EXPECT_DOUBLE_EQ(at(8, 7).toDouble(), 3);
    EXPECT_DOUBLE_EQ(at(8, 9).toDouble(), 16);
    EXPECT_FALSE(at(8, 4).isValid());
    // After the issue: 15 − 3 = 12 and 80 − 16 = 64. The receipt fills columns 4 and 6, and the
    // issue fills columns 7 and 9.
    EXPECT_DOUBLE_EQ(at(8, 10).toDouble(), 12);
    EXPECT_DOUBLE_EQ(at(8, 12).toDouble(), 64);
    EXPECT_EQ(at(8, 3).toString(), QStringLiteral("领料出库一工区"));
}

TEST(LedgerLayoutTest, PlannedPriceAndAnEmptiedBalance)
{
    LedgerMaterial m = material(QStringLiteral("水泥"), 10, 70, {line(false, 5, 7, 35), line(true, 15, 7, 105)});
    m.planned = true;
    m.plannedPrice = 7;
    const auto c = cells(layOutLedger({m}));
    // For a planned material the balance price stays at plannedPrice 7 and the amount is quantity
    // × 7, that is 15 × 7 = 105.
    EXPECT_DOUBLE_EQ(c.at({7, 10}).toDouble(), 15);
    EXPECT_DOUBLE_EQ(c.at({7, 11}).toDouble(), 7);
    EXPECT_DOUBLE_EQ(c.at({7, 12}).toDouble(), 15 * 7);
    // Issuing 15 against a balance of 15 empties it, so both quantity and amount fall to 0.
    EXPECT_DOUBLE_EQ(c.at({8, 10}).toDouble(), 0);
    EXPECT_DOUBLE_EQ(c.at({8, 12}).toDouble(), 0);

    // A material at its own price shows 0 as the price of an empty balance.
    const auto d = cells(layOutLedger({material(QStringLiteral("螺纹钢"), 1, 5, {line(true, 1, 5, 5)})}));
    // Opening 1 for 5, then an issue of 1 for 5: the quantity is 0 and the price column shows 0
    // instead of an undefined 0 / 0.
    EXPECT_DOUBLE_EQ(d.at({7, 10}).toDouble(), 0);
    EXPECT_DOUBLE_EQ(d.at({7, 11}).toDouble(), 0);
}

TEST(LedgerLayoutTest, PagesOfTwentyRowsAndEachMaterialOnANewPage)
{
    std::vector<LedgerLine> many;
    // Fifteen receipt lines, V1 to V15, for the first material; the second material follows with a
    // single issue.
    for (int i = 1; i <= 15; ++i)
        many.push_back(line(false, 1, 5, 5, QStringLiteral("V%1").arg(i)));
    const LedgerSheet sheet =
        layOutLedger({material(QStringLiteral("螺纹钢"), 0, 0, many), material(QStringLiteral("水泥"), 2, 20, {line(true, 1, 10, 10)})});
    // Header copies start at rows 21 and 41, so pages are 20 rows long. Page 2 takes the first
    // material's overflow, and page 3 starts the second material.
    EXPECT_EQ(sheet.headerCopies, (std::vector<int>{21, 41}));
    const auto c = cells(sheet);
    // Page 1 holds movement rows 7 to 20, which fits V1 to V14. On the continuation page V15 lands
    // on row 26, that page's sixth row, with no brought-forward line, and the running balance of
    // 15 carries on.
    EXPECT_EQ(c.at({20, 2}).toString(), QStringLiteral("V14"));
    // Row 21 begins the copied header, so no voucher is written there.
    EXPECT_EQ(c.count({21, 2}), 0u);
    EXPECT_EQ(c.at({26, 2}).toString(), QStringLiteral("V15"));
    EXPECT_DOUBLE_EQ(c.at({26, 10}).toDouble(), 15);
    // A continuation page names its own material; the next material starts on page 3.
    EXPECT_EQ(c.at({23, 1}).toString(), QStringLiteral("材料名称：螺纹钢"));
    EXPECT_EQ(c.at({43, 1}).toString(), QStringLiteral("材料名称：水泥"));
    // The new material's page gets its own brought-forward line on row 46 with opening 2; its
    // issue of 1 then leaves 1 on row 47.
    EXPECT_EQ(c.at({46, 3}).toString(), QStringLiteral("上期结转"));
    EXPECT_DOUBLE_EQ(c.at({46, 10}).toDouble(), 2);
    EXPECT_DOUBLE_EQ(c.at({47, 10}).toDouble(), 1);
}

class LedgerBookTest : public ReportRows<AccountSetTest> {
protected:
    static inline const QString kClose = QStringLiteral("2026-11-30");
    static inline const QString kEnd = QStringLiteral("2026-12-31");

    void registers() { db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('S', '东方建材')")); }
    void close(const QString& code, double qty, double amount)
    {
        // A close row is added only while YJSJB is empty, so several materials share one close.
        // Every balance row is written with YJID 1.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM YJSJB")).toInt() == 0)
            rows().close(kClose);
        db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (1, ?, ?, ?)"), {code, qty, amount});
    }
    std::vector<LedgerMaterial> ledger(const LedgerScope& scope = {})
    {
        // A failed read is recorded as a test failure, but its detail is still returned to the
        // caller.
        const auto out = LedgerBook(*session).read(scope, kClose, kEnd);
        EXPECT_TRUE(out.done()) << out.message.toStdString();
        return out.detail;
    }
    static QStringList summaries(const LedgerMaterial& m)
    {
        QStringList out;
        for (const LedgerLine& l : m.lines)
            out << QStringLiteral("%1 %2 %3 %4").arg(l.date, l.voucher, l.summary, figure(l.qty));
        return out;
    }
};

TEST_F(LedgerBookTest, PostedMovementsAfterTheCloseInLedgerOrder)
{
    catalogue();
    registers();
    close(A, 10, 50);
    // Sets the voucher-number column: YSDJH for RKD and LLD, THDJH for the two return tables.
    const auto voucher = [&](qint64 id, const QString& number, const QString& table) {
        db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(table, table == "RKD" || table == "LLD" ? "YSDJH" : "THDJH"),
                  {number, id});
    };
    voucher(receipt(A, "2026-11-30", 9, 45, true, 1, "采购入库", "S"), "R0", "RKD"); // on the close day: in the close
    voucher(unitReturn(A, "2026-12-03", 1, 5, "U"), "K1", "TKD");
    voucher(issue(A, "2026-12-03", 2, 10, "U"), "L1", "LLD");
    voucher(supplierReturn(A, "2026-12-03", 1, 6, true, "采购退货", "S"), "T1", "THD");
    voucher(receipt(A, "2026-12-03", 5, 30, true, 1, "采购入库", "S"), "R1", "RKD");
    voucher(receipt(A, "2026-12-04", 5, 30, false, 1, "采购入库", "S"), "R2", "RKD"); // not posted
    receipt(A, "2026-12-05", 1, 5, true, 1, "盘盈", "");                             // no supplier row
    count(A, "2026-12-06", 1, 5);
    adjustment(A, "2026-12-06", 3);
    receipt(B, "2026-12-04", 5, 30, false, 1, "采购入库", "S"); // a material with unposted lines only
    receipt(D, "2027-01-02", 1, 3, true, 1, "采购入库", "S");   // after the end

    // A keeps only its four posted December lines, for one day in the order receipt, supplier
    // return, issue, unit return, with both returns shown as -1. The close-day receipt, the
    // unposted R2, the 盘盈 receipt, the count and the adjustment are not among them. B is listed
    // with no lines, and D, moved only after the end, is absent.
    const auto all = ledger();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].code, A);
    EXPECT_DOUBLE_EQ(all[0].openQty, 10);
    EXPECT_DOUBLE_EQ(all[0].openAmount, 50);
    EXPECT_EQ(summaries(all[0]), (QStringList{"2026-12-03 R1 采购入库东方建材 5", "2026-12-03 T1 采购退货东方建材 -1",
                                              "2026-12-03 L1 领料出库一工区 2", "2026-12-03 K1 领料出库一工区 -1"}));
    EXPECT_EQ(all[1].code, B);
    EXPECT_TRUE(all[1].lines.empty());
}

TEST_F(LedgerBookTest, ScopesChooseTheirMaterials)
{
    catalogue();
    // A material under second-level code 1002, so top scope 1 reaches two second-level categories.
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1002001', '1002', '方木', 1)"));
    opening(A, 1, 5, 5);
    opening(B, 1, 10, 10);
    opening(QStringLiteral("1002001"), 1, 3, 3);
    opening(D, 1, 3, 3);
    const auto codes = [&](const LedgerScope& s) {
        QStringList out;
        for (const LedgerMaterial& m : ledger(s))
            out << m.code;
        return out;
    };
    // The scope fields are top category, second-level category and material, in that order; an
    // empty scope lists all four materials opened here.
    EXPECT_EQ(codes({}), (QStringList{A, B, "1002001", D}));
    EXPECT_EQ(codes({QStringLiteral("1"), {}, {}}), (QStringList{A, B, "1002001"}));
    EXPECT_EQ(codes({QStringLiteral("2"), {}, {}}), QStringList{});
    EXPECT_EQ(codes({{}, QStringLiteral("1001"), {}}), (QStringList{A, B}));
    EXPECT_EQ(codes({{}, {}, B}), QStringList{B});
}

// Top-level categories "1" and "10", second-level "1001" and "10010": a scope holds what the
// parent links put under it, whatever the codes begin with.
TEST_F(LedgerBookTest, ScopesFollowTheParentLinksNotTheCodeText)
{
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1', '0', '钢材', 0), "
                             "('10', '0', '油料', 0), ('1001', '1', '钢筋', 0), ('10010', '10', '柴油', 0), "
                             "('1001001', '1001', '螺纹钢', 1), ('10010001', '10010', '0号柴油', 1)"));
    opening(QStringLiteral("1001001"), 1, 5, 5);
    opening(QStringLiteral("10010001"), 1, 6, 6);
    const auto codes = [&](const LedgerScope& s) {
        QStringList out;
        for (const LedgerMaterial& m : ledger(s))
            out << m.code;
        return out;
    };
    // 10010 begins with 1001 and 10010001 begins with 1, yet each scope keeps only its own linked
    // descendant.
    EXPECT_EQ(codes({QStringLiteral("1"), {}, {}}), QStringList{"1001001"});
    EXPECT_EQ(codes({QStringLiteral("10"), {}, {}}), QStringList{"10010001"});
    EXPECT_EQ(codes({{}, QStringLiteral("1001"), {}}), QStringList{"1001001"});
    EXPECT_EQ(codes({{}, QStringLiteral("10010"), {}}), QStringList{"10010001"});
}

TEST_F(LedgerBookTest, EachLayerTakeIsALineOfItsOwn)
{
    useSet(CostingFifo);
    catalogue();
    registers();
    close(A, 10, 50);
    // FIFO set: an opening layer of 10 at 5, then a receipt layer of 5 for 40, which is priced at
    // 8.
    const qint64 z = opening(A, 10, 50, 5);
    const qint64 r = receipt(A, "2026-12-02", 5, 40, true, 1, "采购入库", "S");
    const qint64 i = issue(A, "2026-12-03", 12, 66, "U");
    db().exec(QStringLiteral("UPDATE LLD SET YSDJH = 'L9' WHERE ID = ?"), {i});
    // The issue of 12 takes 10 for 50 from the opening layer z and 2 for 16 from the receipt r.
    take(i, A, 0, z, 10, 50);
    take(i, A, r, 0, 2, 16);
    const auto all = ledger();
    ASSERT_EQ(all.size(), 1u);
    // Three lines: the receipt, then one issue line per take, both under voucher L9. They are
    // priced from their takes (50 / 10 = 5 and 16 / 2 = 8), not from the issue's 66 / 12.
    ASSERT_EQ(all[0].lines.size(), 3u);
    const LedgerLine& first = all[0].lines[1];
    const LedgerLine& second = all[0].lines[2];
    EXPECT_EQ(first.voucher, QStringLiteral("L9"));
    EXPECT_EQ(second.voucher, QStringLiteral("L9"));
    EXPECT_DOUBLE_EQ(first.qty, 10);
    EXPECT_DOUBLE_EQ(first.price, 5);
    EXPECT_DOUBLE_EQ(first.amount, 50);
    EXPECT_DOUBLE_EQ(second.qty, 2);
    EXPECT_DOUBLE_EQ(second.price, 8);
    EXPECT_DOUBLE_EQ(second.amount, 16);
}

// The last balance of the ledger is the detail report's closing stock at the end date.
class LedgerAgreesWithDetail : public LedgerBookTest, public ::testing::WithParamInterface<CostingMethod> {};

TEST_P(LedgerAgreesWithDetail, LastBalanceIsTheClosingStock)
{
    // Moving average runs on the set as the fixture leaves it; only the FIFO case switches the
    // set.
    if (GetParam() == CostingFifo)
        useSet(CostingFifo);
    catalogue();
    registers();
    // The stock at the close is the opening balance: nothing moved before December.
    const qint64 z = opening(A, 10, 50, 5);
    close(A, 10, 50);
    const qint64 r = receipt(A, "2026-12-03", 5, 30, true, 1, "采购入库", "S");
    supplierReturn(A, "2026-12-04", 1, 6, true, "采购退货", "S");
    const qint64 i = issue(A, "2026-12-05", 11, 56, "U");
    // The issue of 11 for 56 draws 10 for 50 from the opening and 1 for 6 from the receipt, which
    // adds up to the amount the issue row carries.
    take(i, A, 0, z, 10, 50);
    take(i, A, r, 0, 1, 6);
    unitReturn(A, "2026-12-06", 2, 11, "U");

    const auto all = ledger();
    ASSERT_EQ(all.size(), 1u);
    const auto c = cells(layOutLedger(all));
    // Movement lines start on row 7, so with n lines the last balance sits on row 6 + n. This
    // holds only while every line fits on page 1.
    const int last = 6 + int(all[0].lines.size());
    const ReportPeriod december{QStringLiteral("2026-12-01"), kEnd};
    if (GetParam() == CostingFifo)
        buildJxcDetailFifo(db(), december, {}, {}, {});
    else
        buildJxcDetailAvg(db(), december, {}, {}, {});
    // The detail table's closing quantity and amount for A, summed over its rows; both sides are
    // compared through figure.
    const Row closing = db().rows(QStringLiteral("SELECT SUM(BYSL), SUM(BYJE) FROM JXCMX_TEMP WHERE CLBH = ?"), {A}).front();
    EXPECT_EQ(figure(c.at({last, 10})), figure(closing[0]));
    EXPECT_EQ(figure(c.at({last, 12})), figure(closing[1]));
}

INSTANTIATE_TEST_SUITE_P(BothMethods, LedgerAgreesWithDetail, ::testing::Values(CostingMovingAverage, CostingFifo));

TEST_F(LedgerBookTest, TheFilledCopyRepeatsTheHeaderWithItsStyles)
{
    catalogue();
    registers();
    // A zero close plus fifteen receipts of 1: fourteen fit on page 1, and the fifteenth goes to
    // row 26 of page 2 with balance 15.
    close(A, 0, 0);
    for (int n = 1; n <= 15; ++n)
        receipt(A, "2026-12-03", 1, 5, true, 1, "采购入库", "S");
    const Outcome<QString> out = LedgerBook(*session).write({}, kClose, kEnd);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_TRUE(out.detail.startsWith(QDir(dataDir()).filePath(QStringLiteral("output"))));
    auto book = Workbook::open(out.detail);
    ASSERT_NE(book, nullptr);
    Worksheet* sheet = book->sheet(LedgerBook::sheetName());
    ASSERT_NE(sheet, nullptr);
    // Header rows 1, 4 and 5 must reappear at rows 21, 24 and 25 with the same text and style,
    // across the 12 ledger columns.
    for (int r : {1, 4, 5})
        for (int col = 1; col <= 12; ++col) {
            EXPECT_EQ(sheet->text(r + 20, col), sheet->text(r, col)) << r << "," << col;
            EXPECT_EQ(sheet->styleOf(r + 20, col), sheet->styleOf(r, col)) << r << "," << col;
        }
    EXPECT_EQ(sheet->text(23, 1), QStringLiteral("材料名称：螺纹钢"));
    // The continuation page's name row takes the style of row 3 and names the material again.
    EXPECT_EQ(sheet->styleOf(23, 1), sheet->styleOf(3, 1));
    EXPECT_DOUBLE_EQ(sheet->value(26, 10).toDouble(), 15);
    // The working workbook is not written.
    auto working = Workbook::open(QDir(dataDir()).filePath(QStringLiteral("cllsz.xlsx")));
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->sheet(LedgerBook::sheetName())->text(3, 1), QStringLiteral("材料名称："));
}
