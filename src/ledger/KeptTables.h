#pragma once
#include "common/Database.h"
#include "common/PlannerHints.h"
#include "common/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

// The kept tables: tables derived from the lines so that a list or a report need not read every
// line. Each is declared here once, with the ledger's own rules; its triggers, its rebuild and
// its check are made from that declaration, so a rule changed in C++ reaches all of them.
namespace morvane::ledger {

// A column of a kept table and the expression that fills it from a line under an alias.
using KeptColumns = std::vector<std::pair<QString, QString>>;

// A table counting the lines of one voucher table: one row per key of the lines that pass its
// condition, with the number of such lines in N. The triggers keep it in step with every write.
// The line columns it watches are those its rules read (watchedColumns), never a list of its own.
struct KeptCount {
    QString name;
    QString source;                                       // the voucher table of the lines
    QStringList key;                                      // the columns naming a row
    // The row is found by K, its primary key: the key columns spelled out in one text (keyOf),
    // so that a line's row is found by one unique key whatever the statistics of the table say.
    bool spelledOut = false;
    std::function<KeptColumns(const QString& line)> columns; // every column but K and N
    std::function<QString(const QString& line)> condition;   // empty: every line counts
};

// A column of sums kept per close: what it adds up of each row summed (an expression over the
// row's alias), or the number of rows when `of` is empty.
struct KeptSum {
    QString column;
    std::function<QString(const QString& row)> of;
};

// Sums kept per close: made by the close for the closes that lack them, each going on from the
// sums of the close before, and taken out by triggers when a row they sum changes. The rows are
// summed per material (CLBH) up to the close, in the order of the index they are read through.
struct KeptCloseSum {
    enum class Key { Number, Date }; // the close's number (column YJID) or its date (column D)
    QString name;
    Key key = Key::Number;
    planner::IndexHint reading{};    // the table summed, read through the index that orders it
    QString through;                 // its column compared with the close's number or date
    std::vector<KeptSum> sums;
};

struct KeptCatalogue {
    std::vector<KeptCount> counts;
    std::vector<KeptCloseSum> closeSums;
};

// The catalogue the books keep.
const KeptCatalogue& keptTables();

// The line columns a kept table's rules read, in the order they first read them: a change to
// any of them fires its triggers and is moved by KeptMove.
QStringList watchedColumns(const KeptCount& table);
QStringList watchedColumns(const KeptCloseSum& sums);

// A key spelling out its parts: texts by their bytes, other values quoted, NULLs told from empty
// texts, so that a line's row is found by one unique key and no two values share one.
QString keyOf(const QStringList& parts);

// The statements that create the catalogue's triggers, by trigger name.
std::vector<std::pair<QString, QString>> keptTriggers(const KeptCatalogue& catalogue = keptTables());

// What an opening does to bring a database up to the program: the schema steps it applies, the
// kept tables it derives anew (their triggers changed, or a hold was left on them), the holds it
// empties and the closes whose missing sums it makes.
struct BooksUpgrade {
    int schemaFrom = 0;
    int schemaTo = 0;
    QStringList rebuilt;
    QStringList held;
    int closesSummed = 0;
    bool empty() const { return schemaFrom == schemaTo && rebuilt.isEmpty() && held.isEmpty() && closesSummed == 0; }
};

// What upgradeBooks would do now, read without writing. On a schema behind the program's the
// kept tables' part is what the triggers alone tell; the upgrade finds the rest after the steps.
BooksUpgrade plannedUpgrade(Database& db, const KeptCatalogue& catalogue = keptTables());

// Brings the database up to the latest schema and its kept tables up to the catalogue, in one
// transaction: triggers that differ from the catalogue's are made again and their tables derived
// anew, the holds a write left behind are emptied and their tables derived anew, and the closes
// that lack their sums get them. Every opening of a database the books write goes through here;
// one with nothing to do writes nothing. Progress is told in pieces of that work, and between
// the steps of its statements too, so that a window waiting on it stays painted.
BooksUpgrade upgradeBooks(Database& db, const KeptCatalogue& catalogue = keptTables());
BooksUpgrade upgradeBooks(Database& db, const Progress& progress, const KeptCatalogue& catalogue = keptTables());

// The kept tables that differ from their derivation from the lines, by name. The derivation
// groups the lines by their values, not by the keys the triggers make, so a key that merges two
// values is seen.
QStringList staleKeptTables(Database& db, const KeptCatalogue& catalogue = keptTables());
// The tables a hold names outside any write: a hold never outlives the write that made it.
QStringList heldKeptTables(Database& db);
// Derives the named kept tables (every one when empty) from the lines again, in one transaction,
// and takes out the holds on them; progress is told a table at a time. False, with nothing
// written, when progress asked to stop.
bool rebuildKeptTables(Database& db, const QStringList& names = {}, const KeptCatalogue& catalogue = keptTables(),
                       const Progress& progress = {});

// Makes the close sums of every close that lacks them and takes out those of closes that are gone.
void keepCloseSums(Database& db);
// Whether every close sum of the close numbered `id`, dated `date`, is kept.
bool closeSumsKept(Database& db, qint64 id, const QString& date);

// A write to many lines of `source` that moves the kept tables watching `columns` once for the
// whole set: their rows for the lines are taken out when it begins and put back when it ends,
// and the triggers leave those tables alone in between. The write between must touch no other
// line of `source`. Inside one transaction.
class KeptMove {
public:
    // The lines by their IDs.
    KeptMove(Database& db, const QString& source, const QStringList& columns, const std::vector<qint64>& lines);
    // The lines of `source` that `where` picks (over the table's own columns, unaliased).
    KeptMove(Database& db, const QString& source, const QStringList& columns, const QString& where,
             const QVariantList& values = {});
    // The lines' IDs as a subquery, so the write between can be one statement over the set.
    static QString movedLines();
    void finish();

private:
    void hold(const QString& source, const QStringList& columns);

    Database& db_;
    std::vector<const KeptCount*> tables_;
};

} // namespace morvane::ledger
