#include "inventory/Register.h"

#include "shell/Shell.h"

namespace morvane {

void registerInventory(Shell& shell)
{
    Q_UNUSED(shell);
}

} // namespace morvane
