#pragma once

class QWidget;

namespace morvane {

class Session;

// The voucher windows open (and reset) only once a month-end close exists: without one, or when
// that cannot be read, "请选做月结处理！！！" is shown and the answer is false.
bool monthEndGateOpen(Session& session, QWidget* parent);

} // namespace morvane
