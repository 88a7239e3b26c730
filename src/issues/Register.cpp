#include "issues/Register.h"

#include "common/Database.h"
#include "issues/FormPDCX.h"
#include "issues/FrmLLpdcx.h"
#include "issues/IssueWindow.h"
#include "platform/MessageBox.h"
#include "shell/MonthEndGate.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
// A voucher window opens only once a month-end close exists; without one it never appears.
bool issueMonthEndGate(Shell& shell) { return monthEndGateOpen(shell.session(), nullptr); }

const WindowKey<FormPDCX> kFormPDCX("FormPDCX");
const WindowKey<FrmLLpdcx> kFrmLLpdcx("FrmLLpdcx");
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
    kFormPDCX.registerIn(shell);
    kFrmLLpdcx.registerIn(shell, [](Shell& s, const WindowArgs& a) { return new FrmLLpdcx(s, a.kind); });
}

FormPDCX* openFormPDCX(Shell& shell) { return kFormPDCX.open(shell); }
FrmLLpdcx* openFrmLLpdcx(Shell& shell, int issueKind) { return kFrmLLpdcx.open(shell, WindowArgs::ofKind(issueKind)); }

} // namespace morvane
