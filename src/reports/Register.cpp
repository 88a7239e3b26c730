/*
 * Makes each report window known to the shell by name, with a factory that builds it on demand.
 * Most factories take only the shell. The ones that also receive the window arguments pass their
 * kind to the constructor, so one window class serves several related reports and the name alone
 * does not decide which.
 */
#include "reports/Register.h"

#include "reports/LedgerWindows.h"
#include "reports/PlanWindows.h"
#include "reports/QueryReportDialogs.h"
#include "reports/ReportDialogs.h"
#include "shell/Shell.h"

namespace morvane {

void registerReports(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmJxcmx"), [](Shell& s) { return new FrmJxcmx(s); });
    shell.registerWindow(QStringLiteral("FrmJxchz"), [](Shell& s) { return new FrmJxchz(s); });
    shell.registerWindow(QStringLiteral("FxJDCL"), [](Shell& s, const WindowArgs& a) { return new FxJDCL(s, a.kind); });
    shell.registerWindow(QStringLiteral("FrmBBkcqd"), [](Shell& s) { return new FrmBBkcqd(s); });
    shell.registerWindow(QStringLiteral("FrmRq"), [](Shell& s) { return new FrmRq(s); });
    shell.registerWindow(QStringLiteral("PD"), [](Shell& s) { return new PD(s); });
    // The kind picks the query the dialog runs, 101 issues or 102 receipts, and a reopened window
    // switches to the new kind.
    shell.registerWindow(QStringLiteral("FrmRKCXBB"), [](Shell& s, const WindowArgs& a) { return new FrmRKCXBB(s, a.kind); });
    shell.registerWindow(QStringLiteral("FrmBBdbb"), [](Shell& s) { return new FrmBBdbb(s); });
    // Likewise, 103 builds the supplier matrix and 104 the consuming-unit matrix.
    shell.registerWindow(QStringLiteral("FrmRkgysbb"), [](Shell& s, const WindowArgs& a) { return new FrmRkgysbb(s, a.kind); });
    shell.registerWindow(QStringLiteral("FrmCllsz"), [](Shell& s) { return new FrmCllsz(s); });
    shell.registerWindow(QStringLiteral("FXJHSL"), [](Shell& s) { return new FXJHSL(s); });
    shell.registerWindow(QStringLiteral("FrmXHTJ"), [](Shell& s) { return new FrmXHTJ(s); });
    shell.registerWindow(QStringLiteral("FJHTXD"), [](Shell& s) { return new FJHTXD(s); });
    shell.registerWindow(QStringLiteral("Fgccx"), [](Shell& s) { return new Fgccx(s); });
}

} // namespace morvane
