/*
 * Tests the plan and consumption reports: buildPlanVsActual into JHSLB_TEMP, buildConsumption into
 * XHTJ_TEMP, and fillConsumption, which copies that table into a workbook located by its marker
 * row. It also covers PlanBook saving and listing dated lines in CLJH, runPlanQuery over
 * PlanQueryConditions, and the PlanGrid editing model. The fixture's plan writes a CLJH row
 * directly, and unpostedIssue adds an issue with systemNumber 9 through the row builder.
 * comparisonBook seeds a December set that mixes in-period, out-of-period, unposted and returned
 * movements. Each test checks its results through table, the workbook API or the returned Outcome.
 */
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"
#include "reports/ConsumptionReports.h"
#include "reports/PlanBook.h"
#include "reports/PlanGrid.h"
#include "reports/ReportFixture.h"

#include <QDir>

using namespace morvane;
using namespace morvane::test;

namespace {
// In the expected rows, SL is JHSL − CKSL and BFB is CKSL / JHSL in percent: for A, 100 − 55 = 45
// and 55 / 100 = 55.
const QStringList kComparison = {"CKSL", "JHSL", "SL", "BFB"};
const QStringList kConsumption = {"BYSL", "BYJE", "LJSL", "LJJE"};
} // namespace

class PlanReportsTest : public ReportRows<AccountSetTest> {
protected:
    void plan(const QString& code, const QString& date, double qty, const QString& remark = {})
    {
        db().exec(QStringLiteral("INSERT INTO CLJH (CLBH, CZRQ, SL, BZ) VALUES (?, ?, ?, ?)"), {code, date, qty, remark});
    }
    void unpostedIssue(const QString& code, const QString& date, double qty)
    {
        // The tests expect these issues to stay out of every figure.
        rows().issue({.material = code, .qty = qty, .date = date, .systemNumber = 9, .unit = "U"});
    }
    void comparisonBook()
    {
        catalogue();
        // A is planned at 60 + 40 = 100 for December and issued 50 + 10 − 5 = 55. The unit return
        // is taken off, while the unposted and November issues are not counted.
        plan(A, "2026-12-01", 60);
        plan(A, "2026-12-31", 40);
        plan(A, "2027-01-01", 99); // after the period
        issue(A, "2026-12-10", 50, 250, "U");
        issue(A, "2026-12-31", 10, 50, "V", "2");
        unpostedIssue(A, "2026-12-11", 10);
        unitReturn(A, "2026-12-12", 5, 25, "U");
        issue(A, "2026-11-30", 7, 35, "U"); // before the period
        // B is planned at 0 and issued 2, giving SL −2 and BFB 0 rather than a division by zero.
        plan(B, "2026-12-05", 0);
        issue(B, "2026-12-06", 2, 20, "U");
        // D and 1001003 have plans but no issues, so JHSL shows 10 and 6 while CKSL, SL and BFB
        // show '-'.
        plan(D, "2026-12-05", 10); // never issued
        // A planned member never issued: its category's SL leaves it out.
        db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1001003', '1001', '盘条', 1)"));
        plan(QStringLiteral("1001003"), "2026-12-20", 6);
        issue(QStringLiteral("1002001"), "2026-12-06", 3, 9, "U"); // issued, never planned
    }
    int plans() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM CLJH")).toInt(); }
};

TEST_F(PlanReportsTest, PlanVersusActualAtEachLevel)
{
    comparisonBook();
    const struct {
        PlanLevel level;
        QStringList rows;
    } cases[] = {
        {PlanLevel::AllMaterials,
         {"1001001|螺纹钢|55|100|45|55", "1001002|水泥|2|0|-2|0", "1001003|盘条|-|6|-|-", "2001|扣件|-|10|-|-"}},
        {PlanLevel::SecondLevel, {"1|建材 合计|57|106|43|53.77", "1001|钢材 小计|57|106|43|53.77", "2|其他 小计|-|10|-|-"}},
        {PlanLevel::TopLevel, {"0|全部材料 总计|57|116|43|49.14", "1|建材|57|106|43|53.77"}},
    };
    // Category rows count only materials that were both planned and issued toward CKSL and SL.
    // 1001 has 55 + 2 = 57 issued and 106 planned; SL is 45 − 2 = 43, leaving out 1001003's 6; BFB
    // is 57 / 106 = 53.77. The total adds D's plan: 57 / 116 = 49.14. The unplanned 1002001 counts
    // nowhere.
    for (const auto& c : cases) {
        ASSERT_TRUE(ReportBuild::run(db(), [&](Database& d) { buildPlanVsActual(d, kDecember, c.level); }).done());
        EXPECT_EQ(table("JHSLB_TEMP", kComparison), c.rows) << int(c.level);
    }
    // Material rows carry the catalogue's specification and unit.
    buildPlanVsActual(db(), kDecember, PlanLevel::AllMaterials);
    // The table is rebuilt at material level because the loop ended on the top level, whose table
    // has no material rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CLGG || '/' || DW FROM JHSLB_TEMP WHERE CLBH = ?"), {A}).toString(),
              QStringLiteral("Φ12/吨"));
}

