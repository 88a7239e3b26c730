#pragma once
#include "admin/DatabaseFileCheck.h"
#include "admin/FileHandle.h"
#include "common/Passwords.h"
#include "common/Outcome.h"
#include "common/Progress.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <system_error>
#include <vector>

namespace morvane {

class Session;

// The piece sizes offered for a split, as the window lists them.
struct PieceSize {
    const char* label;
    qint64 bytes;
};
const std::vector<PieceSize>& pieceSizes();

struct SplitResult {
    int count = 0;
    QStringList pieces; // file names, in order
};

// The open set's database copied into a verified dated backup (BackupBook.cpp), a backup put back
// in place of the set's database (BackupRestore.cpp), a backup split into pieces of a chosen size
// with a manifest and merged back from them (BackupPieces.cpp), and the full check of the open
// set (BackupFullCheck.cpp).
class BackupBook {
public:
    explicit BackupBook(Session& session) : session_(session) {}

    QString defaultFolder() const;
    // YHZL.DIR, or the default folder when it is unset, empty or a filesystem root.
    QString configuredFolder();
    // "SJCL<set>-<yyyy-MM-dd>.db": one file a day for each set.
    static QString backupFileName(qint64 setNumber, const QDate& day);
    // The number of the set a database file belongs to; 0 when it does not say (a backup made
    // before databases knew their set).
    static qint64 setNumberOfFile(const QString& file);

    // A committed snapshot of the open set (its pages read in one read transaction) written
    // beside the day's backup, synced and read back block by block against the digests of what
    // was read, and only then put in its place; a copy found different is refused with how it
    // differs from the set. An empty folder text means the default folder, which is made when
    // missing. Done carries the backup's path.
    // Runs beside the caller, telling progress the bytes copied and read back; stopped, it leaves no file.
    Outcome<QString> backup(const QString& folderText, const Progress& progress = {});
    // Test seam: called with the copy after it is written and before it is checked, on the
    // thread the backup runs on.
    std::function<void(const QString&)> copyMade;

    // Whether the signed-on operator may restore: the right to manage operators and the own
    // password, checked before the set is closed.
    Outcome<> mayRestore(qint64 signedOnNumber);
    Outcome<> authorizeRestore(qint64 signedOnNumber, const QString& typedPassword);
    // Checks the backup and its copy "sjcl.db.restoring" in the set's folder; done carries the copy.
    // A file the opening would refuse (empty, not a database of this program, of a newer schema)
    // and a backup of another set are refused before anything is written. Stopped, it leaves no copy.
    Outcome<QString> stageRestore(qint64 setNumber, const QString& backupFile, const Progress& progress = {});
    // With the set closed: takes the set's lock alone, keeps the database as "sjcl.db.previous"
    // (a second name of the same file, or a copy) and renames the staged copy over it, so that
    // at every moment the set's folder holds a whole database; on any failure the old one stays.
    Outcome<> swapIn(qint64 setNumber);
    // Test seam: a fault in place of the rename that puts the copy in place.
    std::function<std::error_code()> swapFault;
    enum class RestoreStep {
        PreviousKept, // the old database is kept as "sjcl.db.previous", the copy not yet in place
        SwappedIn,    // the copy is in place
    };
    // Test seam: called at each RestoreStep; a hook that throws stands for the program being
    // killed there.
    std::function<void(RestoreStep)> failpoint;

