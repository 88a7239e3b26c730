#include "common/CategoryScope.h"
#include "common/Database.h"
#include "crossset/CrossSetReports.h"
#include "crossset/CrossSetRows.h"
#include "ledger/VoucherTables.h"
#include "reports/BalanceReports.h"
#include "reports/ReportBuild.h"

#include <QHash>
#include <algorithm>

#include <QStringList>
#include <utility>

namespace morvane {

using namespace crossset;

namespace {

QString when(const QString& condition, const QString& value)
{
    return QStringLiteral("CASE WHEN %1 THEN %2 END").arg(condition, value);
}

// One member of a movement union: per line its material and the figures it feeds, each an
// expression or empty (NULL): opening (SY), the period's receipts (IN) and issues (OU), closing
// (BY), value gains and losses.
struct Member {
    Member() = default;
    Member(QString k, QString f) : key(std::move(k)), from(std::move(f)) {}
    QString key, from;
    QString syq, sya, inq, ina, ouq, oua, byq, bya, yje, kje;
};

// Each member is summed per material before the union, so that the catalogue is joined once a
// material rather than once a line.
QString memberSql(const Member& m)
{
    auto e = [](const QString& x) { return x.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("SUM(%1)").arg(x); };
    return QStringLiteral("SELECT %1 AS K, %2 AS SYQ, %3 AS SYA, %4 AS INQ, %5 AS INA, %6 AS OUQ, %7 AS OUA, "
                          "%8 AS BYQ, %9 AS BYA, %10 AS YJE, %11 AS KJE FROM %12 GROUP BY %1")
        .arg(m.key, e(m.syq), e(m.sya), e(m.inq), e(m.ina), e(m.ouq), e(m.oua), e(m.byq), e(m.bya))
        .arg(e(m.yje), e(m.kje), m.from);
}

// A voucher table's member: its balance part counts posted lines (sign +1 or -1), its period
// part the lines the condition picks (period sign).
Member voucher(const QString& alias, const QString& table, const QString& qty, const QString& amount, int sign,
               const QString& periodCondition, int periodSign, bool periodIn)
{
    const QString q = QStringLiteral("%1.%2").arg(alias, qty), a = QStringLiteral("%1.%2").arg(alias, amount);
    const QString value = ledger::valueOf(q, a);
    const QString s = sign < 0 ? QStringLiteral("-") : QString();
    const QString ps = periodSign < 0 ? QStringLiteral("-") : QString();
    const QString posted = ledger::posted(alias);
    const QString before = posted + QStringLiteral(" AND ") + alias + QStringLiteral(".CZRQ < :sd");
    Member m;
    m.key = alias + QStringLiteral(".CLBH");
    m.from = QStringLiteral("%1 %2 JOIN CLJBXXB C ON C.CLBH = %2.CLBH WHERE %2.CZRQ <= :ed").arg(table, alias);
    m.syq = when(before, s + q);
    m.sya = when(before, s + QStringLiteral("(") + value + QStringLiteral(")"));
    m.byq = when(posted, s + q);
    m.bya = when(posted, s + QStringLiteral("(") + value + QStringLiteral(")"));
    if (!periodCondition.isEmpty()) {
        const QString pq = when(periodCondition, ps + q);
        const QString pa = when(periodCondition, ps + QStringLiteral("(") + value + QStringLiteral(")"));
        (periodIn ? m.inq : m.ouq) = pq;
        (periodIn ? m.ina : m.oua) = pa;
    }
    return m;
}

// The members both balance reports share beside the vouchers: stock-count differences and
// value adjustments at their own amounts, opening balances valued like the vouchers.
QStringList sharedMembers()
{
    Member count{QStringLiteral("P.CLBH"), QStringLiteral("PYK P WHERE P.RQ <= :ed")};
    count.syq = when(QStringLiteral("P.RQ < :sd"), QStringLiteral("P.PDSL"));
    count.sya = when(QStringLiteral("P.RQ < :sd"), QStringLiteral("P.PDJE"));
    count.byq = QStringLiteral("P.PDSL");
    count.bya = QStringLiteral("P.PDJE");
    Member opening{QStringLiteral("Z.CLBH"), QStringLiteral("ZWCSH Z JOIN CLJBXXB C ON C.CLBH = Z.CLBH")};
    opening.syq = opening.byq = QStringLiteral("Z.KCSL");
    opening.sya = opening.bya = ledger::valueOf(QStringLiteral("Z.KCSL"), QStringLiteral("Z.KCJE"));
    Member adjust{QStringLiteral("S.CLBH"), QStringLiteral("CLSJCL S WHERE S.CZRQ <= :ed")};
    adjust.syq = when(QStringLiteral("S.CZRQ < :sd"), QStringLiteral("0"));
    adjust.sya = when(QStringLiteral("S.CZRQ < :sd"), QStringLiteral("S.JE"));
    adjust.byq = QStringLiteral("0");
    adjust.bya = QStringLiteral("S.JE");
    adjust.yje = when(QStringLiteral("S.CZRQ >= :sd AND S.JE > 0"), QStringLiteral("S.JE"));
    adjust.kje = when(QStringLiteral("S.CZRQ >= :sd AND S.JE < 0"), QStringLiteral("S.JE"));
    return {memberSql(count), memberSql(opening), memberSql(adjust)};
}

const QString kFigures = QStringLiteral("SUM(U.SYQ) AS SYQ, SUM(U.SYA) AS SYA, SUM(U.INQ) AS INQ, SUM(U.INA) AS INA, "
                                        "SUM(U.OUQ) AS OUQ, SUM(U.OUA) AS OUA, SUM(U.BYQ) AS BYQ, SUM(U.BYA) AS BYA, "
                                        "SUM(U.YJE) AS YJE, SUM(U.KJE) AS KJE");

bool isEmptyFigure(const QVariant& v) { return v.isNull() || v.toDouble() == 0; }

QVariantMap periodValues(const ReportPeriod& period)
{
    return {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}};
}

} // namespace