TEST_F(PlanReportsTest, ConsumptionPerCategoryWithTotals)
{
    catalogue();
    db().exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1002001', '1002', '方木', 1)"));
    // December issues (A 4 for 22, D 1 for 3) give the total's 5 and 25. The cumulative columns
    // add November's A 1 for 5, B 2 for 20 and 1002001 3 for 9, for 11 and 59.
    issue(A, "2026-12-01", 4, 22, "U");
    issue(A, "2026-11-10", 1, 5, "U", "2");
    issue(B, "2026-11-12", 2, 20, "V");
    unpostedIssue(A, "2026-12-05", 9);
    unitReturn(A, "2026-12-06", 1, 5.5, "U"); // returns are not taken off
    issue(A, "2027-01-02", 8, 40, "U");      // after the end
    issue(QStringLiteral("1002001"), "2026-11-20", 3, 9, "U");
    issue(D, "2026-12-31", 1, 3, "U");
    // Rows stop at second-level categories. 1001 sums A and B (cumulative 4 + 1 + 2 = 7), and 1002
    // has only November figures, so its month columns are empty.
    ASSERT_TRUE(ReportBuild::run(db(), [](Database& d) { buildConsumption(d, kDecember); }).done());
    EXPECT_EQ(table("XHTJ_TEMP", kConsumption),
              (QStringList{"0|全部材料 总计|5|25|11|59", "1|建材 合计|4|22|10|56", "1001|钢材|4|22|7|47", "1002|木材|-|-|3|9",
                           "2|其他|1|3|1|3"}));
}

TEST_F(PlanReportsTest, ConsumptionWorkbookByItsMarkerRow)
{
    catalogue();
    issue(A, "2026-12-01", 4, 22, "U");
    // Before buildConsumption runs, its table is empty, so the fill is refused with NoRecords.
    const Outcome<QString> empty = fillConsumption(*session, kDecember);
    EXPECT_TRUE(empty.wasRefused());
    EXPECT_EQ(empty.message, ExportMessages::NoRecords);

    buildConsumption(db(), kDecember);
    const Outcome<QString> out = fillConsumption(*session, kDecember);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    auto book = Workbook::open(out.detail);
    Worksheet* sheet = book->sheet(QStringLiteral("物资消耗统计表"));
    ASSERT_NE(sheet, nullptr);
    // Column 2 of row 5 holds the marker XH, and the columns after it name fields. The test finds
    // the BYJE and LJSL columns by those names rather than by fixed positions.
    ASSERT_EQ(sheet->text(5, 2), QStringLiteral("XH")); // the shipped template's marker row
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("12 月份物资消耗统计表"));
    const QString company = db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString();
    int amount = 0, total = 0;
    for (int c = 1; c <= 7; ++c) {
        amount = sheet->text(5, c) == QStringLiteral("BYJE") ? c : amount;
        total = sheet->text(5, c) == QStringLiteral("LJSL") ? c : total;
    }
    ASSERT_GT(amount, 0);
    // Row 2 gets the company name from YHZL above the amount column, and the end date above the
    // cumulative-quantity column.
    EXPECT_EQ(sheet->text(2, amount), company);
    EXPECT_EQ(sheet->text(2, total), QStringLiteral("2026-12-31"));
    QStringList rows;
    // Data starts below the marker. Column 2 holds the running numbers 1, 2, 3 rather than codes,
    // and only the December amount 22 appears.
    for (int r = 6; r <= sheet->lastRow(); ++r)
        rows << sheet->text(r, 2) + u'|' + sheet->text(r, 3) + u'|' + sheet->text(r, amount);
    EXPECT_EQ(rows, (QStringList{"1|全部材料 总计|22", "2|建材 合计|22", "3|钢材|22"}));

    // Only the marker and the five names after it are read: a seventh name stays empty.
    {
        const QString working = QDir(dataDir()).filePath(QStringLiteral("xhtj.xlsx"));
        auto wider = Workbook::open(working);
        // A BYJE name placed in column 8, past the marker and the five names read, is ignored, so
        // row 6 column 8 of the filled copy stays empty.
        wider->sheet(QStringLiteral("物资消耗统计表"))->setText(5, 8, QStringLiteral("BYJE"));
        ASSERT_TRUE(wider->saveAs(working));
        const Outcome<QString> again = fillConsumption(*session, kDecember);
        ASSERT_TRUE(again.done());
        auto read = Workbook::open(again.detail);
        Worksheet* filled = read->sheet(QStringLiteral("物资消耗统计表"));
        EXPECT_EQ(filled->text(6, amount), QStringLiteral("22"));
        EXPECT_FALSE(filled->value(6, 8).isValid());
    }

    // A workbook without its marker is refused and leaves no file.
    const QString working = QDir(dataDir()).filePath(QStringLiteral("xhtj.xlsx"));
    auto damaged = Workbook::open(working);
    // Clearing the XH marker makes the fill refuse with Damaged; the output file count is taken
    // before and after to show that nothing was written.
    damaged->sheet(QStringLiteral("物资消耗统计表"))->clear(5, 2);
    ASSERT_TRUE(damaged->saveAs(working));
    const QDir output(QDir(dataDir()).filePath(QStringLiteral("output")));
    const int before = int(output.entryList(QDir::Files).size());
    const Outcome<QString> refused = fillConsumption(*session, kDecember);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.message, ExportMessages::Damaged);
    EXPECT_EQ(int(output.entryList(QDir::Files).size()), before);
}

