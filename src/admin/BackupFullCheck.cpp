#include "admin/BackupBook.h"

#include "common/Database.h"
#include "common/ProgressAside.h"
#include "common/ProgressOnStatements.h"
#include "common/Session.h"
#include "ledger/KeptTables.h"

#include <optional>

namespace morvane {

namespace {
// What the check found, and the kept tables a rebuild would mend.
struct Findings {
    QStringList found;
    QStringList mendable;
};
} // namespace

Outcome<QStringList> BackupBook::fullCheck(const Progress& progress)
{
    const QString file = session_.DbConnection.file();
    // On a connection of its own, so that it runs beside the window that waits for it.
    const std::optional<Findings> findings = runAside(progress, 0, [&file](const Progress& aside) -> std::optional<Findings> {
        Database db(QStringLiteral("full-check"));
        QString error;
        if (!inspect(db, file, error))
            return Findings{{error}, {}};
        std::optional<QStringList> found = integrityFindings(db, Check::Full, aside);
        if (!found)
            return std::nullopt;
        Findings out{*found, {}};
        // Rebuilt from damaged pages a kept table would only carry the damage on: a rebuild is
        // offered on a sound file alone.
        const bool sound = out.found == QStringList{QStringLiteral("ok")};
        // A kept table out of step with its lines, or held outside any write, would give a wrong
        // list or report without a word.
        try {
            const QStringList held = ledger::heldKeptTables(db), stale = ledger::staleKeptTables(db);
            if (!held.isEmpty() || !stale.isEmpty())
                out.found.removeAll(QStringLiteral("ok"));
            for (const QString& table : held)
                out.found << keptTableHeldMessage(table);
            for (const QString& table : stale)
                out.found << keptTableStaleMessage(table);
            if (sound) {
                out.mendable = held;
                for (const QString& table : stale)
                    if (!out.mendable.contains(table))
                        out.mendable << table;
            }
        } catch (const DbError& e) {
            out.found.removeAll(QStringLiteral("ok"));
            out.found << e.message();
            out.mendable.clear();
        }
        return out;
    });
    if (!findings)
        return Outcome<QStringList>::refused(cancelledMessage());
    if (findings->found == QStringList{QStringLiteral("ok")})
        return Outcome<QStringList>::success(fullCheckPassedMessage());
    return Outcome<QStringList>::refused(QStringLiteral("数据库完整性检查发现以下问题：\n%1").arg(findings->found.join(u'\n')),
                                         findings->mendable);
}

Outcome<> BackupBook::mendKeptTables(const QStringList& tables, const Progress& progress)
{
    Database& db = session_.DbConnection;
    ProgressOnStatements told(progress);
    const Outcome<> out = guarded([&] {
        const ProgressOnStatements::Watch watch(told, db);
        // One transaction: stopped or failed half-way, every table stays as it was.
        const bool rebuilt = ledger::rebuildKeptTables(db, tables, ledger::keptTables(), [&told](qint64 done, qint64 total) {
            told.reached(done, total);
            return told.tick();
        });
        return rebuilt ? Outcome<>::success(keptTablesMendedMessage(tables)) : Outcome<>::refused(cancelledMessage());
    });
    if (told.stopped())
        return Outcome<>::refused(cancelledMessage());
    return out;
}

} // namespace morvane
