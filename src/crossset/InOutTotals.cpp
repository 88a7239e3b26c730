#include "common/Database.h"
#include "crossset/CrossSetReports.h"
#include "crossset/CrossSetRows.h"
#include "ledger/VoucherTables.h"
#include "reports/ReportBuild.h"

namespace morvane {

using namespace crossset;

namespace {

const QString kMaterial = QStringLiteral("C.CLBH, C.CLMC, C.CLGG, C.JZDW");
// A posted line of the period.
QString inPeriod(const QString& alias)
{
    return QStringLiteral("%1 AND %2.CZRQ BETWEEN :sd AND :ed").arg(ledger::posted(alias), alias);
}

// A voucher table's member per material and price: planned-price materials at their planned
// price, the others at the line's own price and amount.
QString pricedMember(const QString& table, const QString& alias, const QString& price, const QString& qty,
                     const QString& amount, bool negative)
{
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString q = alias + u'.' + qty;
    const QString px = ledger::priceOf(alias + u'.' + price);
    return QStringLiteral("SELECT %1, %4 AS PX, %6SUM(%3) AS Q, %6SUM(%5) AS A "
                          "FROM %2 JOIN CLJBXXB C ON C.CLBH = %7.CLBH WHERE %8 GROUP BY %1, %4")
        .arg(kMaterial, table + u' ' + alias, q, px, ledger::valueOf(q, alias + u'.' + amount), sign, alias, inPeriod(alias));
}

} // namespace

CrossSetTarget InOutTotalsReport::target()
{
    return {QStringLiteral("KCPD_TEMP"),
            {QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"), QStringLiteral("JZDW"),
             QStringLiteral("KCDJ"), QStringLiteral("KCSL"), QStringLiteral("KCJE")},
            SetPosition::TickedOrdinal};
}

SetRows InOutTotalsReport::rows(Database& set, const ReportPeriod& period, InOutKind kind, CostingMethod method)
{
    QString sql;
    if (kind == InOutKind::Issues && method == CostingFifo) {
        // Issues at the prices of the layers they drew from, one row per material and price,
        // rows that net to 0 kept.
        sql = QStringLiteral(
                  "SELECT U.CLBH, U.CLMC, U.CLGG, U.JZDW, U.PX, SUM(U.Q), SUM(U.A) FROM ("
                  "SELECT %1, LR.SJDJ AS PX, X.CKSL AS Q, %4 AS A "
                  " FROM %6 JOIN RKD LR ON LR.ID = X.RKID"
                  " JOIN CLJBXXB C ON C.CLBH = L.CLBH WHERE %2"
                  " UNION ALL SELECT %1, T.THDJ, -T.THSL, -T.THJE FROM TKD T JOIN CLJBXXB C ON C.CLBH = T.CLBH WHERE %3"
                  " UNION ALL SELECT %1, LZ.KCDJ, X.CKSL, %5"
                  " FROM %6 JOIN ZWCSH LZ ON LZ.ID = X.CSHID"
                  " JOIN CLJBXXB C ON C.CLBH = L.CLBH WHERE %2"
                  ") U GROUP BY U.CLBH, U.CLMC, U.CLGG, U.JZDW, U.PX ORDER BY U.CLBH, U.PX")
                  .arg(kMaterial, inPeriod(QStringLiteral("L")), inPeriod(QStringLiteral("T")),
                       reportsql::takeValue(QStringLiteral("LR.SJDJ")), reportsql::takeValue(QStringLiteral("LZ.KCDJ")),
                       reportsql::issueTakes());
    } else {
        // One row per material: the plain mean of its members' prices (not weighted), the net
        // quantity and amount; a material that nets to quantity 0 is left out.
        const bool receipts = kind == InOutKind::Receipts;
        const QString members =
            receipts ? pricedMember(QStringLiteral("RKD"), QStringLiteral("R"), QStringLiteral("SJDJ"),
                                    QStringLiteral("SJSL"), QStringLiteral("SJJE"), false) +
                           QStringLiteral(" UNION ALL ") +
                           pricedMember(QStringLiteral("THD"), QStringLiteral("H"), QStringLiteral("THDJ"),
                                        QStringLiteral("THSL"), QStringLiteral("THJE"), true)
                     : pricedMember(QStringLiteral("LLD"), QStringLiteral("L"), QStringLiteral("SJDJ"),
                                    QStringLiteral("SJSL"), QStringLiteral("SJJE"), false) +
                           QStringLiteral(" UNION ALL ") +
                           pricedMember(QStringLiteral("TKD"), QStringLiteral("T"), QStringLiteral("THDJ"),
                                        QStringLiteral("THSL"), QStringLiteral("THJE"), true);
        sql = QStringLiteral("SELECT U.CLBH, U.CLMC, U.CLGG, U.JZDW, AVG(U.PX), SUM(U.Q), SUM(U.A) FROM (%1) U "
                             "GROUP BY U.CLBH, U.CLMC, U.CLGG, U.JZDW HAVING SUM(U.Q) <> 0 ORDER BY U.CLBH")
                  .arg(members);
    }
    std::vector<Row> materials;
    for (const Row& r :
         select(set, sql, {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}}))
        materials.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]), figure(r[4]), figure(r[5]), figure(r[6])});

    const Catalogue catalogue = readCatalogue(set);
    auto isLeaf = [&](const Row& r) { return catalogue.value(r[0].toString()).leaf; };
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
    double qty = 0, amount = 0;
    int leaves = 0;
    for (const Row& r : materials)
        if (isLeaf(r)) {
            ++leaves;
            qty += figure(r[5]);
            amount += figure(r[6]);
        }
    if (leaves > 0)
        out.push_back({QStringLiteral("0"), QStringLiteral("全部材料 总计"), empty, empty, 0.0, qty, amount});
    return out;
}

} // namespace morvane
