/*
 * Spells the SQL fragments that the books build their statements from: the table a kind is stored
 * in, column references that fall back to NULL, NULL-aware tests of yes/no flags, the statement
 * that sets the posted mark, and planned-price valuation as CASE expressions. Each function
 * returns text to be spliced into a larger statement under an alias the caller chose; nothing here
 * runs a query.
 */
#include "ledger/VoucherTables.h"

namespace morvane::ledger {

namespace {

QString flagSet(const QString& alias, const char* flag)
{
    // NULL <> 0 is not true, so a NULL flag counts as no; the bare column keeps its index usable.
    return QStringLiteral("%1.%2 <> 0").arg(alias, QLatin1String(flag));
}

QString flagClear(const QString& alias, const char* flag)
{
    // COALESCE makes a NULL flag count as clear. Because the column sits inside an expression,
    // unpostedLookups gives the two bare forms for searches that need the index.
    return QStringLiteral("COALESCE(%1.%2, 0) = 0").arg(alias, QLatin1String(flag));
}

} // namespace

const VoucherTable& tableOf(EntryKind kind)
{
    const std::optional<Kind> k = kind.kind();
    if (k && isOneOf(*k, ReturnKinds))
        return SupplierReturns;
    if (k && isOneOf(*k, IssueKinds))
        return Issues;
    if (k && isOneOf(*k, UnitReturnKinds))
        return UnitReturns;
    // A direct in-out voucher has no kind and falls through to Receipts, as do the receipt and
    // give-back kinds.
    return Receipts;
}

QString column(const QString& alias, const char* name)
{
    // A null or empty name, as the tables give for columns they lack, yields NULL so that a select
    // list keeps its shape.
    if (!name || !*name)
        return QStringLiteral("NULL");
    return QStringLiteral("%1.%2").arg(alias, QLatin1String(name));
}

QString posted(const QString& alias) { return flagSet(alias, "JZBZ"); }
QString unposted(const QString& alias) { return flagClear(alias, "JZBZ"); }
QStringList unpostedLookups(const QString& alias)
{
    // One condition for each way the flag can be clear, each one an equality or IS NULL test that
    // an index on JZBZ can look up.
    return {QStringLiteral("%1.JZBZ IS NULL").arg(alias), QStringLiteral("%1.JZBZ = 0").arg(alias)};
}
QString reversed(const QString& alias) { return flagSet(alias, "CZBZ"); }
QString notReversed(const QString& alias) { return flagClear(alias, "CZBZ"); }
QString returned(const QString& alias) { return flagSet(alias, "THBZ"); }
QString notReturned(const QString& alias) { return flagClear(alias, "THBZ"); }
QString settled(const QString& alias) { return flagSet(alias, "ZJBZ"); }
QString notSettled(const QString& alias) { return flagClear(alias, "ZJBZ"); }

// A pair's receipt line names its issue line; "<> 0" also lets the partial indexes on
// "CKID IS NOT NULL" serve the search.
QString directPairReceipt(const QString& alias) { return flagSet(alias, "CKID"); }
QString notDirectPairReceipt(const QString& alias) { return flagClear(alias, "CKID"); }
QString directIssue(const QString& alias) { return flagSet(alias, "ZJZC"); }
QString notDirectIssue(const QString& alias) { return flagClear(alias, "ZJZC"); }

QString isPlanned(const QString& material) { return flagSet(material, "JJFS"); }
QString notPlanned(const QString& material) { return flagClear(material, "JJFS"); }

// XTBH <> 0 is also false for NULL, so rows without a system number are never taken as voucher
// lines.
QString voucherLine(const QString& alias) { return QStringLiteral("%1.XTBH <> 0").arg(alias); }

QString setPosted(const QString& table, const QString& where, const QString& alsoSet)
{
    // With alsoSet empty, only JZBZ is assigned. Otherwise alsoSet follows after a comma, so any
    // placeholders it holds are bound after the JZBZ value and before those of where.
    return QStringLiteral("UPDATE %1 SET JZBZ = ?%2 WHERE %3")
        .arg(table, alsoSet.isEmpty() ? QString() : QStringLiteral(", ") + alsoSet, where);
}

QString flagOf(const QString& test) { return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(test); }

QString valuedAtPlan(CostingMethod method, const QString& material)
{
    // A constant false keeps the CASE below valid SQL under first-in first-out.
    return method == CostingMovingAverage ? isPlanned(material) : QStringLiteral("0 <> 0");
}

QString valueOf(CostingMethod method, const QString& qty, const QString& amount, const QString& material)
{
    // Example with alias C and line L under moving average: CASE WHEN C.JJFS <> 0 THEN L.SJSL *
    // C.JHDJ ELSE L.SJJE END. Under first-in first-out the test is 0 <> 0, so the amount is always
    // taken.
    return QStringLiteral("CASE WHEN %1 THEN %2 * %3.JHDJ ELSE %4 END").arg(valuedAtPlan(method, material), qty, material, amount);
}

QString priceOf(CostingMethod method, const QString& price, const QString& material)
{
    return QStringLiteral("CASE WHEN %1 THEN %2.JHDJ ELSE %3 END").arg(valuedAtPlan(method, material), material, price);
}

QString valueOf(const QString& qty, const QString& amount, const QString& material)
{
    // Fixes the method to moving average, so a flagged material shows its planned figures whatever
    // method the set uses.
    return valueOf(CostingMovingAverage, qty, amount, material);
}

QString priceOf(const QString& price, const QString& material) { return priceOf(CostingMovingAverage, price, material); }

} // namespace morvane::ledger
