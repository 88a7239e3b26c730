#pragma once
#include "common/CostingMethod.h"
#include "common/Database.h"
#include "common/Outcome.h"
#include "common/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace morvane {

class Session;

// One row of the account-set list: its number (its folder), its name and its 1-based place in
// the list, which is ordered by number.
struct CrossSetEntry {
    qint64 number = 0;
    QString name;
    int listPosition = 0;
};

// A ticked set while a run reads it: opened read-only, with the costing method of its own
// folder and its 1-based ordinal among the ticked sets.
struct VisitedSet {
    CrossSetEntry entry;
    int tickedOrdinal = 0;
    CostingMethod method = CostingMovingAverage;
    Database* db = nullptr;
};

// The finished rows of one set, in the master table's columns (without the set position).
using SetRows = std::vector<Row>;
using SetReader = std::function<SetRows(VisitedSet&)>;

// Where the set position of a master row comes from.
enum class SetPosition { None, TickedOrdinal, ListPosition };

// What a run gathers in the master: the work table, the columns the readers fill, and the
// set-position column added after them.
struct CrossSetTarget {
    QString table;
    QStringList columns;
    SetPosition position = SetPosition::None;
};

// The frame of the reports over several account sets: every ticked set is opened and checked
// first (a set that cannot be opened stops the run before anything is computed), each is read
// in one read transaction through its own read-only connection, and the master's work table is
// then emptied and filled in one transaction. No visited set is ever written.
class CrossSetRun {
public:
    // The account sets of the master's register, by number.
    static Outcome<std::vector<CrossSetEntry>> list(Database& root);

    // Refused: the sets that could not be opened, a line each, nothing written; or stopped
    // through progress (told the sets read while their statements run). Failed: a statement
    // failed, the cause. Either way the master keeps the last run's rows.
    static Outcome<> run(Session& session, const std::vector<CrossSetEntry>& ticked, const CrossSetTarget& target,
                         const SetReader& reader, const Progress& progress = {});

    static QString cannotOpenLine(const QString& name, const QString& reason)
    {
        return QStringLiteral("账套“%1”无法打开，报表未生成：%2").arg(name, reason);
    }

    // Empties a work table of the master in one transaction.
    static Outcome<> clear(Database& root, const QString& table);
};

} // namespace morvane
