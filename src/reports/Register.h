#pragma once

namespace morvane {

class Shell;

// Makes the report windows known to the shell.
void registerReports(Shell& shell);

} // namespace morvane
