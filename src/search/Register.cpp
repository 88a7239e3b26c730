#include "search/Register.h"

#include "search/FrmDjcxjg.h"
#include "shell/Shell.h"

namespace morvane {

void registerSearch(Shell& shell)
{
    // Reached from no menu: the entry windows' query commands open the list through showList.
    shell.registerWindow(QStringLiteral("FrmDjcxjg"), [](Shell& s) { return new FrmDjcxjg(s); });
}

} // namespace morvane
