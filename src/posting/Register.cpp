#include "posting/Register.h"

#include "posting/IssuePostingWindow.h"
#include "posting/PostingWindow.h"
#include "shell/Shell.h"

namespace morvane {

void registerPosting(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmRkdz"), [](Shell& s) -> QWidget* { return new FrmRkdz(s); });
    shell.registerWindow(QStringLiteral("FrmThdz"), [](Shell& s) -> QWidget* { return new FrmThdz(s); });
    shell.registerWindow(QStringLiteral("FormLLDDZ"), [](Shell& s) -> QWidget* { return new FormLLDDZ(s); });
    shell.registerWindow(QStringLiteral("FormLLTHDDZ"), [](Shell& s) -> QWidget* { return new FormLLTHDDZ(s); });
}

} // namespace morvane
