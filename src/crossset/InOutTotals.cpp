#include "common/Database.h"
#include "crossset/CrossSetReports.h"
#include "crossset/CrossSetRows.h"
#include "ledger/VoucherTables.h"
#include "reports/ReportBuild.h"

#include <QStringList>

namespace morvane {

using namespace crossset;

namespace {

const QString kMaterial = QStringLiteral("C.CLBH, C.CLMC, C.CLGG, C.JZDW");

// A posted line of the period.
QString postedInPeriod(const QString& alias, const QString& date = QStringLiteral("CZRQ"))
{
    return QStringLiteral("%1 AND %2.%3 BETWEEN :sd AND :ed").arg(ledger::posted(alias), alias, date);
}

// One member of a union: the rows `from` picks, summed per material and price (K, PX, Q, A), a
// planned-price material at its planned price and quantity × planned price.
QString member(const QString& from, const QString& price, const QString& qty, const QString& amount, bool negative)
{
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString px = ledger::priceOf(price);
    return QStringLiteral("SELECT C.CLBH AS K, %1 AS PX, %2SUM(%3) AS Q, %2SUM(%4) AS A FROM %5 GROUP BY C.CLBH, %1")
        .arg(px, sign, qty, ledger::valueOf(qty, amount), from);
}

// The period's receipts per material and price: posted receipt lines less posted returns to
// suppliers, of every kind. A receipt line without a system number is one the books wrote
// themselves: a stock-count gain (its count row beside it says so) counts; a layer put back by an
// issue reversal or a unit return does not, as the negative takes and the unit return already
// net it in the issues. Under moving average a count gain is its count row alone.
QStringList receiptMembers(CostingMethod method)
{
    const QString countGain =
        QStringLiteral("EXISTS (SELECT 1 FROM PYK P WHERE P.CLBH = R.CLBH AND P.RQ = R.CZRQ AND P.PDSL = R.SJSL "
                       "AND P.PDJE = R.SJJE)");
    QStringList members{
        member(QStringLiteral("RKD R JOIN CLJBXXB C ON C.CLBH = R.CLBH WHERE %1 AND (%2 OR %3)")
                   .arg(postedInPeriod(QStringLiteral("R")), ledger::voucherLine(QStringLiteral("R")), countGain),
               QStringLiteral("R.SJDJ"), QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE"), false),
        member(QStringLiteral("THD H JOIN CLJBXXB C ON C.CLBH = H.CLBH WHERE %1").arg(postedInPeriod(QStringLiteral("H"))),
               QStringLiteral("H.THDJ"), QStringLiteral("H.THSL"), QStringLiteral("H.THJE"), true)};
    if (method == CostingMovingAverage)
        members << member(QStringLiteral("PYK P JOIN CLJBXXB C ON C.CLBH = P.CLBH WHERE P.RQ BETWEEN :sd AND :ed "
                                         "AND P.PDSL > 0"),
                          QStringLiteral("P.PDJE / P.PDSL"), QStringLiteral("P.PDSL"), QStringLiteral("P.PDJE"), false);
    return members;
}

// The period's issues under moving average: posted issue lines of both kinds (a direct in-out
// pair's issue side included) less posted returns from units; a stock-count loss is its count row.
QStringList averageIssueMembers()
{
    return {member(QStringLiteral("LLD L JOIN CLJBXXB C ON C.CLBH = L.CLBH WHERE %1").arg(postedInPeriod(QStringLiteral("L"))),
                   QStringLiteral("L.SJDJ"), QStringLiteral("L.SJSL"), QStringLiteral("L.SJJE"), false),
            member(QStringLiteral("TKD T JOIN CLJBXXB C ON C.CLBH = T.CLBH WHERE %1").arg(postedInPeriod(QStringLiteral("T"))),
                   QStringLiteral("T.THDJ"), QStringLiteral("T.THSL"), QStringLiteral("T.THJE"), true),
            member(QStringLiteral("PYK P JOIN CLJBXXB C ON C.CLBH = P.CLBH WHERE P.RQ BETWEEN :sd AND :ed AND P.PDSL < 0"),
                   QStringLiteral("P.PDJE / P.PDSL"), QStringLiteral("P.PDSL"), QStringLiteral("P.PDJE"), true)};
}

// One row per material: the plain mean of its member rows' prices (not weighted), the net
// quantity and amount; a material whose quantity nets to 0 is left out, whatever its amount.
QString meanPerMaterial(const QStringList& members)
{
    return QStringLiteral("SELECT %1, AVG(U.PX), SUM(U.Q), SUM(U.A) FROM (%2) U JOIN CLJBXXB C ON C.CLBH = U.K "
                          "GROUP BY %1 HAVING ABS(SUM(U.Q)) >= 0.00005 ORDER BY C.CLBH")
        .arg(kMaterial, members.join(QStringLiteral(" UNION ALL ")));
}

// First-in first-out issues: the takes of posted issue lines of the period at the price of the
// layer they drew (a stock-count loss and a reversal's negative takes among them), each at the
// value it carries, less posted returns from units at their own figures; one row per material
// and price, rows that net to 0 kept, planned pricing not applied.
QString fifoIssues()
{
    const QString takes = reportsql::issueTakes();
    const QString issue = postedInPeriod(QStringLiteral("L"));
    return QStringLiteral(
               "SELECT %1, U.PX, SUM(U.Q), SUM(U.A) FROM ("
               "SELECT L.CLBH AS K, LR.SJDJ AS PX, X.CKSL AS Q, %2 AS A FROM %4 JOIN RKD LR ON LR.ID = X.RKID WHERE %5"
               " UNION ALL SELECT T.CLBH, T.THDJ, -T.THSL, -T.THJE FROM TKD T WHERE %6"
               " UNION ALL SELECT L.CLBH, LZ.KCDJ, X.CKSL, %3 FROM %4 JOIN ZWCSH LZ ON LZ.ID = X.CSHID WHERE %5"
               ") U JOIN CLJBXXB C ON C.CLBH = U.K GROUP BY %1, U.PX ORDER BY C.CLBH, U.PX")
        .arg(kMaterial, reportsql::takeValue(QStringLiteral("LR.SJDJ")), reportsql::takeValue(QStringLiteral("LZ.KCDJ")),
             takes, issue, postedInPeriod(QStringLiteral("T")));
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
    const QString sql = kind == InOutKind::Receipts ? meanPerMaterial(receiptMembers(method))
                        : method == CostingFifo       ? fifoIssues()
                                                      : meanPerMaterial(averageIssueMembers());
    std::vector<Row> materials;
    for (const Row& r : select(set, sql, {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}}))
        materials.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]), figure(r[4]), figure(r[5]), figure(r[6])});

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
