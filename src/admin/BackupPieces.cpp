#include "admin/BackupBook.h"

#include "admin/BlockCopy.h"
#include "admin/Digest.h"
#include "admin/FileHandle.h"
#include "admin/PieceManifest.h"
#include "common/FileLock.h"
#include "common/ProgressAside.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>

namespace morvane {

namespace fs = std::filesystem;

namespace {

// A split writes each file under its name with kStaged behind it, and keeps a file it replaces
// under its name with kReplaced behind it until the whole split is in place. Its manifest is
// written under kWriting and renamed to its staged name once whole and synced, after every
// piece: a staged manifest says the whole new split is at hand.
const QString kStaged = QStringLiteral(".splitting");
const QString kReplaced = QStringLiteral(".splitting-old");
const QString kWriting = QStringLiteral(".splitting-part");
// The lock file of a folder a split or a merge writes, held alone while it works there.
const QString kFolderLock = QStringLiteral(".sjcl-pieces.lock");

// A folder held alone by one split or merge: another copy of the program cannot write it, nor
// take what this one stages there for leftovers. The lock file goes when the folder is let go.
class FolderHold {
public:
    FolderHold() = default;
    ~FolderHold()
    {
        if (lock_.held()) {
            // Removed while still held: one who opened it meanwhile finds it gone and stays out.
            std::error_code ignored;
            fs::remove(fsPath(lock_.path()), ignored);
        }
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    FileLock::Status take(const QString& folder)
    {
        return lock_.acquire(QDir(folder).filePath(kFolderLock), FileLock::Kind::Exclusive);
    }
    bool held() const { return lock_.held(); }

private:
    FileLock lock_;
};

QString folderBusyMessage(const QString& folder)
{
    return QStringLiteral("文件夹 %1 正由另一个分块备份或合并使用，请等它完成后再试。").arg(QDir::toNativeSeparators(folder));
}

QString folderUnlockableMessage(const QString& folder)
{
    return QStringLiteral("无法在文件夹 %1 中建立锁文件，未写入任何文件。").arg(QDir::toNativeSeparators(folder));
}

// Takes the folder a split or a merge writes; empty when held, else why not.
QString holdToWrite(FolderHold& hold, const QString& folder)
{
    switch (hold.take(folder)) {
    case FileLock::Status::Locked: return {};
    case FileLock::Status::Busy: return folderBusyMessage(folder);
    case FileLock::Status::Failed: break;
    }
    return folderUnlockableMessage(folder);
}

// Where a file of a split is, by its name, at each stage of its way into the folder.
class FolderFiles {
public:
    explicit FolderFiles(const QDir& folder) : folder_(folder) {}
    QString final(const QString& name) const { return folder_.filePath(name); }
    QString staged(const QString& name) const { return folder_.filePath(name + kStaged); }
    QString replaced(const QString& name) const { return folder_.filePath(name + kReplaced); }
    QString writing(const QString& name) const { return folder_.filePath(name + kWriting); }
    // The names of the files that have suffix behind their name.
    QStringList namesWith(const QString& suffix) const
    {
        QStringList names;
        for (const QString& file : folder_.entryList({QLatin1Char('*') + suffix}, QDir::Files | QDir::NoSymLinks | QDir::Hidden))
            names << file.chopped(suffix.size());
        return names;
    }
    static bool exists(const QString& file) { return QFileInfo(file).isFile(); }
    static qint64 size(const QString& file) { return QFileInfo(file).size(); }
    const QDir& folder() const { return folder_; }

private:
    QDir folder_;
};

// The names a split writes, in the order they are put in place: its pieces, then its manifest.
QStringList splitNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << BackupBook::pieceName(count, i);
    names << PieceManifest::fileName();
    return names;
}

// Whether file holds the piece a manifest line gives: its size, and its bytes by their digest.
bool holdsPiece(const QString& file, qint64 length, const QByteArray& sha, std::vector<char>& buffer)
{
    if (!FolderFiles::exists(file) || FolderFiles::size(file) != length)
        return false;
    FileHandle in(file, O_RDONLY);
    Sha256 hash;
    for (qint64 left = length; left > 0;) {
        const qint64 got = in.ok() ? in.read(buffer.data(), std::min<qint64>(left, static_cast<qint64>(buffer.size()))) : -1;
        if (got <= 0)
            return false;
        hash.add(buffer.data(), got);
        left -= got;
    }
    return hash.result().toHex() == sha;
}

// Whether every piece of the staged manifest is at hand, still staged or in place: a piece in
// place cannot otherwise be told from the earlier split's piece of that name.
bool wholeAtHand(const FolderFiles& files, const PieceManifest& m)
{
    std::vector<char> buffer(static_cast<size_t>(std::min(kBlock, std::max<qint64>(m.largestPiece(), 1))));
    for (int i = 1; i <= m.count; ++i) {
        const QString name = BackupBook::pieceName(m.count, i);
        const auto& [length, sha] = m.pieces[static_cast<size_t>(i - 1)];
        const QString at = FolderFiles::exists(files.staged(name)) ? files.staged(name) : files.final(name);
        if (!holdsPiece(at, length, sha, buffer))
            return false;
    }
    return true;
}

// Puts a split's files in place, in order; a file already in place is kept aside under its
// kReplaced name first. Runs from the start or from where a put-in-place was cut short. hook is
// told each rename done. Empty when all are in place, else the error.
std::error_code renameIntoPlace(const FolderFiles& files, const QStringList& names, int& renames,
                                const std::function<void(int)>& hook)
{
    std::error_code error;
    auto renamed = [&] {
        ++renames;
        if (hook)
            hook(renames);
    };
    for (const QString& name : names) {
        if (!FolderFiles::exists(files.staged(name)))
            continue; // in place already
        if (FolderFiles::exists(files.final(name)) && !FolderFiles::exists(files.replaced(name))) {
            fs::rename(fsPath(files.final(name)), fsPath(files.replaced(name)), error);
            if (error)
                return error;
            renamed();
        }
        fs::rename(fsPath(files.staged(name)), fsPath(files.final(name)), error);
        if (error)
            return error;
        renamed();
    }
    return error;
}

// Removes every file of the folder with suffix behind its name; the first error stops it.
std::error_code removeAll(const FolderFiles& files, const QString& suffix)
{
    std::error_code error;
    for (const QString& name : files.namesWith(suffix)) {
        fs::remove(fsPath(files.folder().filePath(name + suffix)), error);
        if (error)
            return error;
    }
    return error;
}

// What a split cut short left in the folder, settled by the one who holds it. A put-in-place
// under way (its manifest staged whole, every piece at hand by its digest) is finished; one whose
// new files are not all there is undone, each file kept aside returning to its name. Files kept
// aside are removed only once the new split stands whole in their place, and staged files only
// once no put-in-place needs them. Empty when settled, else the error, the folder left for the
// next one to settle.
std::error_code settle(const QDir& folder)
{
    const FolderFiles files(folder);
    std::error_code error;
    // A manifest not yet whole: no put-in-place began from it.
    if ((error = removeAll(files, kWriting)))
        return error;
    const QString manifest = PieceManifest::fileName();
    if (FolderFiles::exists(files.staged(manifest))) {
        const std::optional<PieceManifest> next = PieceManifest::readFile(files.staged(manifest));
        if (next && wholeAtHand(files, *next)) {
            int renames = 0;
            if ((error = renameIntoPlace(files, splitNames(next->count), renames, {})))
                return error;
        } else {
            for (const QString& name : files.namesWith(kReplaced)) {
                fs::rename(fsPath(files.replaced(name)), fsPath(files.final(name)), error);
                if (error)
                    return error;
            }
            fs::remove(fsPath(files.staged(manifest)), error);
            if (error)
                return error;
        }
        if (!syncFolder(folder.path(), error))
            return error;
    }
    // With no manifest staged, every rename of the last put-in-place is done: what it kept aside
    // is the earlier split's, which the new one has replaced whole.
    if ((error = removeAll(files, kReplaced)))
        return error;
    return removeAll(files, kStaged);
}

// settle, beside the window that waits where a put-in-place is under way: finishing one reads
// every new piece. It runs to its end, a stop asked meanwhile notwithstanding.
std::error_code settleFolder(const QString& folder, const Progress& progress)
{
    if (!FolderFiles::exists(QDir(folder).filePath(PieceManifest::fileName() + kStaged)))
        return settle(QDir(folder));
    return runAside(progress, 0, [&](const Progress&) { return settle(QDir(folder)); });
}

// The files one split writes under names of their own, put in place together; whatever of them
// is not in place when the split ends is removed, and nothing else.
class StagedFiles {
public:
    explicit StagedFiles(const QDir& folder) : files_(folder) {}
    ~StagedFiles() { discard(); }
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Where the file to be called name is written.
    QString add(const QString& name)
    {
        names_ << name;
        return files_.staged(name);
    }
    // Where the manifest is written; stage() then gives it its staged name.
    QString addLast(const QString& name)
    {
        last_ = name;
        return files_.writing(name);
    }
    bool stage(std::error_code& error)
    {
        fs::rename(fsPath(files_.writing(last_)), fsPath(files_.staged(last_)), error);
        if (error)
            return false;
        names_ << last_;
        last_.clear();
        return true;
    }

