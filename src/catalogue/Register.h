#pragma once

namespace morvane {

class Shell;

// Makes this subsystem's windows and services known to the shell, so that the menu entries,
// popup entries and navigation-bar items that open them become available.
void registerCatalogue(Shell& shell);

} // namespace morvane
