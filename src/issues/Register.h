#pragma once

namespace morvane {

class Shell;

// Makes the issue voucher windows known to the shell.
void registerIssues(Shell& shell);

} // namespace morvane
