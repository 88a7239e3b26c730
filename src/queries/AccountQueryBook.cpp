#include "queries/AccountQueryBook.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "common/NumberFormat.h"
#include "common/Session.h"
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

QString text(const Row& r, int i) { return r.at(i).toString(); }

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
    row.kind = resultKindOf(kindText);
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

QString receiptKindText(K kind) { return accountKindNames().at(static_cast<int>(kind)); }

QString returnKindText(K kind)
{
    return kind == K::ClientReturn ? QStringLiteral("甲供退货") : accountKindNames().at(static_cast<int>(kind));
}

QString issueKindText(int code)
{
    return code == 1 ? QStringLiteral("领料出库") : code == 2 ? QStringLiteral("调拨出库") : QString();
}

QString unitReturnKindText(int code)
{
    return code == 1 ? QStringLiteral("领料退货") : code == 2 ? QStringLiteral("调拨退库") : QString();
}

// ---- the sections ---------------------------------------------------------------------------

Section openingSection(bool withLineId)
{
    Section s;
    s.heads << QStringLiteral("SELECT ZWCSH.CLBH, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, ZWCSH.KCDJ, ZWCSH.KCSL, "
                              "ZWCSH.KCJE, ZWCSH.ID FROM CLJBXXB INNER JOIN ZWCSH ON CLJBXXB.CLBH = ZWCSH.CLBH WHERE 1 = 1");
    s.columns = withCategories({{F::Material, QStringLiteral("ZWCSH.CLBH")}});
    s.orderBy = QStringLiteral(" ORDER BY ZWCSH.ID");
    s.map = [withLineId](const Row& r) {
        SectionLine l;
        l.row.posted = PostedFixed;
        l.row.materialName = text(r, 1);
        l.row.specification = text(r, 2);
        l.row.unit = text(r, 3);
        setKind(l.row, QStringLiteral("上期结转"));
        l.row.actualPrice = number(r.at(4));
        l.row.quantity = number(r.at(5));
        l.row.actualAmount = number(r.at(6));
        l.row.materialCode = text(r, 0);
        if (withLineId)
            l.row.lineId = r.at(7).toLongLong();
        l.quantity = r.at(5);
        l.amount = r.at(6);
        return l;
    };
    return s;
}

// Receipt lines of one kind (conditional query), or of every kind (kind unset).
Section receiptSection(std::optional<K> kind)
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT GYS.MC, RKD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, %1, CLJBXXB.JHDJ, "
        "CLJBXXB.JHDJ * RKD.SJSL, RKD.SJDJ, RKD.YSDJH, RKD.SJSL, RKD.SJJE, RKD.YFJE, RKD.CZRQ, RKD.ZL, RKD.ID "
        "FROM (RKD INNER JOIN CLJBXXB ON RKD.CLBH = CLJBXXB.CLBH) INNER JOIN GYS ON RKD.GYSBH = GYS.BH WHERE 1 = 1")
                   .arg(plannedFlag());
    s.columns = withCategories({{F::Dates, QStringLiteral("RKD.CZRQ")},
                                {F::VoucherNumber, QStringLiteral("RKD.YSDJH")},
                                {F::Supplier, QStringLiteral("RKD.GYSBH")},
                                {F::Material, QStringLiteral("RKD.CLBH")}});
    if (kind) {
        s.fixedTerms = QStringLiteral(" AND RKD.ZL = ?");
        s.fixedValues << receiptKindText(*kind);
    }
    s.orderBy = QStringLiteral(" ORDER BY RKD.CZRQ, RKD.ID");
    s.map = [kind](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(1));
        l.row.materialName = text(r, 2);
        l.row.specification = text(r, 4);
        l.row.unit = text(r, 5);
        l.row.voucherNumber = text(r, 10);
        QString kindText = kind ? receiptKindText(*kind) : text(r, 15);
        if (!kind && resultKindOf(kindText) == ResultKind::Other)
            kindText.clear(); // only the four receipt kinds are named
        setKind(l.row, kindText);
        l.amount = setPrices(l.row, plannedPricing(r.at(6)), r.at(7), r.at(8), r.at(9), r.at(12));
        l.row.quantity = number(r.at(11));
        l.row.paidAmount = number(r.at(13));
        l.row.party = text(r, 0);
        l.row.date = dateOf(r.at(14));
        l.row.materialCode = text(r, 3);
        l.row.lineId = r.at(16).toLongLong();
        l.quantity = r.at(11);
        l.paid = r.at(13);
        return l;
    };
    return s;
}

