/*
 * Registers the posting and reversal windows with the shell and maps issue kinds to window names.
 * The receipt and return keys are kept as constants so the has/open helpers look up the same names
 * they were registered under. For issue kinds 1 and 2, three factories are registered per kind,
 * each capturing its kind by value so every window is built for its own kind. Any issue kind other
 * than 2 maps to the kind-1 names.
 */
#include "posting/Register.h"

#include "posting/FormLLDCZ.h"
#include "posting/FrmRkcz.h"
#include "posting/IssuePostingWindow.h"
#include "posting/PostingWindow.h"
#include "shell/WindowKey.h"

namespace morvane {

namespace {
const WindowKey<FrmRkdz> kFrmRkdz("FrmRkdz");
const WindowKey<FrmThdz> kFrmThdz("FrmThdz");
} // namespace

void registerPosting(Shell& shell)
{
    // Only the receipt and return posting windows and FrmRkcz are registered through keys; the
    // issue windows below are registered by name.
    registerWindows(shell, kFrmRkdz, kFrmThdz, WindowKey<FrmRkcz>("FrmRkcz"));
    for (int kind : {1, 2}) {
        shell.registerWindow(issuePostingWindow(kind), [kind](Shell& s) -> QWidget* { return new FormLLDDZ(s, kind); });
        shell.registerWindow(unitReturnPostingWindow(kind),
                             [kind](Shell& s) -> QWidget* { return new FormLLTHDDZ(s, kind); });
        shell.registerWindow(issueReversalWindow(kind), [kind](Shell& s) -> QWidget* { return new FormLLDCZ(s, kind); });
    }
}

QString issuePostingWindow(int issueKind)
{
    return issueKind == 2 ? QStringLiteral("FormDBDDZ") : QStringLiteral("FormLLDDZ");
}

QString unitReturnPostingWindow(int issueKind)
{
    return issueKind == 2 ? QStringLiteral("FormDBTHDDZ") : QStringLiteral("FormLLTHDDZ");
}

QString issueReversalWindow(int issueKind)
{
    return issueKind == 2 ? QStringLiteral("FormDBDCZ") : QStringLiteral("FormLLDCZ");
}

bool hasReceiptPosting(const Shell& shell) { return shell.hasWindow(kFrmRkdz.name()); }
bool hasReturnPosting(const Shell& shell) { return shell.hasWindow(kFrmThdz.name()); }
KindListWindow* openReceiptPosting(Shell& shell) { return kFrmRkdz.open(shell); }
KindListWindow* openReturnPosting(Shell& shell) { return kFrmThdz.open(shell); }

} // namespace morvane
