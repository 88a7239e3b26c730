/*
 * Builds the material stock detail and the quarter purchase statistics into their work tables,
 * exports each through ReportExportBook, and reopens the saved workbook to check the dated title,
 * the unit captions, the row order and the figures. The exported helper runs the export and opens
 * the file named in the outcome's detail. headerRow finds the header row by a column marker, and
 * every other cell is read at an offset from it. Reassigning book releases the previous workbook,
 * which is why sheet is read again after each export.
 */
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"
#include "reports/BalanceReports.h"
#include "reports/QuarterReports.h"
#include "reports/ReportFixture.h"

using namespace morvane;
using namespace morvane::test;

// What the builders leave in their work tables reaches the shipped workbooks: the dated title,
// the unit captions, the rows in code order and the figures as built.
class ReportExportTest : public ReportRows<AccountSetTest> {
protected:
    // Returns null in two cases: when the export fails, in which case the message is recorded as a
    // non-fatal failure, and when the file cannot be opened or has no sheet by that name. Callers
    // ASSERT_NE on the result before reading from it.
    Worksheet* exported(const ReportRequest& request, const QString& sheetName)
    {
        const Outcome<QString> out = ReportExportBook(*session).run(request);
        EXPECT_TRUE(out.done()) << out.message.toStdString();
        if (!out.done())
            return nullptr;
        book = Workbook::open(out.detail);
        return book ? book->sheet(sheetName) : nullptr;
    }
    // Scans column 2 of rows 1 to 20 only. It returns 0 when the marker is absent, and the
    // callers' ASSERT_GT checks then reject that result.
    static int headerRow(Worksheet* sheet, const QString& marker)
    {
        for (int r = 1; r <= 20; ++r)
            if (sheet->text(r, 2) == marker)
                return r;
        return 0;
    }
    // Expected titles start with the company name read from the set itself rather than a fixed
    // string.
    QString company() { return db().scalar(QStringLiteral("SELECT GSMC FROM YHZL")).toString(); }
    std::unique_ptr<Workbook> book;
};

TEST_F(ReportExportTest, DetailAndPurchaseStatisticsRoundTrip)
{
    catalogue();
    opening(A, 10, 50, 5);
    receipt(A, "2026-12-03", 5, 30);
    issue(A, "2026-12-05", 4, 22, "U");
    opening(D, 2, 6, 3);
    // Places unit U in the first issue column group and transfers in the third. The captions at
    // index 0 and 2 of the request must follow the same placement.
    UnitPlaces u;
    u.codes[0] = QStringLiteral("U");
    u.codes[2] = kTransferUnit;
    ASSERT_TRUE(ReportBuild::run(db(), jxcDetailBuilder(CostingMovingAverage, {"2026-12-01", "2026-12-31"}, u, {}, {})).done());
    ReportRequest request(QStringLiteral("JXCMX"), 20, 6);
    request.start = QDate(2026, 12, 1);
    request.end = QDate(2026, 12, 31);
    request.captions = {QStringLiteral("一工区"), QString(), kTransferCaption, QString()};
    Worksheet* sheet = exported(request, QStringLiteral("材料进销存移动月报"));
    ASSERT_NE(sheet, nullptr);
    const int h = headerRow(sheet, QStringLiteral("CLMC"));
    // The title sits five rows above the header, so a smaller row leaves no room for it.
    ASSERT_GT(h, 5);
    EXPECT_EQ(sheet->text(h - 5, 3), company() + QStringLiteral("     2026-12-01   至   2026-12-31"));
    // The unit captions land three rows above the header; the transfer caption is expected to show
    // as 调拨合计.
    EXPECT_EQ(sheet->text(h - 3, 10), QStringLiteral("一工区"));
    EXPECT_EQ(sheet->text(h - 3, 14), QStringLiteral("调拨合计"));
    QStringList names;
    for (int r = h + 1; r <= sheet->lastRow(); ++r)
        names << sheet->text(r, 2);
    // The list holds only the rows that have balances or moves. 水泥 and 木材 have neither, so they do
    // not appear.
    EXPECT_EQ(names, (QStringList{"全部材料  总计", "建材 合计", "钢材 小计", "螺纹钢", "其他 小计", "扣件"}));
    // 螺纹钢: opening 10 / 50, receipts 5 / 30, unit U 4 / 22, closing 11 / 58, price 6.
    EXPECT_DOUBLE_EQ(sheet->value(h + 4, 5).toDouble(), 6);
    EXPECT_DOUBLE_EQ(sheet->value(h + 4, 6).toDouble(), 10);
    EXPECT_DOUBLE_EQ(sheet->value(h + 4, 11).toDouble(), 22);
    EXPECT_DOUBLE_EQ(sheet->value(h + 4, 20).toDouble(), 11);
    EXPECT_DOUBLE_EQ(sheet->value(h + 4, 21).toDouble(), 58);

    // The purchase statistics write their own rows, not the stock list's.
    db().exec("INSERT INTO KCPD_TEMP (CLBH, CLMC, KCSL, KCJE) VALUES ('9', '别的表', 1, 1)");
    buildQuarterPurchases(db(), quarterPeriod(QDate(2026, 11, 30), QDate(2026, 12, 31)));
    ReportRequest purchases(QStringLiteral("jdclb"), 8, 28);
    purchases.start = QDate(2026, 11, 30);
    purchases.end = QDate(2026, 12, 31);
    sheet = exported(purchases, QStringLiteral("季度材料采购情况统计表"));
    ASSERT_NE(sheet, nullptr);
    const int p = headerRow(sheet, QStringLiteral("CLMC"));
    // The purchase sheet's title sits two rows above its header.
    ASSERT_GT(p, 2);
    EXPECT_EQ(sheet->text(p - 2, 3), company() + QStringLiteral("     2026-11-30   至   2026-12-31"));
    QStringList rows;
    for (int r = p + 1; r <= sheet->lastRow(); ++r)
        rows << sheet->text(r, 2) + "|" + figure(sheet->value(r, 3)) + "|" + figure(sheet->value(r, 4));
    // Only A's December receipt counts as a purchase. 钢材 closes the list with no material row
    // under it, and D, which has no receipts, adds nothing.
    EXPECT_EQ(rows, (QStringList{"全部材料  总计|5|30", "建材 合计|5|30", "钢材|5|30"}));
}
