#include "payables/RentalRegister.h"

#include "payables/RentalLists.h"
#include "payables/RentalWindows.h"
#include "shell/Shell.h"

namespace morvane {

void registerRental(Shell& shell)
{
    shell.registerWindow(QStringLiteral("Forzl"), [](Shell& s) { return new Forzl(s); });
    shell.registerWindow(QStringLiteral("Forhz"), [](Shell& s) { return new Forhz(s); });
    // Reached from no menu: the rental windows open the lists, the list its conditions.
    shell.registerWindow(QStringLiteral("Fzl"), [](Shell& s, const WindowArgs& a) { return new Fzl(s, a.kind); });
    shell.registerWindow(QStringLiteral("Fchax"), [](Shell& s, const WindowArgs& a) { return new Fchax(s, a.kind); });
    shell.registerWindow(QStringLiteral("ForHZCX"), [](Shell& s) { return new ForHZCX(s); });
}

} // namespace morvane
