#include "queries/AccountQueryBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "ledger/Kinds.h"
#include "ledger/VoucherTables.h"

#include <cmath>
#include <functional>

namespace morvane {

namespace {

using K = AccountKind;
using F = QueryField;

// One row of a section with the values it adds to (or takes from) the run's sums.
struct SectionLine {
    ResultRow row;
    QVariant quantity;
    QVariant amount;
    QVariant paid;
};

using LineMap = std::function<SectionLine(const Row&)>;

// One section's statement: its heads (two for the halves of a union), its field-to-column
// table, the terms it always adds, its order and how a record becomes a row.
struct Section {
    QStringList heads; // each ends in a WHERE clause the terms continue
    std::vector<FieldColumn> columns;
    QString fixedTerms;
    QVariantList fixedValues;
    QString orderBy;
    LineMap map;
};

const QString Posted = QStringLiteral("已记帐");
const QString NotPosted = QStringLiteral("未记帐");
const QString PostedFixed = QStringLiteral("已记账");
const QString Totals = QStringLiteral("合计：");

std::optional<double> number(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QString postedText(const QVariant& flag) { return flag.toLongLong() != 0 ? Posted : NotPosted; }
// Whether the line's material is valued at its planned price, read as 1 or 0.
QString plannedFlag() { return ledger::isPlanned(QStringLiteral("CLJBXXB")); }
bool plannedPricing(const QVariant& flag) { return flag.toLongLong() != 0; }

// A stored kind code ("1", "2") read as a number, as a requisition or a transfer.
int issueKindOf(const QVariant& zl)
{
    bool ok = false;
    const double n = zl.toString().trimmed().toDouble(&ok);
    return ok && n == std::floor(n) ? static_cast<int>(n) : 0;
}

QString dateOf(const QVariant& v)
{
    const QDate d = dateFromColumn(v);
    return d.isValid() ? dateText(d) : v.toString();
}

void setKind(ResultRow& row, const QString& kindText)
{
    row.kindText = kindText;
    row.kind = ledger::entryKindNamed(kindText);
}

// Planned-price materials show the catalogue's planned price and amount; the planned amount is
// what the line adds. Others show the line's own price and amount.
QVariant setPrices(ResultRow& row, bool planned, const QVariant& plannedPrice, const QVariant& plannedAmount,
                   const QVariant& actualPrice, const QVariant& actualAmount)
{
    if (planned) {
        row.plannedPrice = number(plannedPrice);
        row.plannedAmount = number(plannedAmount);
        return plannedAmount;
    }
    row.actualPrice = number(actualPrice);
    row.actualAmount = number(actualAmount);
    return actualAmount;
}

// A category condition tests the material's code against the category tree.
std::vector<FieldColumn> withCategories(std::vector<FieldColumn> columns)
{
    columns.push_back({F::Level1Category, QStringLiteral("CLJBXXB.CLBH")});
    columns.push_back({F::Level2Category, QStringLiteral("CLJBXXB.CLBH")});
    return columns;
}

QString issueKindText(int code)
{
    const std::optional<ledger::Kind> kind = ledger::issueKindOf(code);
    return kind ? ledger::kindText(*kind) : QString();
}

QString unitReturnKindText(int code)
{
    const std::optional<ledger::Kind> kind = ledger::unitReturnKindOf(code);
    return kind ? ledger::kindText(*kind) : QString();
}

// ---- the sections ---------------------------------------------------------------------------

// Every column a section reads, by what it is; a section fills those its statement has.
struct SectionRecord {
    QString party, unitParty; // supplier or unit; a pair names both
    QString materialCode, materialName, specification, unit;
    QString voucherNumber, issueVoucherNumber, kindCode, part, building;
    QVariant posted, planned, plannedPrice, plannedAmount, price, qty, amount, paid, date;
    qint64 lineId = 0;
};
using Shape = RowShape<SectionRecord>;
using R = SectionRecord;

Shape& catalogueNames(Shape& s)
{
    return s.text(QStringLiteral("CLJBXXB.CLMC"), &R::materialName)
        .text(QStringLiteral("CLJBXXB.CLGG"), &R::specification)
        .text(QStringLiteral("CLJBXXB.JZDW"), &R::unit);
}

// A voucher line valued either way: the catalogue's planned price and the planned amount of the
// line's quantity beside the line's own price and amount.
Shape& valuedLine(Shape& s, const QString& table, const QString& price, const QString& qty, const QString& amount)
{
    return s.value(plannedFlag(), &R::planned)
        .value(QStringLiteral("CLJBXXB.JHDJ"), &R::plannedPrice)
        .value(QStringLiteral("CLJBXXB.JHDJ * %1.%2").arg(table, qty), &R::plannedAmount)
        .value(table + QLatin1Char('.') + price, &R::price)
        .value(table + QLatin1Char('.') + qty, &R::qty)
        .value(table + QLatin1Char('.') + amount, &R::amount);
}

// A section's row of one record: its posted text and the material it moves, in the quantity it counts.
SectionLine materialRow(const SectionRecord& r, const QString& posted)
{
    SectionLine l;
    l.row.posted = posted;
    l.row.materialName = r.materialName;
    l.row.specification = r.specification;
    l.row.unit = r.unit;
    l.row.materialCode = r.materialCode;
    l.quantity = r.qty;
    return l;
}

// The row of a voucher line; the amount the line adds is the one it shows.
SectionLine voucherLine(const SectionRecord& r, const QString& kindText)
{
    SectionLine l = materialRow(r, postedText(r.posted));
    l.row.voucherNumber = r.voucherNumber;
    setKind(l.row, kindText);
    l.amount = setPrices(l.row, plannedPricing(r.planned), r.plannedPrice, r.plannedAmount, r.price, r.amount);
    l.row.quantity = number(r.qty);
    l.row.paidAmount = number(r.paid);
    l.row.party = r.party;
    l.row.part = r.part;
    l.row.building = r.building;
    l.row.date = dateOf(r.date);
    l.row.lineId = r.lineId;
    l.paid = r.paid;
    return l;
}

Section sectionOf(QStringList heads, std::vector<FieldColumn> columns, QString orderBy,
                  std::function<SectionLine(const SectionRecord&)> map, const Shape& shape)
{
    Section s;
    for (const QString& head : heads)
        s.heads << head.arg(shape.columns());
    s.columns = std::move(columns);
    s.orderBy = std::move(orderBy);
    s.map = [shape, map = std::move(map)](const Row& r) { return map(shape.read(r)); };
    return s;
}

// The four tables of voucher lines the conditional query reads alike: receipts, returns to
// suppliers, issues and returns from units, each with its party and its own figures' columns.
struct LineTable {
    QString table;               // RKD
    QString partyTable, partyKey; // GYS, GYSBH
    F partyField;                // the condition that names the party
    QString price, qty, amount, voucherNumber;
    QString paid;                // receipts only
    bool partAndBuilding = false; // issues only
};

const LineTable& receiptLines()
{
    static const LineTable t{QStringLiteral("RKD"), QStringLiteral("GYS"), QStringLiteral("GYSBH"), F::Supplier, QStringLiteral("SJDJ"),
                             QStringLiteral("SJSL"), QStringLiteral("SJJE"), QStringLiteral("YSDJH"), QStringLiteral("YFJE"), false};
    return t;
}

const LineTable& returnLines()
{
    static const LineTable t{QStringLiteral("THD"), QStringLiteral("GYS"), QStringLiteral("GYSBH"), F::Supplier,
                             QStringLiteral("THDJ"), QStringLiteral("THSL"), QStringLiteral("THJE"), QStringLiteral("THDJH"), QString(), false};
    return t;
}

const LineTable& issueLines()
{
    static const LineTable t{QStringLiteral("LLD"), QStringLiteral("LLDW"), QStringLiteral("LLDWBH"), F::Unit, QStringLiteral("SJDJ"),
                             QStringLiteral("SJSL"), QStringLiteral("SJJE"), QStringLiteral("YSDJH"), QString(), true};
    return t;
}

const LineTable& unitReturnLines()
{
    static const LineTable t{QStringLiteral("TKD"), QStringLiteral("LLDW"), QStringLiteral("LLDWBH"), F::Unit,
                             QStringLiteral("THDJ"), QStringLiteral("THSL"), QStringLiteral("THJE"), QStringLiteral("THDJH"), QString(), false};
    return t;
}

// A line table is asked by its date, voucher number, party and material (and the material's
// categories), an issue also by its part and building.
std::vector<FieldColumn> lineConditions(const LineTable& t)
{
    auto col = [&t](const QString& column) { return t.table + QLatin1Char('.') + column; };
    std::vector<FieldColumn> columns{{F::Dates, col(QStringLiteral("CZRQ"))},
                                     {F::VoucherNumber, col(t.voucherNumber)},
                                     {t.partyField, col(t.partyKey)},
                                     {F::Material, col(QStringLiteral("CLBH"))}};
    if (t.partAndBuilding) {
        columns.push_back({F::Part, col(QStringLiteral("SGBW"))});
        columns.push_back({F::Building, col(QStringLiteral("DH"))});
    }
    return withCategories(std::move(columns));
}

// The lines of one table; `kindCode` narrows them to a stored ZL, `kindText` names each row's kind.
Section lineSection(const LineTable& t, const QString& kindCode, std::function<QString(const SectionRecord&)> kindText)
{
    const QString& T = t.table;
    auto col = [&T](const QString& column) { return T + QLatin1Char('.') + column; };
    Shape shape;
    shape.text(t.partyTable + QStringLiteral(".MC"), &R::party).value(col(QStringLiteral("JZBZ")), &R::posted);
    catalogueNames(shape).text(QStringLiteral("CLJBXXB.CLBH"), &R::materialCode);
    valuedLine(shape, T, t.price, t.qty, t.amount)
        .text(col(t.voucherNumber), &R::voucherNumber)
        .value(col(QStringLiteral("CZRQ")), &R::date)
        .text(col(QStringLiteral("ZL")), &R::kindCode)
        .integer(col(QStringLiteral("ID")), &R::lineId);
    if (!t.paid.isEmpty())
        shape.value(col(t.paid), &R::paid);
    if (t.partAndBuilding)
        shape.text(col(QStringLiteral("SGBW")), &R::part).text(col(QStringLiteral("DH")), &R::building);
    Section s = sectionOf({QStringLiteral("SELECT %1 FROM (%2 INNER JOIN CLJBXXB ON %2.CLBH = CLJBXXB.CLBH) "
                                          "INNER JOIN %3 ON %2.%4 = %3.BH WHERE 1 = 1")
                               .arg(QStringLiteral("%1"), T, t.partyTable, t.partyKey)},
                          lineConditions(t), QStringLiteral(" ORDER BY %1.CZRQ, %1.ID").arg(T),
                          [kindText = std::move(kindText)](const SectionRecord& r) { return voucherLine(r, kindText(r)); },
                          shape);
    if (!kindCode.isEmpty()) {
        s.fixedTerms = QStringLiteral(" AND %1.ZL = ?").arg(T);
        s.fixedValues << kindCode;
    }
    return s;
}

// Receipt lines of one kind (conditional query), or of every kind (kind unset).
Section receiptSection(std::optional<ledger::Kind> kind)
{
    return lineSection(receiptLines(), kind ? ledger::storedKind(*kind) : QString(), [kind](const SectionRecord& r) {
        QString kindText = kind ? ledger::kindText(*kind) : r.kindCode;
        if (!kind && !ledger::entryKindNamed(kindText))
            kindText.clear(); // only the four receipt kinds are named
        return kindText;
    });
}

Section returnSection(std::optional<ledger::Kind> kind)
{
    return lineSection(returnLines(), kind ? ledger::storedKind(*kind) : QString(),
                       [](const SectionRecord& r) { return r.kindCode; });
}

QString issueCodeText(std::optional<int> code) { return code ? QString::number(*code) : QString(); }

// Issue lines at their own (moving-average) values; the kind code "1" or "2" narrows them.
Section averageIssueSection(std::optional<int> issueKind)
{
    return lineSection(issueLines(), issueCodeText(issueKind),
                       [](const SectionRecord& r) { return issueKindText(issueKindOf(r.kindCode)); });
}

// Returns from units; the kind code "1" or "2" narrows them and names their kind.
Section unitReturnSection(std::optional<int> issueKind)
{
    return lineSection(unitReturnLines(), issueCodeText(issueKind), [issueKind](const SectionRecord& r) {
        return unitReturnKindText(issueKind ? *issueKind : issueKindOf(r.kindCode));
    });
}

Section openingSection(bool withLineId)
{
    Shape shape;
    shape.text(QStringLiteral("ZWCSH.CLBH"), &R::materialCode);
    catalogueNames(shape)
        .value(QStringLiteral("ZWCSH.KCDJ"), &R::price)
        .value(QStringLiteral("ZWCSH.KCSL"), &R::qty)
        .value(QStringLiteral("ZWCSH.KCJE"), &R::amount)
        .integer(QStringLiteral("ZWCSH.ID"), &R::lineId);
    return sectionOf({QStringLiteral("SELECT %1 FROM CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH WHERE 1 = 1")},
                     withCategories({{F::Material, QStringLiteral("ZWCSH.CLBH")}}), QStringLiteral(" ORDER BY ZWCSH.ID"),
                     [withLineId](const SectionRecord& r) {
                         SectionLine l = materialRow(r, PostedFixed);
                         setKind(l.row, QStringLiteral("上期结转"));
                         l.row.actualPrice = number(r.price);
                         l.row.quantity = number(r.qty);
                         l.row.actualAmount = number(r.amount);
                         if (withLineId)
                             l.row.lineId = r.lineId;
                         l.amount = r.amount;
                         return l;
                     },
                     shape);
}

// Issues as the takes from cost layers (first in, first out): one row per take, at the layer's
// price, worth what the take is worth (its stored value, else price times quantity).
Section fifoIssueSection(std::optional<int> issueKind)
{
    // %1 the layer's price, %2 its table, %3 the take's column naming the layer.
    Shape shape;
    shape.value(QStringLiteral("LLD.JZBZ"), &R::posted).text(QStringLiteral("XJXCSJB.CLBH"), &R::materialCode);
    catalogueNames(shape)
        .text(QStringLiteral("LLD.YSDJH"), &R::voucherNumber)
        .text(QStringLiteral("LLD.ZL"), &R::kindCode)
        .value(QStringLiteral("%1 AS LAYERPRICE"), &R::price)
        .value(QStringLiteral("XJXCSJB.CKSL"), &R::qty)
        .text(QStringLiteral("LLDW.MC"), &R::party)
        .text(QStringLiteral("LLD.SGBW"), &R::part)
        .text(QStringLiteral("LLD.DH"), &R::building)
        .integer(QStringLiteral("LLD.ID AS LINEID"), &R::lineId)
        .value(QStringLiteral("LLD.CZRQ AS ISSUEDATE"), &R::date)
        .value(QStringLiteral("COALESCE(XJXCSJB.CKJE, %1 * XJXCSJB.CKSL)"), &R::amount)
        .unread(QStringLiteral("XJXCSJB.ID AS TAKEID"));
    const QString head = QStringLiteral("SELECT ") + shape.columns() +
                         QStringLiteral(" FROM ((((XJXCSJB INNER JOIN %2 ON %2.ID = XJXCSJB.%3) INNER JOIN LLD ON LLD.ID = XJXCSJB.CKID) "
                                        "INNER JOIN CLJBXXB ON XJXCSJB.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) WHERE 1 = 1");
    Section s;
    s.heads << head.arg(QStringLiteral("RKD.SJDJ"), QStringLiteral("RKD"), QStringLiteral("RKID"))
            << head.arg(QStringLiteral("ZWCSH.KCDJ"), QStringLiteral("ZWCSH"), QStringLiteral("CSHID"));
    s.columns = lineConditions(issueLines());
    if (issueKind) {
        s.fixedTerms = QStringLiteral(" AND LLD.ZL = ?");
        s.fixedValues << QString::number(*issueKind);
    }
    s.orderBy = QStringLiteral(" ORDER BY ISSUEDATE, LINEID, TAKEID");
    // A take is shown as a voucher line of the issue, valued at its layer (the planned flag is not read).
    s.map = [shape](const Row& row) {
        const SectionRecord r = shape.read(row);
        return voucherLine(r, issueKindText(issueKindOf(r.kindCode)));
    };
    return s;
}

// Stock-count differences: the rows show them unsigned under "盘亏" or "盘盈", the sums net.
Section stockCountSection()
{
    Shape shape;
    shape.text(QStringLiteral("CLJBXXB.CLBH"), &R::materialCode);
    catalogueNames(shape).value(QStringLiteral("PYK.PDSL"), &R::qty).value(QStringLiteral("PYK.PDJE"), &R::amount);
    return sectionOf({QStringLiteral("SELECT %1 FROM CLJBXXB INNER JOIN PYK ON CLJBXXB.CLBH = PYK.CLBH WHERE 1 = 1")},
                     {{F::Material, QStringLiteral("PYK.CLBH")}}, QStringLiteral(" ORDER BY PYK.RQ, PYK.CLBH"),
                     [](const SectionRecord& r) {
                         const auto qty = number(r.qty);
                         const auto amount = number(r.amount);
                         // A row of value alone (quantity 0) is a gain or a loss by its amount.
                         const double sign = qty.value_or(0) != 0 ? *qty : amount.value_or(0);
                         SectionLine l = materialRow(r, sign <= 0 ? QStringLiteral("盘亏") : QStringLiteral("盘盈"));
                         if (qty)
                             l.row.quantity = std::fabs(*qty);
                         if (amount)
                             l.row.plannedAmount = std::fabs(*amount);
                         l.amount = r.amount;
                         return l;
                     },
                     shape);
}

// The rental tables: a rental row shows its deposit as paid, a return row its amount.
struct RentalTable {
    QString table, date, qty, figure, kindText;
    bool figureIsDeposit = false;
};

Section rentalTableSection(const RentalTable& t)
{
    auto col = [&t](const QString& column) { return t.table + QLatin1Char('.') + column; };
    Shape shape;
    shape.text(QStringLiteral("GYS.MC"), &R::party).text(QStringLiteral("LLDW.MC"), &R::unitParty)
        .text(QStringLiteral("CLJBXXB.CLBH"), &R::materialCode);
    catalogueNames(shape)
        .value(col(QStringLiteral("DJ")), &R::price)
        .value(col(t.qty), &R::qty)
        .value(col(t.figure), t.figureIsDeposit ? &R::paid : &R::amount)
        .value(col(t.date), &R::date)
        .text(col(QStringLiteral("DJBH")), &R::voucherNumber);
    return sectionOf({QStringLiteral("SELECT %1 FROM ((%2 INNER JOIN CLJBXXB ON %2.CLBH = CLJBXXB.CLBH) "
                                     "INNER JOIN GYS ON GYS.BH = %2.GYSBH) INNER JOIN LLDW ON %2.LLDWBH = LLDW.BH WHERE 1 = 1")
                          .arg(QStringLiteral("%1"), t.table)},
                     {{F::Dates, col(t.date)},
                      {F::VoucherNumber, col(QStringLiteral("DJBH"))},
                      {F::Supplier, col(QStringLiteral("GYSBH"))},
                      {F::Material, col(QStringLiteral("CLBH"))}},
                     QStringLiteral(" ORDER BY %1, %2").arg(col(t.date), col(QStringLiteral("ID"))),
                     [t](const SectionRecord& r) {
                         SectionLine l = materialRow(r, PostedFixed);
                         l.row.voucherNumber = r.voucherNumber;
                         setKind(l.row, t.kindText);
                         l.row.actualPrice = number(r.price);
                         l.row.quantity = number(r.qty);
                         // The deposit shows as paid and adds to nothing; a return's amount adds up.
                         if (t.figureIsDeposit) {
                             l.row.paidAmount = number(r.paid);
                         } else {
                             l.row.actualAmount = number(r.amount);
                             l.amount = r.amount;
                         }
                         l.row.party = r.party + QLatin1Char('/') + r.unitParty;
                         l.row.date = dateOf(r.date);
                         return l;
                     },
                     shape);
}

Section rentalSection()
{
    return rentalTableSection({QStringLiteral("ZLBIAO"), QStringLiteral("ZLRQ"), QStringLiteral("ZLSL"),
                               QStringLiteral("YAJIN"), QStringLiteral("租赁"), true});
}

Section rentalReturnSection()
{
    return rentalTableSection({QStringLiteral("ZLHZ"), QStringLiteral("HZRQ"), QStringLiteral("HZSL"),
                               QStringLiteral("HZJE"), QStringLiteral("还租"), false});
}

// Direct in-out pairs: a receipt line and the issue line its CKID names, at the receipt's values.
Section directInOutSection()
{
    Shape shape;
    shape.text(QStringLiteral("GYS.MC"), &R::party)
        .text(QStringLiteral("LLDW.MC"), &R::unitParty)
        .value(QStringLiteral("RKD.JZBZ"), &R::posted)
        .value(QStringLiteral("RKD.CZRQ"), &R::date)
        .integer(QStringLiteral("RKD.ID"), &R::lineId)
        .text(QStringLiteral("LLD.DH"), &R::building)
        .text(QStringLiteral("LLD.SGBW"), &R::part)
        .text(QStringLiteral("CLJBXXB.CLBH"), &R::materialCode);
    catalogueNames(shape);
    valuedLine(shape, QStringLiteral("RKD"), QStringLiteral("SJDJ"), QStringLiteral("SJSL"), QStringLiteral("SJJE"))
        .text(QStringLiteral("RKD.YSDJH"), &R::voucherNumber)
        .text(QStringLiteral("LLD.YSDJH"), &R::issueVoucherNumber)
        .value(QStringLiteral("RKD.YFJE"), &R::paid);
    return sectionOf({QStringLiteral("SELECT %1 FROM ((LLD INNER JOIN (RKD INNER JOIN CLJBXXB ON RKD.CLBH = CLJBXXB.CLBH) "
                                     "ON LLD.ID = RKD.CKID) INNER JOIN GYS ON RKD.GYSBH = GYS.BH) "
                                     "INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH WHERE 1 = 1")},
                     {{F::Dates, QStringLiteral("RKD.CZRQ")},
                      {F::VoucherNumber, QStringLiteral("RKD.YSDJH")},
                      {F::Supplier, QStringLiteral("RKD.GYSBH")},
                      {F::Material, QStringLiteral("RKD.CLBH")},
                      {F::Part, QStringLiteral("LLD.SGBW")},
                      {F::Building, QStringLiteral("LLD.DH")},
                      {F::Unit, QStringLiteral("LLD.LLDWBH")}},
                     QStringLiteral(" ORDER BY RKD.CZRQ, RKD.ID"),
                     [](const SectionRecord& r) {
                         SectionLine l = voucherLine(r, ledger::kindText(ledger::EntryKind::directInOut()));
                         l.row.voucherNumber = r.voucherNumber + QLatin1Char('/') + r.issueVoucherNumber;
                         l.row.party = r.party + QLatin1Char('/') + r.unitParty;
                         return l;
                     },
                     shape);
}

// Reads a section's rows under the conditions; throws DbError when a statement fails.
Outcome<std::vector<SectionLine>> readSection(Database& db, const Section& s, const std::vector<Condition>& conditions)
{
    const Outcome<QueryTerms> terms = buildTerms(s.columns, conditions);
    if (!terms.done())
        return Outcome<std::vector<SectionLine>>::refused(terms.message);
    QString sql;
    QVariantList values;
    for (const QString& head : s.heads) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" UNION ALL ");
        sql += head + terms.detail.sql + s.fixedTerms;
        values << terms.detail.values << s.fixedValues;
    }
    sql += s.orderBy;
    std::vector<SectionLine> out;
    for (const Row& r : db.rows(sql, values))
        out.push_back(s.map(r));
    return Outcome<std::vector<SectionLine>>::success({}, std::move(out));
}

ResultRow totalsRow(const RunTotals& totals, bool amount, bool paid)
{
    ResultRow row;
    row.materialName = Totals;
    row.quantity = totals.quantity;
    if (amount)
        row.actualAmount = totals.amount;
    if (paid)
        row.paidAmount = totals.paid;
    return row;
}

Section issueSection(std::optional<int> issueKind, CostingMethod costing)
{
    return costing == CostingMovingAverage ? averageIssueSection(issueKind) : fifoIssueSection(issueKind);
}

// What the conditional query reads for an account kind, and which sums its closing row shows.
struct QueryKind {
    std::function<Section(CostingMethod)> section;
    bool amount = true;
    bool paid = false;
};

QueryKind queryKindOf(K kind)
{
    if (const std::optional<ledger::Kind> voucher = kind.voucherKind()) {
        const ledger::Kind k = *voucher;
        if (ledger::isOneOf(k, ledger::ReceiptKinds))
            return {[k](CostingMethod) { return receiptSection(k); }, true, true};
        if (ledger::isOneOf(k, ledger::ReturnKinds))
            return {[k](CostingMethod) { return returnSection(k); }};
        if (ledger::isOneOf(k, ledger::IssueKinds))
            return {[k](CostingMethod c) { return issueSection(ledger::issueCode(k), c); }};
        return {[k](CostingMethod) { return unitReturnSection(ledger::issueCode(k)); }};
    }
    if (kind == K::Opening)
        return {[](CostingMethod) { return openingSection(false); }};
    if (kind == K::StockCount)
        return {[](CostingMethod) { return stockCountSection(); }};
    if (kind == K::Rental)
        return {[](CostingMethod) { return rentalSection(); }, false};
    if (kind == K::RentalReturn)
        return {[](CostingMethod) { return rentalReturnSection(); }};
    return {[](CostingMethod) { return directInOutSection(); }, true, true};
}

} // namespace

