#pragma once
#include <QString>
#include <QStringList>

namespace morvane {

// The data folder takes the place of the program folder: the master database, one folder per
// account set, the settings files, templates and backups. Paths are joined with QDir.
class DataPaths {
public:
    explicit DataPaths(QString root = {});

    // --data-dir DIR, else MORVANE_DATA_DIR, else the user's application-data folder.
    static QString resolve(const QStringList& arguments);

    QString root() const { return root_; }
    QString file(const QString& name) const;
    QString masterDatabase() const;
    QString setFolder(qint64 setNumber) const;
    QString setDatabase(qint64 setNumber) const;

    static QString databaseFileName() { return QStringLiteral("sjcl.db"); }
    // Beside a set's database during a restore: the verified copy being put in place, and the
    // database as it was before, kept by a link.
    static QString restoringFileName() { return QStringLiteral("sjcl.db.restoring"); }
    static QString previousFileName() { return QStringLiteral("sjcl.db.previous"); }
    // In a set's folder while the set is being made; it goes once the set is registered.
    static QString creatingMarkerName() { return QStringLiteral(".creating"); }
    static QString backupFolderName() { return QStringLiteral("BackUp"); }

private:
    QString root_;
};

} // namespace morvane
