#pragma once
#include "posting/CorrectionBook.h"
#include "posting/PostingListWindow.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace morvane {

class Shell;

// Issue reversal, of the issue kind the window was opened for: the posted vouchers dated in a
// range, the lines of the voucher clicked that are neither reversed nor returned; reverses the
// chosen line by a counter line and offers the kind's issue entry window.
class FormLLDCZ : public PostingListWindow {
    Q_OBJECT
public:
    // The issue kind (1 requisitions, 2 transfer issues) stays the window's own while it is open.
    FormLLDCZ(Shell& shell, int issueKind);

    // "1" or "2", fixed at opening.
    const QString& issueKind() const { return issueKind_; }

    void Command1_Click();
    void MFGT_Click();
    void MFGM_Click();
    void Command2_Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QDateEdit* DTP1; // start of the range
    QDateEdit* DTP2; // end of the range
    QDateEdit* DTP3; // reversal date
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QPushButton* Command1; // 查询
    QPushButton* Command2; // 冲账
    QPushButton* Command3; // 退出

private:
    QString issueKind_;
    // The voucher whose lines MFGM shows, from the click that filled them.
    QVariant chosenVoucher_;
    // The counter voucher the chosen voucher's reversals join; 0 until its first reversal.
    qint64 counterNumber_ = 0;
    // What the lines shown hold, by line ID, for the check of an already reversed line.
    std::vector<CorrectableLine> lines_;
};

} // namespace morvane
