#pragma once
#include "search/VoucherSearchWindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace morvane {

class Shell;

// The search conditions of the two return lists: a date range, the unit by its code, a voucher
// number and a material, and for issue vouchers the construction part and building. The search
// fills the list of the same issue kind and closes the window. FLLCKCX and Fllthcx are its two
// configurations of the condition window.
class UnitReturnSearch : public VoucherSearchWindow {
    Q_OBJECT
public:
    // The issue kind searched: the kind of the list that opened the window.
    void setIssueKind(int issueKind) { kind_ = issueKind; }
    int issueKind() const { return kind_; }

    void search() override; // Command1(0)

    QGroupBox* Frame2;       // 查询日期
    DeferredComboBox* ComboBox1[4]; // 0 unit code, 1 construction part, 2 voucher number, 3 building
    QLineEdit* TextBox1;     // the unit's name

protected:
    // issues: posted issue vouchers (FLLCKCX); otherwise returns (Fllthcx). Opened with the
    // issue kind of the list it searches for.
    UnitReturnSearch(Shell& shell, bool issues, int issueKind);
    void fillLists(const Outcome<QDate>& start) override;

private:
    void showUnitName();

    bool issues_;
    int kind_;
};

class FLLCKCX : public UnitReturnSearch {
    Q_OBJECT
public:
    FLLCKCX(Shell& shell, int issueKind) : UnitReturnSearch(shell, true, issueKind) {}
};

class Fllthcx : public UnitReturnSearch {
    Q_OBJECT
public:
    Fllthcx(Shell& shell, int issueKind) : UnitReturnSearch(shell, false, issueKind) {}
};

} // namespace morvane
