#include "common/Database.h"
#include "crossset/CrossSetReports.h"
#include "crossset/CrossSetRows.h"
#include "reports/QueryReports.h"
#include "reports/ReportBuild.h"

#include <algorithm>

namespace morvane {

using namespace crossset;

CrossSetTarget InOutTotalsReport::target()
{
    return {QStringLiteral("KCPD_TEMP"),
            {QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"), QStringLiteral("JZDW"),
             QStringLiteral("KCDJ"), QStringLiteral("KCSL"), QStringLiteral("KCJE")},
            SetPosition::TickedOrdinal};
}

SetRows InOutTotalsReport::rows(Database& set, const ReportPeriod& period, InOutKind kind, CostingMethod method)
{
    // The set's lines as its own receipt or issue query reads them: under moving average one row
    // per material, under first-in first-out one per material and layer price, rows that net to
    // 0 kept.
    const QuerySelect own = kind == InOutKind::Receipts ? receiptQueryRows(method, period) : issueQueryRows(method, period);
    // The set's query selects its columns in the order of its own work table's.
    static const NamedColumns columns = NamedColumns::of({QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"),
                                                          QStringLiteral("JZDW"), QStringLiteral("DJ"), QStringLiteral("SJSL"),
                                                          QStringLiteral("SJJE")});
    std::vector<Row> materials;
    for (const Row& r : select(set, own.sql, own.values)) {
        auto at = [&](const char* name) { return columns(r, QLatin1String(name)); };
        materials.push_back({text(at("CLBH")), text(at("CLMC")), text(at("CLGG")), text(at("JZDW")), figure(at("DJ")),
                             figure(at("SJSL")), figure(at("SJJE"))});
    }
    std::sort(materials.begin(), materials.end(), [](const Row& a, const Row& b) {
        const int code = QString::compare(a[0].toString(), b[0].toString());
        return code != 0 ? code < 0 : a[4].toDouble() < b[4].toDouble();
    });

    const Catalogue catalogue = readCatalogue(set);
    auto isLeaf = [&](const Row& r) { return isLeafRow(catalogue, r); };
    const QVariant empty = QString();
    // Subtotals of the material rows per parent; totals of the subtotal rows (codes that are
    // categories) per parent; the grand total of the material rows. None carries a price.
    std::vector<Row> subtotals = ancestorSums(materials, catalogue, {1, QStringLiteral(" 小计"), 4, empty, isLeaf, {4}});
    std::vector<Row> totals = ancestorSums(subtotals, catalogue,
                                           {1, QStringLiteral(" 合计"), 4, empty,
                                            [&](const Row& r) { return !isLeaf(r); }, {4}});
    SetRows out = materials;
    for (Row& r : subtotals)
        out.push_back(std::move(r));
    for (Row& r : totals)
        out.push_back(std::move(r));
    const NamedColumns written = NamedColumns::of(target().columns);
    double qty = 0, amount = 0;
    int leaves = 0;
    for (const Row& r : materials)
        if (isLeaf(r)) {
            ++leaves;
            qty += figure(written(r, QStringLiteral("KCSL")));
            amount += figure(written(r, QStringLiteral("KCJE")));
        }
    if (leaves > 0)
        out.push_back({QStringLiteral("0"), QStringLiteral("全部材料 总计"), empty, empty, 0.0, qty, amount});
    return out;
}

} // namespace morvane
