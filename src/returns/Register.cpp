/*
 * Registers the four return voucher windows with the shell. Each is registered as a window opened
 * by its kind's name, and also as the window for vouchers of that kind.
 */
#include "returns/Register.h"

#include "returns/ReturnWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerReturns(Shell& shell)
{
    // Each factory builds its kind's window for the shell it is handed.
    const std::pair<const ReturnWindowKind*, WindowFactory> windows[] = {
        {&ReturnWindowKind::purchase(), [](Shell& s) -> QWidget* { return new FrmCgthd(s); }},
        {&ReturnWindowKind::transfer(), [](Shell& s) -> QWidget* { return new FrmDbthd(s); }},
        {&ReturnWindowKind::provisional(), [](Shell& s) -> QWidget* { return new FrmZgthd(s); }},
        {&ReturnWindowKind::clientSupplied(), [](Shell& s) -> QWidget* { return new FrmJgthd(s); }},
    };
    for (const auto& [kind, factory] : windows) {
        shell.registerWindow(kind->windowName, factory);
        // Links the ledger kind to the window name registered just above.
        shell.registerVoucherWindow(kind->kind, kind->windowName);
    }
}

} // namespace morvane
