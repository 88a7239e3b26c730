/*
 * Asks the catalogue book whether a code may be deleted and shows each of its reasons if not,
 * reports a read failure, then asks the user and deletes only on Yes. Every refusal, failure or No
 * returns false, so callers touch their tree only after a true result.
 */
#include "catalogue/DeleteCode.h"

#include "catalogue/CatalogueBook.h"
#include "common/Database.h"
#include "platform/MessageBox.h"
#include "platform/WorkWindow.h"

namespace morvane {

bool deleteCodeAsked(QWidget* parent, Session& session, const QString& code)
{
    CatalogueBook book(session);
    try {
        // The check runs before the question, so the user is never asked about a code that cannot
        // go.
        const DeleteCheck check = book.deleteCheck(code);
        if (!check.allowed()) {
            for (const QString& message : check.messages())
                Msg::show(parent, message, MsgIcon::Exclamation);
            return false;
        }
    } catch (const DbError& e) {
        reportFailure(parent, QStringLiteral("材料信息读取失败："), e);
        return false;
    }
    if (Msg::show(parent, QStringLiteral("您确定要删除该材料吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    // The delete can still be refused after the Yes; its message is shown and nothing is reported
    // as gone.
    const CatalogueOutcome outcome = book.deleteCode(code);
    if (!outcome.done()) {
        Msg::show(parent, outcome.message, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

} // namespace morvane
