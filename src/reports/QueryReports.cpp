#include "reports/QueryReports.h"

#include "common/Database.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"
#include "reports/CategoryRows.h"

#include <QList>
#include <array>
#include <optional>

namespace morvane {

using reportsql::exec;

namespace {

const QString kQueryTable = QStringLiteral("RKCX_TEMP");
const QStringList kQuerySums = {QStringLiteral("SJSL"), QStringLiteral("SJJE")};
const QString kInPeriod = QStringLiteral("%1.CZRQ >= :sd AND %1.CZRQ <= :ed");

// One kind of voucher line, summed per material (and price) in one pass over the period.
struct Lines {
    QString from;       // the table and its conditions
    QString key;        // the material
    QString price;      // the line's price, for rows per material and price
    QString qty;        // with its sign
    QString amount;     // with its sign
    QString partPrice;  // over a material's lines: the price its part puts into an average
    QString date;       // the line's date
};

// The period test leads the grouping (every line passes it), so that the lines are read by date
// rather than fetched material by material through a code index.
QString linesSql(const QList<Lines>& parts, bool perPrice)
{
    QStringList out;
    for (const Lines& p : parts) {
        out << QStringLiteral("SELECT %1 AS K, %2 AS PX, SUM(%3) AS Q, SUM(%4) AS A, %5 AS PP FROM %6 "
                              "GROUP BY (%8 >= :sd), %1%7")
                   .arg(p.key, perPrice ? p.price : QStringLiteral("NULL"), p.qty, p.amount,
                        p.partPrice.isEmpty() ? QStringLiteral("NULL") : p.partPrice, p.from,
                        perPrice ? QStringLiteral(", ") + p.price : QString(), p.date);
    }
    return out.join(QStringLiteral(" UNION ALL "));
}

// How a material's amount is taken: as stored, or at quantity × planned price for a material
// priced at its planned price.
enum class Valuation { Stored, Planned };
// The price a detail row shows.
enum class DetailPrice {
    Layer,      // the price the row is split by
    Ratio,      // amount / quantity, 0 at quantity 0; the planned price for a planned-price material
    PartMean,   // the plain mean of the parts' prices; the planned price for a planned-price material
};

// Where a builder's rows come from: the lines of its detail rows, the lines of its category
// levels and how they are valued.
struct QuerySource {
    QList<Lines> detail;
    QList<Lines> categories;
    Valuation valuation = Valuation::Stored;
    DetailPrice price = DetailPrice::Layer;
    QString detailScope = QStringLiteral("1 = 1"); // which materials get a detail row
    bool dropZeroGroups = false;                    // price groups whose quantity nets to 0 go
};

// What one level of a builder writes beyond the rows read from the lines: the labels of each
// row kind, the rows each category or total row sums, and the grand-total text (none where the
// builder writes no grand total).
struct LevelLabels {
    RowLabel rows;
    std::optional<RowLabel> second;
    Over secondOver = Over::All;
    std::optional<RowLabel> top;
    Over topOver = Over::Categories;
    std::optional<QString> grand;
    Over grandOver = Over::TopLevel;
};
// Indexed by MaterialLevel: top level, second level, all materials.
using QueryLabels = std::array<LevelLabels, 3>;

RowLabel plain() { return {}; }
RowLabel suffix(const char* s) { return {QString(), QString::fromUtf8(s)}; }
RowLabel prefix(const char* s) { return {QString::fromUtf8(s), QString()}; }

QString amountOf(Valuation v, const QString& qty, const QString& amount)
{
    if (v == Valuation::Stored)
        return amount;
    return ledger::valueOf(qty, amount);
}

// The material rows' select: CLBH, CLMC between :prefix and :suffix, CLGG, JZDW, DJ, SJSL, SJJE.
QString detailSelect(const QuerySource& s)
{
    const bool perPrice = s.price == DetailPrice::Layer;
    const QString amount = amountOf(s.valuation, QStringLiteral("SUM(M.Q)"), QStringLiteral("SUM(M.A)"));
    QString price;
    switch (s.price) {
    case DetailPrice::Layer: price = QStringLiteral("M.PX"); break;
    case DetailPrice::Ratio:
        price = ledger::priceOf(QStringLiteral("CASE WHEN SUM(M.Q) = 0 THEN 0 ELSE SUM(M.A) / SUM(M.Q) END"));
        break;
    case DetailPrice::PartMean: price = ledger::priceOf(QStringLiteral("AVG(M.PP)")); break;
    }
    return QStringLiteral("SELECT C.CLBH, :prefix || C.CLMC || :suffix, C.CLGG, C.JZDW, %1, SUM(M.Q), %2 "
                          "FROM (%3) M JOIN CLJBXXB C ON C.CLBH = M.K WHERE %4 "
                          "GROUP BY C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.JJFS, C.JHDJ%5%6")
        .arg(price, amount, linesSql(s.detail, perPrice), s.detailScope, perPrice ? QStringLiteral(", M.PX") : QString(),
             s.dropZeroGroups ? QStringLiteral(" HAVING SUM(M.Q) <> 0") : QString());
}

void detailRows(Database& db, const QuerySource& s, const QVariantMap& values)
{
    exec(db, QStringLiteral("INSERT INTO RKCX_TEMP (CLBH, CLMC, CLGG, JZDW, DJ, SJSL, SJJE) ") + detailSelect(s), values);
}

// Category rows straight from the lines: per parent (depth 1) or grandparent (depth 2) of the
// line's material.
void categoryRows(Database& db, const QuerySource& s, int depth, const QVariantMap& values)
{
    const QString target = depth == 1 ? QStringLiteral("P") : QStringLiteral("G");
    exec(db,
         QStringLiteral("INSERT INTO RKCX_TEMP (CLBH, CLMC, SJSL, SJJE) "
                        "SELECT %1.CLBH, :prefix || %1.CLMC || :suffix, SUM(M.Q), SUM(%2) "
                        "FROM (%3) M JOIN CLJBXXB C ON C.CLBH = M.K JOIN CLJBXXB P ON P.CLBH = C.SJBH%4 "
                        "GROUP BY %1.CLBH, %1.CLMC")
             .arg(target, amountOf(s.valuation, QStringLiteral("M.Q"), QStringLiteral("M.A")),
                  linesSql(s.categories, false),
                  depth == 1 ? QString() : QStringLiteral(" JOIN CLJBXXB G ON G.CLBH = P.SJBH")),
         values);
}

void runQuery(Database& db, const ReportPeriod& period, MaterialLevel level, const QuerySource& source,
              const QueryLabels& labels)
{
    exec(db, QStringLiteral("DELETE FROM RKCX_TEMP"));
    const LevelLabels& l = labels[static_cast<size_t>(level)];
    const QVariantMap values{{QStringLiteral("sd"), period.start},
                             {QStringLiteral("ed"), period.end},
                             {QStringLiteral("prefix"), boundText(l.rows.prefix)},
                             {QStringLiteral("suffix"), boundText(l.rows.suffix)}};
    switch (level) {
    case MaterialLevel::AllMaterials: detailRows(db, source, values); break;
    case MaterialLevel::SecondLevel: categoryRows(db, source, 1, values); break;
    case MaterialLevel::TopLevel: categoryRows(db, source, 2, values); break;
    }
    if (l.second)
        insertParentRows(db, kQueryTable, kQuerySums, *l.second, l.secondOver);
    if (l.top)
        insertParentRows(db, kQueryTable, kQuerySums, *l.top, l.topOver);
    if (l.grand)
        insertGrandRow(db, kQueryTable, kQuerySums, *l.grand, l.grandOver);
}

// Shorthands for the lines.
QString posted(const char* t) { return ledger::posted(QLatin1String(t)); }
QString numbered(const char* t) { return ledger::voucherLine(QLatin1String(t)); }
QString kindIs(const char* t, ledger::Kind kind) { return ledger::kindIs(QLatin1String(t), kind); }
QString period(const char* t) { return kInPeriod.arg(QLatin1String(t)); }
QString both(const QString& a, const QString& b) { return a + QStringLiteral(" AND ") + b; }

Lines receipts(const QString& where)
{
    return {QStringLiteral("RKD R WHERE ") + where, QStringLiteral("R.CLBH"), QStringLiteral("R.SJDJ"),
            QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE"), QStringLiteral("AVG(R.SJDJ)"), QStringLiteral("R.CZRQ")};
}
Lines supplierReturns(const QString& where)
{
    return {QStringLiteral("THD H WHERE ") + where, QStringLiteral("H.CLBH"), QStringLiteral("H.THDJ"),
            QStringLiteral("-H.THSL"), QStringLiteral("-H.THJE"), QStringLiteral("AVG(H.THDJ)"), QStringLiteral("H.CZRQ")};
}
Lines issues(const QString& where)
{
    return {QStringLiteral("LLD L WHERE ") + where, QStringLiteral("L.CLBH"), QStringLiteral("L.SJDJ"),
            QStringLiteral("L.SJSL"), QStringLiteral("L.SJJE"),
            QStringLiteral("CASE WHEN SUM(L.SJSL) = 0 THEN 0 ELSE SUM(L.SJJE) / SUM(L.SJSL) END"),
            QStringLiteral("L.CZRQ")};
}
Lines unitReturns(const QString& where)
{
    return {QStringLiteral("TKD T WHERE ") + where, QStringLiteral("T.CLBH"), QStringLiteral("T.THDJ"),
            QStringLiteral("-T.THSL"), QStringLiteral("-T.THJE"), QStringLiteral("AVG(T.THDJ)"), QStringLiteral("T.CZRQ")};
}
// The takes of counting issue lines from the receipt layers and from the opening layers, each at
// the value the take carries (its layer's price × quantity where it carries none).
QList<Lines> takes(const QString& issueWhere)
{
    const QString from = reportsql::issueTakes();
    return {{from + QStringLiteral(" JOIN RKD LR ON LR.ID = X.RKID WHERE ") + issueWhere, QStringLiteral("X.CLBH"),
             QStringLiteral("LR.SJDJ"), QStringLiteral("X.CKSL"), reportsql::takeValue(QStringLiteral("LR.SJDJ")), {},
             QStringLiteral("L.CZRQ")},
            {from + QStringLiteral(" JOIN ZWCSH LZ ON LZ.ID = X.CSHID WHERE ") + issueWhere, QStringLiteral("X.CLBH"),
             QStringLiteral("LZ.KCDJ"), QStringLiteral("X.CKSL"), reportsql::takeValue(QStringLiteral("LZ.KCDJ")), {},
             QStringLiteral("L.CZRQ")}};
}

const QString kTransferIn = kindIs("R", ledger::Kind::TransferReceipt);
const QString kTransferReturn = kindIs("H", ledger::Kind::TransferReturn);

// The lines of each query: the receipt and issue queries under either method.
QuerySource receiptSource(CostingMethod method)
{
    QuerySource s;
    if (method == CostingFifo) {
        s.detail = s.categories = {receipts(both(posted("R"), both(numbered("R"), period("R")))),
                                   supplierReturns(both(posted("H"), both(numbered("H"), period("H"))))};
        return s;
    }
    // The detail rows take numbered lines only; the category levels every posted line.
    s.detail = {receipts(both(posted("R"), both(numbered("R"), period("R")))),
                supplierReturns(both(posted("H"), both(numbered("H"), period("H"))))};
    s.categories = {receipts(both(posted("R"), period("R"))), supplierReturns(both(posted("H"), period("H")))};
    s.valuation = Valuation::Planned;
    s.price = DetailPrice::Ratio;
    return s;
}

QuerySource issueSource(CostingMethod method)
{
    QuerySource s;
    if (method == CostingFifo) {
        s.detail = takes(both(posted("L"), both(numbered("L"), both(kindIs("L", ledger::Kind::Requisition), period("L")))));
        s.detail << unitReturns(both(posted("T"), both(numbered("T"), both(kindIs("T", ledger::Kind::RequisitionReturn), period("T")))));
        s.categories = s.detail;
        return s;
    }
    // Every posted requisition counts, stock-count losses (lines without a number) included.
    s.detail = s.categories = {issues(both(posted("L"), both(kindIs("L", ledger::Kind::Requisition), period("L")))),
                               unitReturns(both(posted("T"), both(kindIs("T", ledger::Kind::RequisitionReturn), period("T"))))};
    s.valuation = Valuation::Planned;
    s.price = DetailPrice::Ratio;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Receipts

void buildReceiptQueryAvg(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料  总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix("  合计"), Over::Categories, QStringLiteral("全部材料  总计"), Over::TopLevel},
        LevelLabels{prefix("    "), prefix("  "), Over::All, suffix("  合计"), Over::Categories,
                    QStringLiteral("全部材料  总计"), Over::TopLevel}};
    runQuery(db, p, level, receiptSource(CostingMovingAverage), labels);
}

void buildReceiptQueryFifo(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix(" 合计"), Over::Categories, QStringLiteral("全部材料  总计"), Over::TopLevel},
        LevelLabels{plain(), suffix(" 小计"), Over::All, suffix(" 合计"), Over::Categories,
                    QStringLiteral("全部材料  总计"), Over::TopLevel}};
    runQuery(db, p, level, receiptSource(CostingFifo), labels);
}

