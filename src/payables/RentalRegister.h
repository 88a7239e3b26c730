#pragma once

namespace morvane {

class Shell;

// Tool rental: the rental voucher and return windows (menu 周转料具 and the navigation bar),
// the rental voucher list with its query, and the return list.
void registerRental(Shell& shell);

} // namespace morvane
