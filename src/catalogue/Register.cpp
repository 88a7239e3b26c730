#include "catalogue/Register.h"

#include "shell/Shell.h"

namespace morvane {

void registerCatalogue(Shell& shell)
{
    Q_UNUSED(shell);
}

} // namespace morvane
