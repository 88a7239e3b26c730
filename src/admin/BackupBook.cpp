#include "admin/BackupBook.h"

#include "common/FailureText.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Passwords.h"
#include "common/RowShape.h"
#include "common/Session.h"
#include "common/SettingsFiles.h"
#include "shell/LoginBook.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace morvane {

namespace fs = std::filesystem;

namespace {

const QString kRestoring = DataPaths::restoringFileName();
const QString kPrevious = DataPaths::previousFileName();
const QString kManifest = QStringLiteral("PS");
constexpr qint64 kBlock = 4 << 20; // pieces are streamed, never held whole in memory

// Thrown out of the work once the user asked it to stop, to where what it wrote is removed.
struct Stopped {};

// What work running on a thread of its own shows of itself: how far it is (a total of 0 while
// that is not known), and whether it was asked to stop.
struct Meter {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};

    void reached(qint64 d, qint64 t)
    {
        total = t;
        done = d;
    }
    void checkpoint() const
    {
        if (stop)
            throw Stopped{};
    }
};

// Runs work on a thread of its own while this thread tells progress how far it is, so that the
// window that waits stays painted and its cancel is heard; a progress that asks to stop sets the
// meter's stop for the work to see. Progress is told once before the work starts and once when
// it has ended. Answers what the work answers.
template <class Work>
auto runAside(const Progress& progress, Meter& meter, Work&& work)
{
    if (!tell(progress, meter.done, meter.total))
        meter.stop = true;
    auto result = std::async(std::launch::async, std::forward<Work>(work));
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (!meter.stop && !tell(progress, meter.done, meter.total))
            meter.stop = true;
    if (!meter.stop) {
        const qint64 whole = std::max<qint64>(meter.total, 1);
        tell(progress, whole, whole);
    }
    return result.get();
}

fs::path pathOf(const QString& file) { return fs::path(file.toStdString()); }
std::error_code errnoError() { return {errno, std::generic_category()}; }

// A file descriptor that closes itself.
class Fd {
public:
    Fd(const QString& file, int flags, mode_t mode = 0644) : fd_(::open(file.toLocal8Bit().constData(), flags | O_CLOEXEC, mode))
    {
        if (fd_ < 0)
            error_ = errnoError();
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    bool ok() const { return fd_ >= 0; }
    std::error_code error() const { return error_; }
    qint64 position() const { return ::lseek(fd_, 0, SEEK_CUR); }

    // Up to n bytes from offset at, the position left as it was; fewer only at the end of the file.
    qint64 readAt(char* buffer, qint64 n, qint64 at)
    {
        return fill(buffer, n, [&](char* into, size_t size, qint64 done) { return ::pread(fd_, into, size, at + done); });
    }

    // Reads up to n bytes; fewer only at the end of the file.
    qint64 read(char* buffer, qint64 n)
    {
        return fill(buffer, n, [&](char* into, size_t size, qint64) { return ::read(fd_, into, size); });
    }
    bool write(const char* buffer, qint64 n)
    {
        qint64 put = 0;
        while (put < n) {
            const ssize_t w = ::write(fd_, buffer + put, static_cast<size_t>(n - put));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                error_ = errnoError();
                return false;
            }
            put += w;
        }
        return true;
    }
    // Starts writing the bytes written so far to the disk without waiting, so that dirty pages
    // never pile up and the closing sync finds little left to do.
    void startWriteback(qint64 from, qint64 length)
    {
        ::sync_file_range(fd_, from, length, SYNC_FILE_RANGE_WRITE);
    }
    // Up to n bytes from here into out by the kernel, both positions moving on; -1 with errno
    // set when the kernel cannot.
    qint64 copyTo(Fd& out, qint64 n)
    {
        ssize_t r;
        do
            r = ::copy_file_range(fd_, nullptr, out.fd_, nullptr, static_cast<size_t>(n), 0);
        while (r < 0 && errno == EINTR);
        return r;
    }
    bool sync()
    {
        if (::fsync(fd_) == 0)
            return true;
        error_ = errnoError();
        return false;
    }

private:
    // Calls one read until n bytes are in, the end of the file is met or it fails.
    template <class ReadOnce>
    qint64 fill(char* buffer, qint64 n, ReadOnce readOnce)
    {
        qint64 got = 0;
        while (got < n) {
            const ssize_t r = readOnce(buffer + got, static_cast<size_t>(n - got), got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                error_ = errnoError();
                return -1;
            }
            if (r == 0)
                break;
            got += r;
        }
        return got;
    }

    int fd_;
    std::error_code error_;
};

