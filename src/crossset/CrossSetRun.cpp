/*
 * Gathers one report's rows from several account sets into a work table of the master database.
 * list reads the register of sets and numbers each by its place in number order. run first opens
 * every ticked set through openSet, which checks the file, takes a shared folder lock, reads the
 * costing method and upgrades an older schema. It then hands each set to the caller's reader
 * inside a read transaction, tags the rows with a set position, and finally rewrites the target
 * table with batched inserts. clear empties a work table through the same ReportBuild::run frame
 * that the write uses.
 */
#include "ledger/KeptTables.h"
#include "crossset/CrossSetRun.h"

#include "common/FileLock.h"
#include "common/ProgressOnStatements.h"
#include "common/RowShape.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "common/SettingsFiles.h"
#include "reports/ReportBuild.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace morvane {

namespace {

// Pairs the view a reader receives with the connection that owns it; visit.db points into db, so
// that pointer is usable only while db lives and is open.
struct OpenSet {
    VisitedSet visit;
    std::unique_ptr<Database> db;
};

// Opens one set as opening it for work would check it: its database file, its shared lock (so
// that no copy deletes or restores it meanwhile), its costing method; a set behind the schema is
// brought up to date first. Answers the reason when it cannot be opened.
QString openSet(Session& session, OpenSet& set)
{
    const qint64 number = set.visit.entry.number;
    const QString folder = session.paths.setFolder(number);
    const QString file = session.paths.setDatabase(number);
    if (!QFileInfo(file).isFile())
        return QStringLiteral("数据库文件不存在：%1").arg(file);
    // The shared lock is taken before any schema check and is handed to the read-only connection
    // only once every check has passed.
    FileLock lock;
    switch (lock.acquire(FileLock::lockFileOf(folder), FileLock::Kind::Shared)) {
    case FileLock::Status::Locked: break;
    case FileLock::Status::Busy: return QStringLiteral("账套正在被删除或恢复");
    case FileLock::Status::Failed: return QStringLiteral("无法在文件夹 %1 中建立锁文件").arg(folder);
    }
    // The method comes from the set's own folder, not from the master, so sets gathered in one run
    // can be costed by different methods.
    const std::optional<CostingMethod> method = readCostingMode(folder);
    if (!method)
        return QStringLiteral("计价方式文件（YZMS）缺失或无法识别");
    set.visit.method = *method;
    set.db = std::make_unique<Database>(QStringLiteral("crossset"));
    QString why;
    if (!set.db->open(file, Database::OpenMode::ReadOnly, &why))
        return why;
    try {
        // An out-of-date set is upgraded through a separate writable connection: the read-only one
        // is closed first, the writer is opened in MustExist mode and upgraded, and then the
        // read-only connection is reopened on the upgraded file.
        if (Schema::version(*set.db) < Schema::latestVersion()) {
            set.db->close();
            Database writer(QStringLiteral("crossset-upgrade"));
            if (!writer.open(file, Database::OpenMode::MustExist, &why))
                return why;
            ledger::upgradeBooks(writer);
            writer.close();
            if (!set.db->open(file, Database::OpenMode::ReadOnly, &why))
                return why;
        }
    } catch (const DbError& e) {
        return e.message();
    }
    set.db->holdLock(std::move(lock));
    set.visit.db = set.db.get();
    return {};
}

} // namespace

// Positions follow the ORDER BY BH, counted from 1: sets numbered 2, 7 and 9 get list positions 1,
// 2 and 3.
Outcome<std::vector<CrossSetEntry>> CrossSetRun::list(Database& root)
{
    static const RowShape<CrossSetEntry> shape{
        {"BH", &CrossSetEntry::number}, {"ZTMC", &CrossSetEntry::name},
    };
    auto sets = readRows<CrossSetEntry>(root, QStringLiteral("SELECT %1 FROM ZTXX ORDER BY BH").arg(shape.columns()), {},
                                        [](const Row& r) { return shape.read(r); });
    for (std::size_t i = 0; i < sets.detail.size(); ++i)
        sets.detail[i].listPosition = static_cast<int>(i) + 1;
    return sets;
}

