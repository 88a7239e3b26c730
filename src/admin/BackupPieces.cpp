#include "admin/BackupBook.h"

#include "admin/BlockCopy.h"
#include "admin/PieceManifest.h"
#include "common/ProgressAside.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>

namespace morvane {

namespace fs = std::filesystem;

namespace {

// A split writes each file under its name with this behind it, and keeps a file it replaces
// under its name with kReplaced behind it until the whole split is in place.
const QString kStaged = QStringLiteral(".splitting");
const QString kReplaced = QStringLiteral(".splitting-old");

// The files one split writes under names of their own, put in place together; whatever of them
// is not in place when the split ends is removed, and nothing else.
class StagedFiles {
public:
    explicit StagedFiles(const QDir& folder) : folder_(folder)
    {
        // What a split killed half-way left behind.
        std::error_code ignored;
        for (const QString& stale : folder_.entryList({QLatin1Char('*') + kStaged, QLatin1Char('*') + kReplaced},
                                                      QDir::Files | QDir::NoSymLinks | QDir::Hidden))
            fs::remove(fsPath(folder_.filePath(stale)), ignored);
    }
    ~StagedFiles()
    {
        std::error_code ignored;
        for (const QString& name : names_)
            fs::remove(fsPath(staged(name)), ignored);
    }
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Where the file to be called name is written.
    QString add(const QString& name)
    {
        names_ << name;
        return staged(name);
    }

    // Renames every file over its name, in the order added, the files of those names kept aside
    // until all are in place and the folder is synced; on a failure the ones put in place go back
    // and the kept ones return, so the folder holds the earlier files or all the new ones.
    bool putInPlace(std::error_code& error)
    {
        std::vector<std::pair<QString, bool>> moved; // name, and whether it replaced a file
        std::error_code ignored;
        error.clear();
        auto undo = [&] {
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                fs::rename(fsPath(final(it->first)), fsPath(staged(it->first)), ignored);
                if (it->second)
                    fs::rename(fsPath(replaced(it->first)), fsPath(final(it->first)), ignored);
            }
            return false;
        };
        for (const QString& name : names_) {
            const bool replaces = fs::exists(fsPath(final(name)), ignored);
            if (replaces)
                fs::rename(fsPath(final(name)), fsPath(replaced(name)), error);
            if (error)
                return undo();
            fs::rename(fsPath(staged(name)), fsPath(final(name)), error);
            if (error) {
                if (replaces)
                    fs::rename(fsPath(replaced(name)), fsPath(final(name)), ignored);
                return undo();
            }
            moved.emplace_back(name, replaces);
        }
        if (!syncFolder(folder_.path(), error))
            return undo();
        for (const auto& [name, replaces] : moved)
            if (replaces)
                fs::remove(fsPath(replaced(name)), ignored);
        names_.clear();
        return true;
    }

private:
    QString final(const QString& name) const { return folder_.filePath(name); }
    QString staged(const QString& name) const { return folder_.filePath(name + kStaged); }
    QString replaced(const QString& name) const { return folder_.filePath(name + kReplaced); }

    QDir folder_;
    QStringList names_;
};

QString pieceMissing(const QString& name) { return QStringLiteral("分块文件 %1 缺失或已损坏，未写入任何文件。").arg(name); }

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
                                       const WriteFault& fault)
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
        FileHandle written(staged.add(PieceManifest::fileName()), O_WRONLY | O_CREAT | O_TRUNC);
        if (!written.ok())
            return failed(written.error());
        if (faulted(PieceManifest::fileName(), error))
            return failed(error);
        if (!written.write(text.constData(), text.size()) || !written.sync())
            return failed(written.error());
        // The last moment a stop is heard: from here the split is put in place whole.
        if (!tell(aside, size, size))
            return failed(std::make_error_code(std::errc::operation_canceled));
        if (!staged.putInPlace(error))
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
    const std::optional<PieceManifest> m = PieceManifest::read(piecesFolder);
    if (!m)
        return Out::refused(manifestMissing(piecesFolder));
    const QDir in(piecesFolder);
    // Every piece is there at its size before anything is written.
    for (int i = 1; i <= m->count; ++i) {
        const QFileInfo piece(in.filePath(pieceName(m->count, i)));
        if (!piece.isFile() || piece.size() != m->pieces[static_cast<size_t>(i - 1)].first)
            return Out::refused(pieceMissing(piece.fileName()));
    }
    std::error_code ec;
    if (!enoughSpace(restoreFolder, m->size, ec))
        return Out::refused(fileErrorMessage(ec));
    const QString target = QDir(restoreFolder).filePath(m->name);
    const QString temp = target + QStringLiteral(".merging");
    // What an earlier merge killed half-way left behind.
    const QDir into(restoreFolder);
    for (const QString& stale : into.entryList({QStringLiteral("*.merging")}, QDir::Files | QDir::NoSymLinks))
        fs::remove(fsPath(into.filePath(stale)), ec);
    auto discard = [&](const QString& message) {
        std::error_code ignored;
        fs::remove(fsPath(temp), ignored);
        return Out::refused(message);
    };
    const Out written = runAside(progress, m->size, [&](const Progress& aside) -> Out {
        FileHandle out(temp, O_WRONLY | O_CREAT | O_TRUNC);
        if (!out.ok())
            return Out::refused(fileErrorMessage(out.error()));
        std::vector<QByteArray> digests;
        Blocks buffer(std::min(kBlock, std::max<qint64>(m->size, 1)));
        std::error_code error;
        qint64 before = 0;
        for (int i = 1; i <= m->count; ++i) {
            const QString name = pieceName(m->count, i);
            const auto& [length, sha] = m->pieces[static_cast<size_t>(i - 1)];
            FileHandle piece(in.filePath(name), O_RDONLY);
            if (!piece.ok())
                return discard(fileErrorMessage(piece.error()));
            Sha256 one;
            if (!pump(piece, out, length, buffer, one, stageOf(aside, before, m->size), error))
                return discard(fileErrorMessage(error));
            before += length;
            digests.push_back(one.result());
            if (digests.back().toHex() != sha)
                return discard(pieceMissing(name));
        }
        if (wholeDigest(digests) != m->sha)
            return discard(manifestMissing(piecesFolder));
        if (!out.sync())
            return discard(fileErrorMessage(out.error()));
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
