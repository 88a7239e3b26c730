#include "payables/PaymentRegister.h"

#include "payables/PaymentWindows.h"
#include "shell/Shell.h"

namespace morvane {

void registerPayables(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmGYSQK"), [](Shell& s) -> QWidget* { return new FrmGYSQK(s); });
    shell.registerWindow(QStringLiteral("Fzlhk"), [](Shell& s) -> QWidget* { return new Fzlhk(s); });
    shell.registerWindow(QStringLiteral("Fzlbb"), [](Shell& s) -> QWidget* { return new Fzlbb(s); });
    // Reached from no menu: the payment windows open their lists, the lists their conditions.
    shell.registerWindow(QStringLiteral("FrmGysqkcxjg"), [](Shell& s) -> QWidget* { return new FrmGysqkcxjg(s); });
    shell.registerWindow(QStringLiteral("FrmGysqkcx"), [](Shell& s) -> QWidget* { return new FrmGysqkcx(s); });
    shell.registerWindow(QStringLiteral("Fzlhkcx"), [](Shell& s) -> QWidget* { return new Fzlhkcx(s); });
    shell.registerWindow(QStringLiteral("Fhkcxcx"), [](Shell& s) -> QWidget* { return new Fhkcxcx(s); });
}

} // namespace morvane
