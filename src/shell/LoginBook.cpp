#include "shell/LoginBook.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Passwords.h"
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
    case LoginStatus::Failed: return QStringLiteral("登录失败：") + cause;
    }
    return {};
}

LoginResult LoginBook::check(const QString& typedName, const QString& typedPassword)
{
    LoginResult r;
    if (typedName.isEmpty() || typedPassword.isEmpty()) {
        r.status = LoginStatus::EmptyField;
        return r;
    }
    std::vector<Row> rows;
    try {
        rows = session_.DbConnection.rows(
            QStringLiteral("SELECT BH, PASS FROM CZY WHERE CZY = ? COLLATE NOCASE ORDER BY BH LIMIT 1"), {typedName});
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
    r.operatorNumber = rows.front().at(0).toLongLong();
    r.status = Passwords::matches(rows.front().at(1).toString(), typedPassword) ? LoginStatus::Accepted
                                                                               : LoginStatus::WrongPassword;
    return r;
}

void LoginBook::signOn(const QString& typedName, qint64 operatorNumber)
{
    SignOnRecord& s = session_.signOn;
    s.OperatorName = typedName.trimmed();
    s.LoginDate = dateText(session_.clock.today());
    s.LoginTime = timeText(session_.clock.now());
    s.OperatorNumber = QString::number(operatorNumber);
}

std::vector<OperatorRow> LoginBook::operators()
{
    std::vector<OperatorRow> out;
    for (const Row& r : session_.DbConnection.rows(QStringLiteral("SELECT BH, CZY FROM CZY ORDER BY BH")))
        out.push_back({r.at(0).toLongLong(), r.at(1).toString().trimmed()});
    return out;
}

std::optional<OperatorRights> LoginBook::rights(qint64 operatorNumber)
{
    return readOperatorRights(session_.DbConnection, operatorNumber);
}

} // namespace morvane
