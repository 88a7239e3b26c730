#include "search/Register.h"

#include "search/FrmDjcxjg.h"
#include "search/FrmDjcxth.h"
#include "search/VoucherSearchWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerSearch(Shell& shell)
{
    // Reached from no menu: the entry windows' query commands open the list through showList.
    shell.registerWindow(QStringLiteral("FrmDjcxjg"), [](Shell& s, const WindowArgs& a) { return new FrmDjcxjg(s, a.voucherKind); });
    shell.registerWindow(QStringLiteral("FrmDjcxth"), [](Shell& s, const WindowArgs& a) { return new FrmDjcxth(s, a.voucherKind); });
    // The condition windows, opened by the lists' 查询.
    shell.registerWindow(QStringLiteral("FrmDjcx"), [](Shell& s, const WindowArgs& a) { return new FrmDjcx(s, a.voucherKind); });
    shell.registerWindow(QStringLiteral("FrmThdcx"), [](Shell& s, const WindowArgs& a) { return new FrmThdcx(s, a.voucherKind); });
}

} // namespace morvane
