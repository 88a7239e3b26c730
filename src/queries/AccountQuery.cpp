/*
 * Defines the account kinds a query can list, their names and order, which query fields each kind
 * accepts, which controls its form shows, and how filled-in boxes become conditions and then SQL
 * terms. `AccountKind::all` fixes one order, shared by `accountKindNames` and `atIndex`, so a
 * name's list position is its kind's index. `conditionsFor` keeps only the fields `kindTakes`
 * allows. `buildTerms` then turns each condition into an " AND …" fragment with its bound values,
 * in placeholder order, against the columns a table offers.
 */
#include "queries/AccountQuery.h"

#include "common/CategoryScope.h"
#include "common/DateText.h"
#include "common/TypedNumber.h"
#include "ledger/Kinds.h"

#include <algorithm>
#include <cmath>

namespace morvane {

namespace {

using K = AccountKind;
using F = QueryField;
using ledger::Kind;

// Whether the kind lists a voucher kind of the group.
template <std::size_t N> bool listsOneOf(AccountKind kind, const std::array<Kind, N>& group)
{
    // Kinds of the program's own (opening, stock count, rental and so on) carry no voucher kind
    // and are never in a group.
    const std::optional<Kind> k = kind.voucherKind();
    return k && ledger::isOneOf(*k, group);
}

bool listsSupplierVouchers(AccountKind kind) { return listsOneOf(kind, ledger::ReceiptKinds) || listsOneOf(kind, ledger::ReturnKinds); }
bool listsIssues(AccountKind kind) { return listsOneOf(kind, ledger::IssueKinds); }
bool listsUnitReturns(AccountKind kind) { return listsOneOf(kind, ledger::UnitReturnKinds); }
bool isRentalKind(AccountKind kind) { return kind == K::Rental || kind == K::RentalReturn; }

QVariant boundValue(const QVariant& value)
{
    // Dates are bound as text via `dateText`; every other value is bound unchanged.
    if (value.metaType().id() == QMetaType::QDate)
        return dateText(value.toDate());
    return value;
}

// A rental voucher number is a whole number; anything else finds no voucher.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // Any sign is accepted. For example, "12" gives 12, while "12.5", an empty box or text that
    // doesn't parse give nothing.
    const TypedNumber n = parseTypedNumber(value.toString(), {QStringLiteral("单据编号"), NumberField::Sign::Any});
    if (!n.ok || n.empty || n.value != std::floor(n.value))
        return std::nullopt;
    return static_cast<qint64>(n.value);
}

} // namespace

const std::vector<AccountKind>& AccountKind::all()
{
    // The order is opening, receipts, returns, stock count, issues, unit returns, then rental,
    // rental return and direct in-out.
    static const std::vector<AccountKind> kinds = [] {
        std::vector<AccountKind> out{Opening};
        out.insert(out.end(), ledger::ReceiptKinds.begin(), ledger::ReceiptKinds.end());
        out.insert(out.end(), ledger::ReturnKinds.begin(), ledger::ReturnKinds.end());
        out.push_back(StockCount);
        out.insert(out.end(), ledger::IssueKinds.begin(), ledger::IssueKinds.end());
        out.insert(out.end(), ledger::UnitReturnKinds.begin(), ledger::UnitReturnKinds.end());
        out.insert(out.end(), {Rental, RentalReturn, DirectInOut});
        return out;
    }();
    return kinds;
}

std::optional<AccountKind> AccountKind::atIndex(int index)
{
    // Out-of-range indices, negative ones included, give no kind.
    if (index < 0 || index >= int(all().size()))
        return std::nullopt;
    return all()[std::size_t(index)];
}

// A kind missing from `all()` gives `all().size()`, an index that `atIndex` rejects.
int AccountKind::index() const { return int(std::find(all().begin(), all().end(), *this) - all().begin()); }

std::optional<Kind> AccountKind::voucherKind() const
{
    if (const Kind* k = std::get_if<Kind>(&kind_))
        return *k;
    return std::nullopt;
}

