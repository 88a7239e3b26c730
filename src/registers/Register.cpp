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
    WindowKey<FrmClcx>(PickerWindow::Material).registerIn(shell, [](Shell& s) { return new FrmClcx(s); });
    WindowKey<FormCLXZCT>(PickerWindow::StockedMaterial).registerIn(shell, [](Shell& s) { return new FormCLXZCT(s); });
    WindowKey<FormLLDWXZCT>(PickerWindow::Unit).registerIn(shell, [](Shell& s) { return new FormLLDWXZCT(s); });
    WindowKey<FrmGysxz>(PickerWindow::Supplier).registerIn(shell, [](Shell& s) { return new FrmGysxz(s); });
    // The pickers' routing and search histories live as long as the shell.
    Pickers::of(shell);
}

} // namespace morvane
