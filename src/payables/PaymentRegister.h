#pragma once

namespace morvane {

class Shell;

// Supplier payments (供应商付款 and its lists) and the rent side: rental payments, their list
// and the rental report. Registering the windows makes their menu items and bar entries live.
void registerPayables(Shell& shell);

} // namespace morvane