QString AccountKind::name() const
{
    if (const std::optional<Kind> k = voucherKind()) {
        // Two voucher kinds take names of their own here instead of `kindText`.
        if (*k == Kind::ClientReturn)
            return QStringLiteral("供给退货");
        if (*k == Kind::RequisitionReturn)
            return QStringLiteral("领料退库");
        return ledger::kindText(*k);
    }
    switch (std::get<Own>(kind_)) {
    case Opening: return QStringLiteral("初始化结存");
    case StockCount: return QStringLiteral("盘赢/亏");
    case Rental: return QStringLiteral("租赁");
    case RentalReturn: return QStringLiteral("还租");
    case DirectInOut: return ledger::kindText(ledger::EntryKind::directInOut());
    }
    // Reached only by an `Own` value that no case covers.
    return {};
}

QStringList accountKindNames()
{
    QStringList names;
    for (const AccountKind& k : AccountKind::all())
        names << k.name();
    return names;
}

bool kindTakes(AccountKind kind, QueryField field)
{
    switch (field) {
    case F::Dates:
    case F::VoucherNumber:
        // Opening and stock count have no dates or voucher number; every other kind has both.
        return kind != K::Opening && kind != K::StockCount;
    case F::Supplier:
        return listsSupplierVouchers(kind) || isRentalKind(kind) || kind == K::DirectInOut;
    case F::Unit:
        return listsIssues(kind) || listsUnitReturns(kind) || kind == K::DirectInOut;
    case F::Material:
        return true;
    case F::Part:
    case F::Building:
        return listsIssues(kind) || kind == K::DirectInOut;
    case F::Level1Category:
    case F::Level2Category:
        // No kind takes the category fields through these boxes; only the material-scope overload
        // of `conditionsFor` produces them.
        return false;
    }
    return false;
}

KindControls kindControls(AccountKind kind)
{
    KindControls c;
    const QString voucherNumber = QStringLiteral("单据编号");
    // Controls not set in a branch keep whatever a default `KindControls` holds.
    if (kind == K::Opening || kind == K::StockCount) {
        c.dates = false;
        c.conditionFrame = false;
        c.voucherCaption = voucherNumber;
    } else if (listsIssues(kind)) {
        c.unit = true;
        c.material = true;
        c.partAndBuilding = true;
        c.voucherCaption = voucherNumber;
    } else if (listsUnitReturns(kind)) {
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
    // `tested` decides whether a box counts as filled, and `value` is what gets compared; they
    // differ only for the unit of direct in-out.
    auto add = [&](QueryField field, Comparison comparison, const QString& tested, const QString& value) {
        if (kindTakes(kind, field) && !tested.isEmpty())
            out.push_back({field, comparison, value, {}});
    };
    // The date range is added whenever the kind takes dates, even when the boxes are empty.
    if (kindTakes(kind, F::Dates))
        out.push_back({F::Dates, Comparison::Between, boxes.from, boxes.to});
    // Rental voucher numbers are compared as whole numbers; other kinds compare the text without
    // regard to case.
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
    // The All scope adds no conditions at all, not even the date range.
    if (scope.kind == S::All)
        return {};
    // Any scope other than All, One and Level1 is treated as second-level.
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
        // When several columns share a field, the last one wins.
        const FieldColumn* column = nullptr;
        for (const FieldColumn& fc : columns)
            if (fc.field == c.field)
                column = &fc;
        if (!column)
            return Outcome<QueryTerms>::refused(QStringLiteral("这一帐类不能按此条件查询"));
        switch (c.comparison) {
        case Comparison::Equals:
            // Each fragment begins with AND, so the terms follow a WHERE clause the caller already
            // wrote. For example, a date condition then a material one give " AND d BETWEEN ? AND
            // ? AND m = ?" with three values in that order.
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
            // The category test takes a single placeholder, bound to the category code.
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
                // A number that isn't whole adds a term that is always false, so the query finds
                // no voucher, and no value is bound.
                terms.sql += QStringLiteral(" AND 1 = 0");
            }
            break;
        }
    }
    return Outcome<QueryTerms>::success({}, terms);
}

} // namespace morvane