// SHA-256 through libcrypto, which uses the processor's SHA instructions where it has them:
// five times libsodium's speed here, so hashing no longer outweighs the copying.
class Sha256 {
public:
    Sha256() : ctx_(EVP_MD_CTX_new())
    {
        if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 could not be initialised");
    }
    ~Sha256() { EVP_MD_CTX_free(ctx_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(const char* data, qint64 n) { EVP_DigestUpdate(ctx_, data, static_cast<size_t>(n)); }
    void add(const QByteArray& bytes) { add(bytes.constData(), bytes.size()); }
    QByteArray result()
    {
        QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out.data()), &n);
        out.resize(static_cast<qsizetype>(n));
        return out;
    }

private:
    EVP_MD_CTX* ctx_;
};

// The whole file's check is the digest of its pieces' digests in order, so every byte is
// hashed once while the whole still stands or falls together.
QByteArray wholeDigest(const std::vector<QByteArray>& pieceDigests)
{
    Sha256 whole;
    for (const QByteArray& d : pieceDigests)
        whole.add(d);
    return whole.result().toHex();
}

// Two blocks in turn: one is hashed on a second thread while it is written and the next is read
// into the other, so each byte is read, hashed and written once and hashing hides behind the I/O.
struct Blocks {
    explicit Blocks(qint64 size) : a(static_cast<size_t>(size)), b(static_cast<size_t>(size)) {}
    std::vector<char> a;
    std::vector<char> b;
};

enum class Writeback {
    Later,  // left to the system: pieces are not synced, and waiting on the disk would only slow the split
    AsWeGo, // started block by block, for a file synced at its end
};

// Copies n bytes from in to out, adding them to the hash and to the meter's done; a meter that
// is stopped ends the copy between two blocks.
bool pump(Fd& in, Fd& out, qint64 n, Blocks& blocks, Sha256& hash, Writeback writeback, Meter& meter,
          std::error_code& error)
{
    const qint64 block = static_cast<qint64>(blocks.a.size());
    std::vector<char>* current = &blocks.a;
    std::vector<char>* next = &blocks.b;
    auto readInto = [&](std::vector<char>& buffer, qint64 want) {
        const qint64 got = want > 0 ? in.read(buffer.data(), want) : 0;
        if (got != want)
            error = got < 0 ? in.error() : std::make_error_code(std::errc::io_error);
        return got == want;
    };
    qint64 length = std::min(n, block);
    qint64 written = out.position();
    if (!readInto(*current, length))
        return false;
    while (length > 0) {
        n -= length;
        const qint64 nextLength = std::min(n, block);
        const char* data = current->data();
        std::future<void> hashed = std::async(std::launch::async, [&hash, data, length] { hash.add(data, length); });
        bool ok = out.write(data, length);
        if (!ok)
            error = out.error();
        else
            ok = readInto(*next, nextLength);
        if (ok && writeback == Writeback::AsWeGo)
            out.startWriteback(written, length);
        written += length;
        hashed.wait();
        if (!ok)
            return false;
        meter.done += length;
        if (meter.stop) {
            error = std::make_error_code(std::errc::operation_canceled);
            return false;
        }
        std::swap(current, next);
        length = nextLength;
    }
    return true;
}

bool enoughSpace(const QString& folder, qint64 bytes, std::error_code& error)
{
    const fs::space_info space = fs::space(pathOf(folder), error);
    if (error)
        return false;
    if (static_cast<qint64>(space.available) < bytes) {
        error = std::make_error_code(std::errc::no_space_on_device);
        return false;
    }
    return true;
}

bool syncFile(const QString& file, std::error_code& error);

// Gives file a second name kept (a hard link, or a synced copy where links fail), replacing
// whatever had that name.
bool keepAs(const QString& file, const QString& kept, std::error_code& error)
{
    std::error_code ignored;
    fs::remove(pathOf(kept), ignored);
    fs::create_hard_link(pathOf(file), pathOf(kept), error);
    if (!error)
        return true;
    error.clear();
    fs::copy_file(pathOf(file), pathOf(kept), fs::copy_options::overwrite_existing, error);
    if (!error && syncFile(kept, error))
        return true;
    fs::remove(pathOf(kept), ignored);
    return false;
}

bool syncFile(const QString& file, std::error_code& error)
{
    Fd fd(file, O_RDONLY);
    if (!fd.ok() || !fd.sync()) {
        error = fd.error();
        return false;
    }
    return true;
}

// Copies the file whole into to, replacing it, in steps the meter counts in bytes; a meter that
// is stopped ends the copy between two steps. The kernel copies where it can, else through a block.
bool copyFile(const QString& from, const QString& to, Meter& meter, std::error_code& error)
{
    constexpr qint64 kStep = 64 << 20;
    Fd in(from, O_RDONLY);
    if (!in.ok()) {
        error = in.error();
        return false;
    }
    Fd out(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.ok()) {
        error = out.error();
        return false;
    }
    const qint64 size = static_cast<qint64>(fs::file_size(pathOf(from), error));
    if (error)
        return false;
    meter.reached(0, size);
    std::vector<char> block;
    for (qint64 done = 0; done < size;) {
        if (meter.stop) {
            error = std::make_error_code(std::errc::operation_canceled);
            return false;
        }
        const qint64 want = std::min(kStep, size - done);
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
            error = moved < 0 ? errnoError() : std::make_error_code(std::errc::io_error);
            return false;
        }
        done += moved;
        meter.done = done;
    }
    return true;
}


