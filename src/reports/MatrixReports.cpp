#include "reports/MatrixReports.h"
#include "common/RowShape.h"

#include "common/Database.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"
#include "reports/CategoryRows.h"

#include <optional>

namespace morvane {

using reportsql::exec;

namespace {

const QString kMatrixTable = QStringLiteral("GYSGH_TEMP");
const QString kAllParties = QStringLiteral("全部");
const QStringList kMatrixSums = {QStringLiteral("SL1"), QStringLiteral("JE1"), QStringLiteral("SL2"), QStringLiteral("JE2"),
                           QStringLiteral("SL3"), QStringLiteral("JE3"), QStringLiteral("SL4"), QStringLiteral("JE4"),
                           QStringLiteral("SL5"), QStringLiteral("JE5"), QStringLiteral("SL"),  QStringLiteral("JE")};
// Place 5 is the pair of all parties.
constexpr int kAllPlace = 5;

// How a pair's figures are priced: by the lines' amounts (a planned-price material at quantity ×
// planned price), or per layer price.
enum class Pricing { Average, Layer };

// The party lines of a matrix, summed once per material, party, part (1 in, 2 back) and price,
// as the common table V every pair reads: K, W (the party), PT, PX, Q, A.
struct PartyLines {
    QStringList parts;
    Pricing pricing;
};

// Which rows of V a place takes: its party, all parties for "全部", nothing for an empty place.
QString partyCondition(int place)
{
    return QStringLiteral("(:c%1 = :all OR (V.W = :c%1 AND :c%1 <> ''))").arg(place);
}

// The derived table of one column pair. Detail: per material (CLBH, SJSL, SJJE, DJ), or per
// material and price (CLBH, PX, SJSL, SJJE); the amounts as stored, the caller prices a planned-
// price material. Categories: per parent (SecondLevel) or grandparent (TopLevel), with the
// planned-price materials priced.
QString pairTable(MaterialLevel level, int place, Pricing pricing)
{
    const QString cond = partyCondition(place);
    if (level == MaterialLevel::AllMaterials) {
        if (pricing == Pricing::Layer)
            return QStringLiteral("SELECT V.K AS CLBH, V.PX AS PX, SUM(V.Q) AS SJSL, SUM(V.A) AS SJJE FROM V WHERE %1 "
                                  "GROUP BY V.K, V.PX")
                .arg(cond);
        // DJ: the plain mean of the parts' prices, each its amount / quantity (0 at quantity 0).
        return QStringLiteral("SELECT S.K AS CLBH, SUM(S.Q) AS SJSL, SUM(S.A) AS SJJE, AVG(S.PP) AS DJ FROM ("
                              "SELECT V.K AS K, SUM(V.Q) AS Q, SUM(V.A) AS A, "
                              "CASE WHEN SUM(V.Q) = 0 THEN 0 ELSE SUM(V.A) / SUM(V.Q) END AS PP "
                              "FROM V WHERE %1 GROUP BY V.K, V.PT) S GROUP BY S.K")
            .arg(cond);
    }
    const QString amount = pricing == Pricing::Average ? ledger::valueOf(QStringLiteral("S.Q"), QStringLiteral("S.A"))
                                                       : QStringLiteral("S.A");
    const bool top = level == MaterialLevel::TopLevel;
    return QStringLiteral("SELECT %1.CLBH AS CLBH, SUM(S.Q) AS SJSL, SUM(%2) AS SJJE FROM ("
                          "SELECT V.K AS K, SUM(V.Q) AS Q, SUM(V.A) AS A FROM V WHERE %3 GROUP BY V.K) S "
                          "JOIN CLJBXXB C ON C.CLBH = S.K JOIN CLJBXXB P ON P.CLBH = C.SJBH%4 GROUP BY %1.CLBH")
        .arg(top ? QStringLiteral("G") : QStringLiteral("P"), amount, cond,
             top ? QStringLiteral(" JOIN CLJBXXB G ON G.CLBH = P.SJBH") : QString());
}

QString pairName(int place) { return place == kAllPlace ? QStringLiteral("A") : QStringLiteral("B%1").arg(place); }

// The rows of one kind: CLJBXXB (or, per layer price, the all-parties pairs) with the six pairs
// LEFT JOINed.
void insertRows(Database& db, const PartyLines& lines, MaterialLevel level, const QVariantMap& values)
{
    const bool detail = level == MaterialLevel::AllMaterials;
    const bool layers = detail && lines.pricing == Pricing::Layer;
    QStringList columns, joins;
    auto amount = [&](const QString& pair) {
        if (detail && lines.pricing == Pricing::Average)
            return ledger::valueOf(pair + QStringLiteral(".SJSL"), pair + QStringLiteral(".SJJE"));
        return pair + QStringLiteral(".SJJE");
    };
    for (int place = 0; place <= kAllPlace; ++place) {
        const QString pair = pairName(place);
        columns << pair + QStringLiteral(".SJSL") << amount(pair);
        if (place == kAllPlace && layers)
            continue;
        joins << QStringLiteral("LEFT JOIN (%1) %2 ON %2.CLBH = %3%4")
                     .arg(pairTable(level, place, lines.pricing), pair, layers ? QStringLiteral("A.CLBH") : QStringLiteral("C.CLBH"),
                          layers ? QStringLiteral(" AND %1.PX = A.PX").arg(pair) : QString());
    }
    QString from, head, scope;
    if (layers) {
        // One row per price the material's figures carry; a planned-price material has none.
        from = QStringLiteral("(%1) A JOIN CLJBXXB C ON C.CLBH = A.CLBH").arg(pairTable(level, kAllPlace, lines.pricing));
        head = QStringLiteral("C.CLBH, C.CLMC, C.CLGG, C.JZDW, A.PX");
        scope = QStringLiteral("C.SFMJ <> 0 AND ") + ledger::notPlanned();
    } else {
        from = QStringLiteral("CLJBXXB C");
        if (detail) {
            // A material without figures shows no price, a planned one neither.
            head = QStringLiteral("C.CLBH, C.CLMC, C.CLGG, C.JZDW, CASE WHEN A.CLBH IS NOT NULL THEN %1 END")
                       .arg(ledger::priceOf(QStringLiteral("A.DJ")));
            scope = QStringLiteral("C.SFMJ <> 0");
        } else {
            head = QStringLiteral("C.CLBH, C.CLMC, NULL, NULL, NULL");
            scope = level == MaterialLevel::SecondLevel ? QStringLiteral("COALESCE(C.SFMJ, 0) = 0") : QStringLiteral("1 = 1");
        }
    }
    exec(db,
         QStringLiteral("INSERT INTO GYSGH_TEMP (CLBH, CLMC, CLGG, JZDW, DJ, %1) WITH V (K, W, PT, PX, Q, A) AS (%2) "
                        "SELECT %3, %4 FROM %5 %6 WHERE %7")
             .arg(kMatrixSums.join(QStringLiteral(", ")), lines.parts.join(QStringLiteral(" UNION ALL ")), head,
                  columns.join(QStringLiteral(", ")), from, joins.join(QLatin1Char(' ')), scope),
         values);
}

// The two tests that drop a row without figures. The mixed one tests the first pair on its
// quantity and amount and the others on a missing quantity or a zero amount; the quantity one
// tests the others on their quantity.
enum class Deletion { Mixed, Quantity };

void deleteEmptyRows(Database& db, Deletion test)
{
    QStringList conditions{QStringLiteral("(SL1 IS NULL OR SL1 = 0)"), QStringLiteral("(JE1 IS NULL OR JE1 = 0)")};
    for (const QString& n : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QString()})
        conditions << QStringLiteral("(SL%1 IS NULL OR %2%1 = 0)").arg(n, test == Deletion::Mixed ? QStringLiteral("JE")
                                                                                                  : QStringLiteral("SL"));
    exec(db, QStringLiteral("DELETE FROM GYSGH_TEMP WHERE ") + conditions.join(QStringLiteral(" AND ")));
}

// What a builder writes at one level beyond its rows: the grand-total text (none where it writes
// none) and its deletions in order.
struct MatrixLevel {
    std::optional<QString> grand;
    std::vector<Deletion> deletions;
};
using MatrixLabels = std::array<MatrixLevel, 3>; // indexed by MaterialLevel

void runMatrix(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level,
               const PartyLines& lines, const MatrixLabels& labels)
{
    exec(db, QStringLiteral("DELETE FROM GYSGH_TEMP"));
    QVariantMap values{{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end},
                       {QStringLiteral("all"), kAllParties}, {QStringLiteral("c5"), kAllParties}};
    for (int i = 0; i < 5; ++i)
        values.insert(QStringLiteral("c%1").arg(i), boundText(codes[static_cast<size_t>(i)]));
    insertRows(db, lines, level, values);
    // The category rows of the two lower levels: second-level rows under their top-level
    // category by its plain name, or the subtotals and totals of the detail.
    if (level == MaterialLevel::SecondLevel) {
        insertParentRows(db, kMatrixTable, kMatrixSums, RowLabel{}, Over::All);
    } else if (level == MaterialLevel::AllMaterials) {
        insertParentRows(db, kMatrixTable, kMatrixSums, QStringLiteral(" 小计"), Over::All);
        insertParentRows(db, kMatrixTable, kMatrixSums, QStringLiteral(" 合计"), Over::Categories);
    }
    const MatrixLevel& l = labels[static_cast<size_t>(level)];
    if (l.grand)
        insertGrandRow(db, kMatrixTable, kMatrixSums, *l.grand, Over::TopLevel);
    for (Deletion d : l.deletions)
        deleteEmptyRows(db, d);
}

const QString kPeriod = QStringLiteral("%1.CZRQ >= :sd AND %1.CZRQ <= :ed");

// One part of a matrix's party lines (1 what went to the party, 2 what came back, negative):
// the posted, numbered lines of the period, of the kind where one is given, summed per
// material and party.
QString partyPart(const ledger::VoucherTable& table, const QString& alias, const char* party, int part,
                  std::optional<ledger::Kind> kind = std::nullopt)
{
    QStringList where{ledger::posted(alias), ledger::voucherLine(alias)};
    if (kind)
        where << ledger::kindIs(alias, *kind);
    where << kPeriod.arg(alias);
    const QString sign = part == 2 ? QStringLiteral("-") : QString();
    const QString partyColumn = ledger::column(alias, party);
    return QStringLiteral("SELECT %1.CLBH, %2, %3, NULL, %4SUM(%5), %4SUM(%6) FROM %7 %1 WHERE %8 GROUP BY %1.CLBH, %2")
        .arg(alias, partyColumn, QString::number(part), sign, ledger::column(alias, table.qty),
             ledger::column(alias, table.amount), QLatin1String(table.name), where.join(QStringLiteral(" AND ")));
}

} // namespace

