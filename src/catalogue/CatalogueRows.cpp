/*
 * Reads CLJBXXB for the catalogue window: a node's children for the tree, a row's parent, and the
 * grid's rows. The children query uses one of two prebuilt column shapes, depending on whether an
 * EXISTS subquery asks about grandchildren. It then drops the root code and sorts the result with
 * codeLess. The grid rows are read in the chosen ORDER BY and go into CatalogueRow::from, whose
 * column indexes match the select list.
 */
#include "catalogue/CatalogueRows.h"

#include "catalogue/CatalogueTree.h"
#include "catalogue/CodeNumbering.h"
#include "common/RowShape.h"
#include "common/Session.h"

#include <QSqlQuery>
#include <algorithm>

namespace morvane {

CatalogueRows::CatalogueRows(Session& session) : session_(session) {}

std::vector<CatalogueTreeChild> CatalogueRows::children(const QString& parentCode, bool askChildren)
{
    // Whether a child has children of its own is asked only when the tree wants it.
    auto make = [](bool ask) {
        RowShape<CatalogueTreeChild> s{
            {"C.CLBH", &CatalogueTreeChild::CLBH}, {"C.CLMC", &CatalogueTreeChild::CLMC},
            {"C.CLGG", &CatalogueTreeChild::CLGG},
            {ask ? QStringLiteral("EXISTS (SELECT G.CLBH FROM CLJBXXB G WHERE G.SJBH = C.CLBH)") : QStringLiteral("0"),
             &CatalogueTreeChild::hasChildren},
        };
        return s;
    };
    // Both shapes are built once, on the first call, and are reused by every later call.
    static const RowShape<CatalogueTreeChild> asking = make(true), plain = make(false);
    const RowShape<CatalogueTreeChild>& shape = askChildren ? asking : plain;
    std::vector<CatalogueTreeChild> out;
    for (const CatalogueTreeChild& child : shape.readAll(session_.DbConnection.rows(
             QStringLiteral("SELECT %1 FROM CLJBXXB C WHERE C.SJBH = ?").arg(shape.columns()), {parentCode}))) {
        if (child.CLBH == RootParentCode) // "0" is the root's own code and never a node
            continue;
        out.push_back(child);
    }
    // The query asks for no order. Sorting by codeLess puts "9" before "10", and the stable sort
    // keeps rows with equal codes in the order they were read.
    std::stable_sort(out.begin(), out.end(),
                     [](const CatalogueTreeChild& a, const CatalogueTreeChild& b) { return codeLess(a.CLBH, b.CLBH); });
    return out;
}

std::optional<QString> CatalogueRows::parentCode(const QString& code)
{
    // COALESCE keeps a row with no parent apart from no row at all.
    const QVariant parent = session_.DbConnection.scalar(QStringLiteral("SELECT COALESCE(SJBH, '') FROM CLJBXXB WHERE CLBH = ?"), {code});
    // A top-level row whose SJBH is NULL gives "", while an unknown code gives a null value and so
    // nullopt.
    if (parent.isNull())
        return std::nullopt;
    return parent.toString();
}

std::vector<CatalogueRow> CatalogueRows::gridRows(const QString& nodeCode, CatalogueBook::GridOrder order)
{
    QString orderBy;
    switch (order) {
    // Every order other than Code ends in CLBH, so rows that tie keep code order.
    case CatalogueBook::GridOrder::Code: orderBy = QStringLiteral("CLBH"); break;
    case CatalogueBook::GridOrder::Name: orderBy = QStringLiteral("CLMC, CLBH"); break;
    case CatalogueBook::GridOrder::Specification: orderBy = QStringLiteral("CLGG, CLBH"); break;
    case CatalogueBook::GridOrder::PlannedPrice: orderBy = QStringLiteral("JHDJ, CLBH"); break;
    }
    // The column order must match the indexes in CatalogueRow::from, for example SFMJ at 7 and
    // JHDJ at 8.
    const QString select = QStringLiteral("SELECT CLBH, SJBH, CLMC, CLGG, JZDW, HSDW, HSXS, SFMJ, JHDJ, JHSL, JJFS FROM CLJBXXB");
    // The node code is bound twice, once for the node's own row and once for its direct children.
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
