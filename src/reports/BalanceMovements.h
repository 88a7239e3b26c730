#pragma once
#include "reports/ReportBuild.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace morvane {

class Database;

// The pieces the receipt-issue-balance detail and summary share: their figure columns, the
// movement unions each costing method sums, the close a build starts from and the values it
// binds, and the labels of the detail's category rows. Only the builders of those reports use it.
namespace balance {

// The numeric columns of the two receipt-issue-balance tables, in the order they are written.
extern const QStringList kBalanceColumns;
// The columns the first-in first-out builders fill: all but the value adjustments (YJE, KJE).
extern const QStringList kFifoColumns;

// "SUM(prefix column), ...", and the same sums each named for its column.
QString sumsOf(const QStringList& columns, const QString& prefix);
QString namedSums(const QStringList& columns, const QString& prefix);

// The labels of one builder's category rows for one choice of level: of the second-level rows,
// of the top-level rows (none when a second-level category was chosen), and the grand total
// (none when a category was chosen, or in builders that write none).
struct CategoryLabels {
    QString second;
    bool topRows = true;
    QString top;
    QString grand;
};
CategoryLabels detailLabels(bool fifo, const QString& level1, const QString& level2);

// Deletes the rows of table %1 without a quantity in any column.
extern const QString kDeleteEmptyBalance;

// The materials of a detail: every leaf, or those under the chosen category, the second-level
// one when both are given; its code is bound as :cat.
QString detailScope(const QString& level1, const QString& level2);
// Every material: the summaries' scope.
extern const QString kAnyScope;

// The close a build starts from: its number and date.
struct SnapshotClose {
    qint64 id = 0;
    QString date;
};
// Under first-in first-out: the latest close dated before the period, when it and every close
// before it kept a snapshot, so that each snapshot carries the one before it; none otherwise,
// and the build sums from the opening balances.
std::optional<SnapshotClose> fifoStartClose(Database& db, const QString& start);
// Under moving average: the latest close dated before the period; its stock holds the opening
// balances and the lines its number marks.
std::optional<SnapshotClose> averageStartClose(Database& db, const QString& start);

// Where moving-average balances start: from the first day, or from a close, reading the count rows
// and value adjustments of every year or going on from their sums kept for the close.
enum class AverageStart { FirstDay, Close, CloseWithKeptSums };
// How balances from `close` are summed: from the first day when there is none; from the sums the
// close made when they are there (a set whose sums a change took out reads every year's count
// rows and value adjustments).
AverageStart averageStartFrom(Database& db, const std::optional<SnapshotClose>& close);

// A build's bound values: the period's, the units', the chosen category's (:cat) and the close it
// starts from when there is one.
QVariantMap detailValues(const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                         const QString& level2, const std::optional<SnapshotClose>& close);

// Per material of the scope, the sixteen balance columns under moving average, with the
// material's catalogue columns (X.CLBH, X.PK its parent, X.CLMC, X.CLGG, X.JZDW, X.JJFS, X.JHDJ).
QString averageBalances(const QString& scope, AverageStart start);

// Every movement up to the end date under first-in first-out, per material (as K, and layer
// price as PX): receipts with a system number (unposted ones in the receipts only), issues valued
// by their takes from the cost layers (the opening subtracts transfer issues like the closing
// does, so a closing is the next opening), returns, stock-count differences and opening
// balances. From a close, its snapshot stands for the opening balances and every line it holds.
// withPrice: rows carry the layer price, and value adjustments join the material's lowest price;
// without it adjustments stay out. snapshotApart: from a close, its snapshot is left out of the
// union, for the caller to join. postedInPeriod: the period's receipt, return and issue
// columns count posted lines only, unposted ones staying out as they do of the balances.
QString fifoMovements(bool withPrice, bool fromClose, bool snapshotApart = false, bool postedInPeriod = false);

} // namespace balance
} // namespace morvane
