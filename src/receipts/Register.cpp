/*
 * Registers the four receipt voucher windows with the shell. For each kind, a factory goes under
 * the kind's window name, and the kind's voucher kind is tied to that same name. Each factory
 * builds its window only while the month-end gate is open; otherwise it returns null.
 */
#include "receipts/Register.h"

#include "receipts/ReceiptWindow.h"
#include "shell/MonthEndGate.h"
#include "shell/Shell.h"

namespace morvane {

namespace {
// A voucher window opens only once a month-end close exists; without one it never appears.
bool monthEndGate(Shell& shell) { return monthEndGateOpen(shell.session(), nullptr); }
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
        // This uses the same window name as the registration above, so this voucher kind resolves
        // to the window whose factory was just registered.
        shell.registerVoucherWindow(kind->kind, kind->windowName);
    }
}

} // namespace morvane
