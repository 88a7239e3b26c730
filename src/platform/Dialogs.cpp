#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QDialog>

namespace morvane {

namespace {
Dialogs::Driver driver;
Program::QuitHook quitHook;
bool quitRequested = false;
} // namespace

namespace Dialogs {

int exec(QDialog& dialog)
{
    if (!driver)
        return dialog.exec();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    driver(dialog);
    // A driver that leaves the dialog open counts as closing it with its close box.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void setDriver(Driver d) { driver = std::move(d); }
bool hasDriver() { return static_cast<bool>(driver); }

} // namespace Dialogs

namespace Program {

void quit()
{
    quitRequested = true;
    if (quitHook)
        quitHook();
    else
        QCoreApplication::exit(0);
}

bool quitting() { return quitRequested; }
void setQuitHook(QuitHook hook) { quitHook = std::move(hook); }
void reset()
{
    quitRequested = false;
    quitHook = nullptr;
}

} // namespace Program
} // namespace morvane
