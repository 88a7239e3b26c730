#pragma once

namespace morvane {

class Shell;

// The direct in-out windows: entry, list, search conditions, posting and reversal.
void registerDirectInOut(Shell& shell);

} // namespace morvane
