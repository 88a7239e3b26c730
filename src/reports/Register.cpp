#include "reports/Register.h"

#include "reports/Fgccljlcx.h"
#include "shell/Shell.h"

namespace morvane {

void registerReports(Shell& shell)
{
    shell.registerWindow(QStringLiteral("Fgccljlcx"), [](Shell& s) { return new Fgccljlcx(s); });
}

} // namespace morvane
