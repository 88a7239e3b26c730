#include "receipts/Register.h"

#include "common/Database.h"
#include "platform/MessageBox.h"
#include "receipts/ReceiptWindow.h"
#include "shell/MonthEndGuard.h"
#include "shell/Shell.h"

namespace morvane {

namespace {
// A receipt window opens only once a month-end close exists; without one it never appears.
bool monthEndGate(Shell& shell)
{
    bool exists = false;
    try {
        exists = monthEndExists(shell.session());
    } catch (const DbError&) {
        exists = false; // an unreadable count counts as no close
    }
    if (!exists)
        Msg::show(nullptr, QStringLiteral("请选做月结处理！！！"), MsgIcon::Exclamation);
    return exists;
}
} // namespace

void registerReceipts(Shell& shell)
{
    const std::pair<const ReceiptWindowKind*, WindowFactory> windows[] = {
        {&ReceiptWindowKind::purchase(), [](Shell& s) -> QWidget* { return monthEndGate(s) ? new FrmCgrkd(s) : nullptr; }},
        {&ReceiptWindowKind::transfer(), [](Shell& s) -> QWidget* { return monthEndGate(s) ? new FrmDbrkd(s) : nullptr; }},
        {&ReceiptWindowKind::provisional(), [](Shell& s) -> QWidget* { return monthEndGate(s) ? new FrmZgrkd(s) : nullptr; }},
        {&ReceiptWindowKind::clientSupplied(), [](Shell& s) -> QWidget* { return monthEndGate(s) ? new FrmJgrkd(s) : nullptr; }},
    };
    for (const auto& [kind, factory] : windows) {
        shell.registerWindow(kind->windowName, factory);
        shell.registerVoucherWindow(kind->kind, kind->windowName);
    }
}

} // namespace morvane
