/*
 * Maps codes to tree node keys and back, builds a node's text by its level, and orders sibling
 * codes by length first.
 */
#include "catalogue/CatalogueTree.h"

namespace morvane {

QString nodeKey(const QString& code) { return QStringLiteral("BH") + code; }

QString codeOfKey(const QString& key) { return key.mid(2); }

QString nodeText(int level, const QString& name, const QString& grade)
{
    return level >= 3 ? name + QLatin1Char(' ') + grade : name;
}

bool codeLess(const QString& a, const QString& b)
{
    // Equal lengths compare as text, so "101" comes before "102".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace morvane