TEST_F(PlanReportsTest, PlanSaveChecksEveryLineFirstThenWritesAllOrNothing)
{
    catalogue();
    PlanBook book(*session);
    const QDate day(2026, 12, 14);
    const struct {
        QString qty;
        bool saved;
    } cases[] = {{"", false}, {"1.2.3", false}, {"abc", false}, {"12.5", true}};
    // Only the third line's quantity varies: empty, "1.2.3" and "abc" are refused, and 12.5 is
    // saved.
    for (const auto& c : cases) {
        const Outcome<> out = book.saveNew(day, {{0, A, "3", "甲"}, {0, B, "4", ""}, {0, D, c.qty, ""}});
        EXPECT_EQ(out.done(), c.saved) << c.qty.toStdString();
        if (!c.saved) {
            // The message numbers the bad line from 1, and CLJH stays empty, so the two valid
            // lines before it were not written either.
            EXPECT_EQ(out.message, QStringLiteral("第 3 数据输入错误"));
            EXPECT_EQ(plans(), 0);
        }
    }
    const auto listed = book.listOn(day);
    ASSERT_EQ(listed.detail.size(), 3u);
    EXPECT_DOUBLE_EQ(listed.detail[2].qty, 12.5);
    EXPECT_EQ(listed.detail[0].remark, QStringLiteral("甲"));

    // Changing keeps each line's ID and inserts the line that has none.
    const qint64 first = listed.detail[0].id;
    // The first listed line, A's, becomes D with 7 and 改 under the same ID. The line with ID 0 is
    // inserted, which brings CLJH to 4 rows.
    ASSERT_TRUE(book.saveChanged(day, {{first, D, "7", "改"}, {0, A, "1", ""}}).done());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CLBH || '/' || SL || '/' || BZ FROM CLJH WHERE ID = ?"), {first}).toString(),
              QStringLiteral("2001/7.0/改"));
    EXPECT_EQ(plans(), 4);

    // A statement failing halfway leaves none of the save's lines.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CLJH WHEN NEW.BZ = 'boom' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts the second line's insert, and the first line must be undone with it, so
    // the count stays at 4.
    const Outcome<> failed = book.saveNew(day, {{0, A, "1", ""}, {0, B, "1", "boom"}});
    EXPECT_TRUE(failed.hasFailed());
    EXPECT_EQ(plans(), 4);
}

