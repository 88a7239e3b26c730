#pragma once
#include "ledger/Kinds.h"
#include "posting/CorrectionBook.h"
#include "posting/PostingListWindow.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;

namespace morvane {

class Shell;

// Shows a reversal's refusal as the reversal windows do: the date and line messages under
// "提示", the system-date message under "提示窗口", the date-range message under the program's
// title.
void showReversalRefusal(QWidget* parent, const QString& message);

// Receipt reversal: the posted vouchers of the receipt kind chosen, the unreversed lines of the
// voucher clicked; reverses the chosen line by a counter line and offers the kind's entry
// window for the receipt entered anew.
class FrmRkcz : public PostingListWindow {
    Q_OBJECT
public:
    explicit FrmRkcz(Shell& shell);

    void Combo1_Click();
    void Command2_Click();
    void MFGT_Click();
    void MFGM_Click();
    void Command1_Click(int index);

    QFrame* Frame1;
    QLabel* Label2;
    QLabel* Label1[3];
    QDateEdit* DTPicker1[3]; // start, end, reversal date
    QComboBox* Combo1;
    QPushButton* Command2; // 查询
    QFrame* Frame2[2];
    QPushButton* Command3;      // 补账, never enabled: re-entry follows each reversal
    QPushButton* Command1[3]{}; // [1] 冲帐, [2] 退出; there is no [0]

private:
    void reverseLine();
    void listVouchersFound(const Outcome<std::vector<CorrectableVoucher>>& vouchers);

    // The kind of the voucher whose lines MFGM shows, from the click that filled them.
    std::optional<ledger::Kind> chosenKind_;
    // The counter voucher the chosen voucher's reversals join; 0 until its first reversal.
    qint64 counterNumber_ = 0;
};

} // namespace morvane
