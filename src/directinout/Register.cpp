/*
 * Registers the five direct in-out windows with the shell. The entry and list windows go through
 * WindowKey objects, which the open functions also use, so registration and opening share one
 * name. The entry window's name is also registered as the window for direct in-out vouchers.
 */
#include "directinout/Register.h"

#include "directinout/FrmZjzc.h"
#include "directinout/FrmZjzccx.h"
#include "directinout/FrmZjzcdz.h"
#include "directinout/FrmZjzcjg.h"
#include "directinout/Fzjzccz.h"
#include "shell/MonthEndGate.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<FrmZjzc> kFrmZjzc("FrmZjzc");
const WindowKey<FrmZjzcjg> kFrmZjzcjg("FrmZjzcjg");
} // namespace

void registerDirectInOut(Shell& shell)
{
    // The entry window opens only once a month-end close exists; without one it never appears.
    kFrmZjzc.registerIn(shell, [](Shell& s) { return monthEndGateOpen(s.session(), nullptr) ? new FrmZjzc(s) : nullptr; });
    kFrmZjzcjg.registerIn(shell);
    shell.registerWindow(QStringLiteral("FrmZjzccx"), [](Shell& s) -> QWidget* { return new FrmZjzccx(s); });
    shell.registerWindow(QStringLiteral("FrmZjzcdz"), [](Shell& s) -> QWidget* { return new FrmZjzcdz(s); });
    shell.registerWindow(QStringLiteral("Fzjzccz"), [](Shell& s) -> QWidget* { return new Fzjzccz(s); });
    // This registration lets the list's openVoucherForBrowse find the entry window by kind.
    shell.registerVoucherWindow(ledger::EntryKind::directInOut(), kFrmZjzc.name());
}

FrmZjzc* openFrmZjzc(Shell& shell) { return kFrmZjzc.open(shell); }

FrmZjzcjg* openFrmZjzcjg(Shell& shell) { return kFrmZjzcjg.open(shell); }

} // namespace morvane
