#include "search/Register.h"

#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/VoucherSearchWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerSearch(Shell& shell)
{
    // Reached from no menu: the entry windows' query commands open the list through showList.
    shell.registerWindow(QStringLiteral("FrmDjcxjg"), [](Shell& s) { return new FrmDjcxjg(s); });
    shell.registerWindow(QStringLiteral("FrmDjcxth"), [](Shell& s) { return new FrmDjcxth(s); });
    // The condition windows, opened by the lists' 查询.
    shell.registerWindow(QStringLiteral("FrmDjcx"), [](Shell& s) { return new FrmDjcx(s); });
    shell.registerWindow(QStringLiteral("FrmThdcx"), [](Shell& s) { return new FrmThdcx(s); });
}

} // namespace morvane