// A file opened as it is on a connection of its own, for looking into it.
bool inspect(Database& db, const QString& file, QString& error) { return db.open(file, Database::OpenMode::Inspect, &error); }

// Every ordinary table of a database with its number of rows. Throws DbError, and Stopped.
BackupBook::TableCounts countRows(Database& db, const Meter* meter)
{
    BackupBook::TableCounts counts;
    const QVariantList names = columnValues(db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                                               "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name"));
    for (const QVariant& n : names) {
        if (meter)
            meter->checkpoint();
        const QString name = n.toString();
        QString quoted = name;
        quoted.replace(u'"', QStringLiteral("\"\""));
        counts[name] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(quoted)).toLongLong();
    }
    return counts;
}

// The check of a database file; a meter that is stopped interrupts it (the answer then does not
// count).
QString checkFile(const QString& file, BackupBook::Check depth, const Meter* meter)
{
    Database db(QStringLiteral("check"));
    QString error;
    if (!inspect(db, file, error))
        return error;
    if (meter)
        db.setProgressTick([meter] { return !meter->stop; });
    try {
        if (db.scalar(QStringLiteral("PRAGMA application_id")).toLongLong() != ApplicationId)
            return QStringLiteral("不是本系统的数据库文件");
    } catch (const DbError& e) {
        return e.message();
    }
    if (depth == BackupBook::Check::Header)
        return {};
    QStringList found;
    try {
        for (const QVariant& v : columnValues(db, depth == BackupBook::Check::Full ? QStringLiteral("PRAGMA integrity_check")
                                                                                   : QStringLiteral("PRAGMA quick_check")))
            found << v.toString();
    } catch (const DbError& e) {
        found = QStringList{e.message()};
    }
    if (found != QStringList{QStringLiteral("ok")})
        return QStringLiteral("数据库完整性检查未通过：%1").arg(found.join(u'\n'));
    return {};
}

// The first table whose rows differ between the set and its copy, told; empty when none.
QString firstDifference(const BackupBook::TableCounts& set, const BackupBook::TableCounts& copy)
{
    for (const auto& [name, rows] : set) {
        const auto it = copy.find(name);
        if (it == copy.end())
            return QStringLiteral("备份副本缺少表 %1").arg(name);
        if (it->second != rows)
            return QStringLiteral("备份副本的表 %1 有 %2 行，账套中有 %3 行").arg(name).arg(it->second).arg(rows);
    }
    for (const auto& [name, rows] : copy)
        if (!set.count(name))
            return QStringLiteral("备份副本多出表 %1").arg(name);
    return {};
}

