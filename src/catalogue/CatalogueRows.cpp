#include "catalogue/CatalogueRows.h"

#include "catalogue/CatalogueTree.h"
#include "catalogue/CodeNumbering.h"
#include "common/Session.h"

#include <QSqlQuery>
#include <algorithm>

namespace morvane {

CatalogueRows::CatalogueRows(Session& session) : session_(session) {}

std::vector<CatalogueTreeChild> CatalogueRows::children(const QString& parentCode, bool askChildren)
{
    const QString sql = askChildren
                            ? QStringLiteral("SELECT C.CLBH, C.CLMC, C.CLGG, CASE WHEN EXISTS (SELECT G.CLBH FROM CLJBXXB G "
                                             "WHERE G.SJBH = C.CLBH) THEN 1 ELSE 0 END FROM CLJBXXB C WHERE C.SJBH = ?")
                            : QStringLiteral("SELECT CLBH, CLMC, CLGG, 0 FROM CLJBXXB WHERE SJBH = ?");
    std::vector<CatalogueTreeChild> out;
    for (const Row& r : session_.DbConnection.rows(sql, {parentCode})) {
        const QString code = r.at(0).toString();
        if (code == RootParentCode) // "0" is the root's own code and never a node
            continue;
        out.push_back({code, r.at(1).toString(), r.at(2).toString(), r.at(3).toLongLong() != 0});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CatalogueTreeChild& a, const CatalogueTreeChild& b) { return codeLess(a.CLBH, b.CLBH); });
    return out;
}

std::optional<QString> CatalogueRows::parentCode(const QString& code)
{
    const auto rows = session_.DbConnection.rows(QStringLiteral("SELECT SJBH FROM CLJBXXB WHERE CLBH = ?"), {code});
    if (rows.empty())
        return std::nullopt;
    return rows.front().at(0).toString();
}

std::vector<CatalogueRow> CatalogueRows::gridRows(const QString& nodeCode, CatalogueBook::GridOrder order)
{
    QString orderBy;
    switch (order) {
    case CatalogueBook::GridOrder::Code: orderBy = QStringLiteral("CLBH"); break;
    case CatalogueBook::GridOrder::Name: orderBy = QStringLiteral("CLMC, CLBH"); break;
    case CatalogueBook::GridOrder::Specification: orderBy = QStringLiteral("CLGG, CLBH"); break;
    case CatalogueBook::GridOrder::PlannedPrice: orderBy = QStringLiteral("JHDJ, CLBH"); break;
    }
    const QString select = QStringLiteral("SELECT CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS FROM CLJBXXB");
    QSqlQuery q = nodeCode.isEmpty()
                      ? session_.DbConnection.exec(select + QStringLiteral(" ORDER BY ") + orderBy)
                      : session_.DbConnection.exec(select + QStringLiteral(" WHERE CLBH = ? OR SJBH = ? ORDER BY ") + orderBy,
                                                   {nodeCode, nodeCode});
    // Each value goes straight into the row kept; no row of variants is built on the way.
    std::vector<CatalogueRow> out;
    while (q.next())
        out.push_back(CatalogueRow::from([&q](int i) { return q.value(i); }));
    return out;
}

} // namespace morvane