void RunTotals::addQuantity(const QVariant& value, int sign)
{
    if (!value.isNull())
        quantity += sign * value.toDouble();
}

void RunTotals::addAmount(const QVariant& value, int sign)
{
    if (value.isNull())
        amount.reset();
    else if (amount)
        *amount += sign * value.toDouble();
}

void RunTotals::addPaid(const QVariant& value)
{
    if (!value.isNull())
        paid = roundDecimals(paid + value.toDouble(), 4);
}

AccountQueryBook::AccountQueryBook(Session& session) : session_(session) {}

Outcome<ResultBlock> AccountQueryBook::run(const AccountQuery& query)
{
    using Out = Outcome<ResultBlock>;
    for (const Condition& c : query.conditions)
        if (!kindTakes(query.kind, c.field))
            return Out::refused(QStringLiteral("这一帐类不能按此条件查询"));

    const QueryKind entry = queryKindOf(query.kind);
    const Section section = entry.section(session_.CostingMode);
    const bool showAmount = entry.amount;
    const bool showPaid = entry.paid;

    return guarded<ResultBlock>([&]() -> Out {
        const auto lines = readSection(session_.DbConnection, section, query.conditions);
        if (!lines.done())
            return Out::refused(lines.message);
        ResultBlock block;
        RunTotals totals;
        for (const SectionLine& l : lines.detail) {
            block.rows.push_back(l.row);
            totals.addQuantity(l.quantity);
            if (showAmount)
                totals.addAmount(l.amount);
            if (showPaid)
                totals.addPaid(l.paid);
        }
        block.closing = totalsRow(totals, showAmount, showPaid);
        return Out::success({}, std::move(block));
    });
}

