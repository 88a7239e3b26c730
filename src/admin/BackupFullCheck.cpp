#include "admin/BackupBook.h"

#include "common/Database.h"
#include "common/ProgressAside.h"
#include "common/Session.h"
#include "ledger/KeptTables.h"

#include <optional>

namespace morvane {

Outcome<> BackupBook::fullCheck(const Progress& progress)
{
    const QString file = session_.DbConnection.file();
    // On a connection of its own, so that it runs beside the window that waits for it.
    const std::optional<QStringList> found = runAside(progress, 0, [&file](const Progress& aside) -> std::optional<QStringList> {
        Database db(QStringLiteral("full-check"));
        QString error;
        if (!inspect(db, file, error))
            return QStringList{error};
        std::optional<QStringList> found = integrityFindings(db, Check::Full, aside);
        if (!found)
            return found;
        // A kept table out of step with its lines would give a wrong list or report without a word.
        try {
            if (const QStringList stale = ledger::staleKeptTables(db); !stale.isEmpty()) {
                found->removeAll(QStringLiteral("ok"));
                for (const QString& table : stale)
                    *found << keptTableStaleMessage(table);
            }
        } catch (const DbError& e) {
            found->removeAll(QStringLiteral("ok"));
            *found << e.message();
        }
        return found;
    });
    if (!found)
        return Outcome<>::refused(cancelledMessage());
    if (found == QStringList{QStringLiteral("ok")})
        return Outcome<>::success(fullCheckPassedMessage());
    return Outcome<>::refused(QStringLiteral("数据库完整性检查发现以下问题：\n%1").arg(found->join(u'\n')));
}

} // namespace morvane
