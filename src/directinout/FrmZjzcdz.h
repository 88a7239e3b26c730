#pragma once
#include "directinout/DirectInOutBook.h"
#include "platform/WorkWindow.h"

#include <vector>

class QPushButton;

namespace morvane {

class FlexGrid;
class Shell;

// The direct in-out posting window ("直进直出登账"): the vouchers whose receipt and issue sides
// are unposted, the line pairs of the voucher clicked; posts the chosen voucher or every listed
// one after one question, deletes a pair of an unposted voucher.
class FrmZjzcdz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmZjzcdz(Shell& shell);

    void listVouchers();
    void chooseVoucher(int row);
    void Command1_Click(int index);

    FlexGrid* MFGT[2]; // vouchers, line pairs
    QPushButton* Command1[4]; // 全部登账, 删除, 退出, 单笔登账

private:
    // Posts the voucher of a listed row and takes the row out; false when it was not posted.
    bool PostPairVoucher(int row);
    void DeletePairLine();

    Shell& shell_;
};

} // namespace morvane
