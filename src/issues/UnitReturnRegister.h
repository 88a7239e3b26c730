#pragma once

namespace morvane {

class FormLLTHDTX;
class FrmCkdcx;
class FrmCktkcx;
class Shell;

// The return-from-unit windows of both issue kinds, their two lists and the lists' conditions.
void registerUnitReturns(Shell& shell);

// Opened (or brought to the front); null when they could not be: the return window of an issue
// kind, the list of posted issue vouchers and the list of returns.
FormLLTHDTX* openUnitReturnWindow(Shell& shell, int issueKind);
FrmCkdcx* openFrmCkdcx(Shell& shell);
FrmCktkcx* openFrmCktkcx(Shell& shell);

} // namespace morvane
