#include "admin/BackupBook.h"

#include "admin/BlockCopy.h"
#include "common/Database.h"
#include "common/FileLock.h"
#include "common/Passwords.h"
#include "common/ProgressAside.h"
#include "common/Session.h"
#include "shell/LoginBook.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace morvane {

namespace fs = std::filesystem;

namespace {

const QString kRestoring = DataPaths::restoringFileName();
const QString kPrevious = DataPaths::previousFileName();

// Gives file a second name kept (a hard link, or a synced copy where links fail), replacing
// whatever had that name.
bool keepAs(const QString& file, const QString& kept, std::error_code& error)
{
    std::error_code ignored;
    fs::remove(fsPath(kept), ignored);
    fs::create_hard_link(fsPath(file), fsPath(kept), error);
    if (!error)
        return true;
    error.clear();
    fs::copy_file(fsPath(file), fsPath(kept), fs::copy_options::overwrite_existing, error);
    if (!error && syncFile(kept, error))
        return true;
    fs::remove(fsPath(kept), ignored);
    return false;
}

} // namespace

Outcome<> BackupBook::mayRestore(qint64 signedOnNumber)
{
    const std::optional<OperatorRights> rights = LoginBook(session_).rights(signedOnNumber);
    if (!rights || !rights->has(Right::CZYSZ))
        return Outcome<>::refused(noRightMessage());
    return Outcome<>::success();
}

Outcome<> BackupBook::authorizeRestore(qint64 signedOnNumber, const QString& typedPassword)
{
    if (const Outcome<> may = mayRestore(signedOnNumber); !may.done())
        return may;
    return guarded<>([&] {
        if (!verifyOperatorPassword(session_.DbConnection, signedOnNumber, typedPassword))
            return Outcome<>::refused(wrongPasswordMessage());
        return Outcome<>::success();
    });
}

Outcome<QString> BackupBook::stageRestore(qint64 setNumber, const QString& backupFile, const Progress& progress)
{
    if (backupFile.trimmed().isEmpty() || !QFileInfo(backupFile).isFile())
        return Outcome<QString>::refused(QStringLiteral("请选择要还原的备份文件"));
    // What the opening would refuse is never put in the set's place: the set could not open.
    if (const QString why = refusalOfFile(backupFile); !why.isEmpty())
        return Outcome<QString>::refused(notASetMessage(backupFile, why));
    const QString copy = QDir(session_.paths.setFolder(setNumber)).filePath(kRestoring);
    // The checks and the copy run beside the window that waits for them; the set's own database
    // is not touched here, so stopping only removes the copy.
    return runAside(progress, 0, [&](const Progress& aside) -> Outcome<QString> {
        auto discard = [&copy](const QString& message) {
            std::error_code ignored;
            fs::remove(fsPath(copy), ignored);
            return Outcome<QString>::refused(message);
        };
        const std::optional<QString> unusable = checkFile(backupFile, Check::Full, aside);
        if (!unusable)
            return Outcome<QString>::refused(cancelledMessage());
        if (!unusable->isEmpty())
            return Outcome<QString>::refused(QStringLiteral("备份文件 %1 不能用于还原：%2").arg(backupFile, *unusable));
        // A backup that names its set is put back only into that set.
        if (const qint64 owner = setNumberOfFile(backupFile); owner != 0 && owner != setNumber)
            return Outcome<QString>::refused(otherSetMessage(owner, setNumber));
        std::error_code ec;
        if (!enoughSpace(session_.paths.setFolder(setNumber), QFileInfo(backupFile).size(), ec))
            return Outcome<QString>::refused(fileErrorMessage(ec));
        if (!copyFile(backupFile, copy, aside, ec) || !syncFile(copy, ec))
            return discard(fileErrorMessage(ec));
        const std::optional<QString> why = checkFile(copy, Check::Full, aside);
        if (!why)
            return discard(cancelledMessage());
        if (!why->isEmpty())
            return discard(QStringLiteral("备份文件的副本校验未通过：%1").arg(*why));
        return Outcome<QString>::success({}, copy);
    });
}

Outcome<> BackupBook::swapIn(qint64 setNumber)
{
    const QDir folder(session_.paths.setFolder(setNumber));
    const QString live = folder.filePath(DataPaths::databaseFileName());
    const QString copy = folder.filePath(kRestoring);
    const QString previous = folder.filePath(kPrevious);
    if (!QFileInfo(copy).isFile())
        return Outcome<>::refused(QStringLiteral("没有待还原的备份副本。"));
    FileLock lock;
    switch (lock.acquire(FileLock::lockFileOf(folder.path()), FileLock::Kind::Exclusive)) {
    case FileLock::Status::Locked: break;
    case FileLock::Status::Busy: return Outcome<>::refused(inUseMessage());
    case FileLock::Status::Failed: return Outcome<>::failed(QStringLiteral("无法在文件夹 %1 中建立锁文件").arg(folder.path()));
    }
    std::error_code ec;
    // An earlier restore's journal must never be taken for the one of the database kept now.
    fs::remove(fsPath(previous + QStringLiteral("-journal")), ec);
    // The old database keeps a second name, so the copy replaces it in one rename.
    if (!keepAs(live, previous, ec))
        return Outcome<>::refused(fileErrorMessage(ec));
    // A journal left beside the old database belongs to it, never to the restored one.
    const QString journal = live + QStringLiteral("-journal");
    const bool hasJournal = QFileInfo::exists(journal);
    if (hasJournal) {
        std::error_code ignored;
        fs::rename(fsPath(journal), fsPath(previous + QStringLiteral("-journal")), ec);
        if (ec) {
            fs::remove(fsPath(previous), ignored);
            return Outcome<>::refused(fileErrorMessage(ec));
        }
    }
    reach(RestoreStep::PreviousKept);
    ec = swapFault ? swapFault() : std::error_code();
    if (!ec)
        fs::rename(fsPath(copy), fsPath(live), ec);
    if (ec) {
        std::error_code ignored;
        if (hasJournal)
            fs::rename(fsPath(previous + QStringLiteral("-journal")), fsPath(journal), ignored);
        fs::remove(fsPath(previous), ignored);
        return Outcome<>::refused(fileErrorMessage(ec));
    }
    reach(RestoreStep::SwappedIn);
    return Outcome<>::success(QStringLiteral("数据还原完毕！"));
}

} // namespace morvane
