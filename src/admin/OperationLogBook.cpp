#include "admin/OperationLogBook.h"

#include "common/DateText.h"
#include "common/Passwords.h"
#include "common/Session.h"

namespace morvane {

Outcome<std::vector<LogLine>> OperationLogBook::read(const QString& condition, const QVariantList& values)
{
    return readRows<LogLine>(session_.DbConnection,
                             QStringLiteral("SELECT CZRZ.ID, CZY.CZY, CZRZ.RQ, CZRZ.TIME, CZRZ.CZXX FROM CZY "
                                            "INNER JOIN CZRZ ON CZY.BH = val(CZRZ.CZY)%1 ORDER BY CZRZ.ID")
                                 .arg(condition),
                             values, [](const Row& r) {
                                 return LogLine{r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(),
                                                r.at(3).toString(), r.at(4).toString()};
                             });
}

Outcome<std::vector<LogLine>> OperationLogBook::all() { return read({}, {}); }

Outcome<std::vector<LogLine>> OperationLogBook::query(const LogFilter& filter)
{
    if (filter.from > filter.to)
        return Outcome<std::vector<LogLine>>::refused(datesReversedMessage());
    QString condition = QStringLiteral(" WHERE CZRZ.RQ BETWEEN ? AND ?");
    QVariantList values{dateText(filter.from), dateText(filter.to)};
    if (filter.operatorNumber) {
        condition += QStringLiteral(" AND CZY.BH = ?");
        values << *filter.operatorNumber;
    }
    return read(condition, values);
}

Outcome<std::vector<OperatorRow>> OperationLogBook::operators()
{
    return readRows<OperatorRow>(session_.DbConnection, QStringLiteral("SELECT BH, CZY FROM CZY ORDER BY BH"), {},
                                 [](const Row& r) { return OperatorRow{r.at(0).toLongLong(), r.at(1).toString()}; });
}

Outcome<> OperationLogBook::clear(qint64 signedOnNumber, const QString& typedPassword)
{
    return guarded<>([&] {
        Database& db = session_.DbConnection;
        if (!verifyOperatorPassword(db, signedOnNumber, typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        Transaction tx(db);
        db.exec(QStringLiteral("DELETE FROM CZRZ"));
        tx.commit();
        return Outcome<>::success();
    });
}

} // namespace morvane
