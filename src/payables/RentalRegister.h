#pragma once

namespace morvane {

class Forhz;
class Forzl;
class Fzl;
class Shell;

// Tool rental: the rental voucher and return windows (menu 周转料具 and the navigation bar),
// the rental voucher list with its query, and the return list.
void registerRental(Shell& shell);

// Opened (or brought to the front); null when they could not be: the rental voucher window, the
// rental return window, and the rental voucher list of a pick mode (1 rentals, 2 returns).
Forzl* openForzl(Shell& shell);
Forhz* openForhz(Shell& shell);
Fzl* openFzl(Shell& shell, int pickMode);

} // namespace morvane