Outcome<ResultBlock> AccountQueryBook::runByMaterial(const MaterialScope& scope, const QDate& from, const QDate& to)
{
    using Out = Outcome<ResultBlock>;
    const std::vector<Condition> conditions = conditionsFor(scope, from, to);
    std::vector<Condition> undated; // opening balances carry no date
    for (const Condition& c : conditions)
        if (c.field != F::Dates)
            undated.push_back(c);

    struct Step {
        Section section;
        const std::vector<Condition>* conditions;
        int sign;
    };
    const std::vector<Step> steps{
        {openingSection(true), &undated, +1},
        {receiptSection(std::nullopt), &conditions, +1},
        {returnSection(std::nullopt), &conditions, -1},
        {issueSection(std::nullopt, session_.CostingMode), &conditions, -1},
        {unitReturnSection(std::nullopt), &conditions, +1},
    };

    return guarded<ResultBlock>([&]() -> Out {
        // One read transaction: the five sections see one state of the books.
        Transaction read(session_.DbConnection, Transaction::Deferred);
        ResultBlock block;
        RunTotals totals;
        for (const Step& step : steps) {
            const auto lines = readSection(session_.DbConnection, step.section, *step.conditions);
            if (!lines.done())
                return Out::refused(lines.message);
            for (const SectionLine& l : lines.detail) {
                block.rows.push_back(l.row);
                totals.addQuantity(l.quantity, step.sign);
                totals.addAmount(l.amount, step.sign);
                totals.addPaid(l.paid);
            }
        }
        read.commit();
        block.closing = totalsRow(totals, true, true);
        return Out::success({}, std::move(block));
    });
}

namespace {
Outcome<QStringList> distinctIssueTexts(Database& db, const QString& column)
{
    return guarded<QStringList>([&] {
        QStringList out;
        for (const QVariant& v : columnValues(db, QStringLiteral("SELECT DISTINCT %1 FROM LLD WHERE %1 IS NOT NULL").arg(column)))
            out << v.toString().trimmed();
        return Outcome<QStringList>::success({}, out);
    });
}
} // namespace

Outcome<QStringList> AccountQueryBook::constructionParts()
{
    return distinctIssueTexts(session_.DbConnection, QStringLiteral("SGBW"));
}

Outcome<QStringList> AccountQueryBook::buildingNumbers()
{
    return distinctIssueTexts(session_.DbConnection, QStringLiteral("DH"));
}

} // namespace morvane