// ---------------------------------------------------------------------------------------------
// Requisitions

void buildIssueQueryAvg(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix(" 合计"), Over::Categories, QStringLiteral("全部材料 总计"), Over::TopLevel},
        LevelLabels{plain(), suffix(" 小计"), Over::All, suffix(" 合计"), Over::Categories,
                    QStringLiteral("全部材料 总计"), Over::TopLevel}};
    runQuery(db, p, level, issueSource(CostingMovingAverage), labels);
}

void buildIssueQueryFifo(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, plain(), Over::All, {}, Over::TopLevel},
        LevelLabels{plain(), suffix(" 小计"), Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel}};
    runQuery(db, p, level, issueSource(CostingFifo), labels);
}

// ---------------------------------------------------------------------------------------------
// Transfers in

void buildTransferInAvg(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel},
        LevelLabels{plain(), suffix(" 合计"), Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel}};
    // The detail rows count transfer lines whether posted or not; the category levels posted ones.
    QuerySource s;
    s.detail = {receipts(both(kTransferIn, both(numbered("R"), period("R")))),
                supplierReturns(both(kTransferReturn, period("H")))};
    s.categories = {receipts(both(posted("R"), both(kTransferIn, period("R")))),
                    supplierReturns(both(posted("H"), both(kTransferReturn, period("H"))))};
    s.valuation = Valuation::Planned;
    s.price = DetailPrice::PartMean;
    runQuery(db, p, level, s, labels);
}

