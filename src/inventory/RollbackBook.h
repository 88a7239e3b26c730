#pragma once
#include "common/Passwords.h"
#include "common/Outcome.h"

#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// One accounting period as the rollback window lists it: the close's number, its first day and
// the close date; the open period after the last close has no end.
struct AccountingPeriod {
    qint64 number = 0;
    QString start;
    QString end;
};

// The rollback to the last month-end close and the clearing of all accounts. Each is one
// transaction: a failure half-way leaves the accounts as they were.
class RollbackBook {
public:
    explicit RollbackBook(Session& session) : session_(session) {}

    static QString rollbackQuestion() { return QStringLiteral("账务将恢复到月初状态！您确定要进行吗？"); }
    static QString clearingWarning() { return QStringLiteral("账务一旦被清除，以前所有数据信息将丢失！"); }
    // The main window's refusal of an entry the operator has no right to.
    static QString noRightMessage() { return morvane::noRightMessage(); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误！，不允许销账！！！"); }
    static QString clearedMessage()
    {
        return QStringLiteral("所有账务已经销掉，请您重新启动系统开始新的业务！！！");
    }
    static QString noCloseMessage() { return QStringLiteral("没有月结记录，不能取消记账！"); }
    static QString fifoMessage() { return QStringLiteral("先进先出核算的帐套不能取消记账！"); }

    // The closes in number order, then the open period; nothing before the first close.
    Outcome<std::vector<AccountingPeriod>> periods();

    // Returns the accounts to the last close: the lines the close does not hold (posted after
    // it) become unposted, the count rows it does not hold are deleted, stock is rebuilt from the
    // close's snapshot and takes how the value adjustments changed since the close. Running it
    // twice changes nothing more.
    Outcome<> rollBack();

    // Empties the movement tables once the operator's password matches. No password (the prompt
    // was cancelled) refuses with an empty message, which the window passes over silently.
    Outcome<> clearAccounts(qint64 operatorNumber, const std::optional<QString>& typedPassword);

private:
    Session& session_;
};

} // namespace morvane
