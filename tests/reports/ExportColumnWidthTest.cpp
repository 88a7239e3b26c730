/*
 * Runs six exports that each write the nine-digit amount into a filled workbook, and checks that
 * every cell holding that amount sits in a column at least as wide as the amount's shown text.
 * Each case seeds its own rows through the fixture, runs one exporter and returns the path of the
 * filled copy. The loop then opens that copy and scans every sheet cell by cell. It also requires
 * at least one match, so a case that never wrote the amount cannot pass by finding nothing.
 */
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"
#include "reports/ConsumptionReports.h"
#include "reports/LedgerBook.h"
#include "reports/ReportFixture.h"
#include "results/QueryResultBook.h"

#include <functional>

using namespace morvane;
using namespace morvane::test;

namespace {

// Nine integer digits. Shown with thousands separators and two decimals, the amount takes 14
// characters, and that is the width each column must reach.
constexpr double kWideAmount = 123456789;
// The amount as the templates' money format shows it.
const QString kWideAmountShown = QStringLiteral("123,456,789.00");

} // namespace

// An amount of nine integer digits fits its column in every kind of export: the column of the
// filled copy is at least as many characters wide as the amount shows, so no spreadsheet
// program puts "###" in its place; the working workbook keeps its widths.
class ExportColumnWidthTest : public ReportRows<AccountSetTest> {};

TEST_F(ExportColumnWidthTest, EveryExportWidensItsColumnsToTheAmountsItWrites)
{
    catalogue();
    ResultRow result;
    result.materialName = QStringLiteral("螺纹钢");
    result.actualAmount = kWideAmount;
    struct Case {
        const char* name;
        std::function<Outcome<QString>()> run;
    };
    // Makes a runner for one report kind: key, column count and kind go into a December request.
    // The inner lambda copies them, so each case keeps its own values when it runs later.
    const auto report = [&](const char* key, int columns, int kind) {
        return [&, key, columns, kind] {
            ReportRequest request(QString::fromLatin1(key), columns, kind);
            request.start = QDate(2026, 12, 1);
            request.end = QDate(2026, 12, 31);
            return ReportExportBook(*session).run(request);
        };
    };
    const Case cases[] = {
        {"stock and movement summary",
         [&] {
             db().exec(QStringLiteral("INSERT INTO JXCHZ_TEMP (CLBH, CLMC, SYSL, SYJE, RKSL, RKJE, BYSL, BYJE) "
                                      "VALUES (?, '螺纹钢', 1, 5, 10, ?, 11, ?)"),
                       {A, kWideAmount, kWideAmount + 5});
             return report("JXCHZ", 17, 7)();
         }},
        {"stock and movement detail",
         [&] {
             db().exec(QStringLiteral("INSERT INTO JXCMX_TEMP (CLBH, CLMC, CLGG, JZDW, DJ, SYSL, SYJE, BYSL, BYJE) "
                                      "VALUES (?, '螺纹钢', 'Φ12', '吨', 5, 10, ?, 10, ?)"),
                       {A, kWideAmount, kWideAmount});
             return report("JXCMX", 20, 6)();
         }},
        {"stock list",
         [&] {
             db().exec(QStringLiteral("INSERT INTO KCPD_TEMP (CLBH, CLMC, CLGG, JZDW, KCDJ, KCSL, KCJE) "
                                      "VALUES (?, '螺纹钢', 'Φ12', '吨', 1, ?, ?)"),
                       {A, kWideAmount, kWideAmount});
             return report("KCPD", 6, 8)();
         }},
        {"query result",
         [&] { return QueryResultBook(*session).exportRows(1, [&](qint64) -> const ResultRow& { return result; }); }},
        {"ledger",
         [&] {
             // A close on 2026-11-30 with a zero balance row for A gives the ledger a starting
             // point, so the December receipt of kWideAmount becomes one of its lines.
             const qint64 close = rows().close(QStringLiteral("2026-11-30"));
             db().exec(QStringLiteral("INSERT INTO YJKCB (YJID, CLBH, JCSL, JCJE) VALUES (?, ?, 0, 0)"), {close, A});
             db().exec(QStringLiteral("INSERT INTO GYS (BH, MC) VALUES ('S', '东方建材')"));
             receipt(A, "2026-12-03", 10, kWideAmount, true, 1, QStringLiteral("采购入库"), QStringLiteral("S"));
             return LedgerBook(*session).write({}, QStringLiteral("2026-11-30"), QStringLiteral("2026-12-31"));
         }},
        {"consumption",
         [&] {
             // buildConsumption has to run first: fillConsumption refuses with NoRecords when its
             // table is empty, as PlanReportsTest shows.
             issue(A, "2026-12-05", 4, kWideAmount, "U");
             buildConsumption(db(), kDecember);
             return fillConsumption(*session, kDecember);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<QString> out = c.run();
        ASSERT_TRUE(out.done()) << out.message.toStdString();
        auto filled = Workbook::open(out.detail);
        ASSERT_NE(filled, nullptr);
        int found = 0;
        for (const QString& name : filled->sheetNames()) {
            Worksheet* sheet = filled->sheet(name);
            ASSERT_NE(sheet, nullptr);
            for (int r = 1; r <= sheet->lastRow(); ++r)
                for (int col = 1; col <= sheet->lastColumn(); ++col) {
                    // The comparison is against the exact double, so a cell holding the amount as
                    // text or rounded would not count as a match.
                    if (sheet->value(r, col) == QVariant(kWideAmount)) {
                        ++found;
                        // The cell name is attached so that a failing column can be traced to the
                        // cell that held the amount.
                        EXPECT_GE(sheet->columnWidth(col), kWideAmountShown.size()) << cellName(r, col).toStdString();
                    }
                }
        }
        // At least one cell must hold the amount; otherwise the width check above never ran for
        // this case and the case would pass vacuously.
        EXPECT_GT(found, 0);
    }
}
