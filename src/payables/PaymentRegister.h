#pragma once

namespace morvane {

class FrmGysqkcxjg;
class Fzlhkcx;
class Shell;

// Supplier payments (供应商付款 and its lists) and the rent side: rental payments, their list
// and the rental report. Registering the windows makes their menu items and bar entries live.
void registerPayables(Shell& shell);

// The supplier payment list and the rental payment list, opened (or brought to the front); null
// when they could not be.
FrmGysqkcxjg* openFrmGysqkcxjg(Shell& shell);
Fzlhkcx* openFzlhkcx(Shell& shell);

} // namespace morvane
