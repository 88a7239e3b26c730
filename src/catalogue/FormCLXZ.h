#pragma once
#include "platform/WorkWindow.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace morvane {

class Shell;

// The condition window of the material query: it collects a period, a voucher kind, a unit, a
// supplier, a material and the reversal status, and opens the result window.
class FormCLXZ : public WorkWindow {
    Q_OBJECT
public:
    explicit FormCLXZ(Shell& shell, QWidget* parent = nullptr);

    static QStringList voucherKinds();

    QDateEdit* DTP1;
    QDateEdit* DTP2;
    QGroupBox* Frame2; // "凭证选择"
    QComboBox* Combo1; // voucher kind
    QComboBox* Combo2; // consuming unit
    QComboBox* Combo3; // supplier
    QLineEdit* Text1;  // material name, filled only by the picker
    QLineEdit* Text2;
    QPushButton* Command2; // opens the stocked-material picker
    QGroupBox* Frame1;     // "是否冲帐"
    QCheckBox* Check1;
    QCheckBox* Check2;
    QPushButton* Command1; // apply
    QPushButton* Command3; // cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pickMaterial();
    void apply();

    Shell& shell_;
};

} // namespace morvane
