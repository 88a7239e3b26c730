/*
 * Reads an operator's permission flags from their CZYQX row and turns them into the refusal a book
 * returns before it writes. rightColumn maps each Right to its column name. readOperatorRights
 * selects those columns in enum order, so flag i comes from column i. refusalForRight checks the
 * signed-on operator against one flag, or lets a second right stand in when the first is refused.
 */
#include "common/OperatorRights.h"

#include "common/Database.h"
#include "common/Passwords.h"
#include "common/Session.h"

#include <QStringList>

namespace morvane {

const char* rightColumn(Right right)
{
    // Order must match the Right enum: entry i names the column that fills flags[i].
    static const char* const names[RightCount] = {"RKYW", "CKYW", "CLSZ", "GYSSZ", "LLDWSZ", "XTSZ", "CZYSZ",
                                                  "CXBB", "YJCL", "QXJZ", "GYSHK", "DZCL", "CZCL", "ZJZC"};
    return names[static_cast<int>(right)];
}

std::optional<OperatorRights> readOperatorRights(Database& db, qint64 operatorNumber)
{
    QStringList columns;
    for (int i = 0; i < RightCount; ++i)
        columns << QString::fromLatin1(rightColumn(static_cast<Right>(i)));
    try {
        const auto rows = db.rows(
            QStringLiteral("SELECT %1 FROM CZYQX WHERE BH = ?").arg(columns.join(QStringLiteral(", "))),
            {operatorNumber});
        if (rows.empty())
            return std::nullopt;
        OperatorRights rights;
        for (int i = 0; i < RightCount; ++i) {
            const QVariant v = rows.front().at(i);
            // NULL or 0 reads as not granted; any other number grants the right.
            rights.flags[static_cast<size_t>(i)] = !v.isNull() && v.toLongLong() != 0;
        }
        return rights;
    } catch (const DbError&) {
        // A failed read counts as no row, so the caller refuses.
        return std::nullopt;
    }
}

std::optional<QString> refusalForRight(Session& session, Right right)
{
    // Nobody signed on: refuse without touching the database.
    if (session.signOn.OperatorNumber.isEmpty())
        return noRightMessage();
    const std::optional<OperatorRights> rights = readOperatorRights(session.DbConnection, session.signOn.operatorId());
    if (!rights || !rights->has(right))
        return noRightMessage();
    return std::nullopt;
}

std::optional<QString> refusalForRight(Session& session, Right right, std::optional<Right> orReachedThrough)
{
    std::optional<QString> no = refusalForRight(session, right);
    // The second right is read only after the first is refused; holding either lets the command
    // through.
    if (no && orReachedThrough && !refusalForRight(session, *orReachedThrough))
        return std::nullopt;
    return no;
}

} // namespace morvane
