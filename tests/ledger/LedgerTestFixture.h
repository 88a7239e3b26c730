#pragma once
#include "common/Database.h"
#include "support/Fixtures.h"

#include <QStringList>

namespace morvane::test {

// An open account set and the IDs of a table's rows that a condition on alias R selects.
class LedgerConditionTest : public AccountSetTest {
protected:
    Database& db() { return session->DbConnection; }
    QStringList idsWhere(const QString& table, const QString& condition)
    {
        QStringList ids;
        for (const Row& r : db().rows(QStringLiteral("SELECT ID FROM %1 R WHERE %2 ORDER BY ID").arg(table, condition)))
            ids << r.at(0).toString();
        return ids;
    }
};

} // namespace morvane::test
