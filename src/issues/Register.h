#pragma once

namespace morvane {

class FormPDCX;
class FrmLLpdcx;
class Shell;

// Makes the issue voucher windows known to the shell.
void registerIssues(Shell& shell);

// The issue voucher list, and its conditions for an issue kind, opened (or brought to the front);
// null when they could not be.
FormPDCX* openFormPDCX(Shell& shell);
FrmLLpdcx* openFrmLLpdcx(Shell& shell, int issueKind);

} // namespace morvane
