/*
 * Works out the data folder from the arguments, the environment or the user's data location, then
 * joins file names and set folders under that root.
 */
#include "common/DataPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace morvane {

// An empty root stays empty; any other root is cleaned, so "a//b/" becomes "a/b".
DataPaths::DataPaths(QString root) : root_(root.isEmpty() ? QString() : QDir::cleanPath(root)) {}

QString DataPaths::resolve(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // The first match wins. A trailing "--data-dir" with no value is ignored. "--data-dir=" is
        // 11 characters long, so mid(11) is the path.
        if (a == QStringLiteral("--data-dir") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (a.startsWith(QStringLiteral("--data-dir=")))
            return QDir(a.mid(11)).absolutePath();
    }
    const QString env = qEnvironmentVariable("MORVANE_DATA_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // This fallback is used when Qt reports no writable data location.
    if (appData.isEmpty())
        appData = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(appData).filePath(QStringLiteral("morvane"));
}

QString DataPaths::file(const QString& name) const { return QDir(root_).filePath(name); }

QString DataPaths::masterDatabase() const { return file(databaseFileName()); }

// Each account set has a folder named by its number: set 7 gives root/7.
QString DataPaths::setFolder(qint64 setNumber) const { return file(QString::number(setNumber)); }

QString DataPaths::setDatabase(qint64 setNumber) const
{
    return QDir(setFolder(setNumber)).filePath(databaseFileName());
}

} // namespace morvane
