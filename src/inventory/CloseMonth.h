#pragma once

class QWidget;

namespace morvane {

class Session;

// The month-end close as the user runs it: the confirmation, the date and unposted-line
// checks with their messages, then the close itself.
void CloseMonth(Session& session, QWidget* parent);

} // namespace morvane
