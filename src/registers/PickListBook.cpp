/*
 * Reads the lists the pickers show: leaf materials joined with their stock, suppliers or units,
 * and single code or name columns. Each row is read into a plain struct through a RowShape that
 * maps column names to fields. A search appends "%" to the typed text and binds it to a LIKE, so
 * it matches beginnings. Supplier and unit lists share one routine that picks the table and the
 * contact column names.
 */
#include "registers/PickListBook.h"

#include "common/Database.h"
#include "common/RowShape.h"

namespace morvane {

namespace {
// A catalogue row (C) with its stock row (K), which may be missing.
const RowShape<MaterialListing> materialListingRow{
    {"C.CLBH", &MaterialListing::code}, {"C.CLMC", &MaterialListing::name}, {"C.CLGG", &MaterialListing::grade},
    {"C.JZDW", &MaterialListing::unit}, {"C.JHDJ", &MaterialListing::plannedPrice},
    {"C.JJFS", &MaterialListing::pricedAtPlan}, {"C.HSDW", &MaterialListing::conversionUnit},
    {"C.HSXS", &MaterialListing::conversionFactor}, {"K.KCSL", &MaterialListing::stockQty},
    {"K.KCJE", &MaterialListing::stockAmount},
};

// Every material query starts with this same column list, so each row reads the same way through
// materialsOf.
const QString kMaterialColumns = QStringLiteral("SELECT %1 ").arg(materialListingRow.columns());

std::vector<MaterialListing> materialsOf(const std::vector<Row>& rows) { return materialListingRow.readAll(rows); }

// A supplier or a unit as the pickers list it; the two registers name their contact columns apart.
const RowShape<PartyListing>& partyListingRow(PartyTable table)
{
    // The two shapes differ only in the contact and phone column names.
    auto make = [](const QString& contact, const QString& phone) {
        RowShape<PartyListing> s{
            {"BH", &PartyListing::code}, {"MC", &PartyListing::name}, {"DZ", &PartyListing::address},
            {contact, &PartyListing::contact}, {phone, &PartyListing::phone},
        };
        return s;
    };
    // Built once on first use and shared by all later calls.
    static const RowShape<PartyListing> suppliers = make(QStringLiteral("FR"), QStringLiteral("LXDH")),
                                        units = make(QStringLiteral("LXR"), QStringLiteral("DH"));
    return table == PartyTable::Suppliers ? suppliers : units;
}

// One column of every row `from` (the statement after its column) reads, without surrounding blanks.
QStringList trimmedColumn(Database& db, const QString& column, const QString& from)
{
    QStringList out;
    // column and from are joined into the statement text, not bound.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 %2").arg(column, from));
    // Each value is read by name and trimmed, so a padded code such as "A01 " comes out as "A01".
    while (q.next())
        out << q.value(column).toString().trimmed();
    return out;
}

// Any table other than Suppliers maps to LLDW.
QString tableOf(PartyTable table) { return table == PartyTable::Suppliers ? QStringLiteral("GYS") : QStringLiteral("LLDW"); }
} // namespace

std::vector<MaterialListing> PickListBook::leafMaterials(MaterialMatch match, const QString& typed)
{
    // The left join keeps catalogue rows that have no stock row, with null stock columns. SFMJ <>
    // 0 keeps only the leaf rows.
    const QString from = kMaterialColumns + QStringLiteral("FROM CLJBXXB C LEFT JOIN KC K ON C.CLBH = K.CLBH WHERE C.SFMJ <> 0");
    switch (match) {
    case MaterialMatch::CodeBegins:
        // The text "12" becomes the pattern "12%", which matches codes such as "1203". Name
        // matches are ordered by name, with ties broken by code.
        return materialsOf(db_.rows(from + QStringLiteral(" AND C.CLBH LIKE ? ORDER BY C.CLBH"), {typed + u'%'}));
    case MaterialMatch::NameBegins:
        return materialsOf(db_.rows(from + QStringLiteral(" AND C.CLMC LIKE ? ORDER BY C.CLMC, C.CLBH"), {typed + u'%'}));
    case MaterialMatch::All: break;
    }
    return materialsOf(db_.rows(from + QStringLiteral(" ORDER BY C.CLBH")));
}

std::vector<MaterialListing> PickListBook::stockedMaterials()
{
    // The inner join drops materials without a stock row, and both stock values must be other than
    // 0.
    return materialsOf(db_.rows(kMaterialColumns + QStringLiteral("FROM CLJBXXB C INNER JOIN KC K ON C.CLBH = K.CLBH "
                                                                  "WHERE K.KCSL <> 0 AND K.KCJE <> 0 ORDER BY C.CLBH")));
}

QStringList PickListBook::leafMaterialCodes()
{
    return trimmedColumn(db_, QStringLiteral("CLBH"), QStringLiteral("FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH"));
}

QStringList PickListBook::leafMaterialNames()
{
    // Uses the same filter and order as leafMaterialCodes, so the two lists line up entry by
    // entry.
    return trimmedColumn(db_, QStringLiteral("CLMC"), QStringLiteral("FROM CLJBXXB WHERE SFMJ <> 0 ORDER BY CLBH"));
}

std::vector<PartyListing> PickListBook::parties(PartyTable table, MaterialMatch match, const QString& typed)
{
    const RowShape<PartyListing>& shape = partyListingRow(table);
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(shape.columns(), tableOf(table));
    std::vector<Row> rows;
    switch (match) {
    case MaterialMatch::CodeBegins:
        rows = db_.rows(select + QStringLiteral(" WHERE BH LIKE ? ORDER BY BH"), {typed + u'%'});
        break;
    case MaterialMatch::NameBegins:
        // Name matches stay in code order, unlike the material lists.
        rows = db_.rows(select + QStringLiteral(" WHERE MC LIKE ? ORDER BY BH"), {typed + u'%'});
        break;
    case MaterialMatch::All: rows = db_.rows(select + QStringLiteral(" ORDER BY BH")); break;
    }
    return shape.readAll(rows);
}

QStringList PickListBook::partyCodes(PartyTable table)
{
    return trimmedColumn(db_, QStringLiteral("BH"), QStringLiteral("FROM %1 ORDER BY BH").arg(tableOf(table)));
}

QStringList PickListBook::partyNames(PartyTable table)
{
    // Ordered by code like partyCodes, so the names line up with the codes.
    return trimmedColumn(db_, QStringLiteral("MC"), QStringLiteral("FROM %1 ORDER BY BH").arg(tableOf(table)));
}

std::optional<StockRow> PickListBook::stockOf(const QString& materialCode)
{
    RowShape<StockRow> shape{{QStringLiteral("KCSL"), &StockRow::quantity}, {QStringLiteral("KCJE"), &StockRow::amount}};
    const auto rows = db_.rows(QStringLiteral("SELECT %1 FROM KC WHERE CLBH = ?").arg(shape.columns()), {materialCode});
    // No stock row gives nullopt; when there are several, only the first is read.
    if (rows.empty())
        return std::nullopt;
    return shape.read(rows.front());
}

} // namespace morvane
