#include "registers/Register.h"

#include "shell/Shell.h"

namespace morvane {

void registerRegisters(Shell& shell)
{
    Q_UNUSED(shell);
}

} // namespace morvane
