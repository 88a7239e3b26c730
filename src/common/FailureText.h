#pragma once
#include <QString>

namespace morvane {

// What went wrong beneath the program, as the user reads it: in the program's own words with
// what can be done. The libraries' own texts are kept for the log, never shown.
enum class FailureCause {
    DiskError,   // a read or write of the disk failed
    DiskFull,    // no space left
    InUse,       // locked or busy: another copy or program holds the data
    ReadOnly,    // the file or its folder cannot be written
    Damaged,     // the file is not what it should be, or is damaged
    CannotOpen,  // the file cannot be opened
    NotFound,    // no such file or folder
    NotAFolder,  // a file stands where a folder should be
    NoPermission,
    OutOfMemory,
    Duplicate,   // a value that must be unique is there already
    Other,
};

// The sentence the user reads for a cause.
QString failureText(FailureCause cause);

// The cause of a SQLite result code (primary or extended).
FailureCause causeOfDatabaseCode(int sqliteCode);
// The cause of a system error number (errno).
FailureCause causeOfSystemError(int errorNumber);

// Makes a folder with every folder above it. False when it cannot, with the sentence the user
// reads in *failure: "无法创建 <folder>：<cause>", a file standing in the place of the folder or
// of one above it told as such.
bool makeFolder(const QString& folder, QString* failure);

} // namespace morvane
