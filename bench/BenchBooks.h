#pragma once
#include "ledger/KeptTables.h"
#include "common/Clock.h"
#include "common/Database.h"
#include "common/Schema.h"
#include "common/Session.h"
#include "shell/MasterSetup.h"

#include <QTemporaryDir>

namespace morvane {

// A fresh data folder with its master and one books database at the latest schema, on a fixed
// day; each benchmark fills the books with its own generator.
struct BenchBooks {
    QTemporaryDir dir;
    FixedClock clock{QDate(2026, 12, 14), QTime(10, 0)};
    Session session{dir.path(), clock};
    BenchBooks()
    {
        QString error;
        MasterSetup::openMaster(session, &error);
        session.DbConnection.open(dir.filePath(QStringLiteral("books.db")), Database::OpenMode::CreateIfMissing, &error);
        ledger::upgradeBooks(session.DbConnection);
        // Signed on as the login leaves an operator holding every right: the books check it.
        session.DbConnection.exec(QStringLiteral("INSERT INTO CZY (BH, CZY, DH, PASS) VALUES (1, '系统管理员', '', NULL)"));
        session.DbConnection.exec(QStringLiteral(
            "INSERT INTO CZYQX (BH, RKYW, CKYW, CLSZ, GYSSZ, LLDWSZ, XTSZ, CZYSZ, CXBB, YJCL, QXJZ, GYSHK, DZCL, CZCL, ZJZC) "
            "VALUES (1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
        session.signOn.OperatorNumber = QStringLiteral("1");
    }
};

} // namespace morvane
