#pragma once
#include "common/Progress.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace morvane {

class Database;

// How deep a database file is looked into.
enum class CheckDepth {
    Header, // the opening would take the file: a database of ours, of a schema this program knows
    Quick,  // every page read and its structure checked, indexes not compared with their tables
    Full,   // and every index entry found against its table row
};

// Each table of a database by name, with its number of rows.
using TableCounts = std::map<QString, qint64>;

// A file opened as it is on a connection of its own, for looking into it.
bool inspect(Database& db, const QString& file, QString& error);

// What SQLite's check of the database at depth Quick or Full finds, one line a finding: "ok"
// alone when sound. Progress is asked between the check's steps (the amount is not known);
// nothing when it asked to stop.
std::optional<QStringList> integrityFindings(Database& db, CheckDepth depth, const Progress& progress);

// The check of a database file: taken by the opening's own check (refusalOfFile) and, past the
// header, SQLite's check "ok". Empty when sound, else why not; nothing when progress asked to stop.
std::optional<QString> checkFile(const QString& file, CheckDepth depth, const Progress& progress = {});

// Every ordinary table of a database with its number of rows; nothing when progress asked to
// stop. Throws DbError.
std::optional<TableCounts> countRows(Database& db, const Progress& progress = {});

// A copy against the tables of the database it was taken from: sound by the quick check and
// holding the same tables with the same numbers of rows. Empty when it does, else the
// difference; nothing when progress asked to stop.
std::optional<QString> checkCopyAgainst(const QString& copy, const TableCounts& set, const Progress& progress = {});

} // namespace morvane
