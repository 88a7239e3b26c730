#pragma once
#include "common/OperatorRights.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace morvane {

class Database;
class Session;

struct OperatorRow {
    qint64 number = 0;
    QString name;
};

// The operators of an account set (CZY) in number order, names as stored. Throws DbError.
std::vector<OperatorRow> listOperators(Database& db);

// Failed: the operator could not be looked up; the cause says why.
enum class LoginStatus { EmptyField, NoSuchOperator, WrongPassword, Accepted, Failed };

struct LoginResult {
    LoginStatus status = LoginStatus::NoSuchOperator;
    qint64 operatorNumber = 0;
    QString cause; // why the look-up failed
    QString message() const;
};

// Checks an operator's name and password against CZY of the open account set.
class LoginBook {
public:
    explicit LoginBook(Session& session) : session_(session) {}

    // The name is looked up as typed (letter case aside); the operator number comes from the
    // row found, never from a chooser.
    LoginResult check(const QString& typedName, const QString& typedPassword);
    // Writes the sign-on record of an accepted login into the session.
    void signOn(const QString& typedName, qint64 operatorNumber);

    std::vector<OperatorRow> operators();
    // The operator's flags; nothing when the row is missing or cannot be read.
    std::optional<OperatorRights> rights(qint64 operatorNumber);

private:
    Session& session_;
};

} // namespace morvane