    // Test seam of split: called on the thread the split runs on before it writes each file
    // (a piece's name, or "PS"); an error it answers stands for that write failing.
    using WriteFault = std::function<std::error_code(const QString& name)>;
    // Test seam of split: told, on the thread the split runs on, how many renames that put its
    // files in place are done (0 before the first); a hook that never returns stands for the
    // program killed there.
    using RenameHook = std::function<void(int renames)>;
    // The pieces "sjcl-<n>$db.<nnn>" and the manifest "PS" of file in folder. Each is written and
    // synced under a name of its own and takes its name only once all are, so that an earlier
    // split in the folder stays whole until this one is; stopped or failed, it removes only what
    // it wrote. The folder is held alone while the split works there (a second split or merge
    // into it is refused), and what a split cut short left there is first settled: a put-in-place
    // under way is finished, one whose new files are not all there undone.
    static Outcome<SplitResult> split(const QString& file, const QString& folder, qint64 pieceSize,
                                      const Progress& progress = {}, const WriteFault& fault = {},
                                      const RenameHook& renamed = {});
    static qint64 pieceCount(qint64 size, qint64 pieceSize);
    static QString pieceName(int count, int index);
    // The file the manifest in piecesFolder rebuilds, within restoreFolder; empty when none.
    static QString mergedTarget(const QString& piecesFolder, const QString& restoreFolder);
    // Checks every line of the manifest, and each piece's size against its line, before anything
    // is written; then each piece's digest while writing through a temporary file, then the
    // database it gives. Nothing is written when the manifest is damaged, a piece is missing or
    // changed, or when stopped. Holds the restore folder alone, and the pieces' folder too where a
    // lock file can be made there, settling a split cut short in it first (as split does).
    static Outcome<QString> merge(const QString& piecesFolder, const QString& restoreFolder,
                                  const Progress& progress = {});

    using Check = CheckDepth;
    // The database file: one the opening takes (ours, of a schema it knows), the check "ok".
    // Empty when sound, else why not.
    static QString checkDatabaseFile(const QString& file, Check depth = Check::Full);
    using TableCounts = morvane::TableCounts;
    // A backup copy against the set it was taken from: sound by the quick check and holding
    // the same tables with the same numbers of rows. Empty when it does, else the difference.
    static QString checkCopy(const QString& copy, const TableCounts& set);
    // The full integrity check of the open set's database; refused with what it found and, on a
    // file found sound otherwise, the kept tables that a rebuild mends.
    Outcome<QStringList> fullCheck(const Progress& progress = {});
    static QString fullCheckPassedMessage() { return QStringLiteral("数据库完整性检查通过，未发现问题。"); }
    // A kept table that differs from its derivation from the lines; rebuilding it mends it.
    static QString keptTableStaleMessage(const QString& table) { return QStringLiteral("派生表 %1 与单据明细不一致，需要重建。").arg(table); }
    // A hold left on a kept table outside any write: its triggers stand still until it is rebuilt.
    static QString keptTableHeldMessage(const QString& table)
    {
        return QStringLiteral("派生表 %1 留有未解除的挂起标记，需要重建。").arg(table);
    }
    // Derives the named kept tables from the lines again in one transaction, telling progress;
    // stopped or failed, nothing changes.
    Outcome<> mendKeptTables(const QStringList& tables, const Progress& progress = {});
    static QString mendQuestion() { return QStringLiteral("是否现在重建以上派生表？"); }
    static QString keptTablesMendedMessage(const QStringList& tables)
    {
        return QStringLiteral("派生表 %1 已按单据明细重建。").arg(tables.join(QStringLiteral("、")));
    }
    // The message of a file error, by its condition.
    static QString fileErrorMessage(const std::error_code& error) { return morvane::fileErrorMessage(error); }

    static QString backupQuestion() { return QStringLiteral("您确定要数据备份吗？"); }
    static QString backupDoneMessage() { return QStringLiteral("数据备份完毕！"); }
    static QString failurePrefix() { return backupFailurePrefix(); }
    static QString cancelledMessage() { return stoppedMessage(); }
    static QString inUseMessage() { return QStringLiteral("账套正在使用，不允许还原！！请先断开网络上所有连接！！"); }
    static QString noRightMessage() { return morvane::noRightMessage(); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误！，不允许还原！！！"); }
    // why: the opening's words for the file (refusalOfFile).
    static QString notASetMessage(const QString& file, const QString& why)
    {
        return QStringLiteral("备份文件 %1 %2，不能用于还原，当前账套未作任何改动。").arg(file, why);
    }
    static QString otherSetMessage(qint64 fileSet, qint64 targetSet)
    {
        return QStringLiteral("该备份是账套%1的数据，不能还原到账套%2！").arg(fileSet).arg(targetSet);
    }

private:
    void reach(RestoreStep step)
    {
        if (failpoint)
            failpoint(step);
    }
    Session& session_;
};

} // namespace morvane
