/*
 * Fills the plan-versus-actual and monthly consumption work tables with SQL built from string
 * pieces, then copies the consumption table into a copy of its workbook. The helper functions
 * return subqueries (planned and consumed quantities per material, a share expression,
 * per-category sums), which the builders nest inside their INSERT statements. Each builder empties
 * its table first and writes detail rows before total rows, because the later INSERTs read back
 * the rows just written. fillConsumption only reads XHTJ_TEMP, so buildConsumption must have run
 * on the same database before it.
 */
#include "reports/ConsumptionReports.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/FailureText.h"
#include "common/Session.h"
#include "ledger/VoucherTables.h"
#include "output/ReportExportBook.h"
#include "platform/Workbook.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace morvane {

namespace {

using reportsql::exec;

// The named values for statements whose text holds :start and :end; statements that hold neither
// are run without them.
QVariantMap dates(const ReportPeriod& period) { return {{QStringLiteral("start"), period.start}, {QStringLiteral("end"), period.end}}; }

// Planned and consumed quantities of the period per material.
const char kPlanned[] = "SELECT CLBH, SUM(SL) AS SL FROM CLJH WHERE CZRQ BETWEEN :start AND :end GROUP BY CLBH";
// Posted issues count as positives and posted returns from units as negatives, so a material's sum
// is its net consumption; UNION ALL keeps equal lines that a plain UNION would merge.
QString consumed()
{
    return QStringLiteral("SELECT CLBH, SUM(SL) AS SL FROM ("
                          "SELECT CLBH, SJSL AS SL FROM LLD WHERE %1 AND CZRQ BETWEEN :start AND :end "
                          "UNION ALL SELECT CLBH, -THSL FROM TKD WHERE %2 AND CZRQ BETWEEN :start AND :end) AS C GROUP BY CLBH")
        .arg(ledger::posted(QStringLiteral("LLD")), ledger::posted(QStringLiteral("TKD")));
}

// The share consumed; empty without a consumed quantity, 0 over a planned 0.
QString share(const QString& consumed, const QString& planned)
{
    // Both arguments are SQL expressions pasted in twice, so aggregates such as SUM(J.CKSL) work
    // as well as plain columns; a consumed 50 over a planned 25 gives 200.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %2 = 0 THEN 0 ELSE %1 / %2 * 100 END").arg(consumed, planned);
}

// The sums of each second-level category (the planned material's parent) over its planned
// materials; each sum skips its members' empty values.
QString categorySums()
{
    // A material reaches its category through M.SJBH, and the category row C supplies its name and
    // its own parent SJBH, which the top-level case groups by. Consumption is a LEFT JOIN, so a
    // planned material with nothing consumed still adds its planned quantity.
    return QStringLiteral("SELECT C.CLBH, C.CLMC, C.SJBH, SUM(A.SL) AS CKSL, SUM(P.SL) AS JHSL, SUM(P.SL - A.SL) AS SL "
                          "FROM ((((%1) AS P INNER JOIN CLJBXXB AS M ON M.CLBH = P.CLBH) "
                          "INNER JOIN CLJBXXB AS C ON C.CLBH = M.SJBH) LEFT JOIN (%2) AS A ON A.CLBH = P.CLBH) "
                          "GROUP BY C.CLBH, C.CLMC, C.SJBH")
        .arg(QLatin1String(kPlanned), consumed());
}

} // namespace

