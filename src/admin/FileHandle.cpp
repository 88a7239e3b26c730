/*
 * Wraps POSIX file calls for the backup code. FileHandle owns a descriptor opened with O_CLOEXEC
 * and closes it in its destructor. It keeps the errno of its last failed call in error_. Reads go
 * through fill, which repeats a single read call until the buffer is full, the file ends, or the
 * call fails, and retries on EINTR; write loops the same way. The free functions sync files and
 * folders, check free space, and turn error codes into the messages the user sees.
 */
#include "admin/FileHandle.h"

#include "common/FailureText.h"
#include "common/Progress.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace morvane {

namespace fs = std::filesystem;

fs::path fsPath(const QString& file) { return fs::path(file.toStdString()); }

// Must be called straight after the failing call, before anything else can change errno.
std::error_code lastSystemError() { return {errno, std::generic_category()}; }

FileHandle::FileHandle(const QString& file, int flags, mode_t mode)
    : fd_(::open(file.toLocal8Bit().constData(), flags | O_CLOEXEC, mode))
{
    if (fd_ < 0)
        error_ = lastSystemError();
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// -1 when lseek fails.
qint64 FileHandle::position() const { return ::lseek(fd_, 0, SEEK_CUR); }

template <class ReadOnce>
qint64 FileHandle::fill(char* buffer, qint64 n, ReadOnce readOnce)
{
    // For n = 4 MiB, if pread answers 1 MiB and then 3 MiB, two calls fill the buffer; at end of
    // file got stays short; an error gives -1.
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = readOnce(buffer + got, static_cast<size_t>(n - got), got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            error_ = lastSystemError();
            return -1;
        }
        if (r == 0)
            break;
        got += r;
    }
    return got;
}

qint64 FileHandle::readAt(char* buffer, qint64 n, qint64 at)
{
    // The offset grows by what is already in, so each pread continues where the last one stopped,
    // and the descriptor's position never moves.
    return fill(buffer, n, [&](char* into, size_t size, qint64 done) { return ::pread(fd_, into, size, at + done); });
}

qint64 FileHandle::read(char* buffer, qint64 n)
{
    return fill(buffer, n, [&](char* into, size_t size, qint64) { return ::read(fd_, into, size); });
}

bool FileHandle::write(const char* buffer, qint64 n)
{
    qint64 put = 0;
    while (put < n) {
        const ssize_t w = ::write(fd_, buffer + put, static_cast<size_t>(n - put));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0) {
            error_ = lastSystemError();
            return false;
        }
        // A partial write carries on from where it stopped.
        put += w;
    }
    return true;
}

// Linux-only, and its result is not checked.
void FileHandle::startWriteback(qint64 from, qint64 length) { ::sync_file_range(fd_, from, length, SYNC_FILE_RANGE_WRITE); }

qint64 FileHandle::copyTo(FileHandle& out, qint64 n)
{
    ssize_t r;
    do
        r = ::copy_file_range(fd_, nullptr, out.fd_, nullptr, static_cast<size_t>(n), 0);
    while (r < 0 && errno == EINTR);
    return r;
}

bool FileHandle::sync()
{
    if (::fsync(fd_) == 0)
        return true;
    error_ = lastSystemError();
    return false;
}

namespace {

bool syncOpened(const QString& path, int flags, std::error_code& error)
{
    FileHandle fd(path, flags);
    if (!fd.ok() || !fd.sync()) {
        error = fd.error();
        return false;
    }
    return true;
}

} // namespace

bool syncFile(const QString& file, std::error_code& error) { return syncOpened(file, O_RDONLY, error); }

// A directory is opened with O_DIRECTORY so fsync can commit its entries.
bool syncFolder(const QString& folder, std::error_code& error) { return syncOpened(folder, O_RDONLY | O_DIRECTORY, error); }

bool enoughSpace(const QString& folder, qint64 bytes, std::error_code& error)
{
    // available is the space an unprivileged process may use.
    const fs::space_info space = fs::space(fsPath(folder), error);
    if (error)
        return false;
    if (static_cast<qint64>(space.available) < bytes) {
        // Set to the no-space condition so that fileErrorMessage gives its disk-full text.
        error = std::make_error_code(std::errc::no_space_on_device);
        return false;
    }
    return true;
}

QString fileErrorMessage(const std::error_code& error)
{
    // A stop the user asked for is checked first, before any errno mapping.
    if (error == std::errc::operation_canceled)
        return stoppedMessage();
    const QString unavailable = QStringLiteral("指定的磁盘驱动器不可用!\n\n可能不存在此驱动器或驱动器内无磁盘!");
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        switch (error.value()) {
        case ENOENT: return QStringLiteral("文件不能被写入!请更换存放位置!");
        case EACCES:
        case EROFS: return QStringLiteral("磁盘被写保护 或 文件被保护!");
        case ENOSPC: return QStringLiteral("磁盘满，空间不够!");
        case EIO: return QStringLiteral("磁盘I/0错误，操作被终止!");
        case ENODEV:
        case ENXIO: return unavailable;
        default: break;
        }
    }
    // Any other code, or a category other than these, gets the shared prefix and the general cause
    // text.
    return backupFailurePrefix() + failureText(causeOfSystemError(error.value()));
}

} // namespace morvane
