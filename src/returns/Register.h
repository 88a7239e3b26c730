#pragma once

namespace morvane {

class Shell;

// The return voucher windows of the four kinds, each the entry window of its kind's returns.
void registerReturns(Shell& shell);

} // namespace morvane
