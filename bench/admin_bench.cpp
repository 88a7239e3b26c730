// A verified backup, and a split plus merge, of a large account set, each beside a plain file
// copy of the same database made durable, measured in the same run: that copy is the floor of a
// backup (every byte read and written once, then synced), and the split and merge move the bytes
// twice, so twice the copy is theirs. MORVANE_BENCH_MB sets the size (1024 by default).
#include "BenchBooks.h"
#include "admin/BackupBook.h"
#include "BenchRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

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
    // The backup that the split and the copy start from.
    const QString& backupFile()
    {
        if (backup_.isEmpty())
            backup_ = BackupBook(session).backup(folder(QStringLiteral("backup"))).detail;
        return backup_;
    }

private:
    QString backup_;
};

LargeSet& set()
{
    static LargeSet s;
    return s;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Every iteration's seconds of each step, for the medians printed at the end.
std::map<std::string, std::vector<double>>& timings()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}
void record(benchmark::State& state, const std::string& step, double seconds)
{
    timings()[step].push_back(seconds);
    state.SetIterationTime(seconds);
}
double median(const std::string& step)
{
    std::vector<double> v = timings()[step];
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor: the backup's bytes copied into a new file and synced.
void BM_FileCopyThenSync(benchmark::State& state)
{
    LargeSet& s = set();
    const QString from = s.backupFile();
    const QString to = QDir(s.folder(QStringLiteral("copy"))).filePath(QStringLiteral("copy.db"));
    for (auto _ : state) {
        QFile::remove(to);
        const auto t0 = Clock::now();
        fs::copy_file(from.toStdString(), to.toStdString(), fs::copy_options::overwrite_existing);
        QFile f(to);
        if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
            state.SkipWithError("sync failed");
        record(state, "copy", since(t0));
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(from).size()) / (1 << 20);
}

void BM_VerifiedBackup(benchmark::State& state)
{
    LargeSet& s = set();
    BackupBook book(s.session);
    const QString folder = s.folder(QStringLiteral("backup"));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const Outcome<QString> out = book.backup(folder);
        record(state, "backup", since(t0));
        if (!out.done())
            state.SkipWithError(out.message.toStdString().c_str());
    }
}

void BM_Split(benchmark::State& state)
{
    LargeSet& s = set();
    const QString backup = s.backupFile();
    const QString pieces = s.folder(QStringLiteral("pieces"));
    for (auto _ : state) {
        QDir(pieces).removeRecursively();
        QDir().mkpath(pieces);
        const auto t0 = Clock::now();
        const auto split = BackupBook::split(backup, pieces, 100LL << 20);
        record(state, "split", since(t0));
        if (!split.done())
            state.SkipWithError(split.message.toStdString().c_str());
    }
}

void BM_Merge(benchmark::State& state)
{
    LargeSet& s = set();
    const QString pieces = s.folder(QStringLiteral("pieces"));
    const QString restore = s.folder(QStringLiteral("restore"));
    for (auto _ : state) {
        QDir(restore).removeRecursively();
        QDir().mkpath(restore);
        const auto t0 = Clock::now();
        const auto merged = BackupBook::merge(pieces, restore);
        record(state, "merge", since(t0));
        if (!merged.done())
            state.SkipWithError(merged.message.toStdString().c_str());
    }
}

BENCHMARK(BM_FileCopyThenSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifiedBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Split)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Merge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace morvane

int main(int argc, char** argv)
{
    using namespace morvane;
    benchmark::Initialize(&argc, argv);
    if (!morvane::bench::runBenchmarks())
        return 1;
    benchmark::Shutdown();
    const double copy = median("copy");
    if (copy <= 0)
        return 0;
    const double backup = median("backup");
    const double splitMerge = median("split") + median("merge");
    std::printf("copy + fsync of the backup's bytes: %.3f s (median of 3)\n", copy);
    if (backup > 0)
        std::printf("verified backup: %.3f s, ratio %.2f to copy + fsync (aim <= 3)\n", backup, backup / copy);
    if (splitMerge > 0)
        std::printf("split %.3f s + merge %.3f s = %.3f s, ratio %.2f to copy + fsync (aim <= 3), %.2f to twice it\n",
                    median("split"), median("merge"), splitMerge, splitMerge / copy, splitMerge / (2 * copy));
    return 0;
}
