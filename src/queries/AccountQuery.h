#pragma once
#include "common/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace morvane {

// The seventeen account kinds of the conditional query, numbered as their list shows them.
enum class AccountKind {
    Opening = 0,            // "初始化结存"
    // 1 to 8 and 10 to 13 list the voucher kinds of the same names, some under words of their own.
    PurchaseReceipt = 1,
    TransferReceipt = 2,
    ProvisionalReceipt = 3,
    ClientSupplied = 4,
    PurchaseReturn = 5,
    TransferReturn = 6,
    ProvisionalReturn = 7,
    ClientReturn = 8,       // "供给退货", the lines stored under the client-return kind
    StockCount = 9,         // "盘赢/亏"
    Requisition = 10,
    TransferIssue = 11,
    UnitReturn = 12,        // "领料退库"
    TransferUnitReturn = 13,
    Rental = 14,            // "租赁"
    RentalReturn = 15,      // "还租"
    DirectInOut = 16,       // "直进直出"
};
inline constexpr int AccountKindCount = 17;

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
