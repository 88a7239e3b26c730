/*
 * Builds the FROM-clause text that reads a table through a named index.
 */
#include "common/PlannerHints.h"

namespace morvane::planner {

QString readThrough(const IndexHint& hint, const QString& alias)
{
    return QStringLiteral("%1 %2 INDEXED BY %3").arg(QLatin1String(hint.table), alias, QLatin1String(hint.index));
}

} // namespace morvane::planner
