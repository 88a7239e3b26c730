/*
 * Registers the tool rental windows with the shell. Forzl, Forhz and Fzl go through typed
 * WindowKeys, which also give the open functions below. Fchax and ForHZCX are registered by name
 * only, and are reached by that name from the list and the return window.
 */
#include "payables/RentalRegister.h"

#include "payables/RentalLists.h"
#include "payables/RentalWindows.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<Forzl> kForzl("Forzl");
const WindowKey<Forhz> kForhz("Forhz");
const WindowKey<Fzl> kFzl("Fzl");
} // namespace

void registerRental(Shell& shell)
{
    kForzl.registerIn(shell, [](Shell& s) { return new Forzl(s); });
    kForhz.registerIn(shell, [](Shell& s) { return new Forhz(s); });
    // Reached from no menu: the rental windows open the lists, the list its conditions.
    kFzl.registerIn(shell, [](Shell& s, const WindowArgs& a) { return new Fzl(s, a.kind); });
    // Fchax is the name Fzl passes as its conditions window.
    shell.registerWindow(QStringLiteral("Fchax"), [](Shell& s, const WindowArgs& a) { return new Fchax(s, a.kind); });
    shell.registerWindow(QStringLiteral("ForHZCX"), [](Shell& s) { return new ForHZCX(s); });
}

Forzl* openForzl(Shell& shell) { return kForzl.open(shell); }
Forhz* openForhz(Shell& shell) { return kForhz.open(shell); }
// The pick mode travels to the factory as the kind of the window arguments.
Fzl* openFzl(Shell& shell, int pickMode) { return kFzl.open(shell, WindowArgs::ofKind(pickMode)); }

} // namespace morvane
