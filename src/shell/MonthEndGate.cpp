/*
 * Wraps monthEndExists so callers get a single yes-or-no answer and the user sees the prompt
 * whenever that answer is no.
 */
#include "shell/MonthEndGate.h"

#include "common/Database.h"
#include "platform/MessageBox.h"
#include "shell/MonthEndGuard.h"

namespace morvane {

bool monthEndGateOpen(Session& session, QWidget* parent)
{
    bool exists = false;
    try {
        exists = monthEndExists(session);
    } catch (const DbError&) {
        exists = false; // an unreadable count counts as no close
    }
    if (!exists)
        Msg::show(parent, QStringLiteral("请选做月结处理！！！"), MsgIcon::Exclamation);
    return exists;
}

} // namespace morvane
