#include "registers/PickListBook.h"

#include "common/Database.h"

namespace morvane {

namespace {
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

const QString kMaterialColumns = QStringLiteral(
    "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, C.JHDJ, C.JJFS, C.HSDW, C.HSXS, K.KCSL, K.KCJE ");

std::vector<MaterialListing> materialsOf(const std::vector<Row>& rows)
{
    std::vector<MaterialListing> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        MaterialListing m;
        m.code = text(r[0]);
        m.name = text(r[1]);
        m.grade = text(r[2]);
        m.unit = text(r[3]);
        m.plannedPrice = r[4];
        m.pricedAtPlan = !r[5].isNull() && r[5].toLongLong() != 0;
        m.conversionUnit = text(r[6]);
        m.conversionFactor = r[7];
        m.stockQty = r[8];
        m.stockAmount = r[9];
        out.push_back(std::move(m));
    }
    return out;
}

QString tableOf(PartyTable table) { return table == PartyTable::Suppliers ? QStringLiteral("GYS") : QStringLiteral("LLDW"); }
} // namespace

std::vector<MaterialListing> PickListBook::leafMaterials(MaterialMatch match, const QString& typed)
{
    const QString from = kMaterialColumns + QStringLiteral("FROM CLJBXXB C LEFT JOIN KC K ON C.CLBH = K.CLBH WHERE C.SFMJ <> 0");
    switch (match) {
    case MaterialMatch::CodeBegins:
        return materialsOf(db_.rows(from + QStringLiteral(" AND C.CLBH LIKE ? ORDER BY C.CLBH"), {typed + u'%'}));
    case MaterialMatch::NameBegins:
        return materialsOf(db_.rows(from + QStringLiteral(" AND C.CLMC LIKE ? ORDER BY C.CLMC, C.CLBH"), {typed + u'%'}));
    case MaterialMatch::All: break;
    }
    return materialsOf(db_.rows(from + QStringLiteral(" ORDER BY C.CLBH")));
}

std::vector<MaterialListing> PickListBook::stockedMaterials()
{
    return materialsOf(db_.rows(kMaterialColumns + QStringLiteral("FROM CLJBXXB C INNER JOIN KC K ON C.CLBH = K.CLBH "
                                                                  "WHERE K.KCSL <> 0 AND K.KCJE <> 0 ORDER BY C.CLBH")));
}

QStringList PickListBook::leafMaterialCodes()
{
    QStringList out;
    for (const Row& r : db_.rows(QStringLiteral("SELECT CLBH FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH")))
        out << text(r[0]).trimmed();
    return out;
}

QStringList PickListBook::leafMaterialNames()
{
    QStringList out;
    for (const Row& r : db_.rows(QStringLiteral("SELECT CLMC FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH")))
        out << text(r[0]).trimmed();
    return out;
}

std::vector<PartyListing> PickListBook::parties(PartyTable table, MaterialMatch match, const QString& typed)
{
    const QString select = table == PartyTable::Suppliers ? QStringLiteral("SELECT BH, MC, DZ, FR, LXDH FROM GYS")
                                                          : QStringLiteral("SELECT BH, MC, DZ, LXR, DH FROM LLDW");
    std::vector<Row> rows;
    switch (match) {
    case MaterialMatch::CodeBegins:
        rows = db_.rows(select + QStringLiteral(" WHERE BH LIKE ? ORDER BY BH"), {typed + u'%'});
        break;
    case MaterialMatch::NameBegins:
        rows = db_.rows(select + QStringLiteral(" WHERE MC LIKE ? ORDER BY BH"), {typed + u'%'});
        break;
    case MaterialMatch::All: rows = db_.rows(select + QStringLiteral(" ORDER BY BH")); break;
    }
    std::vector<PartyListing> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.push_back({text(r[0]), text(r[1]), text(r[2]), text(r[3]),
                       text(r[4])});
    return out;
}

QStringList PickListBook::partyCodes(PartyTable table)
{
    QStringList out;
    for (const Row& r : db_.rows(QStringLiteral("SELECT BH FROM %1 ORDER BY BH").arg(tableOf(table))))
        out << text(r[0]).trimmed();
    return out;
}

QStringList PickListBook::partyNames(PartyTable table)
{
    QStringList out;
    for (const Row& r : db_.rows(QStringLiteral("SELECT MC FROM %1 ORDER BY BH").arg(tableOf(table))))
        out << text(r[0]).trimmed();
    return out;
}

std::optional<StockRow> PickListBook::stockOf(const QString& materialCode)
{
    const auto rows = db_.rows(QStringLiteral("SELECT KCSL, KCJE FROM KC WHERE CLBH = ?"), {materialCode});
    if (rows.empty())
        return std::nullopt;
    return StockRow{rows.front()[0].toDouble(), rows.front()[1].toDouble()};
}

} // namespace morvane