// ---------------------------------------------------------------------------------------------

CrossSetTarget BalanceSummaryReport::target()
{
    return {QStringLiteral("JXCHZ_TEMP"),
            {QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("SYSL"), QStringLiteral("SYJE"),
             QStringLiteral("RKSL"), QStringLiteral("RKJE"), QStringLiteral("LLSL"), QStringLiteral("LLJE"),
             QStringLiteral("BYSL"), QStringLiteral("BYJE"), QStringLiteral("YJE"), QStringLiteral("KJE")},
            SetPosition::TickedOrdinal};
}

namespace {

// The categories under moving average, as CLBH, CLMC, SYSL, SYJE, RKSL, RKJE, LLSL, LLJE, BYSL,
// BYJE, YJE, KJE. Both balances count posted lines of every kind; the period's figures count lines
// posted or not: receipts with a system number less returns to suppliers, requisitions less their
// returns from units (transfer issues lower the balances only).
std::vector<Row> summaryAverage(Database& set, const ReportPeriod& period)
{
    QStringList members{
        memberSql(voucher(QStringLiteral("R"), QStringLiteral("RKD"), QStringLiteral("SJSL"), QStringLiteral("SJJE"), 1,
                          QStringLiteral("R.CZRQ >= :sd AND ") + ledger::voucherLine(QStringLiteral("R")), 1, true)),
        memberSql(voucher(QStringLiteral("H"), QStringLiteral("THD"), QStringLiteral("THSL"), QStringLiteral("THJE"), -1,
                          QStringLiteral("H.CZRQ >= :sd"), -1, true)),
        memberSql(voucher(QStringLiteral("L"), QStringLiteral("LLD"), QStringLiteral("SJSL"), QStringLiteral("SJJE"), -1,
                          QStringLiteral("L.CZRQ >= :sd AND ") + ledger::kindIs(QStringLiteral("L"), ledger::Kind::Requisition), 1, false)),
        memberSql(voucher(QStringLiteral("T"), QStringLiteral("TKD"), QStringLiteral("THSL"), QStringLiteral("THJE"), 1,
                          QStringLiteral("T.CZRQ >= :sd AND ") + ledger::kindIs(QStringLiteral("T"), ledger::Kind::RequisitionReturn), -1, false)),
    };
    members << sharedMembers();
    // Every category that holds a material with a movement, a top-level one holding materials
    // directly included, so that no material is lost.
    const QString sql =
        QStringLiteral("SELECT P.CLBH, P.CLMC, M.SYQ, M.SYA, M.INQ, M.INA, M.OUQ, M.OUA, M.BYQ, M.BYA, M.YJE, M.KJE "
                       "FROM CLJBXXB P JOIN (SELECT C.SJBH AS PK, %1 FROM (%2) U JOIN CLJBXXB C ON C.CLBH = U.K "
                       "GROUP BY C.SJBH) M ON M.PK = P.CLBH WHERE COALESCE(P.SFMJ, 0) = 0")
            .arg(kFigures, members.join(QStringLiteral(" UNION ALL ")));
    return select(set, sql, periodValues(period));
}

// The categories under first-in first-out as the set's own summary selects them, in the columns
// of summaryAverage: its receipt lines without a system number (put back by the books beside a
// count, return or reversal row that already carries them) stay out of every figure. The
// cost-layer summary leaves value adjustments out; here they join both balances, and the
// period's show in YJE and KJE.
std::vector<Row> summaryFifo(Database& set, const ReportPeriod& period)
{
    const BalanceRows own = jxcSummaryFifoRows(set, period, UnitPlaces{});
    const auto at = [&](const char* column) { return own.columns.indexOf(QLatin1String(column)); };
    // The value adjustments per category: before the period, up to its end, its gains and losses.
    static const NamedColumns adjustment({{QStringLiteral("K"), QStringLiteral("C.SJBH")},
                                          {QStringLiteral("SYJE"), QStringLiteral("SUM(CASE WHEN S.CZRQ < :sd THEN S.JE END)")},
                                          {QStringLiteral("BYJE"), QStringLiteral("SUM(S.JE)")},
                                          {QStringLiteral("YJE"), QStringLiteral("SUM(CASE WHEN S.CZRQ >= :sd AND S.JE > 0 THEN S.JE END)")},
                                          {QStringLiteral("KJE"), QStringLiteral("SUM(CASE WHEN S.CZRQ >= :sd AND S.JE < 0 THEN S.JE END)")}});
    QHash<QString, Row> adjusted;
    for (const Row& r : select(set,
                               QStringLiteral("SELECT %1 FROM CLSJCL S JOIN CLJBXXB C ON C.CLBH = S.CLBH WHERE S.CZRQ <= :ed "
                                              "GROUP BY C.SJBH")
                                   .arg(adjustment.list()),
                               periodValues(period)))
        adjusted.insert(adjustment(r, QStringLiteral("K")).toString(), r);
    const auto plus = [](const QVariant& x, const QVariant& y) {
        return x.isNull() && y.isNull() ? QVariant() : QVariant(figure(x) + figure(y));
    };
    std::vector<Row> out;
    for (const Row& r : select(set, own.sql, own.values)) {
        const Row a = adjusted.value(r[at("CLBH")].toString(), Row(5));
        auto adj = [&](const char* name) { return adjustment(a, QLatin1String(name)); };
        out.push_back({r[at("CLBH")], r[at("CLMC")], r[at("SYSL")], plus(r[at("SYJE")], adj("SYJE")), r[at("RKSL")],
                       r[at("RKJE")], r[at("LLSL")], r[at("LLJE")], r[at("BYSL")], plus(r[at("BYJE")], adj("BYJE")),
                       adj("YJE"), adj("KJE")});
    }
    return out;
}

std::vector<Row> ownSummary(Database& set, const ReportPeriod& period, CostingMethod method)
{
    std::vector<Row> out = method == CostingFifo ? summaryFifo(set, period) : summaryAverage(set, period);
    std::sort(out.begin(), out.end(),
              [](const Row& x, const Row& y) { return x[0].toString() < y[0].toString(); });
    return out;
}

} // namespace

