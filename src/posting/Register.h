#pragma once
#include <QString>

namespace morvane {

class KindListWindow;
class Shell;

// The posting windows (receipts, returns to suppliers, issues and returns from units) and the
// reversal windows of receipts and issues.
void registerPosting(Shell& shell);

// The posting lists of receipts and of returns to suppliers: whether they are registered, and the
// list opened (or brought to the front), null when it could not be.
bool hasReceiptPosting(const Shell& shell);
bool hasReturnPosting(const Shell& shell);
KindListWindow* openReceiptPosting(Shell& shell);
KindListWindow* openReturnPosting(Shell& shell);

// Each issue kind has a posting window of its own, so that opening one kind never changes the
// list of the other: the window names for issue kind 1 (requisitions) and 2 (transfer issues).
QString issuePostingWindow(int issueKind);
QString unitReturnPostingWindow(int issueKind);
QString issueReversalWindow(int issueKind);

} // namespace morvane
