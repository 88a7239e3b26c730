/*
 * Builds two cross-set reports from one account set's database. ArrearsReport gives each supplier
 * its debt before the period, its debt at the end, and the period's new debt, payments and HZCL
 * amounts. StockListReport sums stock by material, then rolls it up the catalogue at the level
 * asked for. Each target() names the work table and the columns its rows fill. rows() answers
 * values in that column order, read back by name through a NamedColumns map that also writes the
 * select list.
 */
#include "common/Database.h"
#include "crossset/CrossSetReports.h"
#include "crossset/CrossSetRows.h"
#include "ledger/SupplierLines.h"
#include "ledger/VoucherTables.h"

namespace morvane {

using namespace crossset;

namespace {

// The supplier's posted purchase lines, a reversed line and its counter line left out (the line
// stays owed while a rollback has left its counter unposted), and posted returns to it.
QString purchases()
{
    return ledger::owingReceipt(QStringLiteral("RKD"));
}
QString supplierReturns()
{
    return ledger::owingReturn(QStringLiteral("THD"));
}

// What a supplier is owed up to a bound (dates compared with `bound`): the opening amount,
// purchases, less returns, payments, amounts paid on the purchases and write-offs.
QString owed(const QString& bound)
{
    // A UNION ALL stream of signed amounts keyed by supplier, then summed per supplier. Each GYS
    // row adds its CSQK once, so a supplier with no movements still gets a sum. %3 is a whole
    // comparison: "< :sd" gives the debt before the period and "<= :ed" the debt at its end.
    return QStringLiteral("SELECT B, SUM(J) AS JE FROM ("
                          "SELECT BH AS B, CSQK AS J FROM GYS"
                          " UNION ALL SELECT GYSBH, SJJE FROM RKD WHERE %1 AND CZRQ %3"
                          " UNION ALL SELECT GYSBH, -THJE FROM THD WHERE %2 AND CZRQ %3"
                          " UNION ALL SELECT GYSBH, -JE FROM FQFSAVE WHERE RQ %3"
                          " UNION ALL SELECT GYSBH, -YFJE FROM RKD WHERE %1 AND CZRQ %3"
                          " UNION ALL SELECT GYSBH, -JE FROM HZCL WHERE RQ %3) A GROUP BY B")
        .arg(purchases(), supplierReturns(), bound);
}

// A NULL here comes from a supplier missing from a LEFT JOINed subquery.
bool isZeroOrNull(const QVariant& v) { return v.isNull() || v.toDouble() == 0; }

} // namespace

CrossSetTarget ArrearsReport::target()
{
    // The seven column names match, in order, the seven values rows() pushes for each supplier.
    return {QStringLiteral("GYSQK_TEMP"),
            {QStringLiteral("GYSMC"), QStringLiteral("ZGCP"), QStringLiteral("SYJE"), QStringLiteral("BYQK"),
             QStringLiteral("BYHK"), QStringLiteral("BYJE"), QStringLiteral("HZ")},
            SetPosition::None};
}

SetRows ArrearsReport::rows(Database& set, const ReportPeriod& period)
{
    // The payments of the period count what was paid on posted receipt lines of every kind,
    // reversal lines included.
    // Each figure under the work table's column it fills.
    static const NamedColumns columns({{QStringLiteral("GYSMC"), QStringLiteral("G.MC")},
                                       {QStringLiteral("ZGCP"), QStringLiteral("G.ZGCP")},
                                       {QStringLiteral("SYJE"), QStringLiteral("SY.JE")},
                                       {QStringLiteral("BYQK"), QStringLiteral("QK.JE")},
                                       {QStringLiteral("BYHK"), QStringLiteral("HK.JE")},
                                       {QStringLiteral("BYJE"), QStringLiteral("BJ.JE")},
                                       {QStringLiteral("HZ"), QStringLiteral("HZ.JE")}});
    // SY and BJ are one owed() query cut at the start and at the end of the period. QK is the
    // period's purchases less its returns. HK is its FQFSAVE payments plus YFJE on posted RKD
    // lines, and HZ is its HZCL total. Every join is a LEFT JOIN, so each GYS row appears exactly
    // once.
    const QString sql =
        QStringLiteral("SELECT %6 FROM GYS G "
                       "LEFT JOIN (%1) SY ON SY.B = G.BH "
                       "LEFT JOIN (%2) BJ ON BJ.B = G.BH "
                       "LEFT JOIN (SELECT B, SUM(J) AS JE FROM ("
                       " SELECT GYSBH AS B, SJJE AS J FROM RKD WHERE %3 AND CZRQ BETWEEN :sd AND :ed"
                       " UNION ALL SELECT GYSBH, -THJE FROM THD WHERE %4 AND CZRQ BETWEEN :sd AND :ed) A GROUP BY B) QK"
                       " ON QK.B = G.BH "
                       "LEFT JOIN (SELECT B, SUM(J) AS JE FROM ("
                       " SELECT GYSBH AS B, JE AS J FROM FQFSAVE WHERE RQ BETWEEN :sd AND :ed"
                       " UNION ALL SELECT GYSBH, YFJE FROM RKD WHERE %5 AND CZRQ BETWEEN :sd AND :ed) A GROUP BY B) HK"
                       " ON HK.B = G.BH "
                       "LEFT JOIN (SELECT GYSBH AS B, SUM(JE) AS JE FROM HZCL WHERE RQ BETWEEN :sd AND :ed GROUP BY GYSBH) HZ"
                       " ON HZ.B = G.BH")
            .arg(owed(QStringLiteral("< :sd")), owed(QStringLiteral("<= :ed")), purchases(), supplierReturns(),
                 ledger::posted(QStringLiteral("RKD")), columns.list());
    SetRows out;
    // :sd and :ed recur across the subqueries but are passed to select once each, by name.
    for (const Row& r : select(set, sql, {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}})) {
        // The write-offs of the period are not looked at here.
        auto at = [&](const char* name) { return columns(r, QLatin1String(name)); };
        // For example, a supplier owing 0 before and after the period still shows when it bought
        // 50 and paid 50 within it.
        if (isZeroOrNull(at("SYJE")) && isZeroOrNull(at("BYJE")) && isZeroOrNull(at("BYQK")) && isZeroOrNull(at("BYHK")))
            continue;
        out.push_back({text(at("GYSMC")), text(at("ZGCP")), figure(at("SYJE")), figure(at("BYQK")), figure(at("BYHK")),
                       figure(at("BYJE")), figure(at("HZ"))});
    }
    return out;
}

