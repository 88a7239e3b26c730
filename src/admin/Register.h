#pragma once

namespace morvane {

class FrmCzrz;
class Shell;

// The administration windows: settings, operators, the operation log and backup.
void registerAdmin(Shell& shell);

// The operation log, opened afresh when it was closed (or brought to the front); null when it
// could not be.
FrmCzrz* openFrmCzrz(Shell& shell);

} // namespace morvane
