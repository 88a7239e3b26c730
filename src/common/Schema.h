#pragma once
#include "common/Progress.h"

namespace morvane {

class Database;

// The schema of the master database and of every account set: numbered steps, each bringing
// the database to its number (PRAGMA user_version). Opening a database brings it up to date.
namespace Schema {
int latestVersion();
int version(Database& db);
// Applies the missing steps in one transaction, telling progress the steps applied of those
// missing; throws DbError when a step fails.
void upgrade(Database& db, const Progress& progress = {});
} // namespace Schema

} // namespace morvane
