#pragma once
#include "common/Database.h"
#include "common/DateText.h"
#include "common/RowShape.h"

#include <QDate>
#include <vector>

namespace morvane {

// A month-end close as YJSJB keeps it: its number and the day it closed.
struct CloseMark {
    qint64 id = 0;
    QDate date; // invalid when the stored day is none
};

inline const RowShape<CloseMark>& closeMarkRow()
{
    static const RowShape<CloseMark> shape = [] {
        RowShape<CloseMark> s;
        s.integer(QStringLiteral("YJID"), &CloseMark::id)
            .with(QStringLiteral("YJSJ"), [](CloseMark& c, const QVariant& v) { c.date = dateFromColumn(v); });
        return s;
    }();
    return shape;
}

// The closes `tail` (a WHERE and ORDER BY on YJSJB) keeps, in its order.
inline std::vector<CloseMark> readCloses(Database& db, const QString& tail, const QVariantList& values = {})
{
    return closeMarkRow().readAll(
        db.rows(QStringLiteral("SELECT %1 FROM YJSJB %2").arg(closeMarkRow().columns(), tail), values));
}

} // namespace morvane
