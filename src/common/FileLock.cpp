#include "common/FileLock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace morvane {

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileLock::Status FileLock::acquire(const QString& path, Kind kind)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Status::Failed;
    const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Status::Busy : Status::Failed;
    }
    // The folder may have been moved aside (a deletion) between the open and the lock: then
    // the file locked is no longer the one at the path.
    struct stat opened {};
    struct stat atPath {};
    if (::fstat(fd, &opened) != 0 || ::stat(native.constData(), &atPath) != 0 || opened.st_dev != atPath.st_dev ||
        opened.st_ino != atPath.st_ino) {
        ::close(fd);
        return Status::Busy;
    }
    fd_ = fd;
    path_ = path;
    return Status::Locked;
}

void FileLock::release()
{
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor drops the flock
        fd_ = -1;
    }
    path_.clear();
}

QString FileLock::lockFileOf(const QString& folder) { return QDir(folder).filePath(QStringLiteral("sjcl.lock")); }

} // namespace morvane
