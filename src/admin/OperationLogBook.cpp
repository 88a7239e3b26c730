/*
 * Reads and clears the operation log CZRZ. all() and query() both go through read(), which joins
 * each line to its operator and appends an optional WHERE clause with positional values. clear()
 * checks the signed-on operator's password before deleting anything.
 */
#include "admin/OperationLogBook.h"

#include "common/DateText.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"

namespace morvane {

Outcome<std::vector<LogLine>> OperationLogBook::read(const QString& condition, const QVariantList& values)
{
    static const RowShape<LogLine> shape{
        {"CZRZ.ID", &LogLine::id}, {"CZY.CZY", &LogLine::operatorName}, {"CZRZ.RQ", &LogLine::date},
        {"CZRZ.TIME", &LogLine::time}, {"CZRZ.CZXX", &LogLine::action},
    };
    // CZRZ.CZY holds the operator as text, so val converts it for comparison with CZY.BH; the
    // condition goes before ORDER BY, so lines stay in ID order.
    return readRows<LogLine>(session_.DbConnection,
                             QStringLiteral("SELECT %1 FROM CZY INNER JOIN CZRZ ON CZY.BH = val(CZRZ.CZY)%2 ORDER BY CZRZ.ID")
                                 .arg(shape.columns(), condition),
                             values, [](const Row& r) { return shape.read(r); });
}

Outcome<std::vector<LogLine>> OperationLogBook::all() { return read({}, {}); }

Outcome<std::vector<LogLine>> OperationLogBook::query(const LogFilter& filter)
{
    // A reversed range is refused before any query runs; equal dates pass, and BETWEEN includes
    // both ends.
    if (filter.from > filter.to)
        return Outcome<std::vector<LogLine>>::refused(datesReversedMessage());
    QString condition = QStringLiteral(" WHERE CZRZ.RQ BETWEEN ? AND ?");
    QVariantList values{dateText(filter.from), dateText(filter.to)};
    if (filter.operatorNumber) {
        condition += QStringLiteral(" AND CZY.BH = ?");
        // This is the third placeholder, bound after the two dates.
        values << *filter.operatorNumber;
    }
    return read(condition, values);
}

Outcome<std::vector<OperatorRow>> OperationLogBook::operators()
{
    return guarded<std::vector<OperatorRow>>(
        [&] { return Outcome<std::vector<OperatorRow>>::success({}, listOperators(session_.DbConnection)); });
}

Outcome<> OperationLogBook::clear(qint64 signedOnNumber, const QString& typedPassword)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        // A wrong password is refused without touching the log.
        if (!verifyOperatorPassword(db, signedOnNumber, typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        Transaction tx(db);
        // There is no condition, so every line goes, including lines the join hides.
        db.exec(QStringLiteral("DELETE FROM CZRZ"));
        tx.commit();
        return Outcome<>::success();
    });
}

} // namespace morvane
