#pragma once

namespace morvane {

class Shell;

// The receipt voucher windows of the four kinds, each the entry window of its kind's vouchers.
void registerReceipts(Shell& shell);

} // namespace morvane
