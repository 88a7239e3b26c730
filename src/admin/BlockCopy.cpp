/*
 * Copies bytes between file handles in two ways. pump moves a known count through two buffers that
 * take turns, hashing each block on a second thread. copyFile copies a whole file in 64 MiB steps,
 * first through FileHandle::copyTo and, once that fails with EXDEV, ENOSYS, EINVAL or EOPNOTSUPP,
 * through a kBlock buffer for the rest of the copy. Both report through tell and turn a refusal
 * into operation_canceled.
 */
#include "admin/BlockCopy.h"

#include "admin/FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <future>

namespace morvane {

bool pump(FileHandle& in, FileHandle& out, qint64 n, Blocks& blocks, Sha256& hash, const Progress& progress,
          std::error_code& error)
{
    const qint64 whole = n;
    const qint64 block = static_cast<qint64>(blocks.a.size());
    std::vector<char>* current = &blocks.a;
    std::vector<char>* next = &blocks.b;
    // A want of zero reads nothing and succeeds, which lets the last pass end the loop; a short
    // read becomes io_error, a failed one the handle's own error.
    auto readInto = [&](std::vector<char>& buffer, qint64 want) {
        const qint64 got = want > 0 ? in.read(buffer.data(), want) : 0;
        if (got != want)
            error = got < 0 ? in.error() : std::make_error_code(std::errc::io_error);
        return got == want;
    };
    qint64 length = std::min(n, block);
    qint64 written = out.position();
    const qint64 start = written;
    if (!readInto(*current, length))
        return false;
    while (length > 0) {
        n -= length;
        const qint64 nextLength = std::min(n, block);
        const char* data = current->data();
        // The current block is hashed while it is written and the next block is read into the
        // other buffer; for n = 10 and blocks of 4 the passes carry 4, 4 and 2 bytes, the last one
        // reading 0.
        std::future<void> hashed = std::async(std::launch::async, [&hash, data, length] { hash.add(data, length); });
        bool ok = out.write(data, length);
        if (!ok)
            error = out.error();
        else
            ok = readInto(*next, nextLength);
        if (ok)
            out.startWriteback(written, length);
        written += length;
        // The hash must finish before any return and before the swap, since the next pass reads
        // into the buffer it is hashing.
        hashed.wait();
        if (!ok)
            return false;
        // Progress counts from the output's starting position, so a pump appended after earlier
        // writes still reports 0 to n.
        if (!tell(progress, written - start, whole)) {
            error = std::make_error_code(std::errc::operation_canceled);
            return false;
        }
        std::swap(current, next);
        length = nextLength;
    }
    return true;
}

bool copyFile(const QString& from, const QString& to, const Progress& progress, std::error_code& error)
{
    constexpr qint64 kStep = 64 << 20;
    FileHandle in(from, O_RDONLY);
    if (!in.ok()) {
        error = in.error();
        return false;
    }
    FileHandle out(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.ok()) {
        error = out.error();
        return false;
    }
    // The size is taken once at the start, and the copy stops at it.
    const qint64 size = static_cast<qint64>(std::filesystem::file_size(fsPath(from), error));
    if (error)
        return false;
    std::vector<char> block;
    for (qint64 done = 0; done < size;) {
        if (!tell(progress, done, size)) {
            error = std::make_error_code(std::errc::operation_canceled);
            return false;
        }
        const qint64 want = std::min(kStep, size - done);
        // Once block is allocated, the kernel copy is never tried again; only the errno values
        // listed switch to the buffer, and any other failure ends the copy with the system error.
        qint64 moved = block.empty() ? in.copyTo(out, want) : -1;
        if (moved < 0 && block.empty() && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            block.resize(static_cast<size_t>(kBlock));
        if (!block.empty()) {
            moved = 0;
            while (moved < want) {
                const qint64 got = in.read(block.data(), std::min<qint64>(kBlock, want - moved));
                if (got <= 0 || !out.write(block.data(), got)) {
                    error = got < 0 ? in.error() : got == 0 ? std::make_error_code(std::errc::io_error) : out.error();
                    return false;
                }
                moved += got;
            }
        } else if (moved <= 0) {
            error = moved < 0 ? lastSystemError() : std::make_error_code(std::errc::io_error);
            return false;
        }
        done += moved;
    }
    // Reports in the loop come before each step, so only this one tells size of size.
    if (!tell(progress, size, size)) {
        error = std::make_error_code(std::errc::operation_canceled);
        return false;
    }
    return true;
}

} // namespace morvane
