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

// The rental voucher list: one row per voucher; a choice loads it into the rental window or
// the return window, as RentalPickMode says. 查询 opens the conditions (Fchax) and closes.
class Fzl : public VoucherList {
    Q_OBJECT
public:
    explicit Fzl(Shell& shell);

    void setRows(const std::vector<RentalListRow>& rows);
    RentalListRow rowAt(int row) const;

protected:
    void chosen(int row, const QString& voucherKind) override;
};

// The list of stored returns of rented tools: a choice loads one into the return window.
class ForHZCX : public VoucherList {
    Q_OBJECT
public:
    explicit ForHZCX(Shell& shell);

    void setRows(const std::vector<RentalListRow>& rows);

protected:
    void chosen(int row, const QString& voucherKind) override;
};

// The rental voucher query: a voucher number, a date, a lessor or a unit; the first one given
// refills the rental voucher list, which opens again when it was closed.
class Fchax : public WorkWindow {
    Q_OBJECT
public:
    explicit Fchax(Shell& shell);

    RentalCondition condition() const;
    void runQuery();

    QFrame* Frame1;
    QComboBox* ComboBox1[4]; // 0 lessor name, 1 voucher number, 2 unit name, 3 date
    QLineEdit* TextBox1[3];  // 1 lessor code, 2 unit code; 0 is none
    QPushButton* Command2[2]; // 查询, 退出

private:
    void fillLists();

    Shell& shell_;
};

} // namespace morvane
