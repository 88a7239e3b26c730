#pragma once
#include "admin/OperationLogBook.h"
#include "platform/WorkWindow.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class Shell;

// The operation log: every line with its operator's name; the conditions window refills it,
// and 清空 clears the whole log for an operator who manages operators, after the password.
class FrmCzrz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmCzrz(Shell& shell);

    void load();
    void showLines(const std::vector<LogLine>& lines);
    void clearLog(); // Command1(1)

    QTableWidget* MFG;
    QPushButton* Command1[3];

private:
    Shell& shell_;
};

// The conditions of the log: a date range and, once chosen, one operator. Each query refills
// the log window, reopening it when it was closed; this window stays open.
class FrmCzrzCx : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmCzrzCx(Shell& shell);

    void runQuery(); // Command1(0)

    QDateEdit* Dtp[2];
    QComboBox* ComboBox1;
    QPushButton* Command1[2];

private:
    Shell& shell_;
};

} // namespace morvane
