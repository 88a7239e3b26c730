#pragma once

namespace morvane {

class Shell;

// The posting windows: receipts, returns to suppliers, issues and returns from units.
void registerPosting(Shell& shell);

} // namespace morvane