void buildSupplierMatrix(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level)
{
    static const MatrixLabels labels = {MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Mixed}},
                                        MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Mixed, Deletion::Mixed}},
                                        MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Mixed, Deletion::Mixed}}};
    const PartyLines lines{{partyPart(ledger::Receipts, QStringLiteral("R"), "GYSBH", 1),
                            partyPart(ledger::SupplierReturns, QStringLiteral("H"), "GYSBH", 2)},
                           Pricing::Average};
    runMatrix(db, period, codes, level, lines, labels);
}

void buildUnitMatrixAvg(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level)
{
    static const MatrixLabels labels = {
        MatrixLevel{QStringLiteral("全部材料"), {Deletion::Quantity}},
        MatrixLevel{std::nullopt, {Deletion::Mixed, Deletion::Quantity}},
        MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Quantity, Deletion::Quantity}}};
    const PartyLines lines{{partyPart(ledger::Issues, QStringLiteral("L"), "LLDWBH", 1, ledger::Kind::Requisition),
                            partyPart(ledger::UnitReturns, QStringLiteral("T"), "LLDWBH", 2, ledger::Kind::RequisitionReturn)},
                           Pricing::Average};
    runMatrix(db, period, codes, level, lines, labels);
}

void buildUnitMatrixFifo(Database& db, const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level)
{
    static const MatrixLabels labels = {MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Mixed}},
                                        MatrixLevel{std::nullopt, {Deletion::Mixed}},
                                        MatrixLevel{QStringLiteral("全部材料 总计"), {Deletion::Mixed}}};
    // Requisitions by the layers they took, each take at its value; unit returns at their own
    // price, which at the detail level need no system number.
    const QString L = QStringLiteral("L"), T = QStringLiteral("T");
    const QString issues = QStringList{ledger::posted(L), ledger::voucherLine(L), ledger::kindIs(L, ledger::Kind::Requisition),
                                       kPeriod.arg(L)}
                               .join(QStringLiteral(" AND "));
    const QString returns = QStringList{ledger::posted(T), ledger::kindIs(T, ledger::Kind::RequisitionReturn), kPeriod.arg(T)}
                                .join(QStringLiteral(" AND ")) +
                            (level == MaterialLevel::AllMaterials ? QString() : QStringLiteral(" AND ") + ledger::voucherLine(T));
    const PartyLines lines{
        {QStringLiteral("SELECT X.CLBH, L.LLDWBH, 1, LR.SJDJ, SUM(X.CKSL), SUM(%2) "
                        "FROM %3 JOIN RKD LR ON LR.ID = X.RKID WHERE %1 GROUP BY X.CLBH, L.LLDWBH, LR.SJDJ")
             .arg(issues, reportsql::takeValue(QStringLiteral("LR.SJDJ")), reportsql::issueTakes()),
         QStringLiteral("SELECT X.CLBH, L.LLDWBH, 1, LZ.KCDJ, SUM(X.CKSL), SUM(%2) "
                        "FROM %3 JOIN ZWCSH LZ ON LZ.ID = X.CSHID WHERE %1 GROUP BY X.CLBH, L.LLDWBH, LZ.KCDJ")
             .arg(issues, reportsql::takeValue(QStringLiteral("LZ.KCDJ")), reportsql::issueTakes()),
         QStringLiteral("SELECT T.CLBH, T.LLDWBH, 2, T.THDJ, -SUM(T.THSL), -SUM(T.THJE) FROM TKD T WHERE %1 "
                        "GROUP BY T.CLBH, T.LLDWBH, T.THDJ")
             .arg(returns)},
        Pricing::Layer};
    runMatrix(db, period, codes, level, lines, labels);
}

