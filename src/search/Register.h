#pragma once

namespace morvane {

class Shell;

// Makes the voucher search windows known to the shell; the entry windows open the list.
void registerSearch(Shell& shell);

} // namespace morvane
