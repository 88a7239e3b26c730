#pragma once
#include "directinout/DirectInOutBook.h"
#include "platform/WorkWindow.h"

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace morvane {

class FlexGrid;
class Shell;

// The direct in-out reversal window ("直进直出冲帐"): the posted vouchers (all, or by 查询 those
// dated in a period), the unreversed pairs of the voucher clicked; 冲帐 checks the date against
// the last close, asks, and reverses the chosen pair by a negative counter line on each side (the
// pairs of one chosen voucher share one counter voucher a side), then offers re-entry (补账).
class Fzjzccz : public WorkWindow {
    Q_OBJECT
public:
    explicit Fzjzccz(Shell& shell);

    void listVouchers(bool byPeriod);
    void chooseVoucher(int row);
    void Command1_Click(int index);

    QLabel* Label1[3];
    QDateEdit* DTPicker1[3]; // period start, period end, reversal date
    QPushButton* Command2;   // 查询
    FlexGrid* MFGT;          // vouchers
    FlexGrid* MFGB;          // line pairs
    QPushButton* Command1[3]; // 补账, 冲帐, 退出

private:
    void reverse();

    Shell& shell_;
    std::optional<CounterNumbers> counter_; // kept while the same voucher stays chosen
};

} // namespace morvane