Outcome<> CrossSetRun::run(Session& session, const std::vector<CrossSetEntry>& ticked, const CrossSetTarget& target,
                           const SetReader& reader, const Progress& progress)
{
    // Every ticked set is opened before anything is computed, so that a run never gathers a
    // report with a set silently missing.
    std::vector<OpenSet> sets(ticked.size());
    // Failures are collected rather than stopping at the first one, so the refusal names every set
    // that cannot be opened, one line each.
    QStringList unopened;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        sets[i].visit.entry = ticked[i];
        sets[i].visit.tickedOrdinal = static_cast<int>(i) + 1;
        const QString why = openSet(session, sets[i]);
        if (!why.isEmpty())
            unopened << cannotOpenLine(ticked[i].name, why);
    }
    if (!unopened.isEmpty())
        return Outcome<>::refused(unopened.join(QLatin1Char('\n')));

    // Progress counts the sets read and, last, the master written.
    ProgressOnStatements told(progress);
    // With three sets steps is 4: before set i is read progress reaches i of 4, and after the last
    // set it reaches 3 of 4, leaving the final step to the write.
    const qint64 steps = static_cast<qint64>(sets.size()) + 1;
    std::vector<Row> gathered;
    const Outcome<> read = guarded([&] {
        for (std::size_t i = 0; i < sets.size(); ++i) {
            OpenSet& set = sets[i];
            told.reached(static_cast<qint64>(i), steps);
            if (!told.tick())
                break;
            const ProgressOnStatements::Watch watch(told, *set.db);
            // One read transaction: the set's figures are of one moment even if another copy
            // of the program is posting in it.
            Transaction tx(*set.db, Transaction::Deferred);
            SetRows rows = reader(set.visit);
            tx.commit();
            // Example: ticking the second and fourth sets of the list gives ordinals 1 and 2 but
            // list positions 2 and 4; the chosen value becomes the last value of each row,
            // matching the ZT column added below.
            const int position = target.position == SetPosition::TickedOrdinal ? set.visit.tickedOrdinal
                                                                                 : set.visit.entry.listPosition;
            for (Row& row : rows) {
                if (target.position != SetPosition::None)
                    row.push_back(position);
                gathered.push_back(std::move(row));
            }
            // Each set's connection is closed as soon as its rows are gathered.
            set.db->close();
        }
        return Outcome<>::success();
    });
    // A stop is checked before the read's own outcome, so a stopped run is answered with the stop
    // message whatever the read returned.
    if (told.stopped())
        return Outcome<>::refused(stoppedMessage());
    if (!read.done())
        return read;
    told.reached(steps - 1, steps);

    QStringList columns = target.columns;
    if (target.position != SetPosition::None)
        columns << QStringLiteral("ZT");
    // Several rows a statement, every value bound: far fewer executions for a large report,
    // within SQLite's 999 parameters of old.
    const int perStatement = std::max<int>(1, 999 / static_cast<int>(columns.size()));
    auto insertOf = [&](int rows) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString one = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        QStringList tuples;
        for (int r = 0; r < rows; ++r)
            tuples << one;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(target.table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
    };
    const ProgressOnStatements::Watch watch(told, session.RootConnection);
    const Outcome<> written = ReportBuild::run(session.RootConnection, [&](Database& root) {
        // The old rows are deleted inside the same ReportBuild::run as the inserts that replace
        // them.
        root.exec(QStringLiteral("DELETE FROM %1").arg(target.table));
        // The full-sized statement is prepared once, on the first full chunk, and reused; only a
        // shorter last chunk gets a statement of its own. With 200 rows and 83 a statement: 83,
        // 83, then a tail of 34.
        std::optional<QSqlQuery> full;
        std::size_t at = 0;
        while (at < gathered.size()) {
            const int rows = static_cast<int>(std::min<std::size_t>(perStatement, gathered.size() - at));
            QVariantList values;
            values.reserve(rows * columns.size());
            // The row values are appended one after another, so every gathered row must hold
            // exactly one value per column, position included, for the values to line up with the
            // question marks.
            for (int r = 0; r < rows; ++r)
                values.append(gathered[at + r]);
            if (rows == perStatement) {
                if (!full)
                    full = root.prepare(insertOf(rows));
                Database::run(*full, values);
            } else {
                QSqlQuery tail = root.prepare(insertOf(rows));
                Database::run(tail, values);
            }
            at += rows;
        }
    });
    if (told.stopped())
        return Outcome<>::refused(stoppedMessage());
    return written;
}

Outcome<> CrossSetRun::clear(Database& root, const QString& table)
{
    // Runs the same DELETE as the start of a write, through ReportBuild::run, without reading any
    // set.
    return ReportBuild::run(root, [&](Database& db) { db.exec(QStringLiteral("DELETE FROM %1").arg(table)); });
}

} // namespace morvane
