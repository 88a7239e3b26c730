#pragma once
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace morvane {

class Database;
class Session;

// The fourteen permission flags of CZYQX, in the column order of the table. The operator
// window's boxes differ at 7 (DZCL) and 11 (CXBB): map boxes through admin/OperatorBook's table.
enum class Right { RKYW, CKYW, CLSZ, GYSSZ, LLDWSZ, XTSZ, CZYSZ, CXBB, YJCL, QXJZ, GYSHK, DZCL, CZCL, ZJZC };
inline constexpr int RightCount = 14;
const char* rightColumn(Right right);

struct OperatorRights {
    std::array<bool, RightCount> flags{};
    bool has(Right r) const { return flags[static_cast<size_t>(r)]; }
};

struct OperatorRow {
    qint64 number = 0;
    QString name;
};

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
