#include "inventory/Register.h"

#include "inventory/CloseMonth.h"
#include "shell/Shell.h"

namespace morvane {

void registerInventory(Shell& shell)
{
    shell.setMonthEndClose([&shell](QWidget* parent) { CloseMonth(shell.session(), parent); });
}

} // namespace morvane
