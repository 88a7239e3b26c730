/*
 * Checks a typed operator name and password against the CZY table of the open account set, writes
 * a successful sign-on into the session, and lists operators and reads their rights. check looks
 * up one row whose name matches regardless of letter case and compares passwords through
 * Passwords::matches. signOn fills the session's SignOnRecord with the trimmed name, the clock's
 * date and time, and the operator number.
 */
#include "shell/LoginBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"

#include <QStringList>

namespace morvane {

QString LoginResult::message() const
{
    switch (status) {
    case LoginStatus::EmptyField: return QStringLiteral("请输入操作员姓名或口令！");
    case LoginStatus::NoSuchOperator: return QStringLiteral("该操作员不存在！");
    case LoginStatus::WrongPassword: return QStringLiteral("口令错误！请重新输入！");
    case LoginStatus::Accepted: return QStringLiteral("口令正确！欢迎使用本系统！");
    // Failed is the only status whose message carries the cause text.
    case LoginStatus::Failed: return QStringLiteral("登录失败：") + cause;
    }
    return {};
}

LoginResult LoginBook::check(const QString& typedName, const QString& typedPassword)
{
    LoginResult r;
    // Either field empty stops here before any query; a name of only spaces is not empty and still
    // goes to the database.
    if (typedName.isEmpty() || typedPassword.isEmpty()) {
        r.status = LoginStatus::EmptyField;
        return r;
    }
    struct Stored {
        qint64 number = 0;
        QString password;
    };
    // RowShape ties column names to Stored members: columns() gives the SELECT list and read()
    // fills a Stored from a row.
    RowShape<Stored> stored{{QStringLiteral("BH"), &Stored::number}, {QStringLiteral("PASS"), &Stored::password}};
    std::vector<Row> rows;
    try {
        // COLLATE NOCASE lets "Admin" and "admin" match the same row; when several rows match,
        // ORDER BY BH LIMIT 1 takes the lowest number.
        rows = session_.DbConnection.rows(
            QStringLiteral("SELECT %1 FROM CZY WHERE CZY = ? COLLATE NOCASE ORDER BY BH LIMIT 1").arg(stored.columns()),
            {typedName});
    } catch (const DbError& e) {
        // A table that cannot be read is not an unknown operator.
        r.status = LoginStatus::Failed;
        r.cause = e.message();
        return r;
    }
    if (rows.empty()) {
        r.status = LoginStatus::NoSuchOperator;
        return r;
    }
    const Stored found = stored.read(rows.front());
    r.operatorNumber = found.number;
    // The operator number is filled in even when the password is wrong.
    r.status = Passwords::matches(found.password, typedPassword) ? LoginStatus::Accepted : LoginStatus::WrongPassword;
    return r;
}

void LoginBook::signOn(const QString& typedName, qint64 operatorNumber)
{
    SignOnRecord& s = session_.signOn;
    // The name is stored trimmed, while check matched it as typed.
    s.OperatorName = typedName.trimmed();
    s.LoginDate = dateText(session_.clock.today());
    s.LoginTime = timeText(session_.clock.now());
    s.OperatorNumber = QString::number(operatorNumber);
}

std::vector<OperatorRow> listOperators(Database& db)
{
    static const RowShape<OperatorRow> shape{
        {"BH", &OperatorRow::number}, {"CZY", &OperatorRow::name},
    };
    // Names come back as stored, untrimmed; LoginBook::operators trims them.
    return shape.readAll(db.rows(QStringLiteral("SELECT %1 FROM CZY ORDER BY BH").arg(shape.columns())));
}

std::vector<OperatorRow> LoginBook::operators()
{
    std::vector<OperatorRow> out = listOperators(session_.DbConnection);
    for (OperatorRow& o : out)
        o.name = o.name.trimmed();
    return out;
}

std::optional<OperatorRights> LoginBook::rights(qint64 operatorNumber)
{
    return readOperatorRights(session_.DbConnection, operatorNumber);
}

} // namespace morvane
