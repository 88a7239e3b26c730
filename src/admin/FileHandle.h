#pragma once
#include <QString>
#include <QtGlobal>
#include <filesystem>
#include <sys/types.h>
#include <system_error>

namespace morvane {

// The path of a file as the file system takes it.
std::filesystem::path fsPath(const QString& file);
// The error of the last failed system call.
std::error_code lastSystemError();

// A file descriptor that closes itself.
class FileHandle {
public:
    FileHandle(const QString& file, int flags, mode_t mode = 0644);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool ok() const { return fd_ >= 0; }
    std::error_code error() const { return error_; }
    qint64 position() const;

    // Up to n bytes from offset at, the position left as it was; fewer only at the end of the file.
    qint64 readAt(char* buffer, qint64 n, qint64 at);
    // Reads up to n bytes; fewer only at the end of the file.
    qint64 read(char* buffer, qint64 n);
    bool write(const char* buffer, qint64 n);
    // Starts writing the bytes written so far to the disk without waiting, so that dirty pages
    // never pile up and the closing sync finds little left to do.
    void startWriteback(qint64 from, qint64 length);
    // Up to n bytes from here into out by the kernel, both positions moving on; -1 with errno
    // set when the kernel cannot.
    qint64 copyTo(FileHandle& out, qint64 n);
    bool sync();

private:
    // Calls one read until n bytes are in, the end of the file is met or it fails.
    template <class ReadOnce>
    qint64 fill(char* buffer, qint64 n, ReadOnce readOnce);

    int fd_;
    std::error_code error_;
};

// Writes a file's bytes, or a folder's entries, to the disk.
bool syncFile(const QString& file, std::error_code& error);
bool syncFolder(const QString& folder, std::error_code& error);
// Whether folder's file system has room for bytes more; the error says why not.
bool enoughSpace(const QString& folder, qint64 bytes, std::error_code& error);

// The words before a failure of the backup's work whose cause has no message of its own.
inline QString backupFailurePrefix() { return QStringLiteral("数据备份失败："); }
// The message of a file error, by its condition; a stop the user asked for is said as such.
QString fileErrorMessage(const std::error_code& error);

} // namespace morvane