void buildPlanVsActual(Database& db, const ReportPeriod& period, PlanLevel level)
{
    const QVariantMap values = dates(period);
    // Emptied first so that each run starts from no rows; the second-level case reads this table
    // back and would otherwise also sum stale rows.
    exec(db, QStringLiteral("DELETE FROM JHSLB_TEMP"));
    const QString insert = QStringLiteral("INSERT INTO JHSLB_TEMP (CLBH, CLMC, CLGG, DW, CKSL, JHSL, SL, BFB) ");
    switch (level) {
    // The catalogue join is LEFT, so a planned code missing from CLJBXXB still gets a row, with an
    // empty name, grade and unit.
    case PlanLevel::AllMaterials:
        exec(db,
             insert + QStringLiteral("SELECT P.CLBH, M.CLMC, M.CLGG, M.JZDW, A.SL, P.SL, P.SL - A.SL, %3 "
                                     "FROM ((%1) AS P LEFT JOIN CLJBXXB AS M ON M.CLBH = P.CLBH) "
                                     "LEFT JOIN (%2) AS A ON A.CLBH = P.CLBH")
                          .arg(QLatin1String(kPlanned), consumed(), share(QStringLiteral("A.SL"), QStringLiteral("P.SL"))),
             values);
        break;
    // Subtotal rows are keyed by the second-level category's code, with the suffix on its name;
    // grade and unit stay NULL.
    case PlanLevel::SecondLevel:
        exec(db,
             insert + QStringLiteral("SELECT S.CLBH, S.CLMC || ' 小计', NULL, NULL, S.CKSL, S.JHSL, S.SL, %2 FROM (%1) AS S")
                          .arg(categorySums(), share(QStringLiteral("S.CKSL"), QStringLiteral("S.JHSL"))),
             values);
        // One row per top-level category over the rows just written below it.
        exec(db, insert + QStringLiteral("SELECT T.CLBH, T.CLMC || ' 合计', NULL, NULL, SUM(J.CKSL), SUM(J.JHSL), SUM(J.SL), %1 "
                                         "FROM (JHSLB_TEMP AS J INNER JOIN CLJBXXB AS C ON C.CLBH = J.CLBH) "
                                         "INNER JOIN CLJBXXB AS T ON T.CLBH = C.SJBH GROUP BY T.CLBH, T.CLMC")
                              .arg(share(QStringLiteral("SUM(J.CKSL)"), QStringLiteral("SUM(J.JHSL)"))));
        break;
    // Top-level rows group the second-level sums by their parent S.SJBH, and the grand total below
    // sums those same second-level sums again rather than reading the table back.
    case PlanLevel::TopLevel:
        exec(db,
             insert + QStringLiteral("SELECT T.CLBH, T.CLMC, NULL, NULL, SUM(S.CKSL), SUM(S.JHSL), SUM(S.SL), %2 "
                                     "FROM (%1) AS S INNER JOIN CLJBXXB AS T ON T.CLBH = S.SJBH GROUP BY T.CLBH, T.CLMC")
                          .arg(categorySums(), share(QStringLiteral("SUM(S.CKSL)"), QStringLiteral("SUM(S.JHSL)"))),
             values);
        // HAVING COUNT(*) > 0 makes an aggregate over no rows produce no row at all, so a period
        // with nothing planned leaves the table empty instead of holding a total of NULLs.
        exec(db,
             insert + QStringLiteral("SELECT '0', '全部材料 总计', NULL, NULL, SUM(S.CKSL), SUM(S.JHSL), SUM(S.SL), %2 "
                                     "FROM (%1) AS S HAVING COUNT(*) > 0")
                          .arg(categorySums(), share(QStringLiteral("SUM(S.CKSL)"), QStringLiteral("SUM(S.JHSL)"))),
             values);
        break;
    }
}

void clearPlanVsActual(Database& db) { exec(db, QStringLiteral("DELETE FROM JHSLB_TEMP")); }

