#include "catalogue/CatalogueTree.h"

#include "catalogue/CodeNumbering.h"

#include <QHash>
#include <algorithm>

namespace morvane {

QString nodeKey(const QString& code) { return QStringLiteral("BH") + code; }

QString codeOfKey(const QString& key) { return key.mid(2); }

QString nodeText(int level, const QString& name, const QString& grade)
{
    return level >= 3 ? name + QLatin1Char(' ') + grade : name;
}

bool codeLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::vector<CatalogueNode> buildCatalogueTree(const std::vector<CatalogueTreeRow>& rows)
{
    QHash<QString, std::vector<const CatalogueTreeRow*>> byParent;
    for (const CatalogueTreeRow& r : rows)
        if (r.CLBH != RootParentCode) // "0" is the root's own code and never a node
            byParent[r.SJBH].push_back(&r);
    for (auto& siblings : byParent)
        std::stable_sort(siblings.begin(), siblings.end(),
                         [](const CatalogueTreeRow* a, const CatalogueTreeRow* b) { return codeLess(a->CLBH, b->CLBH); });

    auto childrenOf = [&](const QString& code, int level, auto&& self) -> std::vector<CatalogueNode> {
        std::vector<CatalogueNode> out;
        if (level > 3)
            return out;
        const auto it = byParent.constFind(code);
        if (it == byParent.constEnd())
            return out;
        for (const CatalogueTreeRow* r : it.value()) {
            CatalogueNode n;
            n.code = r->CLBH;
            n.level = level;
            n.text = nodeText(level, r->CLMC, r->CLGG);
            n.children = self(r->CLBH, level + 1, self);
            out.push_back(std::move(n));
        }
        return out;
    };
    return childrenOf(RootParentCode, 1, childrenOf);
}

} // namespace morvane
