#pragma once
#include "common/CostingMethod.h"
#include "crossset/CrossSetRun.h"
#include "reports/ReportBuild.h"

#include <QString>

namespace morvane {

class Database;

// The reports over several account sets. Each reads one visited set (read-only, inside the
// run's read transaction) and answers that set's finished rows in its master table's columns:
// its own rows, then the 小计/合计 rows computed from them with that set's own catalogue. A
// number the rows do not carry is written 0, a missing text as the empty text. They throw
// DbError on a failing statement.

// Supplier arrears (GYSQK_TEMP, no set position): per supplier with any arrears, purchase or
// payment, owed before the period, bought less returned, paid, owed at the end (from the
// ledgers, not from the other columns) and written off.
struct ArrearsReport {
    static CrossSetTarget target();
    static SetRows rows(Database& set, const ReportPeriod& period);
};

// Stock list (KCPD_TEMP, set position = ordinal among the ticked sets) from the stock table.
enum class CrossStockLevel { TopLevel = 0, SecondLevel = 1, AllMaterials = 2 };
struct StockListReport {
    static CrossSetTarget target();
    static SetRows rows(Database& set, CrossStockLevel level);
};

// Receipt-issue-balance summary (JXCHZ_TEMP, ordinal among the ticked sets): one row per
// category that holds materials, with any quantity, then a 合计 row per top-level category. A
// first-in first-out set's rows are those of its own summary, with its value adjustments.
struct BalanceSummaryReport {
    static CrossSetTarget target();
    static SetRows rows(Database& set, const ReportPeriod& period, CostingMethod method);
};

// Receipt or issue totals (KCPD_TEMP, ordinal among the ticked sets): the material rows of the
// set's own receipt or issue query (per layer price under first-in first-out), 小计 per parent,
// 合计 per grandparent of a subtotalled category, and the set's grand total "0" "全部材料 总计".
enum class InOutKind { Receipts = 1, Issues = 2 };
struct InOutTotalsReport {
    static CrossSetTarget target();
    static SetRows rows(Database& set, const ReportPeriod& period, InOutKind kind, CostingMethod method);
};

// Receipt-issue-balance detail (CRZ_TEMP, set position = place in the list): one row per
// material (per material and price under first-in first-out), 小计 per second-level and 合计 per
// top-level category. level1/level2: the chosen category codes, empty when none.
struct BalanceDetailReport {
    static CrossSetTarget target();
    static SetRows rows(Database& set, const ReportPeriod& period, CostingMethod method, const QString& level1,
                        const QString& level2);
};

} // namespace morvane