// The main database file of a connection, read through the handle SQLite holds open: a
// descriptor of our own on the set's file would, when closed, drop every lock this process holds
// on it, the other connections' included.
class OpenDatabaseFile {
public:
    explicit OpenDatabaseFile(Database& db)
    {
        const QVariant h = db.handle().driver()->handle();
        sqlite3* raw = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
        if (!raw || sqlite3_file_control(raw, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK)
            file_ = nullptr;
    }
    bool ok() const { return file_ && file_->pMethods; }
    bool read(char* into, qint64 n, qint64 at) const
    {
        return file_->pMethods->xRead(file_, into, static_cast<int>(n), at) == SQLITE_OK;
    }

private:
    sqlite3_file* file_ = nullptr;
};

// The digest of each kBlock bytes of a file, in order.
using BlockDigests = std::vector<QByteArray>;

QByteArray digestOf(const char* data, qint64 n)
{
    Sha256 hash;
    hash.add(data, n);
    return hash.result();
}

// Blocks hashed at once while copying and while reading a copy back: SHA-256 is slower than
// copying from the page cache, so it runs on several cores.
constexpr int kHashLanes = 4;

// The snapshot's bytes written into part (a new file), each block's digest kept. Run inside the
// source's read transaction: with its rollback journal, no other connection can write the file
// while it is held, so the file's pages are the committed state. The meter's done counts bytes.
// Empty when done, else the cause; throws Stopped.
QString copyPages(const OpenDatabaseFile& source, qint64 size, const QString& part, BlockDigests& digests, Meter& meter)
{
    const qint64 blocks = (size + kBlock - 1) / kBlock;
    digests.assign(static_cast<size_t>(blocks), QByteArray());
    Fd out(part, O_WRONLY | O_CREAT | O_TRUNC);
    if (!out.ok())
        return BackupBook::fileErrorMessage(out.error());
    std::vector<std::vector<char>> buffers(kHashLanes, std::vector<char>(static_cast<size_t>(std::min(kBlock, std::max<qint64>(size, 1)))));
    // Declared after the buffers, so that leaving early waits for every hash still reading one.
    std::vector<std::future<void>> hashing(kHashLanes);
    for (qint64 i = 0; i < blocks; ++i) {
        const int lane = static_cast<int>(i % kHashLanes);
        if (hashing[lane].valid())
            hashing[lane].get();
        std::vector<char>& buffer = buffers[static_cast<size_t>(lane)];
        const qint64 at = i * kBlock;
        const qint64 length = std::min(kBlock, size - at);
        if (!source.read(buffer.data(), length, at))
            return BackupBook::fileErrorMessage(std::make_error_code(std::errc::io_error));
        if (!out.write(buffer.data(), length))
            return BackupBook::fileErrorMessage(out.error());
        out.startWriteback(at, length);
        QByteArray* digest = &digests[static_cast<size_t>(i)];
        hashing[lane] = std::async(std::launch::async, [digest, &buffer, length] { *digest = digestOf(buffer.data(), length); });
        meter.done = at + length;
        meter.checkpoint();
    }
    return {};
}

// The digests of file's blocks, read on several threads; the meter counts bytes. Empty when the
// file cannot be read whole, or when stopped.
BlockDigests digestsOfFile(const QString& file, Meter& meter)
{
    std::error_code ec;
    const qint64 size = static_cast<qint64>(fs::file_size(pathOf(file), ec));
    if (ec)
        return {};
    const qint64 blocks = (size + kBlock - 1) / kBlock;
    BlockDigests digests(static_cast<size_t>(blocks));
    std::atomic<bool> failed = false;
    std::vector<std::future<void>> lanes;
    for (int lane = 0; lane < kHashLanes; ++lane)
        lanes.push_back(std::async(std::launch::async, [&, lane] {
            Fd in(file, O_RDONLY);
            std::vector<char> buffer(static_cast<size_t>(std::min(kBlock, std::max<qint64>(size, 1))));
            for (qint64 i = lane; i < blocks && in.ok() && !failed && !meter.stop; i += kHashLanes) {
                const qint64 length = std::min(kBlock, size - i * kBlock);
                if (in.readAt(buffer.data(), length, i * kBlock) != length) {
                    failed = true;
                    return;
                }
                digests[static_cast<size_t>(i)] = digestOf(buffer.data(), length);
                meter.done += length;
            }
            if (!in.ok())
                failed = true;
        }));
    for (auto& lane : lanes)
        lane.get();
    if (failed || meter.stop)
        return {};
    return digests;
}

struct Manifest {
    int count = 0;
    QString name;
    qint64 size = 0;
    QByteArray sha;
    std::vector<std::pair<qint64, QByteArray>> pieces;
};

std::optional<Manifest> readManifest(const QString& folder)
{
    const QString file = QDir(folder).filePath(kManifest);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    Manifest m;
    for (const QString& line : SettingsFiles::readLines(file)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 2 && f[0] == QLatin1String("count"))
            m.count = f[1].toInt();
        else if (f.size() == 2 && f[0] == QLatin1String("name"))
            m.name = f[1];
        else if (f.size() == 3 && f[0] == QLatin1String("whole")) {
            m.size = f[1].toLongLong();
            m.sha = f[2].toLatin1();
        } else if (f.size() == 4 && f[0] == QLatin1String("piece") && f[1].toInt() == static_cast<int>(m.pieces.size()) + 1)
            m.pieces.emplace_back(f[2].toLongLong(), f[3].toLatin1());
    }
    // The name becomes a file in the restore folder: a bare name only.
    const bool bare = !m.name.isEmpty() && !m.name.contains(u'/') && m.name != QLatin1String("..") && m.name != QLatin1String(".");
    if (m.count < 1 || m.count != static_cast<int>(m.pieces.size()) || !bare || m.sha.isEmpty())
        return std::nullopt;
    return m;
}

QString manifestMissing(const QString& folder)
{
    return QStringLiteral("分块清单 %1 缺失或已损坏，未写入任何文件。").arg(QDir(folder).filePath(kManifest));
}

} // namespace

const std::vector<PieceSize>& pieceSizes()
{
    static const std::vector<PieceSize> sizes{
        {"1.28M", 1342177}, {"100M", 100LL << 20}, {"650M", 650LL << 20}, {"4000M", 4000LL << 20}};
    return sizes;
}

QString BackupBook::fileErrorMessage(const std::error_code& error)
{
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
    return failurePrefix() + failureText(causeOfSystemError(error.value()));
}

QString BackupBook::checkDatabaseFile(const QString& file, Check depth) { return checkFile(file, depth, nullptr); }

