#pragma once
#include "common/Database.h"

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
struct KeptCount {
    QString name;
    QString source;                                       // the voucher table of the lines
    QStringList watched;                                  // the line columns it reads
    QStringList key;                                      // the columns naming a row
    std::function<KeptColumns(const QString& line)> columns; // every column but N
    std::function<QString(const QString& line)> condition;   // empty: every line counts
};

// Sums kept per close: made by the close for the closes that lack them, each going on from the
// sums of the close before, and taken out by triggers when a row they sum changes.
struct KeptCloseSum {
    QString name;
    QString key;          // the close's number (YJID) or its date (D)
    QString columns;      // the summed columns
    QString sums;         // their sums over R
    QString rows;         // the rows summed up to the close (:k), as the sums name them
    QString onFrom;       // the condition on them after an earlier close (:p)
    QString marker;       // the summed columns of the row (CLBH NULL) marking the sums made
    QString source;       // the table summed
    QString sourceKey;    // its column compared with the key
    QStringList watched;  // its columns the sums read
};

struct KeptCatalogue {
    std::vector<KeptCount> counts;
    std::vector<KeptCloseSum> closeSums;
};

// The catalogue the books keep.
const KeptCatalogue& keptTables();

// A key of quoted parts: NULLs told from empty texts, so a line's row is found by one unique key.
QString keyOf(const QStringList& parts);

// The statements that create the catalogue's triggers, by trigger name.
std::vector<std::pair<QString, QString>> keptTriggers(const KeptCatalogue& catalogue = keptTables());

// Brings the database up to the latest schema and its triggers up to the catalogue: triggers that
// differ from the catalogue's are made again and their tables rebuilt. Every opening of a
// database the books write goes through here.
void upgradeBooks(Database& db, const KeptCatalogue& catalogue = keptTables());

// The kept tables that differ from their derivation from the lines, by name.
QStringList staleKeptTables(Database& db, const KeptCatalogue& catalogue = keptTables());
// Derives the named kept table (every one when empty) from the lines again.
void rebuildKeptTables(Database& db, const QStringList& names = {}, const KeptCatalogue& catalogue = keptTables());

// Makes the close sums of every close that lacks them and takes out those of closes that are gone.
void keepCloseSums(Database& db);
// Whether every close sum of the close numbered `id`, dated `date`, is kept.
bool closeSumsKept(Database& db, qint64 id, const QString& date);

// A write to many lines of `source` that moves the kept tables watching `columns` once for the
// whole set: their rows for the lines are taken out when it begins and put back when it ends,
// and the triggers leave those tables alone in between. `lines` are the lines' IDs; the write
// between must touch no other line of `source`. Inside one transaction.
class KeptMove {
public:
    KeptMove(Database& db, const QString& source, const QStringList& columns, const std::vector<qint64>& lines);
    // The lines' IDs as a subquery, so the write between can be one statement over the set.
    static QString movedLines();
    void finish();

private:
    Database& db_;
    std::vector<const KeptCount*> tables_;
};

} // namespace morvane::ledger