CrossSetTarget StockListReport::target()
{
    // Six columns, in the order each material row is built below.
    return {QStringLiteral("KCPD_TEMP"),
            {QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"), QStringLiteral("JZDW"),
             QStringLiteral("KCSL"), QStringLiteral("KCJE")},
            SetPosition::TickedOrdinal};
}

SetRows StockListReport::rows(Database& set, CrossStockLevel level)
{
    // One row per material in the stock table; a planned-price material at quantity × its
    // planned price at every level.
    static const NamedColumns columns(
        {{QStringLiteral("CLBH"), QStringLiteral("C.CLBH")},
         {QStringLiteral("CLMC"), QStringLiteral("C.CLMC")},
         {QStringLiteral("CLGG"), QStringLiteral("C.CLGG")},
         {QStringLiteral("JZDW"), QStringLiteral("C.JZDW")},
         {QStringLiteral("KCSL"), QStringLiteral("SUM(K.KCSL)")},
         {QStringLiteral("KCJE"), QStringLiteral("SUM(%1)").arg(ledger::valueOf(QStringLiteral("K.KCSL"), QStringLiteral("K.KCJE")))}});
    std::vector<Row> materials;
    // Grouping by material sums every KC row of a material into one, and the ORDER BY keeps
    // materials in code order.
    for (const Row& r : set.rows(QStringLiteral("SELECT %1 FROM KC K JOIN CLJBXXB C ON C.CLBH = K.CLBH "
                                                "GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW ORDER BY C.CLBH")
                                     .arg(columns.list()))) {
        auto at = [&](const char* name) { return columns(r, QLatin1String(name)); };
        materials.push_back({text(at("CLBH")), text(at("CLMC")), text(at("CLGG")), text(at("JZDW")), figure(at("KCSL")),
                             figure(at("KCJE"))});
    }
    const Catalogue catalogue = readCatalogue(set);
    const QVariant empty = QString();
    auto isLeaf = [&](const Row& r) { return isLeafRow(catalogue, r); };
    SetRows out;
    // append moves rows into out, so the order of the calls below is the order the rows are
    // written.
    auto append = [&out](std::vector<Row> rows) {
        for (Row& r : rows)
            out.push_back(std::move(r));
    };
    switch (level) {
    // Material rows come first, then every subtotal, then every total, as three blocks rather than
    // interleaved.
    case CrossStockLevel::AllMaterials: {
        std::vector<Row> subtotals =
            ancestorSums(materials, catalogue, {1, QStringLiteral(" 小计"), 4, empty, {}, {}});
        // The totals sum the subtotal rows (their codes are categories) by parent.
        std::vector<Row> totals = ancestorSums(subtotals, catalogue,
                                               {1, QStringLiteral(" 合计"), 4, empty,
                                                [&](const Row& r) { return !isLeaf(r); }, {}});
        append(materials);
        append(subtotals);
        append(totals);
        break;
    }
    case CrossStockLevel::SecondLevel: {
        // Here the material rows themselves are not written, only their rollup and the totals over
        // it.
        std::vector<Row> categories = ancestorSums(materials, catalogue, {1, QString(), 4, empty, {}, {}});
        std::vector<Row> totals = ancestorSums(categories, catalogue, {1, QStringLiteral(" 合计"), 4, empty, {}, {}});
        append(categories);
        append(totals);
        break;
    }
    case CrossStockLevel::TopLevel:
        // Only this level passes 2 rather than 1 as the first rollup argument, and it writes a
        // single block with no material rows.
        append(ancestorSums(materials, catalogue, {2, QString(), 4, empty, {}, {}}));
        break;
    }
    return out;
}

} // namespace morvane
