/*
 * Binds the payables window names to factories in the shell. The supplier payment list and the
 * rental payment list go through typed window keys, so that other windows can open them and call
 * their own methods. Both are reached only from other windows.
 */
#include "payables/PaymentRegister.h"

#include "payables/PaymentWindows.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
// The key's name must match the name the windows are opened under elsewhere. The typed open below
// returns the window as FrmGysqkcxjg.
const WindowKey<FrmGysqkcxjg> kFrmGysqkcxjg("FrmGysqkcxjg");
const WindowKey<Fzlhkcx> kFzlhkcx("Fzlhkcx");
} // namespace

void registerPayables(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmGYSQK"), [](Shell& s) -> QWidget* { return new FrmGYSQK(s); });
    shell.registerWindow(QStringLiteral("Fzlhk"), [](Shell& s) -> QWidget* { return new Fzlhk(s); });
    shell.registerWindow(QStringLiteral("Fzlbb"), [](Shell& s) -> QWidget* { return new Fzlbb(s); });
    // Reached from no menu: the payment windows open their lists, the lists their conditions.
    kFrmGysqkcxjg.registerIn(shell, [](Shell& s) { return new FrmGysqkcxjg(s); });
    shell.registerWindow(QStringLiteral("FrmGysqkcx"), [](Shell& s) -> QWidget* { return new FrmGysqkcx(s); });
    kFzlhkcx.registerIn(shell, [](Shell& s) { return new Fzlhkcx(s); });
    shell.registerWindow(QStringLiteral("Fhkcxcx"), [](Shell& s) -> QWidget* { return new Fhkcxcx(s); });
}

// Opens the window or brings it to the front, returning it as its own type so callers can fill its
// list. Callers must handle null.
FrmGysqkcxjg* openFrmGysqkcxjg(Shell& shell) { return kFrmGysqkcxjg.open(shell); }
Fzlhkcx* openFzlhkcx(Shell& shell) { return kFzlhkcx.open(shell); }

} // namespace morvane
