/*
 * Registers the supplier and consuming-unit register windows with factories and the four pick
 * lists under their PickerWindow names, then creates the shell's Pickers object at once.
 */
#include "registers/Register.h"

#include "registers/FormCLXZCT.h"
#include "registers/FormGYSSZ.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "registers/FrmLldw.h"
#include "registers/Pickers.h"
#include "shell/WindowKey.h"

namespace morvane {

void registerRegisters(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FormGYSSZ"), [](Shell& s) { return new FormGYSSZ(s); });
    shell.registerWindow(QStringLiteral("FrmLldw"), [](Shell& s) { return new FrmLldw(s); });
    // The pickers are registered under the same names that Pickers later opens them by.
    registerWindows(shell, WindowKey<FrmClcx>(PickerWindow::Material), WindowKey<FormCLXZCT>(PickerWindow::StockedMaterial),
                    WindowKey<FormLLDWXZCT>(PickerWindow::Unit), WindowKey<FrmGysxz>(PickerWindow::Supplier));
    // The pickers' routing and search histories live as long as the shell.
    Pickers::of(shell);
}

} // namespace morvane