Section returnSection(std::optional<K> kind)
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT GYS.MC, THD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, %1, CLJBXXB.JHDJ, "
        "CLJBXXB.JHDJ * THD.THSL, THD.THDJ, THD.THDJH, THD.THSL, THD.THJE, THD.CZRQ, THD.ZL, THD.ID "
        "FROM (THD INNER JOIN CLJBXXB ON THD.CLBH = CLJBXXB.CLBH) INNER JOIN GYS ON THD.GYSBH = GYS.BH WHERE 1 = 1")
                   .arg(plannedFlag());
    s.columns = withCategories({{F::Dates, QStringLiteral("THD.CZRQ")},
                                {F::VoucherNumber, QStringLiteral("THD.THDJH")},
                                {F::Supplier, QStringLiteral("THD.GYSBH")},
                                {F::Material, QStringLiteral("THD.CLBH")}});
    if (kind) {
        s.fixedTerms = QStringLiteral(" AND THD.ZL = ?");
        s.fixedValues << returnKindText(*kind);
    }
    s.orderBy = QStringLiteral(" ORDER BY THD.CZRQ, THD.ID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(1));
        l.row.materialName = text(r, 2);
        l.row.specification = text(r, 4);
        l.row.unit = text(r, 5);
        l.row.voucherNumber = text(r, 10);
        setKind(l.row, text(r, 14));
        l.amount = setPrices(l.row, plannedPricing(r.at(6)), r.at(7), r.at(8), r.at(9), r.at(12));
        l.row.quantity = number(r.at(11));
        l.row.party = text(r, 0);
        l.row.date = dateOf(r.at(13));
        l.row.materialCode = text(r, 3);
        l.row.lineId = r.at(15).toLongLong();
        l.quantity = r.at(11);
        return l;
    };
    return s;
}

std::vector<FieldColumn> issueColumns()
{
    return withCategories({{F::Dates, QStringLiteral("LLD.CZRQ")},
                           {F::VoucherNumber, QStringLiteral("LLD.YSDJH")},
                           {F::Unit, QStringLiteral("LLD.LLDWBH")},
                           {F::Material, QStringLiteral("LLD.CLBH")},
                           {F::Part, QStringLiteral("LLD.SGBW")},
                           {F::Building, QStringLiteral("LLD.DH")}});
}

// Issue lines at their own (moving-average) values; the kind code "1" or "2" narrows them.
Section averageIssueSection(std::optional<int> issueKind)
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT LLDW.MC, LLD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, %1, CLJBXXB.JHDJ, "
        "CLJBXXB.JHDJ * LLD.SJSL, LLD.SJDJ, LLD.YSDJH, LLD.SJSL, LLD.SJJE, LLD.CZRQ, LLD.SGBW, LLD.DH, LLD.ZL, LLD.ID "
        "FROM (LLD INNER JOIN CLJBXXB ON LLD.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH WHERE 1 = 1")
                   .arg(plannedFlag());
    s.columns = issueColumns();
    if (issueKind) {
        s.fixedTerms = QStringLiteral(" AND LLD.ZL = ?");
        s.fixedValues << QString::number(*issueKind);
    }
    s.orderBy = QStringLiteral(" ORDER BY LLD.CZRQ, LLD.ID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(1));
        l.row.materialName = text(r, 2);
        l.row.specification = text(r, 4);
        l.row.unit = text(r, 5);
        l.row.voucherNumber = text(r, 10);
        setKind(l.row, issueKindText(issueKindOf(r.at(16))));
        l.amount = setPrices(l.row, plannedPricing(r.at(6)), r.at(7), r.at(8), r.at(9), r.at(12));
        l.row.quantity = number(r.at(11));
        l.row.party = text(r, 0);
        l.row.part = text(r, 14);
        l.row.building = text(r, 15);
        l.row.date = dateOf(r.at(13));
        l.row.materialCode = text(r, 3);
        l.row.lineId = r.at(17).toLongLong();
        l.quantity = r.at(11);
        return l;
    };
    return s;
}

