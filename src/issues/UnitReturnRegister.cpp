#include "issues/UnitReturnRegister.h"

#include "issues/UnitReturnLists.h"
#include "issues/UnitReturnSearch.h"
#include "issues/UnitReturnWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerUnitReturns(Shell& shell)
{
    // One window per issue kind, each keeping its kind however the other is opened.
    for (const UnitReturnKind* kind : {&UnitReturnKind::requisition(), &UnitReturnKind::transfer()}) {
        shell.registerWindow(kind->windowName, [kind](Shell& s) -> QWidget* { return new FormLLTHDTX(s, *kind); });
        shell.registerVoucherWindow(kind->voucherKind, kind->windowName);
    }
    // Reached from no menu: the return windows open the lists, the lists their conditions.
    shell.registerWindow(QStringLiteral("FrmCkdcx"), [](Shell& s) { return new FrmCkdcx(s); });
    shell.registerWindow(QStringLiteral("FrmCktkcx"), [](Shell& s) { return new FrmCktkcx(s); });
    shell.registerWindow(QStringLiteral("FLLCKCX"), [](Shell& s, const WindowArgs& a) { return new FLLCKCX(s, a.kind); });
    shell.registerWindow(QStringLiteral("Fllthcx"), [](Shell& s, const WindowArgs& a) { return new Fllthcx(s, a.kind); });
}

} // namespace morvane
