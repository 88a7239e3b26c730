#include "queries/AccountQuery.h"

#include "common/CategoryScope.h"
#include "common/DateText.h"
#include "common/TypedNumber.h"
#include "ledger/Kinds.h"

#include <cmath>

namespace morvane {

namespace {

using K = AccountKind;
using F = QueryField;

int kindIndex(AccountKind kind) { return static_cast<int>(kind); }

bool inRange(AccountKind kind, int first, int last)
{
    const int k = kindIndex(kind);
    return k >= first && k <= last;
}

bool isRentalKind(AccountKind kind) { return kind == K::Rental || kind == K::RentalReturn; }

QVariant boundValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return dateText(value.toDate());
    return value;
}

// A rental voucher number is a whole number; anything else finds no voucher.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    const TypedNumber n = parseTypedNumber(value.toString(), {QStringLiteral("单据编号"), NumberField::Sign::Any});
    if (!n.ok || n.empty || n.value != std::floor(n.value))
        return std::nullopt;
    return static_cast<qint64>(n.value);
}

} // namespace

QStringList accountKindNames()
{
    using ledger::Kind;
    using ledger::kindText;
    // Most entries are the voucher kinds' names; the client return and the requisition's return
    // from a unit are listed under words of their own.
    return {QStringLiteral("初始化结存"),
            kindText(Kind::PurchaseReceipt),
            kindText(Kind::TransferReceipt),
            kindText(Kind::ProvisionalReceipt),
            kindText(Kind::ClientSupplied),
            kindText(Kind::PurchaseReturn),
            kindText(Kind::TransferReturn),
            kindText(Kind::ProvisionalReturn),
            QStringLiteral("供给退货"),
            QStringLiteral("盘赢/亏"),
            kindText(Kind::Requisition),
            kindText(Kind::TransferIssue),
            QStringLiteral("领料退库"),
            kindText(Kind::TransferIssueReturn),
            QStringLiteral("租赁"),
            QStringLiteral("还租"),
            QStringLiteral("直进直出")};
}

bool kindTakes(AccountKind kind, QueryField field)
{
    switch (field) {
    case F::Dates:
    case F::VoucherNumber:
        return inRange(kind, 1, 8) || inRange(kind, 10, 16);
    case F::Supplier:
        return inRange(kind, 1, 8) || inRange(kind, 14, 16);
    case F::Unit:
        return inRange(kind, 10, 13) || kind == K::DirectInOut;
    case F::Material:
        return true;
    case F::Part:
    case F::Building:
        return kind == K::Requisition || kind == K::TransferIssue || kind == K::DirectInOut;
    case F::Level1Category:
    case F::Level2Category:
        return false;
    }
    return false;
}

KindControls kindControls(AccountKind kind)
{
    KindControls c;
    const QString voucherNumber = QStringLiteral("单据编号");
    if (kind == K::Opening || kind == K::StockCount) {
        c.dates = false;
        c.conditionFrame = false;
        c.voucherCaption = voucherNumber;
    } else if (kind == K::Requisition || kind == K::TransferIssue) {
        c.unit = true;
        c.material = true;
        c.partAndBuilding = true;
        c.voucherCaption = voucherNumber;
    } else if (kind == K::UnitReturn || kind == K::TransferUnitReturn) {
        c.unit = true;
        c.material = true;
        c.voucherCaption = voucherNumber;
    } else if (kind == K::DirectInOut) {
        c.supplier = true;
        c.unit = true;
        c.material = true;
        c.partAndBuilding = true;
        c.voucherCaption = QStringLiteral("入库编号");
    } else { // receipts, returns, rentals: the caption stays as it was
        c.supplier = true;
        c.material = true;
    }
    return c;
}

std::vector<Condition> conditionsFor(AccountKind kind, const ConditionBoxes& boxes)
{
    std::vector<Condition> out;
    auto add = [&](QueryField field, Comparison comparison, const QString& tested, const QString& value) {
        if (kindTakes(kind, field) && !tested.isEmpty())
            out.push_back({field, comparison, value, {}});
    };
    if (kindTakes(kind, F::Dates))
        out.push_back({F::Dates, Comparison::Between, boxes.from, boxes.to});
    add(F::VoucherNumber, isRentalKind(kind) ? Comparison::EqualsNumber : Comparison::EqualsIgnoringCase,
        boxes.voucherNumber, boxes.voucherNumber);
    add(F::Supplier, Comparison::Equals, boxes.supplierCode, boxes.supplierCode);
    // Direct in-out pairs take the unit when its name is filled in, and compare its code.
    add(F::Unit, Comparison::Equals, kind == K::DirectInOut ? boxes.unitName : boxes.unitCode, boxes.unitCode);
    add(F::Material, Comparison::Equals, boxes.materialCode, boxes.materialCode);
    add(F::Part, Comparison::EqualsIgnoringCase, boxes.part, boxes.part);
    add(F::Building, Comparison::EqualsIgnoringCase, boxes.building, boxes.building);
    return out;
}

std::vector<Condition> conditionsFor(const MaterialScope& scope, const QDate& from, const QDate& to)
{
    using S = MaterialScope::Kind;
    if (scope.kind == S::All)
        return {};
    const QueryField field = scope.kind == S::One      ? F::Material
                             : scope.kind == S::Level1 ? F::Level1Category
                                                       : F::Level2Category;
    const Comparison comparison = scope.kind == S::One ? Comparison::Equals : Comparison::UnderCategory;
    return {{field, comparison, scope.code, {}}, {F::Dates, Comparison::Between, from, to}};
}

Outcome<QueryTerms> buildTerms(const std::vector<FieldColumn>& columns, const std::vector<Condition>& conditions)
{
    QueryTerms terms;
    for (const Condition& c : conditions) {
        const FieldColumn* column = nullptr;
        for (const FieldColumn& fc : columns)
            if (fc.field == c.field)
                column = &fc;
        if (!column)
            return Outcome<QueryTerms>::refused(QStringLiteral("这一帐类不能按此条件查询"));
        switch (c.comparison) {
        case Comparison::Equals:
            terms.sql += QStringLiteral(" AND %1 = ?").arg(column->column);
            terms.values << boundValue(c.value);
            break;
        case Comparison::EqualsIgnoringCase:
            terms.sql += QStringLiteral(" AND %1 = ? COLLATE NOCASE").arg(column->column);
            terms.values << boundValue(c.value);
            break;
        case Comparison::Between:
            terms.sql += QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(column->column);
            terms.values << boundValue(c.value) << boundValue(c.upper);
            break;
        case Comparison::UnderCategory:
            terms.sql += QStringLiteral(" AND ") +
                         underCategory(column->column,
                                       c.field == F::Level1Category ? CategoryLevel::Top : CategoryLevel::Second,
                                       QStringLiteral("?"));
            terms.values << boundValue(c.value);
            break;
        case Comparison::EqualsNumber:
            if (const auto n = wholeNumber(c.value)) {
                terms.sql += QStringLiteral(" AND %1 = ?").arg(column->column);
                terms.values << *n;
            } else {
                terms.sql += QStringLiteral(" AND 1 = 0");
            }
            break;
        }
    }
    return Outcome<QueryTerms>::success({}, terms);
}

} // namespace morvane
