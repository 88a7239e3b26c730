#include "ledger/KeptTables.h"
#include "shell/MasterSetup.h"

#include "common/Database.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "shell/AccountSetBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace morvane {
namespace MasterSetup {

namespace {

void fillNewMaster(Database& db)
{
    ledger::upgradeBooks(db);
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, DH, PASS) VALUES (1, ?, '', NULL)"), {DefaultOperatorName});
    db.exec(QStringLiteral("INSERT INTO CZYQX (BH, RKYW, CKYW, CLSZ, GYSSZ, LLDWSZ, XTSZ, CZYSZ, CXBB, YJCL, QXJZ, "
                           "GYSHK, DZCL, CZCL, ZJZC) VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
    db.exec(QStringLiteral("INSERT INTO YHZL (GSMC, DZ, FR, DH, YB, DRIVER, DIR) VALUES (?, '', '', '', '', '', '')"),
            {DefaultCompanyName});
    tx.commit();
}

// Builds the master database under a temporary name and moves it into place, so that a start
// that fails half-way leaves no half-made master behind.
bool createMaster(Session& session, QString* error)
{
    const QString finalPath = session.paths.masterDatabase();
    // A name of its own, so that two copies starting on a fresh folder never share one.
    const QString tempPath = finalPath + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        Database db(QStringLiteral("master-setup"));
        if (!db.open(tempPath, Database::OpenMode::CreateIfMissing, error))
            return false;
        try {
            fillNewMaster(db);
        } catch (const DbError& e) {
            if (error)
                *error = e.message();
            db.close();
            QFile::remove(tempPath);
            return false;
        }
    }
    if (!QFile::rename(tempPath, finalPath)) {
        QFile::remove(tempPath);
        // Another copy starting at the same moment made it first: that one is used.
        if (QFileInfo::exists(finalPath))
            return true;
        if (error)
            *error = QStringLiteral("无法写入 %1").arg(finalPath);
        return false;
    }
    return true;
}

// Copies an embedded workbook to path under a temporary name and renames it into place, so a
// start that stops half-way never leaves half a workbook.
bool installOne(const QString& resource, const QString& path)
{
    const QString temp = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!QFile::copy(resource, temp))
        return false;
    // Resources are read-only; the installed workbooks belong to the user.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        return QFileInfo::exists(path); // another copy starting at the same moment made it first
    }
    return true;
}

} // namespace

QStringList installTemplates(const QString& dataFolder)
{
    QStringList failed;
    const QDir data(dataFolder);
    if (!data.mkpath(QStringLiteral("Reports")))
        return {data.filePath(QStringLiteral("Reports"))};
    const QDir embedded(QStringLiteral(":/templates"));
    for (const QString& file : embedded.entryList(QDir::Files)) {
        const QString key = QFileInfo(file).completeBaseName();
        const QString pristine = data.filePath(QStringLiteral("Reports/%1YUAN.xlsx").arg(key));
        const QString working = data.filePath(key + QStringLiteral(".xlsx"));
        for (const QString& target : {pristine, working}) {
            if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink() && !installOne(embedded.filePath(file), target))
                failed << target;
        }
    }
    return failed;
}

bool openMaster(Session& session, QString* error)
{
    const QString root = session.paths.root();
    if (!QDir().mkpath(root)) {
        if (error)
            *error = QStringLiteral("无法创建数据文件夹");
        return false;
    }
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only a missing master is made; an existing file that is not one is refused on opening.
    const QFileInfo master(session.paths.masterDatabase());
    if (!master.exists() && !master.isSymLink() && !createMaster(session, error))
        return false;
    // A start killed while making the master leaves its temporary file behind.
    for (const QString& stale : QDir(root).entryList({DataPaths::databaseFileName() + QStringLiteral(".new-*")}, QDir::Files))
        QFile::remove(QDir(root).filePath(stale));
    if (!session.RootConnection.open(session.paths.masterDatabase(), Database::OpenMode::MustExist, error))
        return false;
    try {
        ledger::upgradeBooks(session.RootConnection);
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        session.RootConnection.close();
        return false;
    }
    // A workbook that cannot be written now is reported by the export that needs it.
    installTemplates(root);
    try {
        AccountSetBook(session).tidyDataFolder();
    } catch (const DbError&) {
        // Another copy holds the master's write lock: the leftovers wait for a later start.
    }
    return true;
}

} // namespace MasterSetup
} // namespace morvane
