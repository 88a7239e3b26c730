/*
 * Installs the inventory module in the shell: a month-end close action and one factory per window
 * name, each building a new window for the shell it is given.
 */
#include "inventory/Register.h"

#include "inventory/CloseMonth.h"
#include "inventory/FDZ.h"
#include "inventory/FormKCPD.h"
#include "inventory/FrmQxjz.h"
#include "inventory/Fsjclcx.h"
#include "inventory/FrmZwcsh.h"
#include "shell/Shell.h"

namespace morvane {

void registerInventory(Shell& shell)
{
    // The action captures the shell by reference, so it relies on that shell when it runs.
    shell.setMonthEndClose([&shell](QWidget* parent) { CloseMonth(shell.session(), parent); });
    shell.registerWindow(QStringLiteral("FrmZwcsh"), [](Shell& s) { return new FrmZwcsh(s); });
    shell.registerWindow(QStringLiteral("FormKCPD"), [](Shell& s) { return new FormKCPD(s); });
    shell.registerWindow(QStringLiteral("FrmQxjz"), [](Shell& s) { return new FrmQxjz(s); });
    shell.registerWindow(QStringLiteral("FDZ"), [](Shell& s) { return new FDZ(s); });
    shell.registerWindow(QStringLiteral("Fsjclcx"), [](Shell& s) { return new Fsjclcx(s); });
}

} // namespace morvane
