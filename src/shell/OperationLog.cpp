/*
 * Appends one CZRZ row per call through the open set's connection, taking both the date and the
 * time from the session clock.
 */
#include "shell/OperationLog.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"

namespace morvane {

void WriteOperationLog(Session& session, const QString& actionText)
{
    session.DbConnection.exec(QStringLiteral("INSERT INTO CZRZ (CZY, RQ, CZXX, TIME) VALUES (?, ?, ?, ?)"),
                              {session.signOn.OperatorNumber, dateText(session.clock.today()), actionText,
                               timeText(session.clock.now())});
}

} // namespace morvane