void buildTransferInFifo(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{suffix(" 合计"), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix("合计"), Over::Categories, {}, Over::TopLevel},
        LevelLabels{plain(), suffix(" 小计"), Over::All, suffix(" 合计"), Over::Categories,
                    QStringLiteral("全部材料 总计"), Over::TopLevel}};
    // Transfer receipts alone, at their own prices, posted or not; planned-price materials have
    // no detail row but count in the categories.
    QuerySource s;
    s.detail = s.categories = {receipts(both(kTransferIn, both(numbered("R"), period("R"))))};
    s.detailScope = ledger::notPlanned();
    runQuery(db, p, level, s, labels);
}

// ---------------------------------------------------------------------------------------------
// Transfers out

void buildTransferOutAvg(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel},
        LevelLabels{plain(), suffix(" 合计"), Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel}};
    QuerySource s;
    s.detail = s.categories = {issues(both(posted("L"), both(kindIs("L", ledger::Kind::TransferIssue), period("L")))),
                               unitReturns(both(posted("T"), both(kindIs("T", ledger::Kind::TransferIssueReturn), period("T"))))};
    s.valuation = Valuation::Planned;
    s.price = DetailPrice::PartMean;
    runQuery(db, p, level, s, labels);
}

void buildTransferOutFifo(Database& db, const ReportPeriod& p, MaterialLevel level)
{
    static const QueryLabels labels = {
        LevelLabels{plain(), {}, Over::All, {}, Over::Categories, QStringLiteral("全部材料 总计"), Over::All},
        LevelLabels{plain(), {}, Over::All, suffix(" 合计"), Over::All, {}, Over::TopLevel},
        LevelLabels{plain(), suffix(" 小计"), Over::All, suffix(" 合计"), Over::Categories, {}, Over::TopLevel}};
    QuerySource s;
    s.detail = s.categories = takes(both(posted("L"), both(numbered("L"), both(kindIs("L", ledger::Kind::TransferIssue), period("L")))));
    s.dropZeroGroups = true;
    runQuery(db, p, level, s, labels);
}

// ---------------------------------------------------------------------------------------------

namespace {
using Build = void (*)(Database&, const ReportPeriod&, MaterialLevel);
ReportBuilder pick(CostingMethod method, Build fifo, Build average, const ReportPeriod& period, MaterialLevel level)
{
    const Build build = method == CostingFifo ? fifo : average;
    return [build, period, level](Database& db) { build(db, period, level); };
}
} // namespace

ReportBuilder receiptQueryBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level)
{
    return pick(method, buildReceiptQueryFifo, buildReceiptQueryAvg, period, level);
}
ReportBuilder issueQueryBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level)
{
    return pick(method, buildIssueQueryFifo, buildIssueQueryAvg, period, level);
}
ReportBuilder transferInBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level)
{
    return pick(method, buildTransferInFifo, buildTransferInAvg, period, level);
}
ReportBuilder transferOutBuilder(CostingMethod method, const ReportPeriod& period, MaterialLevel level)
{
    return pick(method, buildTransferOutFifo, buildTransferOutAvg, period, level);
}

} // namespace morvane
