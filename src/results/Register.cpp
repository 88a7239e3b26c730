#include "results/Register.h"

#include "results/FormPMCXJG.h"
#include "shell/Shell.h"

namespace morvane {

void registerResults(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FormPMCXJG"), [](Shell& s) { return new FormPMCXJG(s); });
}

} // namespace morvane
