#pragma once
#include "admin/Digest.h"
#include "common/Progress.h"

#include <QString>
#include <system_error>
#include <vector>

namespace morvane {

class FileHandle;

// Two blocks in turn: one is hashed on a second thread while it is written and the next is read
// into the other, so each byte is read, hashed and written once and hashing hides behind the I/O.
struct Blocks {
    explicit Blocks(qint64 size) : a(static_cast<size_t>(size)), b(static_cast<size_t>(size)) {}
    std::vector<char> a;
    std::vector<char> b;
};

// Copies n bytes from in to out, adding them to the hash and telling progress the bytes copied
// of n; a progress that asks to stop ends the copy between two blocks, with the error
// operation_canceled. Each block written is started on its way to the disk.
bool pump(FileHandle& in, FileHandle& out, qint64 n, Blocks& blocks, Sha256& hash, const Progress& progress,
          std::error_code& error);

// Copies the file whole into to, replacing it, in steps told to progress in bytes; a progress
// that asks to stop ends the copy between two steps. The kernel copies where it can, else
// through a block.
bool copyFile(const QString& from, const QString& to, const Progress& progress, std::error_code& error);

} // namespace morvane
