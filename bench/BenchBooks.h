#pragma once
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
        Schema::upgrade(session.DbConnection);
    }
};

} // namespace morvane