    // Renames every file over its name, in the order added, the files of those names kept aside
    // until all are in place and the folder is synced; on a failure the ones put in place go back
    // and the kept ones return, so the folder holds the earlier files or all the new ones. hook is
    // told each rename done.
    bool putInPlace(std::error_code& error, const std::function<void(int)>& hook)
    {
        std::error_code ignored;
        int renames = 0;
        if (hook)
            hook(renames);
        error = renameIntoPlace(files_, names_, renames, hook);
        if (!error && syncFolder(files_.folder().path(), error)) {
            for (const QString& name : names_)
                fs::remove(fsPath(files_.replaced(name)), ignored);
            names_.clear();
            return true;
        }
        // Undone from the last name: each new file back to its staged name, each kept one back
        // to its own. Should one not go back, the staged files stay for the next split or merge
        // into the folder to settle, and none is removed.
        bool undone = true;
        for (auto it = names_.rbegin(); it != names_.rend(); ++it) {
            const QString& name = *it;
            if (!FolderFiles::exists(files_.staged(name)) && FolderFiles::exists(files_.final(name))) {
                fs::rename(fsPath(files_.final(name)), fsPath(files_.staged(name)), ignored);
                undone = undone && !ignored;
            }
            if (FolderFiles::exists(files_.replaced(name))) {
                fs::rename(fsPath(files_.replaced(name)), fsPath(files_.final(name)), ignored);
                undone = undone && !ignored;
            }
        }
        if (!undone)
            names_.clear();
        return false;
    }

private:
    // The manifest first: without it, what is left is only staged pieces, removable by anyone
    // who next holds the folder.
    void discard()
    {
        std::error_code ignored;
        if (!last_.isEmpty())
            fs::remove(fsPath(files_.writing(last_)), ignored);
        for (auto it = names_.rbegin(); it != names_.rend(); ++it)
            fs::remove(fsPath(files_.staged(*it)), ignored);
    }

