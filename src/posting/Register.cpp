#include "posting/Register.h"

#include "posting/FormLLDCZ.h"
#include "posting/FrmRkcz.h"
#include "posting/IssuePostingWindow.h"
#include "posting/PostingWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerPosting(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmRkdz"), [](Shell& s) -> QWidget* { return new FrmRkdz(s); });
    shell.registerWindow(QStringLiteral("FrmThdz"), [](Shell& s) -> QWidget* { return new FrmThdz(s); });
    shell.registerWindow(QStringLiteral("FrmRkcz"), [](Shell& s) -> QWidget* { return new FrmRkcz(s); });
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

} // namespace morvane
