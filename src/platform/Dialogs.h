#pragma once
#include <functional>

class QDialog;

namespace morvane {

// Modal dialogs open through this seam. The program runs them with exec(); a test installs a
// driver that receives each dialog already shown, fills it in and presses its buttons.
namespace Dialogs {
using Driver = std::function<void(QDialog&)>;

int exec(QDialog& dialog);
void setDriver(Driver driver); // an empty driver restores exec()
bool hasDriver();
} // namespace Dialogs

// Ending the program. Several windows end it from inside nested modal loops; callers check
// quitting() after a modal call returns so nothing runs on after the user chose to leave.
namespace Program {
using QuitHook = std::function<void()>;

void quit();
bool quitting();
void setQuitHook(QuitHook hook); // tests record the request instead of leaving the event loop
void reset();
} // namespace Program

} // namespace morvane
