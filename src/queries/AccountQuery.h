#pragma once
#include "common/Outcome.h"
#include "ledger/Kinds.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <variant>
#include <vector>

namespace morvane {

// One of the seventeen account kinds of the conditional query. Twelve are the ledger's voucher
// kinds (receipts, returns to suppliers, issues, returns from units); the other five are the
// query's own. The list shows them in a fixed order, and a kind's place in it is its number.
class AccountKind {
public:
    // The query's own kinds, which name no voucher kind.
    enum Own {
        Opening,      // "初始化结存"
        StockCount,   // "盘赢/亏"
        Rental,       // "租赁"
        RentalReturn, // "还租"
        DirectInOut,  // "直进直出"
    };

    constexpr AccountKind(ledger::Kind kind) : kind_(kind) {}
    constexpr AccountKind(Own own) : kind_(own) {}

    // The kinds in list order: the opening balances, the receipt and return kinds, the stock
    // count, the issue and unit-return kinds, then rentals and direct in-out pairs.
    static const std::vector<AccountKind>& all();
    // The kind of a list entry; none for an index outside the list.
    static std::optional<AccountKind> atIndex(int index);
    int index() const;
    // The list entry: most voucher kinds under their names, the client return and the
    // requisition's return from a unit under words of their own.
    QString name() const;

    // The voucher kind listed; none for the query's own kinds.
    std::optional<ledger::Kind> voucherKind() const;
    constexpr bool operator==(const AccountKind&) const = default;

private:
    using Kinds = std::variant<ledger::Kind, Own>;
    Kinds kind_;
};

// The entries of the kind list, in kind order.
QStringList accountKindNames();

// What a condition narrows.
enum class QueryField {
    Dates,          // the line's own date
    VoucherNumber,
    Supplier,       // supplier or lessor code
    Unit,           // consuming-unit code
    Material,       // material code
    Part,           // construction part
    Building,       // building number
    Level1Category, // a top category: the materials two levels below it
    Level2Category, // a category: the materials directly below it
};

enum class Comparison {
    Equals,             // the stored text equals the value
    EqualsIgnoringCase, // the same, letter case aside
    Between,            // value <= column <= upper
    EqualsNumber,       // the value read as a whole number; a value that is none matches nothing
    UnderCategory,      // the material code lies under the category the value names (by the field's level)
};

struct Condition {
    QueryField field = QueryField::Material;
    Comparison comparison = Comparison::Equals;
    QVariant value;
    QVariant upper; // Between only
};

struct AccountQuery {
    AccountKind kind = AccountKind::Opening;
    std::vector<Condition> conditions;
};

// Which condition fields a kind takes; a condition on any other field is refused.
bool kindTakes(AccountKind kind, QueryField field);

// What the query window enables for a kind. Unset leaves a control as it stands.
struct KindControls {
    bool dates = true;
    bool conditionFrame = true;
    bool supplier = false;
    bool unit = false;
    std::optional<bool> material;
    bool partAndBuilding = false;
    std::optional<QString> voucherCaption; // "单据编号" or "入库编号"
};
KindControls kindControls(AccountKind kind);

// The texts of the query window's condition boxes as they stand. An empty box adds no
// condition; a box holding blanks is not empty.
struct ConditionBoxes {
    QDate from, to;
    QString voucherNumber; // Text7
    QString supplierCode;  // Text4
    QString unitName;      // Text2: switches the unit condition of direct in-out pairs on
    QString unitCode;      // Text5
    QString materialCode;  // Text6
    QString part;          // Combo3
    QString building;      // Combo4
};
// The conditions of the boxes that the kind takes.
std::vector<Condition> conditionsFor(AccountKind kind, const ConditionBoxes& boxes);

// Where a field stands in one statement: a column, or an expression of the statement's rows.
struct FieldColumn {
    QueryField field;
    QString column;
};

// "AND <column> <op> ?" terms with their values, in the order of the conditions.
struct QueryTerms {
    QString sql;
    QVariantList values;
};

// Turns conditions into terms by a statement's field-to-column table; a field the table has
// no column for is refused. No value ever enters the text.
Outcome<QueryTerms> buildTerms(const std::vector<FieldColumn>& columns, const std::vector<Condition>& conditions);

// The scope of a query by material.
struct MaterialScope {
    enum class Kind { All, One, Level1, Level2 };
    Kind kind = Kind::All;
    QString code; // the material code (One) or the category code (Level1, Level2)
};
// The conditions of a scope: "全部材料" takes neither material nor dates.
std::vector<Condition> conditionsFor(const MaterialScope& scope, const QDate& from, const QDate& to);

} // namespace morvane
