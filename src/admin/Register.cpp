#include "admin/Register.h"

#include "admin/FXBF.h"
#include "admin/FrmCzrz.h"
#include "admin/FrmCzyQx.h"
#include "admin/FrmXtcssz.h"
#include "shell/Shell.h"

namespace morvane {

void registerAdmin(Shell& shell)
{
    shell.registerWindow(QStringLiteral("FrmXtcssz"), [](Shell& s) -> QWidget* { return new FrmXtcssz(s); });
    shell.registerWindow(QStringLiteral("FrmCzyQx"), [](Shell& s) -> QWidget* { return new FrmCzyQx(s); });
    shell.registerWindow(QStringLiteral("FrmCzrz"), [](Shell& s) -> QWidget* { return new FrmCzrz(s); });
    shell.registerWindow(QStringLiteral("FrmCzrzCx"), [](Shell& s) -> QWidget* { return new FrmCzrzCx(s); });
    shell.registerWindow(QStringLiteral("FXBF"), [](Shell& s) -> QWidget* { return new FXBF(s); });
}

} // namespace morvane