// Issues as the takes from cost layers (first in, first out): one row per take, at the layer's
// price, worth what the take is worth (its stored value, else price times quantity).
Section fifoIssueSection(std::optional<int> issueKind)
{
    const QString head = QStringLiteral(
        "SELECT LLD.JZBZ, XJXCSJB.CLBH, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, LLD.YSDJH, LLD.ZL, %1 AS LAYERPRICE, "
        "XJXCSJB.CKSL, LLDW.MC, LLD.SGBW, LLD.DH, LLD.ID AS LINEID, LLD.CZRQ AS ISSUEDATE, "
        "COALESCE(XJXCSJB.CKJE, %1 * XJXCSJB.CKSL), XJXCSJB.ID AS TAKEID "
        "FROM ((((XJXCSJB INNER JOIN %2 ON %2.ID = XJXCSJB.%3) INNER JOIN LLD ON LLD.ID = XJXCSJB.CKID) "
        "INNER JOIN CLJBXXB ON XJXCSJB.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH) WHERE 1 = 1");
    Section s;
    s.heads << head.arg(QStringLiteral("RKD.SJDJ"), QStringLiteral("RKD"), QStringLiteral("RKID"))
            << head.arg(QStringLiteral("ZWCSH.KCDJ"), QStringLiteral("ZWCSH"), QStringLiteral("CSHID"));
    s.columns = issueColumns();
    if (issueKind) {
        s.fixedTerms = QStringLiteral(" AND LLD.ZL = ?");
        s.fixedValues << QString::number(*issueKind);
    }
    s.orderBy = QStringLiteral(" ORDER BY ISSUEDATE, LINEID, TAKEID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(0));
        l.row.materialName = text(r, 2);
        l.row.specification = text(r, 3);
        l.row.unit = text(r, 4);
        l.row.voucherNumber = text(r, 5);
        setKind(l.row, issueKindText(issueKindOf(r.at(6))));
        l.row.actualPrice = number(r.at(7));
        l.row.quantity = number(r.at(8));
        l.row.actualAmount = number(r.at(14));
        l.row.party = text(r, 9);
        l.row.part = text(r, 10);
        l.row.building = text(r, 11);
        l.row.date = dateOf(r.at(13));
        l.row.materialCode = text(r, 1);
        l.row.lineId = r.at(12).toLongLong();
        l.quantity = r.at(8);
        l.amount = r.at(14);
        return l;
    };
    return s;
}

// Returns from units; the kind code "1" or "2" narrows them and names their kind.
Section unitReturnSection(std::optional<int> issueKind)
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT LLDW.MC, TKD.JZBZ, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, %1, CLJBXXB.JHDJ, "
        "CLJBXXB.JHDJ * TKD.THSL, TKD.THDJ, TKD.THDJH, TKD.THSL, TKD.THJE, TKD.CZRQ, TKD.ZL, TKD.ID "
        "FROM (TKD INNER JOIN CLJBXXB ON TKD.CLBH = CLJBXXB.CLBH) INNER JOIN LLDW ON TKD.LLDWBH = LLDW.BH WHERE 1 = 1")
                   .arg(plannedFlag());
    s.columns = withCategories({{F::Dates, QStringLiteral("TKD.CZRQ")},
                                {F::VoucherNumber, QStringLiteral("TKD.THDJH")},
                                {F::Unit, QStringLiteral("TKD.LLDWBH")},
                                {F::Material, QStringLiteral("TKD.CLBH")}});
    if (issueKind) {
        s.fixedTerms = QStringLiteral(" AND TKD.ZL = ?");
        s.fixedValues << QString::number(*issueKind);
    }
    s.orderBy = QStringLiteral(" ORDER BY TKD.CZRQ, TKD.ID");
    s.map = [issueKind](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(1));
        l.row.materialName = text(r, 2);
        l.row.specification = text(r, 4);
        l.row.unit = text(r, 5);
        l.row.voucherNumber = text(r, 10);
        setKind(l.row, unitReturnKindText(issueKind ? *issueKind : issueKindOf(r.at(14))));
        l.amount = setPrices(l.row, plannedPricing(r.at(6)), r.at(7), r.at(8), r.at(9), r.at(12));
        l.row.quantity = number(r.at(11));
        l.row.party = text(r, 0);
        l.row.date = dateOf(r.at(13));
        l.row.materialCode = text(r, 3);
        l.row.lineId = r.at(15).toLongLong();
        l.quantity = r.at(11);
        return l;
    };
    return s;
}

