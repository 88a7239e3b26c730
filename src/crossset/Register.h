#pragma once

namespace morvane {

class Shell;

// Makes the windows of the reports over several account sets known to the shell.
void registerCrossSet(Shell& shell);

} // namespace morvane
