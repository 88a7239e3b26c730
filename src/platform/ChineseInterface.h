#pragma once

class QCoreApplication;

namespace morvane {

// Makes Qt's own parts of the interface (dialog buttons, calendars, the print preview, file
// choosers, context menus) speak Chinese whatever language the desktop runs in: the locale
// becomes Chinese (China) and Qt's Chinese translation is installed on the application.
// Call it once, right after the application object exists and before any widget is made.
// False when Qt's translation could not be loaded; the locale is set all the same.
bool useChineseInterface(QCoreApplication& app);

} // namespace morvane
