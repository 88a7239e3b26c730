/*
 * Registers the administration windows with the shell by name, each with a factory that builds the
 * window for the shell it is given.
 */
#include "admin/Register.h"

#include "admin/FXBF.h"
#include "admin/FrmCzrz.h"
#include "admin/FrmCzyQx.h"
#include "admin/FrmXtcssz.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
// The operation log is registered through this key rather than a plain lambda, so openFrmCzrz
// opens it through the same key it was registered under.
const WindowKey<FrmCzrz> kFrmCzrz("FrmCzrz");
} // namespace

void registerAdmin(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmXtcssz"), [](Shell& s) -> QWidget* { return new FrmXtcssz(s); });
    shell.registerWindow(QStringLiteral("FrmCzyQx"), [](Shell& s) -> QWidget* { return new FrmCzyQx(s); });
    kFrmCzrz.registerIn(shell);
    shell.registerWindow(QStringLiteral("FrmCzrzCx"), [](Shell& s) -> QWidget* { return new FrmCzrzCx(s); });
    shell.registerWindow(QStringLiteral("FXBF"), [](Shell& s) -> QWidget* { return new FXBF(s); });
}

FrmCzrz* openFrmCzrz(Shell& shell) { return kFrmCzrz.open(shell); }

} // namespace morvane
