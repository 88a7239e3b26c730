// A verified backup, and a split plus merge, of a large account set, each beside a plain file
// copy of the same database in the same run. MORVANE_BENCH_MB sets the size (1024 by default).
#include "BenchBooks.h"
#include "admin/BackupBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace morvane {
namespace {

namespace fs = std::filesystem;

qint64 targetBytes()
{
    const int mb = qEnvironmentVariableIntValue("MORVANE_BENCH_MB");
    return static_cast<qint64>(mb > 0 ? mb : 1024) << 20;
}

// Log lines of about 250 bytes each until the file reaches the size asked.
struct LargeSet : BenchBooks {
    LargeSet()
    {
        Database& db = session.DbConnection;
        const qint64 rows = targetBytes() / 260;
        Transaction tx(db);
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO CZRZ (CZY, RQ, CZXX, TIME) SELECT '1', '2026-12-14', "
                               "hex(randomblob(110)), '10:00:00' FROM n"),
                {rows});
        tx.commit();
    }
    QString file() const { return session.DbConnection.file(); }
    QString folder(const QString& name) const
    {
        const QString path = QDir(dir.path()).filePath(name);
        QDir().mkpath(path);
        return path;
    }
};

LargeSet& set()
{
    static LargeSet s;
    return s;
}

void copyFile(const QString& from, const QString& to)
{
    fs::copy_file(from.toStdString(), to.toStdString(), fs::copy_options::overwrite_existing);
}

void BM_FileCopy(benchmark::State& state)
{
    LargeSet& s = set();
    const QString to = QDir(s.folder(QStringLiteral("copy"))).filePath(QStringLiteral("copy.db"));
    for (auto _ : state)
        copyFile(s.file(), to);
    state.counters["MB"] = static_cast<double>(QFileInfo(s.file()).size()) / (1 << 20);
}

// The same copy made durable, as the backup and the merge make theirs before renaming them.
void BM_FileCopyThenSync(benchmark::State& state)
{
    LargeSet& s = set();
    const QString to = QDir(s.folder(QStringLiteral("copy"))).filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        copyFile(s.file(), to);
        QFile f(to);
        if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
            state.SkipWithError("sync failed");
    }
}

void BM_VerifiedBackup(benchmark::State& state)
{
    LargeSet& s = set();
    BackupBook book(s.session);
    const QString folder = s.folder(QStringLiteral("backup"));
    for (auto _ : state) {
        const Outcome<QString> out = book.backup(folder);
        if (!out.done())
            state.SkipWithError(out.message.toStdString().c_str());
    }
}

void BM_SplitAndMerge(benchmark::State& state)
{
    LargeSet& s = set();
    const QString backup = BackupBook(s.session).backup(s.folder(QStringLiteral("backup"))).detail;
    const QString pieces = s.folder(QStringLiteral("pieces"));
    const QString restore = s.folder(QStringLiteral("restore"));
    for (auto _ : state) {
        const auto split = BackupBook::split(backup, pieces, 100LL << 20);
        const auto merged = BackupBook::merge(pieces, restore);
        if (!split.done() || !merged.done())
            state.SkipWithError("split or merge failed");
    }
}

BENCHMARK(BM_FileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileCopyThenSync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifiedBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitAndMerge)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace morvane

BENCHMARK_MAIN();
