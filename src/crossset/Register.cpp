/*
 * Registers the cross-set report windows with the shell under their window names. Each entry is a
 * factory that builds the window for the shell that opens it; the FXRKHZ factory also hands the
 * window its arguments' kind.
 */
#include "crossset/Register.h"

#include "crossset/CrossSetWindows.h"
#include "shell/Shell.h"

namespace morvane {

void registerCrossSet(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmZtGysqk"), [](Shell& s) { return new FrmZtGysqk(s); });
    shell.registerWindow(QStringLiteral("FrmZtKcpd"), [](Shell& s) { return new FrmZtKcpd(s); });
    shell.registerWindow(QStringLiteral("FrmZtjxcmx"), [](Shell& s) { return new FrmZtjxcmx(s); });
    shell.registerWindow(QStringLiteral("FXRKHZ"), [](Shell& s, const WindowArgs& a) { return new FXRKHZ(s, a.kind); });
    shell.registerWindow(QStringLiteral("FXJXCZ"), [](Shell& s) { return new FXJXCZ(s); });
}

} // namespace morvane
