#include "issues/UnitReturnRegister.h"

#include "issues/UnitReturnLists.h"
#include "issues/UnitReturnSearch.h"
#include "issues/UnitReturnWindow.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<FrmCkdcx> kFrmCkdcx("FrmCkdcx");
const WindowKey<FrmCktkcx> kFrmCktkcx("FrmCktkcx");
WindowKey<FormLLTHDTX> returnWindowKey(const UnitReturnKind& kind) { return WindowKey<FormLLTHDTX>(kind.windowName); }
} // namespace

void registerUnitReturns(Shell& shell)
{
    // One window per issue kind, each keeping its kind however the other is opened.
    for (const UnitReturnKind* kind : {&UnitReturnKind::requisition(), &UnitReturnKind::transfer()}) {
        returnWindowKey(*kind).registerIn(shell, [kind](Shell& s) { return new FormLLTHDTX(s, *kind); });
        shell.registerVoucherWindow(kind->voucherKind, kind->windowName);
    }
    // Reached from no menu: the return windows open the lists, the lists their conditions.
    kFrmCkdcx.registerIn(shell, [](Shell& s) { return new FrmCkdcx(s); });
    kFrmCktkcx.registerIn(shell, [](Shell& s) { return new FrmCktkcx(s); });
    shell.registerWindow(QStringLiteral("FLLCKCX"), [](Shell& s, const WindowArgs& a) { return new FLLCKCX(s, a.kind); });
    shell.registerWindow(QStringLiteral("Fllthcx"), [](Shell& s, const WindowArgs& a) { return new Fllthcx(s, a.kind); });
}

FormLLTHDTX* openUnitReturnWindow(Shell& shell, int issueKind)
{
    return returnWindowKey(UnitReturnKind::of(issueKind)).open(shell);
}
FrmCkdcx* openFrmCkdcx(Shell& shell) { return kFrmCkdcx.open(shell); }
FrmCktkcx* openFrmCktkcx(Shell& shell) { return kFrmCktkcx.open(shell); }

} // namespace morvane