// Stock-count differences: the rows show them unsigned under "盘亏" or "盘盈", the sums net.
Section stockCountSection()
{
    Section s;
    s.heads << QStringLiteral("SELECT CLJBXXB.CLBH, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, PYK.RQ, PYK.PDSL, PYK.PDJE "
                              "FROM CLJBXXB INNER JOIN PYK ON CLJBXXB.CLBH = PYK.CLBH WHERE 1 = 1");
    s.columns = {{F::Material, QStringLiteral("PYK.CLBH")}};
    s.orderBy = QStringLiteral(" ORDER BY PYK.RQ, PYK.CLBH");
    s.map = [](const Row& r) {
        SectionLine l;
        const auto qty = number(r.at(5));
        const auto amount = number(r.at(6));
        // A row of value alone (quantity 0) is a gain or a loss by its amount.
        const double sign = qty.value_or(0) != 0 ? *qty : amount.value_or(0);
        l.row.posted = sign <= 0 ? QStringLiteral("盘亏") : QStringLiteral("盘盈");
        l.row.materialName = text(r, 1);
        l.row.specification = text(r, 2);
        l.row.unit = text(r, 3);
        if (qty)
            l.row.quantity = std::fabs(*qty);
        if (amount)
            l.row.plannedAmount = std::fabs(*amount);
        l.row.materialCode = text(r, 0);
        l.quantity = r.at(5);
        l.amount = r.at(6);
        return l;
    };
    return s;
}

Section rentalSection()
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT GYS.MC, CLJBXXB.CLMC, CLJBXXB.CLBH, CLJBXXB.CLGG, CLJBXXB.JZDW, ZLBIAO.DJ, ZLBIAO.ZLSL, ZLBIAO.YAJIN, "
        "ZLBIAO.ZLRQ, ZLBIAO.DJBH, LLDW.MC FROM ((ZLBIAO INNER JOIN CLJBXXB ON ZLBIAO.CLBH = CLJBXXB.CLBH) "
        "INNER JOIN GYS ON GYS.BH = ZLBIAO.GYSBH) INNER JOIN LLDW ON ZLBIAO.LLDWBH = LLDW.BH WHERE 1 = 1");
    s.columns = {{F::Dates, QStringLiteral("ZLBIAO.ZLRQ")},
                 {F::VoucherNumber, QStringLiteral("ZLBIAO.DJBH")},
                 {F::Supplier, QStringLiteral("ZLBIAO.GYSBH")},
                 {F::Material, QStringLiteral("ZLBIAO.CLBH")}};
    s.orderBy = QStringLiteral(" ORDER BY ZLBIAO.ZLRQ, ZLBIAO.ID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = PostedFixed;
        l.row.materialName = text(r, 1);
        l.row.specification = text(r, 3);
        l.row.unit = text(r, 4);
        l.row.voucherNumber = text(r, 9);
        setKind(l.row, QStringLiteral("租赁"));
        l.row.actualPrice = number(r.at(5));
        l.row.quantity = number(r.at(6));
        l.row.paidAmount = number(r.at(7));
        l.row.party = text(r, 0) + QLatin1Char('/') + text(r, 10);
        l.row.date = dateOf(r.at(8));
        l.row.materialCode = text(r, 2);
        l.quantity = r.at(6);
        return l;
    };
    return s;
}

Section rentalReturnSection()
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT CLJBXXB.CLBH, CLJBXXB.CLMC, CLJBXXB.CLGG, CLJBXXB.JZDW, GYS.MC, LLDW.MC, ZLHZ.DJ, ZLHZ.HZJE, ZLHZ.DJBH, "
        "ZLHZ.HZSL, ZLHZ.HZRQ FROM ((ZLHZ INNER JOIN GYS ON ZLHZ.GYSBH = GYS.BH) INNER JOIN LLDW ON ZLHZ.LLDWBH = "
        "LLDW.BH) INNER JOIN CLJBXXB ON ZLHZ.CLBH = CLJBXXB.CLBH WHERE 1 = 1");
    s.columns = {{F::Dates, QStringLiteral("ZLHZ.HZRQ")},
                 {F::VoucherNumber, QStringLiteral("ZLHZ.DJBH")},
                 {F::Supplier, QStringLiteral("ZLHZ.GYSBH")},
                 {F::Material, QStringLiteral("ZLHZ.CLBH")}};
    s.orderBy = QStringLiteral(" ORDER BY ZLHZ.HZRQ, ZLHZ.ID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = PostedFixed;
        l.row.materialName = text(r, 1);
        l.row.specification = text(r, 2);
        l.row.unit = text(r, 3);
        l.row.voucherNumber = text(r, 8);
        setKind(l.row, QStringLiteral("还租"));
        l.row.actualPrice = number(r.at(6));
        l.row.quantity = number(r.at(9));
        l.row.actualAmount = number(r.at(7));
        l.row.party = text(r, 4) + QLatin1Char('/') + text(r, 5);
        l.row.date = dateOf(r.at(10));
        l.row.materialCode = text(r, 0);
        l.quantity = r.at(9);
        l.amount = r.at(7);
        return l;
    };
    return s;
}