ReportBuilder supplierMatrixBuilder(const ReportPeriod& period, const PartyCodes& codes, MaterialLevel level)
{
    return [=](Database& db) { buildSupplierMatrix(db, period, codes, level); };
}

ReportBuilder unitMatrixBuilder(CostingMethod method, const ReportPeriod& period, const PartyCodes& codes,
                                MaterialLevel level)
{
    if (method == CostingFifo)
        return [=](Database& db) { buildUnitMatrixFifo(db, period, codes, level); };
    return [=](Database& db) { buildUnitMatrixAvg(db, period, codes, level); };
}

namespace {
const RowShape<PartyChoice> partyChoiceRow{{"BH", &PartyChoice::code}, {"MC", &PartyChoice::name}};

// The suppliers (GYS) or the consuming units (LLDW) in the numeric order of their codes.
Outcome<std::vector<PartyChoice>> parties(Database& db, const QString& table)
{
    return readRows<PartyChoice>(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY val(BH)").arg(partyChoiceRow.columns(), table),
                                 {}, [](const Row& r) { return partyChoiceRow.read(r); });
}
} // namespace

Outcome<std::vector<PartyChoice>> matrixSuppliers(Database& db) { return parties(db, QStringLiteral("GYS")); }

Outcome<std::vector<PartyChoice>> matrixUnits(Database& db) { return parties(db, QStringLiteral("LLDW")); }

Outcome<PartyPlaces> choosePartyPlaces(const std::vector<PartyChoice>& chosen)
{
    if (chosen.size() > 5)
        return Outcome<PartyPlaces>::refused(tooManyPartiesMessage());
    if (chosen.empty())
        return Outcome<PartyPlaces>::refused(noPartyMessage());
    PartyPlaces places;
    for (const PartyChoice& p : chosen) {
        places.codes[static_cast<size_t>(places.count)] = p.code;
        places.names[static_cast<size_t>(places.count)] = p.name;
        ++places.count;
    }
    return Outcome<PartyPlaces>::success({}, places);
}

} // namespace morvane
