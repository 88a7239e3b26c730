#pragma once
#include <QString>

namespace morvane {

class Session;

// The one writer of the operation log CZRZ: the signed-on operator's number, today's date,
// the action text and the time of day. Throws DbError when the line cannot be written.
void WriteOperationLog(Session& session, const QString& actionText);

} // namespace morvane