    FolderFiles files_;
    QStringList names_;
    QString last_;
};

QString pieceMissing(const QString& name) { return QStringLiteral("分块文件 %1 缺失或已损坏，未写入任何文件。").arg(name); }

QString pieceSizeDiffers(const QString& name, qint64 found, qint64 listed)
{
    return QStringLiteral("分块文件 %1 有 %2 字节，分块清单记为 %3 字节，未写入任何文件。").arg(name).arg(found).arg(listed);
}

} // namespace

const std::vector<PieceSize>& pieceSizes()
{
    static const std::vector<PieceSize> sizes{
        {"1.28M", 1342177}, {"100M", 100LL << 20}, {"650M", 650LL << 20}, {"4000M", 4000LL << 20}};
    return sizes;
}

qint64 BackupBook::pieceCount(qint64 size, qint64 pieceSize)
{
    return std::max<qint64>(1, (size + pieceSize - 1) / pieceSize);
}

QString BackupBook::pieceName(int count, int index)
{
    return QStringLiteral("sjcl-%1$db.%2").arg(count).arg(index, 3, 10, QLatin1Char('0'));
}

Outcome<SplitResult> BackupBook::split(const QString& file, const QString& folder, qint64 pieceSize, const Progress& progress,
                                       const WriteFault& fault, const RenameHook& renamed)
{
    using Out = Outcome<SplitResult>;
    if (pieceSize <= 0)
        return Out::refused(QStringLiteral("请选择分块大小"));
    std::error_code ec;
    const qint64 size = static_cast<qint64>(fs::file_size(fsPath(file), ec));
    if (ec)
        return Out::refused(fileErrorMessage(ec));
    if (!QFileInfo(folder).isDir())
        return Out::refused(failurePrefix() + QStringLiteral("目录 %1 不存在").arg(folder));
    FolderHold hold;
    if (const QString why = holdToWrite(hold, folder); !why.isEmpty())
        return Out::refused(why);
    if ((ec = settleFolder(folder, progress)))
        return Out::refused(fileErrorMessage(ec));
    if (!enoughSpace(folder, size, ec))
        return Out::refused(fileErrorMessage(ec));
    const int count = static_cast<int>(pieceCount(size, pieceSize));
    FileHandle in(file, O_RDONLY);
    if (!in.ok())
        return Out::refused(fileErrorMessage(in.error()));

    return runAside(progress, size, [&](const Progress& aside) -> Out {
        StagedFiles staged{QDir(folder)};
        auto failed = [](const std::error_code& error) { return Out::refused(fileErrorMessage(error)); };
        // A file of the split opened for writing, the fault of the test seam standing for a write
        // that fails.
        auto faulted = [&](const QString& name, std::error_code& error) { return fault && (error = fault(name)); };
        SplitResult result;
        result.count = count;
        PieceManifest manifest{count, QFileInfo(file).fileName(), size, {}, {}};
        std::vector<QByteArray> digests;
        Blocks buffer(std::min(kBlock, std::max<qint64>(size, 1)));
        std::error_code error;
        for (int i = 1; i <= count; ++i) {
            const qint64 before = (i - 1) * pieceSize;
            const qint64 length = std::min(pieceSize, size - before);
            const QString name = pieceName(count, i);
            FileHandle piece(staged.add(name), O_WRONLY | O_CREAT | O_TRUNC);
            if (!piece.ok())
                return failed(piece.error());
            Sha256 one;
            if (faulted(name, error) || !pump(in, piece, length, buffer, one, stageOf(aside, before, size), error))
                return failed(error);
            if (!piece.sync())
                return failed(piece.error());
            digests.push_back(one.result());
            manifest.pieces.emplace_back(length, digests.back().toHex());
            result.pieces << name;
        }
        manifest.sha = wholeDigest(digests);
        const QByteArray text = manifest.text();
        {
            FileHandle written(staged.addLast(PieceManifest::fileName()), O_WRONLY | O_CREAT | O_TRUNC);
            if (!written.ok())
                return failed(written.error());
            if (faulted(PieceManifest::fileName(), error))
                return failed(error);
            if (!written.write(text.constData(), text.size()) || !written.sync())
                return failed(written.error());
        }
        if (!staged.stage(error))
            return failed(error);
        // The last moment a stop is heard: from here the split is put in place whole.
        if (!tell(aside, size, size))
            return failed(std::make_error_code(std::errc::operation_canceled));
        if (!staged.putInPlace(error, renamed))
            return failed(error);
        return Out::success({}, result);
    });
}

QString BackupBook::mergedTarget(const QString& piecesFolder, const QString& restoreFolder)
{
    const std::optional<PieceManifest> m = PieceManifest::read(piecesFolder);
    return m ? QDir(restoreFolder).filePath(m->name) : QString();
}

Outcome<QString> BackupBook::merge(const QString& piecesFolder, const QString& restoreFolder, const Progress& progress)
{
    using Out = Outcome<QString>;
    if (restoreFolder.trimmed().isEmpty() || !QFileInfo(restoreFolder).isDir())
        return Out::refused(QStringLiteral("请选择数据还原路径"));
    FolderHold into;
    if (const QString why = holdToWrite(into, restoreFolder); !why.isEmpty())
        return Out::refused(why);
    // The pieces are read only once no split writes them, and a split cut short there is settled
    // first. A folder where no lock file can be made (a read-only disk) is written by no one.
    const bool oneFolder = QFileInfo(piecesFolder).canonicalFilePath() == QFileInfo(restoreFolder).canonicalFilePath();
    FolderHold from;
    if (!oneFolder && QFileInfo(piecesFolder).isDir() && from.take(piecesFolder) == FileLock::Status::Busy)
        return Out::refused(folderBusyMessage(piecesFolder));
    std::error_code ec;
    if ((oneFolder || from.held()) && (ec = settleFolder(piecesFolder, progress)))
        return Out::refused(fileErrorMessage(ec));
    QString damage;
    const std::optional<PieceManifest> m = PieceManifest::read(piecesFolder, &damage);
    if (!m)
        return Out::refused(damage.isEmpty() ? manifestMissing(piecesFolder) : manifestDamaged(piecesFolder, damage));
    const QDir in(piecesFolder);
    // Every piece is there at the size its line gives before anything is written.
    for (int i = 1; i <= m->count; ++i) {
        const QFileInfo piece(in.filePath(pieceName(m->count, i)));
        const qint64 listed = m->pieces[static_cast<size_t>(i - 1)].first;
        if (!piece.isFile())
            return Out::refused(pieceMissing(piece.fileName()));
        if (piece.size() != listed)
            return Out::refused(pieceSizeDiffers(piece.fileName(), piece.size(), listed));
    }
    if (!enoughSpace(restoreFolder, m->size, ec))
        return Out::refused(fileErrorMessage(ec));
    const QString target = QDir(restoreFolder).filePath(m->name);
    const QString temp = target + QStringLiteral(".merging");
    // What an earlier merge killed half-way left behind: no other merge writes here now.
    const QDir out(restoreFolder);
    for (const QString& stale : out.entryList({QStringLiteral("*.merging")}, QDir::Files | QDir::NoSymLinks))
        fs::remove(fsPath(out.filePath(stale)), ec);
    auto discard = [&](const QString& message) {
        std::error_code ignored;
        fs::remove(fsPath(temp), ignored);
        return Out::refused(message);
    };
    const Out written = runAside(progress, m->size, [&](const Progress& aside) -> Out {
        FileHandle merged(temp, O_WRONLY | O_CREAT | O_TRUNC);
        if (!merged.ok())
            return Out::refused(fileErrorMessage(merged.error()));
        std::vector<QByteArray> digests;
        Blocks buffer(std::min(kBlock, std::max<qint64>(m->largestPiece(), 1)));
        std::error_code error;
        qint64 before = 0;
        for (int i = 1; i <= m->count; ++i) {
            const QString name = pieceName(m->count, i);
            const auto& [length, sha] = m->pieces[static_cast<size_t>(i - 1)];
            FileHandle piece(in.filePath(name), O_RDONLY);
            if (!piece.ok())
                return discard(fileErrorMessage(piece.error()));
            Sha256 one;
            if (!pump(piece, merged, length, buffer, one, stageOf(aside, before, m->size), error))
                return discard(fileErrorMessage(error));
            before += length;
            digests.push_back(one.result());
            if (digests.back().toHex() != sha)
                return discard(pieceMissing(name));
        }
        if (wholeDigest(digests) != m->sha)
            return discard(manifestMissing(piecesFolder));
        if (!merged.sync())
            return discard(fileErrorMessage(merged.error()));
        if (!tell(aside, m->size, m->size))
            return discard(cancelledMessage());
        return Out::success();
    });
    if (!written.done())
        return written;
    // The digests prove the bytes are those split, so only the header is read here; a restore
    // from the file checks it whole.
    if (const QString why = checkDatabaseFile(temp, Check::Header); !why.isEmpty())
        return discard(QStringLiteral("合并所得的数据库校验未通过：%1").arg(why));
    fs::rename(fsPath(temp), fsPath(target), ec);
    if (ec)
        return discard(fileErrorMessage(ec));
    return Out::success(target + QStringLiteral("合并完成!"), target);
}

} // namespace morvane
