#pragma once

namespace morvane {

class Shell;

// The return-from-unit windows of both issue kinds, their two lists and the lists' conditions.
void registerUnitReturns(Shell& shell);

} // namespace morvane
