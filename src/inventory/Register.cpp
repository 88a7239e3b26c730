#include "inventory/Register.h"

#include "inventory/CloseMonth.h"
#include "inventory/FormKCPD.h"
#include "inventory/FrmZwcsh.h"
#include "shell/Shell.h"

namespace morvane {

void registerInventory(Shell& shell)
{
    shell.setMonthEndClose([&shell](QWidget* parent) { CloseMonth(shell.session(), parent); });
    shell.registerWindow(QStringLiteral("FrmZwcsh"), [](Shell& s) { return new FrmZwcsh(s); });
    shell.registerWindow(QStringLiteral("FormKCPD"), [](Shell& s) { return new FormKCPD(s); });
}

} // namespace morvane