TEST_F(PlanReportsTest, PlanQueryAndsItsConditions)
{
    catalogue();
    plan(A, "2026-12-01", 1, "一号楼");
    plan(B, "2026-12-10", 2, "一号楼");
    plan(A, "2026-12-20", 3, "二号楼");
    plan(A, "2026-12-21", 4, "O'Neil");
    plan(QStringLiteral("9999"), "2026-12-10", 5); // not in the catalogue
    // The date bounds include both ends: plans dated 12-01 and 12-20 are found, while 9999,
    // outside the catalogue, never is.
    const QDate from(2026, 12, 1), to(2026, 12, 20);
    const struct {
        PlanQueryConditions conditions;
        QStringList found;
    } cases[] = {
        {{from, to, {}, {}}, {"1001001|1", "1001001|3", "1001002|2"}},
        {{from, to, A, {}}, {"1001001|1", "1001001|3"}},
        {{from, to, {}, "一号楼"}, {"1001001|1", "1001002|2"}},
        {{from, to, {}, "一号"}, {}},
        {{from, to, A, "一号楼"}, {"1001001|1"}},
        {{from, QDate(2026, 12, 31), {}, "o'neil"}, {"1001001|4"}},
        {{QDate(2026, 12, 2), QDate(2026, 12, 9), {}, {}}, {}},
    };
    // The memo must match whole ("一号" finds nothing), case is ignored (o'neil finds O'Neil), and
    // the quote passes through planQuery. Results come out by code, then by date.
    for (const auto& c : cases) {
        const auto out = runPlanQuery(*session, planQuery(c.conditions));
        ASSERT_TRUE(out.done()) << out.message.toStdString();
        QStringList found;
        for (const ListedPlan& p : out.detail)
            found << p.code + u'|' + figure(p.qty);
        EXPECT_EQ(found, c.found) << c.conditions.memo.toStdString();
    }
}

TEST(PlanGridTest, QuantitiesAndModes)
{
    // Quantities are shown in the grid's format, so 3 becomes 3.00.
    PlanGrid grid(QStringLiteral("0.00"));
    grid.load({{7, "1001001", "螺纹钢", "Φ12", "吨", 3, "甲"}});
    EXPECT_EQ(grid.cell(0, PlanGrid::Qty), QStringLiteral("3.00"));
    // A freshly loaded grid lets no cell be edited and has nothing unsaved.
    EXPECT_FALSE(grid.editable(0, PlanGrid::Qty));
    EXPECT_FALSE(grid.hasUnsavedLines());

    // Add mode is chosen by its caption. On the new row the quantity is typed while the code can
    // only be picked, and quantity keys are limited to digits and a point.
    grid.setMode(PlanGrid::modeOf(QStringLiteral("凭证增加")));
    grid.startNew();
    EXPECT_TRUE(grid.editable(0, PlanGrid::Qty));
    EXPECT_TRUE(grid.pickable(0, PlanGrid::Code));
    EXPECT_FALSE(grid.editable(0, PlanGrid::Code));
    EXPECT_TRUE(grid.acceptsKey(PlanGrid::Qty, u'5'));
    EXPECT_TRUE(grid.acceptsKey(PlanGrid::Qty, u'.'));
    EXPECT_FALSE(grid.acceptsKey(PlanGrid::Qty, u'a'));
    EXPECT_FALSE(grid.acceptsKey(PlanGrid::Qty, u'-'));
    grid.typed(0, PlanGrid::Qty, QStringLiteral("12.5"));
    // Leaving the cell reformats the typed 12.5 as 12.50.
    grid.left(0, PlanGrid::Qty);
    EXPECT_EQ(grid.cell(0, PlanGrid::Qty), QStringLiteral("12.50"));
    // A line without a material is neither saved nor unsaved work.
    EXPECT_TRUE(grid.entries().empty());
    EXPECT_FALSE(grid.hasUnsavedLines());
    // Once the row has a code, it counts as an entry and as unsaved work, carrying its quantity
    // text as shown.
    grid.setCell(0, PlanGrid::Code, QStringLiteral("1001001"));
    grid.appendEmptyRow();
    EXPECT_TRUE(grid.hasUnsavedLines());
    ASSERT_EQ(grid.entries().size(), 1u);
    EXPECT_EQ(grid.entries()[0].qtyText, QStringLiteral("12.50"));
    EXPECT_EQ(PlanGrid::caption(PlanGrid::Mode::Modify), QStringLiteral("凭证修改"));
}
