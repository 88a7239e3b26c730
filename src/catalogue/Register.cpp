#include "catalogue/Register.h"

#include "catalogue/FormCLCXJG.h"
#include "catalogue/FormCLXZ.h"
#include "catalogue/FrmClsz.h"
#include "shell/Shell.h"

namespace morvane {

void registerCatalogue(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmClsz"), [](Shell& s) { return new FrmClsz(s); });
    // The material query windows are reached from no menu; the condition window opens the other.
    shell.registerWindow(QStringLiteral("FormCLXZ"), [](Shell& s) { return new FormCLXZ(s); });
    shell.registerWindow(QStringLiteral("FormCLCXJG"), [](Shell& s) { return new FormCLCXJG(s); });
}

} // namespace morvane
