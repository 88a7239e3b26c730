#pragma once
#include <QString>
#include <QVariantList>

namespace morvane {

// A statement with its bound values: what a window that re-runs or exports a query holds, so
// that no SQL text ever travels through a control.
struct QueryStatement {
    QString sql;
    QVariantList values;
};

} // namespace morvane
