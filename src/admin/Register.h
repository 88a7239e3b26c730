#pragma once

namespace morvane {

class Shell;

// The administration windows: settings, operators, the operation log and backup.
void registerAdmin(Shell& shell);

} // namespace morvane
