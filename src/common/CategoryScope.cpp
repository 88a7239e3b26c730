#include "common/CategoryScope.h"

namespace morvane {

QString underCategory(const QString& codeColumn, CategoryLevel level, const QString& categoryPlaceholder)
{
    if (level == CategoryLevel::Second)
        return QStringLiteral("%1 IN (SELECT CATEGORY_M.CLBH FROM CLJBXXB CATEGORY_M WHERE CATEGORY_M.SJBH = %2)")
            .arg(codeColumn, categoryPlaceholder);
    return QStringLiteral("%1 IN (SELECT CATEGORY_M.CLBH FROM CLJBXXB CATEGORY_M JOIN CLJBXXB CATEGORY_P "
                          "ON CATEGORY_P.CLBH = CATEGORY_M.SJBH WHERE CATEGORY_P.SJBH = %2)")
        .arg(codeColumn, categoryPlaceholder);
}

QString codeTreeKey(const QString& code)
{
    // Codes of one top-level length sort by their text, which within a block is the tree's order.
    const qsizetype topLength = (code.size() + 2) % 3;
    return QString::number(topLength) + code;
}

} // namespace morvane
