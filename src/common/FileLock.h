#pragma once
#include <QString>

namespace morvane {

// An advisory lock (flock) on a lock file, taken without waiting. Several copies of the
// program may hold one file's shared lock at once; the exclusive lock is for what must be
// alone with the folder (deleting, restoring, cleaning it up). The lock lives as long as the
// object, or until release(); a lock taken survives the folder being renamed.
class FileLock {
public:
    enum class Kind { Shared, Exclusive };
    enum class Status { Locked, Busy, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Busy: another holder's lock stands in the way, or the file was moved or removed while
    // it was being locked. Failed: the lock file cannot be made (missing folder, no rights).
    Status acquire(const QString& path, Kind kind);
    void release();
    bool held() const { return fd_ >= 0; }
    QString path() const { return path_; }

    // The lock file of a set's folder (or of a folder being made or removed).
    static QString lockFileOf(const QString& folder);

private:
    int fd_ = -1;
    QString path_;
};

} // namespace morvane
