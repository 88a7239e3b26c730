#pragma once
#include "payables/RentalBook.h"
#include "platform/WorkWindow.h"
#include "search/VoucherList.h"

#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace morvane {

class Shell;

// The rental voucher list: one row per voucher; a choice loads it into the rental window (pick
// mode 1) or the return window (2), whichever opened the list last; any other mode loads
// nothing. 查询 opens the conditions (Fchax), which open the list again for the same window,
// and closes.
class Fzl : public VoucherList {
    Q_OBJECT
public:
    Fzl(Shell& shell, int pickMode);

    void setRows(const std::vector<RentalListRow>& rows);
    RentalListRow rowAt(int row) const;
    int pickMode() const { return pickMode_; }
    void reopened(const WindowArgs& args) override;

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
    WindowArgs conditionArgs() const override { return WindowArgs::ofKind(pickMode_); }

private:
    int pickMode_;
};

// The list of stored returns of rented tools: a choice loads one into the return window.
class ForHZCX : public VoucherList {
    Q_OBJECT
public:
    explicit ForHZCX(Shell& shell);

    void setRows(const std::vector<RentalListRow>& rows);

protected:
    void chosen(int row, std::optional<ledger::Kind> voucherKind) override;
};

// The rental voucher query: a voucher number, a date, a lessor or a unit; the first one given
// refills the rental voucher list, which opens again when it was closed.
class Fchax : public WorkWindow {
    Q_OBJECT
public:
    // Opened by the list with its pick mode, which the list it fills again keeps.
    Fchax(Shell& shell, int pickMode);
    void reopened(const WindowArgs& args) override;

    RentalCondition condition() const;
    void runQuery();

    QFrame* Frame1;
    QComboBox* ComboBox1[4]; // 0 lessor name, 1 voucher number, 2 unit name, 3 date
    QLineEdit* TextBox1[3];  // 1 lessor code, 2 unit code; 0 is none
    QPushButton* Command2[2]; // 查询, 退出

private:
    void fillLists();

    Shell& shell_;
    int pickMode_;
};

} // namespace morvane
