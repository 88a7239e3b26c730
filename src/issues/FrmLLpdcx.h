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

// The conditions of the issue voucher list: a date range, the unit, voucher number, part,
// building and a material. 查询 fills FormPDCX with the vouchers of the list's kind that meet
// them and closes; the list stays open meanwhile.
class FrmLLpdcx : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmLLpdcx(Shell& shell);
    ~FrmLLpdcx() override;

    int issueKind() const { return issueKind_; }
    // The kind searched; the choice lists are filled for it.
    void setIssueKind(int issueKind);
    void search();

    QGroupBox* Frame2;
    QLabel* Label2;
    QLabel* Label3;
    QDateEdit* DTPicker1; // start
    QDateEdit* DTPicker2; // end
    QLabel* Label1[9];    // 1..8 as the boxes' captions
    QComboBox* ComboBox1[4]; // 0 unit name (code as data), 1 part, 2 voucher number, 3 building
    QLineEdit* TextBox1;     // unit code
    QLineEdit* TextBox2[3];  // material code, name, specification
    QToolButton* Command2;
    QPushButton* Command1[2]; // 查询, 退出

private:
    class PickMaterial;
    void lookUpMaterial();

    Shell& shell_;
    int issueKind_ = 1;
    std::unique_ptr<PickMaterial> pickMaterial_;
};

} // namespace morvane