// Direct in-out pairs: a receipt line and the issue line its CKID names, at the receipt's values.
Section directInOutSection()
{
    Section s;
    s.heads << QStringLiteral(
        "SELECT GYS.MC, LLDW.MC, RKD.JZBZ, RKD.CZRQ, RKD.ID, CLJBXXB.CLMC, LLD.DH, LLD.SGBW, CLJBXXB.CLGG, "
        "CLJBXXB.JZDW, CLJBXXB.CLBH, %1, CLJBXXB.JHDJ, RKD.SJSL * CLJBXXB.JHDJ, RKD.SJDJ, RKD.SJSL, "
        "RKD.SJJE, RKD.YSDJH, LLD.YSDJH, RKD.YFJE "
        "FROM ((LLD INNER JOIN (RKD INNER JOIN CLJBXXB ON RKD.CLBH = CLJBXXB.CLBH) ON LLD.ID = RKD.CKID) "
        "INNER JOIN GYS ON RKD.GYSBH = GYS.BH) INNER JOIN LLDW ON LLD.LLDWBH = LLDW.BH WHERE 1 = 1").arg(plannedFlag());
    s.columns = {{F::Dates, QStringLiteral("RKD.CZRQ")},
                 {F::VoucherNumber, QStringLiteral("RKD.YSDJH")},
                 {F::Supplier, QStringLiteral("RKD.GYSBH")},
                 {F::Material, QStringLiteral("RKD.CLBH")},
                 {F::Part, QStringLiteral("LLD.SGBW")},
                 {F::Building, QStringLiteral("LLD.DH")},
                 {F::Unit, QStringLiteral("LLD.LLDWBH")}};
    s.orderBy = QStringLiteral(" ORDER BY RKD.CZRQ, RKD.ID");
    s.map = [](const Row& r) {
        SectionLine l;
        l.row.posted = postedText(r.at(2));
        l.row.materialName = text(r, 5);
        l.row.specification = text(r, 8);
        l.row.unit = text(r, 9);
        l.row.voucherNumber = text(r, 17) + QLatin1Char('/') + text(r, 18);
        setKind(l.row, QStringLiteral("直进直出"));
        l.amount = setPrices(l.row, plannedPricing(r.at(11)), r.at(12), r.at(13), r.at(14), r.at(16));
        l.row.quantity = number(r.at(15));
        l.row.paidAmount = number(r.at(19));
        l.row.party = text(r, 0) + QLatin1Char('/') + text(r, 1);
        l.row.part = text(r, 7);
        l.row.building = text(r, 6);
        l.row.date = dateOf(r.at(3));
        l.row.materialCode = text(r, 10);
        l.row.lineId = r.at(4).toLongLong();
        l.quantity = r.at(15);
        l.paid = r.at(19);
        return l;
    };
    return s;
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

std::optional<int> issueCodeOf(K kind)
{
    if (kind == K::Requisition || kind == K::UnitReturn)
        return 1;
    if (kind == K::TransferIssue || kind == K::TransferUnitReturn)
        return 2;
    return std::nullopt;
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

    const K kind = query.kind;
    const int k = static_cast<int>(kind);
    Section section;
    bool showAmount = true;
    bool showPaid = false;
    if (kind == K::Opening) {
        section = openingSection(false);
    } else if (k >= 1 && k <= 4) {
        section = receiptSection(kind);
        showPaid = true;
    } else if (k >= 5 && k <= 8) {
        section = returnSection(kind);
    } else if (kind == K::StockCount) {
        section = stockCountSection();
    } else if (kind == K::Requisition || kind == K::TransferIssue) {
        section = session_.CostingMode == CostingMovingAverage ? averageIssueSection(issueCodeOf(kind))
                                                               : fifoIssueSection(issueCodeOf(kind));
    } else if (kind == K::UnitReturn || kind == K::TransferUnitReturn) {
        section = unitReturnSection(issueCodeOf(kind));
    } else if (kind == K::Rental) {
        section = rentalSection();
        showAmount = false;
    } else if (kind == K::RentalReturn) {
        section = rentalReturnSection();
    } else {
        section = directInOutSection();
        showPaid = true;
    }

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
        {session_.CostingMode == CostingMovingAverage ? averageIssueSection(std::nullopt) : fifoIssueSection(std::nullopt),
         &conditions, -1},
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
        for (const Row& r : db.rows(QStringLiteral("SELECT DISTINCT %1 FROM LLD WHERE %1 IS NOT NULL").arg(column)))
            out << r.at(0).toString().trimmed();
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
