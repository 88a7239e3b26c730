#pragma once
#include "ledger/Kinds.h"

#include <optional>

namespace morvane {

class FrmDjcxjg;
class FrmDjcxth;
class ReturnFromReceiptWindow;
class Shell;

// Makes the voucher search windows known to the shell; the entry windows open the list.
void registerSearch(Shell& shell);

// The receipt and return lists, opened (or brought to the front) for a voucher kind; null when
// they could not be.
FrmDjcxjg* openFrmDjcxjg(Shell& shell, std::optional<ledger::Kind> voucherKind);
FrmDjcxth* openFrmDjcxth(Shell& shell, std::optional<ledger::Kind> voucherKind);
// The return window that is the entry window of a return kind, opened anew when it was closed;
// null when the kind has none or it could not be opened.
ReturnFromReceiptWindow* openReturnFromReceipt(Shell& shell, ledger::Kind returnKind);

} // namespace morvane
