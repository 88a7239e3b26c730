#pragma once
#include "platform/WorkWindow.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morvane {

class Shell;

// The conditions of the direct in-out search ("条件查询"): a period of the receipt date from the
// last close to today, the supplier, the consuming unit and a material (typed or picked). 查询
// lists the vouchers found below those FrmZjzcjg shows and closes; an empty box sets no condition.
class FrmZjzccx : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmZjzccx(Shell& shell);
    ~FrmZjzccx() override;

    void search();

    QGroupBox* Frame1;
    QDateEdit* DTPicker1; // start
    QDateEdit* DTPicker2; // end
    QLabel* Label1[7];
    QLineEdit* TextBox1[2]; // supplier code, unit code
    QComboBox* ComboBox1;   // supplier name (code as data)
    QComboBox* ComboBox2;   // unit name (code as data)
    QLineEdit* TextBox2[3]; // material code, name, specification
    QToolButton* Command2;
    QPushButton* Command1[2]; // 查询, 退出

private:
    class PickMaterial;
    void lookUpMaterial();

    Shell& shell_;
    std::unique_ptr<PickMaterial> pickMaterial_;
};

} // namespace morvane