SetRows BalanceSummaryReport::rows(Database& set, const ReportPeriod& period, CostingMethod method)
{
    const NamedColumns written = NamedColumns::of(target().columns);
    std::vector<Row> categories;
    for (const Row& r : ownSummary(set, period, method)) {
        auto at = [&](const char* name) { return written(r, QLatin1String(name)); };
        // A category is kept when any of its quantities is not 0, whatever its amounts.
        if (isEmptyFigure(at("SYSL")) && isEmptyFigure(at("RKSL")) && isEmptyFigure(at("LLSL")) && isEmptyFigure(at("BYSL")))
            continue;
        // The code and name as texts, every other column a figure.
        Row row;
        for (const QString& column : target().columns)
            row << (column == QLatin1String("CLBH") || column == QLatin1String("CLMC") ? text(written(r, column))
                                                                                      : QVariant(figure(written(r, column))));
        categories.push_back(std::move(row));
    }
    const Catalogue catalogue = readCatalogue(set);
    SetRows out = categories;
    for (Row& total : ancestorSums(categories, catalogue, {1, QStringLiteral(" 合计"), 2, {}, {}, {}}))
        out.push_back(std::move(total));
    return out;
}

// ---------------------------------------------------------------------------------------------

CrossSetTarget BalanceDetailReport::target()
{
    return {QStringLiteral("CRZ_TEMP"),
            {QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"), QStringLiteral("JZDW"),
             QStringLiteral("DJ"), QStringLiteral("SYSL"), QStringLiteral("SYJE"), QStringLiteral("BYSLR"),
             QStringLiteral("BYJER"), QStringLiteral("BYSLC"), QStringLiteral("BYJEC"), QStringLiteral("BYSLZ"),
             QStringLiteral("BYJEZ"), QStringLiteral("YJE"), QStringLiteral("KJE")},
            SetPosition::ListPosition};
}

