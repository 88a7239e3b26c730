#pragma once
#include "search/VoucherSearchWindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace morvane {

class Shell;

// The conditions of the issue voucher list: a date range, the unit, voucher number, part,
// building and a material. 查询 fills FormPDCX with the vouchers of the list's kind that meet
// them and closes; the list stays open meanwhile. A configuration of the condition window.
class FrmLLpdcx : public VoucherSearchWindow {
    Q_OBJECT
public:
    // Opened with the issue kind of the list it searches for (1 requisitions, 2 transfers).
    FrmLLpdcx(Shell& shell, int issueKind);

    int issueKind() const { return issueKind_; }
    // The kind searched; the choice lists are filled for it.
    void setIssueKind(int issueKind);
    void search() override;

    QGroupBox* Frame2;       // 查询日期
    DeferredComboBox* ComboBox1[4]; // 0 unit name (code as data), 1 part, 2 voucher number, 3 building
    QLineEdit* TextBox1;     // unit code

protected:
    void fillLists(const Outcome<QDate>& start) override;

private:
    int issueKind_;
};

} // namespace morvane
