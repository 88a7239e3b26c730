#pragma once
#include <QString>
#include <array>
#include <optional>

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

// The operator's flags in the open set; nothing when the row is missing or cannot be read.
std::optional<OperatorRights> readOperatorRights(Database& db, qint64 operatorNumber);

// What a book answers before it writes: the refusal when the signed-on operator lacks the
// right (or nobody is signed on), nothing when they hold it. The menus check the same flags;
// a book checks again so that no other way in writes what the menu denies.
std::optional<QString> refusalForRight(Session& session, Right right);
// The same for a command open to either of two rights: its own and, where given, the right of the
// way its window was reached (an entry window shown for re-entry after a reversal).
std::optional<QString> refusalForRight(Session& session, Right right, std::optional<Right> orReachedThrough);

} // namespace morvane
