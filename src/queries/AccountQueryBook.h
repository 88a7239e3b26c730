#pragma once
#include "common/Outcome.h"
#include "queries/AccountQuery.h"
#include "results/ResultRow.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// The sums a run carries from row to row: the quantity as a double, the amount empty for the
// rest of the run once an empty amount is added, the amount paid to four decimals.
struct RunTotals {
    double quantity = 0;
    std::optional<double> amount = 0.0;
    double paid = 0;

    void addQuantity(const QVariant& value, int sign = 1);
    void addAmount(const QVariant& value, int sign = 1);
    void addPaid(const QVariant& value);
};

// The account queries over the open account set: the conditional query of one account kind,
// and the query by material that lists every movement of a scope and closes with its balance.
// Reads only; each run answers one block of result rows, or fails whole.
class AccountQueryBook {
public:
    explicit AccountQueryBook(Session& session);

    static QString noKindMessage() { return QStringLiteral("请选择选择帐类"); }
    static QString dateOrderMessage() { return QStringLiteral("起始日期应小于终止日期"); }
    static QString dateOrderTitle() { return QStringLiteral("提示窗口"); }
    static QString allMaterials() { return QStringLiteral("全部材料"); }

    // The conditional query: the rows of the kind under its conditions, by date then line,
    // closed by the kind's totals row. A condition the kind does not take is refused.
    Outcome<ResultBlock> run(const AccountQuery& query);

    // The query by material: opening balances, receipts, returns to suppliers, issues (by the
    // set's costing mode) and returns from units of the scope, closed by the balance row.
    Outcome<ResultBlock> runByMaterial(const MaterialScope& scope, const QDate& from, const QDate& to);

    // The construction parts and building numbers found on issue lines, trimmed, in the order read.
    Outcome<QStringList> constructionParts();
    Outcome<QStringList> buildingNumbers();

private:
    Session& session_;
};

} // namespace morvane
