/*
 * Runs the user's month-end close with MonthEndBook. It asks for confirmation, then checks the
 * dates: the same day or a date before the last close stops it, and an interval needs a second
 * yes. Unposted lines also stop it. A DbError during these checks stops it before anything
 * changes. The close then reports a refusal, a failure or completion.
 */
#include "inventory/CloseMonth.h"

#include "common/Database.h"
#include "inventory/MonthEndBook.h"
#include "platform/MessageBox.h"

namespace morvane {

void CloseMonth(Session& session, QWidget* parent)
{
    const QString title = QStringLiteral("提示窗口！！！");
    MonthEndBook book(session);
    if (Msg::show(parent, MonthEndBook::confirmation(), MsgIcon::Question, MsgButtons::YesNo, title) != MsgAnswer::Yes)
        return;
    // Only the checks are inside the try; close() reports through its outcome instead.
    try {
        const MonthEndCheckResult dates = book.checkDates();
        if (dates.kind == MonthEndCheckResult::SameDay || dates.kind == MonthEndCheckResult::BeforeLastClose) {
            Msg::show(parent, dates.message, MsgIcon::None, MsgButtons::Ok, title);
            return;
        }
        if (dates.kind == MonthEndCheckResult::AskInterval &&
            Msg::show(parent, dates.message, MsgIcon::Question, MsgButtons::YesNo, title) != MsgAnswer::Yes)
            return;
        if (const auto unposted = book.unpostedMessage()) {
            Msg::show(parent, *unposted, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示窗口"));
            return;
        }
    } catch (const DbError& e) {
        Msg::show(parent, QStringLiteral("月结检查失败，未做任何修改：%1").arg(e.message()), MsgIcon::Critical);
        return;
    }
    const MonthEndResult result = book.close();
    if (result.wasRefused()) {
        Msg::show(parent, result.message, MsgIcon::None, MsgButtons::Ok,
                  result.detail.refusal == MonthEndCheckResult::Unposted ? QStringLiteral("提示窗口") : title);
        return;
    }
    if (result.hasFailed()) {
        Msg::show(parent, result.message, MsgIcon::Critical);
        return;
    }
    Msg::show(parent, MonthEndBook::doneMessage(), MsgIcon::None, MsgButtons::Ok, title);
}

} // namespace morvane
