#pragma once
#include "search/VoucherSearchWindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace morvane {

class Shell;

// The conditions of the direct in-out search ("条件查询"): a period of the receipt date from the
// last close to today, the supplier, the consuming unit and a material (typed or picked). 查询
// lists the vouchers found below those FrmZjzcjg shows and closes; an empty box sets no condition.
// A configuration of the condition window; its captions are Label1(0) to Label1(6).
class FrmZjzccx : public VoucherSearchWindow {
    Q_OBJECT
public:
    explicit FrmZjzccx(Shell& shell);

    void search() override;

    QGroupBox* Frame1;      // 查询日期
    QLineEdit* TextBox1[2]; // supplier code, unit code
    QComboBox* ComboBox1;   // supplier name (code as data)
    QComboBox* ComboBox2;   // unit name (code as data)

protected:
    void fillLists(const Outcome<QDate>& start) override;
};

} // namespace morvane