void buildConsumption(Database& db, const ReportPeriod& period)
{
    const QVariantMap values = dates(period);
    // Emptied first because the total INSERTs below read back everything in the table.
    exec(db, QStringLiteral("DELETE FROM XHTJ_TEMP"));
    // Every category issued up to the end date; the period's figures where it was issued in it.
    exec(db,
         QStringLiteral("INSERT INTO XHTJ_TEMP (CLBH, CLMC, BYSL, BYJE, LJSL, LJJE) "
                        "SELECT C.CLBH, C.CLMC, B.SL, B.JE, L.SL, L.JE FROM ((SELECT M.SJBH AS BH, SUM(D.SJSL) AS SL, "
                        "SUM(D.SJJE) AS JE FROM LLD AS D INNER JOIN CLJBXXB AS M ON M.CLBH = D.CLBH "
                        "WHERE %1 AND D.CZRQ <= :end GROUP BY M.SJBH) AS L "
                        "INNER JOIN CLJBXXB AS C ON C.CLBH = L.BH) "
                        "LEFT JOIN (SELECT M.SJBH AS BH, SUM(D.SJSL) AS SL, SUM(D.SJJE) AS JE FROM LLD AS D "
                        "INNER JOIN CLJBXXB AS M ON M.CLBH = D.CLBH WHERE %1 AND D.CZRQ BETWEEN :start AND :end "
                        "GROUP BY M.SJBH) AS B ON B.BH = L.BH")
             .arg(ledger::posted(QStringLiteral("D"))),
         values);
    // This runs after the category rows exist and before the grand total, and groups them by the
    // category's parent; it binds no values because it only reads the table.
    exec(db, QStringLiteral("INSERT INTO XHTJ_TEMP (CLBH, CLMC, BYSL, BYJE, LJSL, LJJE) "
                            "SELECT T.CLBH, T.CLMC || ' 合计', SUM(X.BYSL), SUM(X.BYJE), SUM(X.LJSL), SUM(X.LJJE) "
                            "FROM (XHTJ_TEMP AS X INNER JOIN CLJBXXB AS C ON C.CLBH = X.CLBH) "
                            "INNER JOIN CLJBXXB AS T ON T.CLBH = C.SJBH GROUP BY T.CLBH, T.CLMC"));
    // The grand total sums the rows keyed by a top-level category.
    exec(db, QStringLiteral("INSERT INTO XHTJ_TEMP (CLBH, CLMC, BYSL, BYJE, LJSL, LJJE) "
                            "SELECT '0', '全部材料 总计', SUM(X.BYSL), SUM(X.BYJE), SUM(X.LJSL), SUM(X.LJJE) FROM XHTJ_TEMP AS X "
                            "WHERE X.CLBH IN (SELECT CLBH FROM CLJBXXB WHERE SJBH = '0') HAVING COUNT(*) > 0"));
}

