/*
 * Turns failures beneath the program into the sentences the user reads. SQLite result codes and
 * errno values are each mapped to a FailureCause, and failureText gives the sentence for a cause.
 * makeFolder creates a folder path and, when that fails, builds its message from errno, but
 * answers NotAFolder when a file stands at the folder or at any folder above it.
 */
#include "common/FailureText.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sqlite3.h>

namespace morvane {

QString failureText(FailureCause cause)
{
    switch (cause) {
    case FailureCause::DiskError:
        return QStringLiteral("磁盘读写出错。请检查磁盘或存储设备是否正常，然后再试一次");
    case FailureCause::DiskFull:
        return QStringLiteral("磁盘空间已满。请清理磁盘，腾出空间后再试一次");
    case FailureCause::InUse:
        return QStringLiteral("数据正被其他程序或其他用户占用。请稍候再试，或关闭占用它的程序");
    case FailureCause::ReadOnly:
        return QStringLiteral("文件或文件夹是只读的，不能写入。请取消只读属性，或换一个可以写入的位置");
    case FailureCause::Damaged:
        return QStringLiteral("文件已损坏或不是本系统的文件。请从备份中恢复");
    case FailureCause::CannotOpen:
        return QStringLiteral("文件无法打开。请检查文件是否存在、能否访问");
    case FailureCause::NotFound:
        return QStringLiteral("找不到所需的文件或文件夹。请检查路径是否正确");
    case FailureCause::NotAFolder:
        return QStringLiteral("文件夹的位置上是一个同名的文件。请移走或改名这个文件，或换一个位置");
    case FailureCause::NoPermission:
        return QStringLiteral("没有访问该文件或文件夹的权限。请让系统管理员授予权限，或换一个位置");
    case FailureCause::OutOfMemory:
        return QStringLiteral("内存不足。请关闭其他程序后再试一次");
    case FailureCause::Duplicate:
        return QStringLiteral("数据重复，与已有的记录冲突");
    case FailureCause::Other:
        break;
    }
    // Other, and any value outside the enum, falls through to the general sentence that says
    // nothing was changed.
    return QStringLiteral("操作未能完成，没有做任何修改。请再试一次，如仍不行请与系统管理员联系");
}

FailureCause causeOfDatabaseCode(int sqliteCode)
{
    // Masking with 0xff reduces an extended code to its primary code, so SQLITE_IOERR_NOMEM and
    // the constraint kinds are still compared against the full code inside their cases.
    switch (sqliteCode & 0xff) {
    case SQLITE_IOERR: return sqliteCode == SQLITE_IOERR_NOMEM ? FailureCause::OutOfMemory : FailureCause::DiskError;
    case SQLITE_FULL: return FailureCause::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FailureCause::InUse;
    case SQLITE_READONLY: return FailureCause::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return FailureCause::Damaged;
    case SQLITE_CANTOPEN: return FailureCause::CannotOpen;
    case SQLITE_PERM:
    case SQLITE_AUTH: return FailureCause::NoPermission;
    case SQLITE_NOMEM: return FailureCause::OutOfMemory;
    // Only unique and primary-key constraint failures count as duplicates; other constraint
    // failures, such as NOT NULL or CHECK, stay Other.
    case SQLITE_CONSTRAINT:
        return sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY
                   ? FailureCause::Duplicate
                   : FailureCause::Other;
    default: return FailureCause::Other;
    }
}

FailureCause causeOfSystemError(int errorNumber)
{
    switch (errorNumber) {
    case EROFS: return FailureCause::ReadOnly;
    case ENOSPC:
    case EDQUOT: return FailureCause::DiskFull;
    case ENOENT: return FailureCause::NotFound;
    case ENOTDIR: return FailureCause::NotAFolder;
    case EACCES:
    case EPERM: return FailureCause::NoPermission;
    case EIO: return FailureCause::DiskError;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return FailureCause::InUse;
    case ENOMEM: return FailureCause::OutOfMemory;
    default: return FailureCause::Other;
    }
}

bool makeFolder(const QString& folder, QString* failure)
{
    if (QDir().mkpath(folder))
        return true;
    // errno is saved straight after the failed mkpath, before the QFileInfo and QDir calls below
    // can overwrite it.
    const int systemError = errno;
    FailureCause cause = causeOfSystemError(systemError);
    // The folder, or one above it, whose name a file holds.
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QDir(at).isRoot();
         at = QFileInfo(at).absolutePath()) {
        if (QFileInfo(at).exists() && !QFileInfo(at).isDir()) {
            cause = FailureCause::NotAFolder;
            break;
        }
    }
    if (failure)
        *failure = QStringLiteral("无法创建 %1：%2").arg(QDir::toNativeSeparators(folder),
                                                        failureText(cause == FailureCause::Other ? FailureCause::DiskError : cause));
    return false;
}

} // namespace morvane
