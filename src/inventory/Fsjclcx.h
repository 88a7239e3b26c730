#pragma once
#include "inventory/ValueAdjustmentBook.h"
#include "platform/WorkWindow.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace morvane {

class Shell;

// The conditions of the value adjustment query: a date range, a material from a category, a
// remark. The rows go to the shared result window, and the conditions window closes itself.
class Fsjclcx : public WorkWindow {
    Q_OBJECT
public:
    explicit Fsjclcx(Shell& shell);

    void load();
    void TVLB_Click();
    void query(); // Command1

    // The conditions as they stand in the controls.
    AdjustmentQueryConditions conditions() const;

    QDateEdit* DTP1;
    QDateEdit* DTP2;
    QTreeWidget* TVLB;
    QComboBox* Combo1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    AdjustmentQueryConditions::Node selectedNode(QString* code) const;

    Shell& shell_;
};

} // namespace morvane
