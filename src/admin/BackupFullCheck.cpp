#include "admin/BackupBook.h"

#include "common/Database.h"
#include "common/ProgressAside.h"
#include "common/Session.h"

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
        return integrityFindings(db, Check::Full, aside);
    });
    if (!found)
        return Outcome<>::refused(cancelledMessage());
    if (found == QStringList{QStringLiteral("ok")})
        return Outcome<>::success(fullCheckPassedMessage());
    return Outcome<>::refused(QStringLiteral("数据库完整性检查发现以下问题：\n%1").arg(found->join(u'\n')));
}

} // namespace morvane
