#pragma once

namespace morvane {

class FrmZjzc;
class FrmZjzcjg;
class Shell;

// The direct in-out windows: entry, list, search conditions, posting and reversal.
void registerDirectInOut(Shell& shell);

// The entry window, opened (or brought to the front); null when it could not be.
FrmZjzc* openFrmZjzc(Shell& shell);

// The list of direct in-out vouchers, opened (or brought to the front); null when it could not be.
FrmZjzcjg* openFrmZjzcjg(Shell& shell);

} // namespace morvane