namespace {

// checkCopy, with a meter that can stop it.
QString checkCopyOf(const QString& copy, const BackupBook::TableCounts& set, const Meter* meter)
{
    // The quick check and the count of rows read the copy side by side, each on its own connection.
    std::future<QString> checked = std::async(std::launch::async, [copy, meter] {
        return checkFile(copy, BackupBook::Check::Quick, meter);
    });
    std::optional<BackupBook::TableCounts> counts;
    QString unread;
    try {
        Database db(QStringLiteral("copy-count"));
        if (inspect(db, copy, unread))
            counts = countRows(db, meter);
    } catch (const DbError& e) {
        unread = e.message();
    } catch (const Stopped&) {
        unread = BackupBook::cancelledMessage();
    }
    if (QString why = checked.get(); !why.isEmpty())
        return why;
    if (!counts)
        return unread;
    return firstDifference(set, *counts);
}

// The pages of a database whose log may hold committed pages beside its file, copied through
// SQLite into part; the meter counts bytes. Throws DbError and Stopped.
QString pageCopyInto(Database& source, const QString& part, qint64 pageSize, Meter& meter)
{
    constexpr int kPagesPerStep = 1024;
    Database copy(QStringLiteral("backup-copy"));
    QString why;
    if (!copy.open(part, Database::OpenMode::CreateIfMissing, &why))
        return why;
    // The part file is synced as a whole and thrown away on any failure: no journal is needed.
    copy.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    copy.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    PageCopy pages(source, copy);
    while (pages.step(kPagesPerStep)) {
        meter.done = pages.pagesCopied() * pageSize;
        meter.checkpoint();
    }
    return {};
}

// The committed state of the set's database copied into part, synced, and read back block by
// block against the digests of what was read, so that the day's backup is the snapshot's bytes
// or is refused. Only a copy found different is looked into further, to tell how. The meter
// counts the bytes copied and then those read back. Throws Stopped.
Outcome<> snapshotInto(const QString& database, const QString& part, Meter& meter,
                       const std::function<void(const QString&)>& copyMade)
{
    auto unsound = [](const QString& why) { return Outcome<>::failed(BackupBook::failurePrefix() + why); };
    Database source(QStringLiteral("backup-source"));
    QString why;
    if (!inspect(source, database, why))
        return unsound(why);
    try {
        // Held until the copy is checked, so that a copy found different is compared with the
        // very state it was taken from.
        Transaction read(source, Transaction::Deferred);
        source.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema"));
        const qint64 pageSize = source.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 size = source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize;
        meter.reached(0, 2 * size);
        BlockDigests taken;
        const OpenDatabaseFile file(source);
        if (source.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
            // What it is then checked against is the copy as first written.
            why = pageCopyInto(source, part, pageSize, meter);
            if (why.isEmpty())
                taken = digestsOfFile(part, meter);
        } else if (!file.ok()) {
            why = QStringLiteral("无法读取数据库文件 %1").arg(database);
        } else {
            why = copyPages(file, size, part, taken, meter);
        }
        if (!why.isEmpty())
            return unsound(why);
        if (copyMade)
            copyMade(part);
        meter.checkpoint();
        meter.reached(size, 2 * size);
        // The copy goes to the disk while it is read back: both are done before it takes the name.
        std::error_code syncError;
        std::future<bool> synced = std::async(std::launch::async, [&part, &syncError] { return syncFile(part, syncError); });
        const BlockDigests found = digestsOfFile(part, meter);
        const bool onDisk = synced.get();
        meter.checkpoint();
        if (found != taken) {
            const QString differs = checkCopyOf(part, countRows(source, &meter), &meter);
            return unsound(differs.isEmpty() ? QStringLiteral("备份副本与账套的数据不一致") : differs);
        }
        if (!onDisk)
            return Outcome<>::refused(BackupBook::fileErrorMessage(syncError));
    } catch (const DbError& e) {
        return unsound(e.message());
    }
    return Outcome<>::success();
}

} // namespace

QString BackupBook::checkCopy(const QString& copy, const TableCounts& set) { return checkCopyOf(copy, set, nullptr); }

Outcome<> BackupBook::fullCheck(const Progress& progress)
{
    const QString file = session_.DbConnection.file();
    Meter meter;
    // On a connection of its own, so that it runs beside the window that waits for it.
    const auto found = runAside(progress, meter, [&file, &meter]() -> std::optional<QStringList> {
        Database db(QStringLiteral("full-check"));
        QString error;
        if (!inspect(db, file, error))
            return QStringList{error};
        db.setProgressTick([&meter] { return !meter.stop; });
        try {
            QStringList found;
            for (const QVariant& v : columnValues(db, QStringLiteral("PRAGMA integrity_check")))
                found << v.toString();
            return found;
        } catch (const DbError& e) {
            if (meter.stop)
                return std::nullopt;
            return QStringList{e.message()};
        }
    });
    if (meter.stop)
        return Outcome<>::refused(cancelledMessage());
    if (found == QStringList{QStringLiteral("ok")})
        return Outcome<>::success(fullCheckPassedMessage());
    return Outcome<>::refused(QStringLiteral("数据库完整性检查发现以下问题：\n%1").arg(found->join(u'\n')));
}

