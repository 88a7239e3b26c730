#pragma once

namespace morvane {

class Database;

// The schema of the master database and of every account set: numbered steps, each bringing
// the database to its number (PRAGMA user_version). Opening a database brings it up to date.
namespace Schema {
int latestVersion();
int version(Database& db);
// Applies the missing steps in one transaction; throws DbError when a step fails.
void upgrade(Database& db);
} // namespace Schema

} // namespace morvane