// The marker row and its columns are found in the template itself, so the layout can move within
// the sheet as long as "XH" stays within the first SearchRows rows.
Outcome<QString> fillConsumption(Session& session, const ReportPeriod& period, const Progress& progress)
{
    using Result = Outcome<QString>;
    constexpr int SearchRows = 20;
    constexpr int MaxPairs = 6;
    // Reports 0 of 0 until the row count is known.
    tell(progress, 0, 0);
    const QString root = session.paths.root();
    std::unique_ptr<Workbook> book = Workbook::open(QDir(root).filePath(QStringLiteral("xhtj.xlsx")));
    Worksheet* sheet = book ? book->sheet(QStringLiteral("物资消耗统计表")) : nullptr;
    if (!sheet)
        return Result::refused(ExportMessages::Damaged);

    const int lastColumn = sheet->lastColumn();
    int m = 0, markerColumn = 0;
    // The break leaves only the inner loop; the outer loop stops through its m == 0 test, so the
    // first match in row order wins.
    for (int r = 1; r <= SearchRows && m == 0; ++r)
        for (int c = 1; c <= lastColumn; ++c)
            if (sheet->text(r, c) == QStringLiteral("XH")) {
                m = r;
                markerColumn = c;
                break;
            }
    if (m == 0)
        return Result::refused(ExportMessages::Damaged);
    // BYJE takes its first occurrence; the scan stops at the first LJSL, so a BYJE to the right of
    // it is never seen.
    int amountColumn = 0, totalColumn = 0;
    for (int c = 1; c <= lastColumn; ++c) {
        const QString name = sheet->text(m, c);
        if (name == QStringLiteral("BYJE") && amountColumn == 0)
            amountColumn = c;
        if (name == QStringLiteral("LJSL")) {
            totalColumn = c;
            break;
        }
    }
    // pairs[0] is the marker column itself, which gets the running number; the later pairs name
    // XHTJ_TEMP columns by their header text. There are at most MaxPairs in all, and blank headers
    // are skipped.
    std::vector<std::pair<QString, int>> pairs;
    for (int c = markerColumn; c <= lastColumn && int(pairs.size()) < MaxPairs; ++c)
        if (const QString name = sheet->text(m, c); !name.isEmpty())
            pairs.emplace_back(name, c);

    // What an earlier fill left below the marker row goes.
    const CellRange region = sheet->currentRegion(1, 2);
    if (!region.isEmpty())
        sheet->deleteShiftUp({region.top + m, region.left, region.bottom + m, region.right});

    std::vector<std::vector<QVariant>> rows;
    try {
        // Rows come out in codetree(CLBH) order, which the sheet keeps; a DbError from the
        // connection becomes a Failed outcome.
        QSqlQuery q = session.DbConnection.exec(QStringLiteral("SELECT * FROM XHTJ_TEMP ORDER BY codetree(CLBH)"));
        std::vector<int> index;
        // Column positions are looked up once by header name; a header with no matching column
        // gets -1, and its cells receive an empty value.
        for (size_t k = 1; k < pairs.size(); ++k)
            index.push_back(q.record().indexOf(pairs[k].first));
        while (q.next()) {
            std::vector<QVariant> values;
            for (int i : index)
                values.push_back(i >= 0 ? q.value(i) : QVariant());
            rows.push_back(std::move(values));
        }
    } catch (const DbError& e) {
        return Result::failed(ExportMessages::ReadFailed + e.message());
    }
    // The workbook has only been opened in memory so far, so refusing here leaves no file behind.
    if (rows.empty())
        return Result::refused(ExportMessages::NoRecords);

    const qint64 total = qint64(rows.size());
    tell(progress, 0, total);
    // Data starts one row under the marker; each row gets its running number 1, 2, 3 in the marker
    // column, and progress counts the rows written.
    int row = m + 1;
    int number = 1;
    for (const auto& values : rows) {
        sheet->setNumber(row, markerColumn, number++);
        for (size_t k = 0; k < values.size(); ++k)
            sheet->setValue(row, pairs[k + 1].second, values[k]);
        ++row;
        tell(progress, number - 1, total);
    }

    // Only the month of the end date is used; with the marker in row 5, the title goes in row 1
    // and the company and end date in row 2.
    const QDate end = QDate::fromString(period.end, QStringLiteral("yyyy-MM-dd"));
    if (m > 4)
        sheet->setText(m - 4, markerColumn, QString::number(end.month()) + QStringLiteral(" 月份物资消耗统计表"));
    if (m > 3) {
        QString company;
        try {
            // Any one company name is taken; a read failure is ignored and leaves the cell as the
            // template has it.
            company = session.DbConnection.scalar(QStringLiteral("SELECT GSMC FROM YHZL GROUP BY GSMC")).toString();
        } catch (const DbError&) {
        }
        if (amountColumn > 0 && !company.isEmpty())
            sheet->setText(m - 3, amountColumn, company);
        if (totalColumn > 0)
            sheet->setText(m - 3, totalColumn, period.end);
    }

    const QDir output(QDir(root).filePath(QStringLiteral("output")));
    if (QString why; !makeFolder(output.path(), &why))
        return Result::failed(ExportMessages::SaveFailed + why);
    // The copy is saved under a name drawn from the session clock inside the output folder, so the
    // template xhtj.xlsx at the root is left as it was.
    const QString path = reportOutputPath(output, QStringLiteral("xhtj"), session.clock);
    QString error;
    if (!book->saveAs(path, &error))
        return Result::failed(ExportMessages::SaveFailed + error);
    return Result::success({}, path);
}

} // namespace morvane