qint64 BackupBook::setNumberOfFile(const QString& file)
{
    Database db(QStringLiteral("set-of-file"));
    QString error;
    if (!inspect(db, file, error))
        return 0;
    try {
        // A file without the table, or with an empty one, was made before sets knew their number.
        return db.scalar(QStringLiteral("SELECT ZTBH FROM ZTBS LIMIT 1")).toLongLong();
    } catch (const DbError&) {
        return 0;
    }
}

QString BackupBook::defaultFolder() const { return QDir(session_.paths.root()).filePath(DataPaths::backupFolderName()); }

QString BackupBook::configuredFolder()
{
    try {
        const QString dir = session_.DbConnection.scalar(QStringLiteral("SELECT DIR FROM YHZL LIMIT 1")).toString();
        if (!dir.trimmed().isEmpty() && !QDir(dir).isRoot())
            return dir;
    } catch (const DbError&) {
        // the default folder then
    }
    return defaultFolder();
}

QString BackupBook::backupFileName(qint64 setNumber, const QDate& day)
{
    return QStringLiteral("SJCL%1-%2.db").arg(setNumber).arg(dateText(day));
}

Outcome<QString> BackupBook::backup(const QString& folderText, const Progress& progress)
{
    const QString folder = folderText.trimmed().isEmpty() ? defaultFolder() : QDir::cleanPath(folderText);
    if (QDir(folder).isRoot())
        return Outcome<QString>::refused(QStringLiteral("请选择有效的备份目录"));
    std::error_code ec;
    if (folder == QDir::cleanPath(defaultFolder()))
        fs::create_directories(pathOf(folder), ec);
    else if (!QFileInfo(folder).isDir())
        return Outcome<QString>::refused(failurePrefix() + (QFileInfo::exists(folder) ? failureText(FailureCause::NotAFolder)
                                                            : QStringLiteral("备份目录 %1 不存在").arg(folder)));
    if (ec)
        return Outcome<QString>::refused(fileErrorMessage(ec));
    const qint64 size = QFileInfo(session_.DbConnection.file()).size();
    if (!enoughSpace(folder, size, ec))
        return Outcome<QString>::refused(fileErrorMessage(ec));

    // Named for the set as the user opened it; its number inside the file goes with the copy.
    qint64 setNumber = session_.signOn.accountSetId();
    if (setNumber <= 0) {
        try {
            setNumber = session_.DbConnection.scalar(QStringLiteral("SELECT ZTBH FROM ZTBS LIMIT 1")).toLongLong();
        } catch (const DbError&) {
            setNumber = 0;
        }
    }
    const QString target = QDir(folder).filePath(backupFileName(setNumber, session_.clock.today()));
    const QString part = target + QStringLiteral(".part");
    // What an earlier backup of this set killed half-way left behind.
    const QDir out(folder);
    for (const QString& stale : out.entryList({QStringLiteral("SJCL%1-*.db.part").arg(setNumber)}, QDir::Files | QDir::NoSymLinks))
        fs::remove(pathOf(out.filePath(stale)), ec);
    fs::remove(pathOf(part), ec);
    const QString database = session_.DbConnection.file();
    Meter meter;
    auto discard = [&part](Outcome<QString> out) {
        std::error_code ignored;
        fs::remove(pathOf(part), ignored);
        return out;
    };
    // The copy and its checks run beside the window that waits for them.
    const Outcome<> made = runAside(progress, meter, [&]() -> Outcome<> {
        try {
            return snapshotInto(database, part, meter, copyMade);
        } catch (const Stopped&) {
            return Outcome<>::refused(cancelledMessage());
        }
    });
    if (!made.done())
        return discard(made.hasFailed() ? Outcome<QString>::failed(made.message) : Outcome<QString>::refused(made.message));
    fs::rename(pathOf(part), pathOf(target), ec);
    if (ec)
        return discard(Outcome<QString>::refused(fileErrorMessage(ec)));
    return Outcome<QString>::success(backupDoneMessage(), target);
}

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
    const QString copy = QDir(session_.paths.setFolder(setNumber)).filePath(kRestoring);
    Meter meter;
    // The checks and the copy run beside the window that waits for them; the set's own database
    // is not touched here, so stopping only removes the copy.
    return runAside(progress, meter, [&]() -> Outcome<QString> {
        auto discard = [&copy](const QString& message) {
            std::error_code ignored;
            fs::remove(pathOf(copy), ignored);
            return Outcome<QString>::refused(message);
        };
        const QString unusable = checkFile(backupFile, Check::Full, &meter);
        if (meter.stop)
            return Outcome<QString>::refused(cancelledMessage());
        if (!unusable.isEmpty())
            return Outcome<QString>::refused(QStringLiteral("备份文件 %1 不能用于还原：%2").arg(backupFile, unusable));
        // A backup that names its set is put back only into that set.
        if (const qint64 owner = setNumberOfFile(backupFile); owner != 0 && owner != setNumber)
            return Outcome<QString>::refused(otherSetMessage(owner, setNumber));
        std::error_code ec;
        if (!enoughSpace(session_.paths.setFolder(setNumber), QFileInfo(backupFile).size(), ec))
            return Outcome<QString>::refused(fileErrorMessage(ec));
        if (!copyFile(backupFile, copy, meter, ec) || !syncFile(copy, ec))
            return discard(meter.stop ? cancelledMessage() : fileErrorMessage(ec));
        meter.reached(0, 0);
        const QString why = checkFile(copy, Check::Full, &meter);
        if (meter.stop)
            return discard(cancelledMessage());
        if (!why.isEmpty())
            return discard(QStringLiteral("备份文件的副本校验未通过：%1").arg(why));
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
    fs::remove(pathOf(previous + QStringLiteral("-journal")), ec);
    // The old database keeps a second name, so the copy replaces it in one rename.
    if (!keepAs(live, previous, ec))
        return Outcome<>::refused(fileErrorMessage(ec));
    // A journal left beside the old database belongs to it, never to the restored one.
    const QString journal = live + QStringLiteral("-journal");
    const bool hasJournal = QFileInfo::exists(journal);
    if (hasJournal) {
        std::error_code ignored;
        fs::rename(pathOf(journal), pathOf(previous + QStringLiteral("-journal")), ec);
        if (ec) {
            fs::remove(pathOf(previous), ignored);
            return Outcome<>::refused(fileErrorMessage(ec));
        }
    }
    reach(RestoreStep::PreviousKept);
    ec = swapFault ? swapFault() : std::error_code();
    if (!ec)
        fs::rename(pathOf(copy), pathOf(live), ec);
    if (ec) {
        std::error_code ignored;
        if (hasJournal)
            fs::rename(pathOf(previous + QStringLiteral("-journal")), pathOf(journal), ignored);
        fs::remove(pathOf(previous), ignored);
        return Outcome<>::refused(fileErrorMessage(ec));
    }
    reach(RestoreStep::SwappedIn);
    return Outcome<>::success(QStringLiteral("数据还原完毕！"));
}

qint64 BackupBook::pieceCount(qint64 size, qint64 pieceSize)
{
    return std::max<qint64>(1, (size + pieceSize - 1) / pieceSize);
}

QString BackupBook::pieceName(int count, int index)
{
    return QStringLiteral("sjcl-%1$db.%2").arg(count).arg(index, 3, 10, QLatin1Char('0'));
}

Outcome<SplitResult> BackupBook::split(const QString& file, const QString& folder, qint64 pieceSize, const Progress& progress)
{
    using Out = Outcome<SplitResult>;
    if (pieceSize <= 0)
        return Out::refused(QStringLiteral("请选择分块大小"));
    std::error_code ec;
    const qint64 size = static_cast<qint64>(fs::file_size(pathOf(file), ec));
    if (ec)
        return Out::refused(fileErrorMessage(ec));
    if (!QFileInfo(folder).isDir())
        return Out::refused(failurePrefix() + QStringLiteral("目录 %1 不存在").arg(folder));
    if (!enoughSpace(folder, size, ec))
        return Out::refused(fileErrorMessage(ec));
    const int count = static_cast<int>(pieceCount(size, pieceSize));
    Fd in(file, O_RDONLY);
    if (!in.ok())
        return Out::refused(fileErrorMessage(in.error()));

    Meter meter;
    meter.reached(0, size);
    const QDir out(folder);
    return runAside(progress, meter, [&]() -> Out {
        SplitResult result;
        result.count = count;
        // Stopped by the user, the split takes back every piece it wrote.
        auto stopped = [&] {
            std::error_code ignored;
            for (const QString& name : result.pieces)
                fs::remove(pathOf(out.filePath(name)), ignored);
            return Out::refused(cancelledMessage());
        };
        QStringList manifest{QStringLiteral("count %1").arg(count), QStringLiteral("name %1").arg(QFileInfo(file).fileName())};
        QStringList pieceLines;
        std::vector<QByteArray> digests;
        Blocks buffer(std::min(kBlock, std::max<qint64>(size, 1)));
        std::error_code error;
        for (int i = 1; i <= count; ++i) {
            const qint64 length = std::min(pieceSize, size - (i - 1) * pieceSize);
            const QString name = pieceName(count, i);
            Fd piece(out.filePath(name), O_WRONLY | O_CREAT | O_TRUNC);
            if (!piece.ok())
                return Out::refused(fileErrorMessage(piece.error()));
            result.pieces << name;
            Sha256 one;
            if (!pump(in, piece, length, buffer, one, Writeback::Later, meter, error))
                return meter.stop ? stopped() : Out::refused(fileErrorMessage(error));
            digests.push_back(one.result());
            pieceLines << QStringLiteral("piece %1 %2 %3").arg(i).arg(length).arg(QString::fromLatin1(digests.back().toHex()));
        }
        if (meter.stop)
            return stopped();
        manifest << QStringLiteral("whole %1 %2").arg(size).arg(QString::fromLatin1(wholeDigest(digests))) << pieceLines;
        if (!SettingsFiles::writeLines(out.filePath(kManifest), manifest))
            return Out::refused(fileErrorMessage(std::make_error_code(std::errc::io_error)));
        return Out::success({}, result);
    });
}

QString BackupBook::mergedTarget(const QString& piecesFolder, const QString& restoreFolder)
{
    const std::optional<Manifest> m = readManifest(piecesFolder);
    return m ? QDir(restoreFolder).filePath(m->name) : QString();
}

Outcome<QString> BackupBook::merge(const QString& piecesFolder, const QString& restoreFolder, const Progress& progress)
{
    using Out = Outcome<QString>;
    if (restoreFolder.trimmed().isEmpty() || !QFileInfo(restoreFolder).isDir())
        return Out::refused(QStringLiteral("请选择数据还原路径"));
    const std::optional<Manifest> m = readManifest(piecesFolder);
    if (!m)
        return Out::refused(manifestMissing(piecesFolder));
    const QDir in(piecesFolder);
    // Every piece is there at its size before anything is written.
    for (int i = 1; i <= m->count; ++i) {
        const QFileInfo piece(in.filePath(pieceName(m->count, i)));
        if (!piece.isFile() || piece.size() != m->pieces[static_cast<size_t>(i - 1)].first)
            return Out::refused(QStringLiteral("分块文件 %1 缺失或已损坏，未写入任何文件。").arg(piece.fileName()));
    }
    std::error_code ec;
    if (!enoughSpace(restoreFolder, m->size, ec))
        return Out::refused(fileErrorMessage(ec));
    const QString target = QDir(restoreFolder).filePath(m->name);
    const QString temp = target + QStringLiteral(".merging");
    // What an earlier merge killed half-way left behind.
    const QDir into(restoreFolder);
    for (const QString& stale : into.entryList({QStringLiteral("*.merging")}, QDir::Files | QDir::NoSymLinks))
        fs::remove(pathOf(into.filePath(stale)), ec);
    auto discard = [&](const QString& message) {
        std::error_code ignored;
        fs::remove(pathOf(temp), ignored);
        return Out::refused(message);
    };
    Meter meter;
    meter.reached(0, m->size);
    const Out written = runAside(progress, meter, [&]() -> Out {
        Fd out(temp, O_WRONLY | O_CREAT | O_TRUNC);
        if (!out.ok())
            return Out::refused(fileErrorMessage(out.error()));
        std::vector<QByteArray> digests;
        Blocks buffer(std::min(kBlock, std::max<qint64>(m->size, 1)));
        std::error_code error;
        for (int i = 1; i <= m->count; ++i) {
            const QString name = pieceName(m->count, i);
            const auto& [length, sha] = m->pieces[static_cast<size_t>(i - 1)];
            Fd piece(in.filePath(name), O_RDONLY);
            if (!piece.ok())
                return discard(fileErrorMessage(piece.error()));
            Sha256 one;
            if (!pump(piece, out, length, buffer, one, Writeback::AsWeGo, meter, error))
                return discard(meter.stop ? cancelledMessage() : fileErrorMessage(error));
            digests.push_back(one.result());
            if (digests.back().toHex() != sha)
                return discard(QStringLiteral("分块文件 %1 缺失或已损坏，未写入任何文件。").arg(name));
        }
        if (wholeDigest(digests) != m->sha)
            return discard(manifestMissing(piecesFolder));
        if (!out.sync())
            return discard(meter.stop ? cancelledMessage() : fileErrorMessage(out.error()));
        if (meter.stop)
            return discard(cancelledMessage());
        return Out::success();
    });
    if (!written.done())
        return written;
    // The digests prove the bytes are those split, so only the header is read here; a restore
    // from the file checks it whole.
    if (const QString why = checkDatabaseFile(temp, Check::Header); !why.isEmpty())
        return discard(QStringLiteral("合并所得的数据库校验未通过：%1").arg(why));
    fs::rename(pathOf(temp), pathOf(target), ec);
    if (ec)
        return discard(fileErrorMessage(ec));
    return Out::success(target + QStringLiteral("合并完成!"), target);
}

} // namespace morvane
