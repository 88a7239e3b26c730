#pragma once
#include "admin/OperatorBook.h"
#include "platform/WorkWindow.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace morvane {

class Shell;

// The operators of the open set and their fourteen permission boxes: the list on the left,
// the operator's data and the boxes on two tabs, the buttons along the bottom. Browsing (0),
// adding (1) or changing (2) the shown operator.
class FrmCzyQx : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmCzyQx(Shell& shell);

    void load();
    void ListBox1_Click(int row);
    void add();       // Command1(0)
    void modify();    // Command1(1)
    void remove();    // Command1(2)
    void save();      // Command1(4)
    int mode() const { return mode_; }

    QTabWidget* SSTab1;
    QLineEdit* Text1[4];
    QCheckBox* Check[RightCount];
    QTreeWidget* ListBox1;
    QPushButton* Command1[5];

private:
    void setBoxesEnabled(bool numberBox, bool otherBoxes, bool checks);
    void clearBoxes();
    bool passwordRulePasses(bool forDelete);
    OperatorInput inputFromBoxes() const;

    Shell& shell_;
    int mode_ = 0;
    qint64 shown_ = 0;
};

} // namespace morvane
