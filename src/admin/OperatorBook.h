#pragma once
#include "common/Outcome.h"
#include "shell/LoginBook.h"

#include <QString>
#include <array>
#include <vector>

namespace morvane {

class Session;

// One permission box of the operator window: its index, its caption and the CZYQX column it
// stands for. The boxes run in the window's order, which differs from the order of Right at
// boxes 7 and 11, so a box is never cast to a Right.
struct RightBox {
    int box;
    const char* caption;
    const char* column;
};
const std::array<RightBox, RightCount>& rightBoxes();
// The box whose column is the right's.
int boxOf(Right right);

using RightTicks = std::array<bool, RightCount>; // by box index

struct OperatorRecord {
    qint64 number = 0;
    QString name;
    QString phone;
    bool hasPassword = false; // the password itself is never read back
    RightTicks ticks{};
};

// What the window hands over for 增加 and 修改. The number is the text typed; an empty
// password on 修改 keeps the stored one.
struct OperatorInput {
    QString numberText;
    QString name;
    QString phone;
    QString password;
    RightTicks ticks{};
};

// The operators of the open account set (CZY) and their fourteen flags (CZYQX), always
// written and deleted together. Operator 1, the administrator, is neither changed nor
// deleted here, so the set always keeps an operator who may manage operators.
class OperatorBook {
public:
    explicit OperatorBook(Session& session) : session_(session) {}

    Outcome<std::vector<OperatorRow>> list();
    Outcome<OperatorRecord> show(qint64 number);
    Outcome<qint64> nextNumber();

    Outcome<qint64> add(const OperatorInput& input);
    Outcome<> change(qint64 number, const OperatorInput& input);
    Outcome<> remove(qint64 number);

    // Signed on as operator 1 nobody is asked; anyone else gives the shown operator's password.
    static bool passwordAsked(qint64 signedOnNumber) { return signedOnNumber != 1; }
    // The typed text against the shown operator's password as stored now.
    Outcome<> checkPassword(qint64 shownNumber, const QString& typed, bool forDelete);

    static QString emptyNameMessage() { return QStringLiteral("操作员姓名不允许为空！"); }
    static QString numberTakenMessage() { return QStringLiteral("编号已经存在！"); }
    static QString badNumberMessage() { return QStringLiteral("编号必须是大于零的整数！"); }
    static QString wrongPasswordMessage(bool forDelete)
    {
        return forDelete ? QStringLiteral("密码错误！，不允许删除！！！") : QStringLiteral("密码错误！，不允许修改！！！");
    }
    static QString administratorMessage() { return QStringLiteral("系统管理员（1号操作员）不允许修改或删除！"); }

private:
    void writeRights(qint64 number, const RightTicks& ticks, bool insert);
    Session& session_;
};

} // namespace morvane