namespace {

// Only the materials under the chosen category: a top-level one two levels down, a second-level
// one directly.
QString categoryFilter(const QString& alias, const QString& level1, const QString& level2)
{
    if (!level2.isEmpty())
        return QStringLiteral(" AND ") +
               underCategory(alias + QStringLiteral(".CLBH"), CategoryLevel::Second, QStringLiteral(":l2"));
    if (!level1.isEmpty())
        return QStringLiteral(" AND ") +
               underCategory(alias + QStringLiteral(".CLBH"), CategoryLevel::Top, QStringLiteral(":l1"));
    return {};
}

std::vector<Row> detailAverage(Database& set, const ReportPeriod& period, const QString& level1, const QString& level2)
{
    // Every figure counts posted lines only, of every kind: the issues of the period are
    // requisitions and transfer issues less returns from units, so that every row balances.
    auto postedInPeriod = [](const QString& alias) {
        return QStringLiteral("%1 AND %2.CZRQ >= :sd").arg(ledger::posted(alias), alias);
    };
    QStringList members{
        memberSql(voucher(QStringLiteral("R"), QStringLiteral("RKD"), QStringLiteral("SJSL"), QStringLiteral("SJJE"), 1,
                          postedInPeriod(QStringLiteral("R")), 1, true)),
        memberSql(voucher(QStringLiteral("H"), QStringLiteral("THD"), QStringLiteral("THSL"), QStringLiteral("THJE"), -1,
                          postedInPeriod(QStringLiteral("H")), -1, true)),
        memberSql(voucher(QStringLiteral("L"), QStringLiteral("LLD"), QStringLiteral("SJSL"), QStringLiteral("SJJE"), -1,
                          postedInPeriod(QStringLiteral("L")), 1, false)),
        memberSql(voucher(QStringLiteral("T"), QStringLiteral("TKD"), QStringLiteral("THSL"), QStringLiteral("THJE"), 1,
                          postedInPeriod(QStringLiteral("T")), -1, false)),
    };
    members << sharedMembers();
    static const NamedColumns columns = [] {
        std::vector<NamedColumns::Column> c;
        for (const char* name : {"CLBH", "CLMC", "CLGG", "JZDW"})
            c.push_back({QLatin1String(name), QStringLiteral("A.") + QLatin1String(name)});
        for (const char* name : {"SYQ", "SYA", "INQ", "INA", "OUQ", "OUA", "BYQ", "BYA", "YJE", "KJE"})
            c.push_back({QLatin1String(name), QStringLiteral("M.") + QLatin1String(name)});
        return NamedColumns(std::move(c));
    }();
    const QString sql =
        QStringLiteral("SELECT %1 FROM CLJBXXB A LEFT JOIN (SELECT U.K, %2 FROM (%3) U "
                       "GROUP BY U.K) M ON M.K = A.CLBH WHERE A.SFMJ <> 0%4 ORDER BY A.CLBH")
            .arg(columns.list(), kFigures, members.join(QStringLiteral(" UNION ALL ")), categoryFilter(QStringLiteral("A"), level1, level2));
    QVariantMap values = periodValues(period);
    values.insert(QStringLiteral("l1"), level1);
    values.insert(QStringLiteral("l2"), level2);
    std::vector<Row> out;
    for (const Row& r : select(set, sql, values)) {
        auto at = [&](const char* name) { return figure(columns(r, QLatin1String(name))); };
        const double received = at("INQ"), issued = at("OUQ"), closing = at("BYQ");
        double price = 0;
        bool keepClosing = true;
        // The price of what was received when nothing is left, else of what was issued from the
        // opening, else of what is left; a material with none of these gives no row.
        if (received != 0 && closing == 0) {
            price = at("INA") / received;
            keepClosing = false;
        } else if (issued != 0 && closing == 0 && received == 0) {
            price = at("OUA") / issued;
            keepClosing = false;
        } else if (closing != 0) {
            price = at("BYA") / closing;
        } else {
            continue;
        }
        auto name = [&](const char* column) { return text(columns(r, QLatin1String(column))); };
        out.push_back({name("CLBH"), name("CLMC"), name("CLGG"), name("JZDW"), price, at("SYQ"), at("SYA"), received,
                       at("INA"), issued, at("OUA"), keepClosing ? closing : 0.0, keepClosing ? at("BYA") : 0.0,
                       at("YJE"), at("KJE")});
    }
    return out;
}

// A first-in first-out set's rows per material and price as its own detail selects and keeps them:
// every row with a quantity, 0 included, so that a value adjustment on a price with no quantity
// left still counts; the closing as the set's books give it. Its receipt lines without a system
// number (put back beside a count, return or reversal row that carries them) count nowhere. The
// receipts of the period are the posted ones; the issues are the takes of every issue kind less
// the posted returns from units: the own detail's requisitions and, in its third unit place, the
// transfer issues, so that every row balances.
std::vector<Row> detailFifo(Database& set, const ReportPeriod& period, const QString& level1, const QString& level2)
{
    UnitPlaces transfers;
    transfers.codes[2] = kTransferUnit;
    const BalanceRows own = jxcDetailFifoRows(set, period, transfers, level1, level2, BalanceStart::LastClose, true);
    const auto at = [&](const char* column) { return own.columns.indexOf(QLatin1String(column)); };
    std::vector<Row> out;
    for (const Row& r : select(set, own.sql, own.values)) {
        if (r[at("SYSL")].isNull() && r[at("RKSL")].isNull() && r[at("LLSL")].isNull() && r[at("LLSL3")].isNull() &&
            r[at("BYSL")].isNull())
            continue;
        out.push_back({text(r[at("CLBH")]), text(r[at("CLMC")]), text(r[at("CLGG")]), text(r[at("JZDW")]),
                       figure(r[at("DJ")]), figure(r[at("SYSL")]), figure(r[at("SYJE")]), figure(r[at("RKSL")]),
                       figure(r[at("RKJE")]), figure(r[at("LLSL")]) + figure(r[at("LLSL3")]),
                       figure(r[at("LLJE")]) + figure(r[at("LLJE3")]), figure(r[at("BYSL")]), figure(r[at("BYJE")]), 0.0,
                       0.0});
    }
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
        const int code = QString::compare(a[0].toString(), b[0].toString());
        return code != 0 ? code < 0 : a[4].toDouble() < b[4].toDouble();
    });
    return out;
}

} // namespace

SetRows BalanceDetailReport::rows(Database& set, const ReportPeriod& period, CostingMethod method,
                                  const QString& level1, const QString& level2)
{
    std::vector<Row> materials = method == CostingFifo ? detailFifo(set, period, level1, level2)
                                                       : detailAverage(set, period, level1, level2);
    const Catalogue catalogue = readCatalogue(set);
    const QVariant blank = QStringLiteral(" ");
    // The subtotals sum the material rows by parent, the totals the same rows by grandparent;
    // neither carries a price.
    std::vector<Row> subtotals = ancestorSums(materials, catalogue, {1, QStringLiteral(" 小计"), 4, blank, {}, {4}});
    std::vector<Row> totals =
        ancestorSums(materials, catalogue,
                     {2, QStringLiteral(" 合计"), 4, blank,
                      [&](const Row& r) { return isLeafRow(catalogue, r); }, {4}});
    SetRows out = std::move(materials);
    for (Row& r : subtotals)
        out.push_back(std::move(r));
    for (Row& r : totals)
        out.push_back(std::move(r));
    return out;
}

} // namespace morvane
