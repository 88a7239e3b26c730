#pragma once
#include "platform/WorkWindow.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace morvane {

class Shell;

// The rollback to the last month-end close and the clearing of all accounts, over the list of
// the accounting periods the closes delimit.
class FrmQxjz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmQxjz(Shell& shell);

    void load();
    void MFG_Click();
    void rollBack();      // Command1(0)
    void clearAccounts(); // Command1(2)

    QLabel* Label1;
    QTableWidget* MFG;
    QPushButton* Command1[3];

private:
    Shell& shell_;
};

} // namespace morvane
