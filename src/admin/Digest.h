#pragma once
#include "common/Progress.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct evp_md_ctx_st;

namespace morvane {

// The unit in which files are read, hashed and written: large files are streamed, never held
// whole in memory.
constexpr qint64 kBlock = 4 << 20;
// Blocks hashed at once: SHA-256 is slower than copying from the page cache, so it runs on
// several cores.
constexpr int kHashLanes = 4;

// SHA-256 through libcrypto, which uses the processor's SHA instructions where it has them:
// five times libsodium's speed here, so hashing no longer outweighs the copying.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, qint64 n);
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    QByteArray result();

private:
    evp_md_ctx_st* ctx_;
};

QByteArray digestOf(const char* data, qint64 n);

// The digest of each kBlock bytes of a file, in order.
using BlockDigests = std::vector<QByteArray>;

// The digests of file's blocks, read on several threads; progress is told the bytes read.
// Nothing when the file cannot be read whole, or when progress asked to stop.
std::optional<BlockDigests> digestsOfFile(const QString& file, const Progress& progress);

} // namespace morvane
