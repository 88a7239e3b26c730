#include "issues/Register.h"

#include "common/Database.h"
#include "issues/FormPDCX.h"
#include "issues/FrmLLpdcx.h"
#include "issues/IssueWindow.h"
#include "platform/MessageBox.h"
#include "shell/MonthEndGuard.h"
#include "shell/Shell.h"

namespace morvane {

namespace {
// A voucher window opens only once a month-end close exists; without one it never appears.
bool issueMonthEndGate(Shell& shell) { return monthEndGateOpen(shell.session(), nullptr); }
} // namespace

void registerIssues(Shell& shell)
{
    // One window per issue kind, each keeping its kind whatever the other is opened for.
    for (const IssueWindowKind* kind : {&IssueWindowKind::requisition(), &IssueWindowKind::transfer()}) {
        shell.registerWindow(kind->windowName, [kind](Shell& s) -> QWidget* {
            return issueMonthEndGate(s) ? new FormLLDTX(s, *kind) : nullptr;
        });
        shell.registerVoucherWindow(kind->kind, kind->windowName);
    }
    // Reached from no menu: the issue windows' 查询 opens the list, the list its conditions.
    shell.registerWindow(QStringLiteral("FormPDCX"), [](Shell& s) { return new FormPDCX(s); });
    shell.registerWindow(QStringLiteral("FrmLLpdcx"), [](Shell& s, const WindowArgs& a) { return new FrmLLpdcx(s, a.kind); });
}

} // namespace morvane
