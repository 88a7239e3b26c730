/*
 * Computes SHA-256 digests with OpenSSL's EVP interface, for single buffers and for whole files
 * split into kBlock-sized blocks. A Sha256 object owns one EVP context: the constructor creates
 * and initialises it, add feeds bytes, result finalises it, and the destructor frees it. digestOf
 * uses a fresh object for each call. digestsOfFile spreads the blocks over kHashLanes threads, and
 * each thread has its own file handle. Shared atomic flags let any one thread stop all the others.
 */
#include "admin/Digest.h"

#include "admin/FileHandle.h"

#include <atomic>
#include <fcntl.h>
#include <future>
#include <openssl/evp.h>
#include <stdexcept>

namespace morvane {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new())
{
    // Throwing here means a Sha256 never exists without a ready context.
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 could not be initialised");
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::add(const char* data, qint64 n) { EVP_DigestUpdate(ctx_, data, static_cast<size_t>(n)); }

QByteArray Sha256::result()
{
    // Sized for the largest digest EVP can produce, then trimmed to the n it reports (32 bytes for
    // SHA-256).
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out.data()), &n);
    out.resize(static_cast<qsizetype>(n));
    return out;
}

QByteArray digestOf(const char* data, qint64 n)
{
    Sha256 hash;
    hash.add(data, n);
    return hash.result();
}

std::optional<BlockDigests> digestsOfFile(const QString& file, const Progress& progress)
{
    std::error_code ec;
    const qint64 size = static_cast<qint64>(std::filesystem::file_size(fsPath(file), ec));
    if (ec)
        return std::nullopt;
    // Ceiling division: a 10 MiB file gives 3 blocks, the last one 2 MiB long; an empty file gives
    // 0 blocks and an empty result.
    const qint64 blocks = (size + kBlock - 1) / kBlock;
    BlockDigests digests(static_cast<size_t>(blocks));
    std::atomic<bool> failed = false, stopped = false;
    std::atomic<qint64> read = 0;
    std::vector<std::future<void>> lanes;
    for (int lane = 0; lane < kHashLanes; ++lane)
        lanes.push_back(std::async(std::launch::async, [&, lane] {
            FileHandle in(file, O_RDONLY);
            // One block at most; at least 1 byte, so an empty file still gets a valid buffer.
            std::vector<char> buffer(static_cast<size_t>(std::min(kBlock, std::max<qint64>(size, 1))));
            // Lane k takes blocks k, k+4, k+8 and so on, so each slot of digests is written by one
            // lane only and needs no lock.
            for (qint64 i = lane; i < blocks && in.ok() && !failed && !stopped; i += kHashLanes) {
                const qint64 length = std::min(kBlock, size - i * kBlock);
                // A short read means the file shrank or failed, and the whole result becomes
                // nothing.
                if (in.readAt(buffer.data(), length, i * kBlock) != length) {
                    failed = true;
                    return;
                }
                digests[static_cast<size_t>(i)] = digestOf(buffer.data(), length);
                // The shared total, summed over all lanes, goes to progress; a false answer stops
                // every lane.
                if (!tell(progress, read += length, size))
                    stopped = true;
            }
            if (!in.ok())
                failed = true;
        }));
    // Waits for every lane before the captured locals go away, and rethrows any exception a lane
    // threw.
    for (auto& lane : lanes)
        lane.get();
    if (failed || stopped)
        return std::nullopt;
    return digests;
}

} // namespace morvane
