#pragma once
#include "issues/UnitReturnGrid.h"
#include "platform/VoucherEntry.h"
#include "platform/VoucherWindow.h"

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class CellEditor;
class GridAdapter;
class Shell;

// What the two return windows do differently: the issue kind each keeps from its opening.
struct UnitReturnKind {
    int issueKind;          // 1 requisitions, 2 transfer issues (TKD.ZL)
    QString windowName;     // "FormLLTHDTX", "FormDBTHDTX"
    QString caption;        // the caption the window gives itself
    QString title;          // Label1(0)
    ledger::Kind voucherKind; // the kind the query results drill down with
    QString postingCaption; // the posting window's caption when this window opens it

    static const UnitReturnKind& requisition();
    static const UnitReturnKind& transfer();
    static const UnitReturnKind& of(int issueKind);
};

// The return-from-unit voucher window: a return started from a posted issue voucher (出库查询),
// its quantities typed within what is left, saved, shown from the list of returns (查询) or
// the query results, changed and deleted while unposted. One class for both issue kinds.
class FormLLTHDTX : public VoucherWindow, public VoucherEntryWindow {
    Q_OBJECT
public:
    using Mode = VoucherMode;

    FormLLTHDTX(Shell& shell, const UnitReturnKind& kind);
    ~FormLLTHDTX() override;

    const UnitReturnKind& kind() const { return kind_; }
    Mode EntryMode() const { return mode(); }
    const UnitReturnGrid& grid() const { return grid_; }

    // The reset of the window: dates today, empty header and grid, the next system number.
    void initialise();
    // A posted issue voucher picked in FrmCkdcx: its lines, to return from.
    void startFromIssue(const PostedIssueRow& issue);
    // A stored return picked in FrmCktkcx.
    void showReturn(const UnitReturnListRow& row);
    // A stored return from the query results.
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override;

    QLabel* Label1[8];
    QDateEdit* DTP1;
    QDateEdit* DTP2;
    QLineEdit* Text2[4];
    QLabel* Label3;
    QLabel* Label2; // system number
    QGroupBox* Frame2;
    QLabel* Label5; // mode
    QFrame* Frame4;
    QTableWidget* MFGM;
    CellEditor* Text1;
    QLabel* Label4[3];
    QLineEdit* Text3[3];
    QPushButton* CBD; // the posted state of the shown return, never shown
    QPushButton* Command1; // 保存
    QPushButton* Command2; // 打印
    QPushButton* Command3; // 查询
    QPushButton* Command4; // 退出
    QPushButton* Command5; // 出库查询
    QPushButton* Command6; // 修改
    QPushButton* Command7; // 删除
    QPushButton* Command8; // 恢复
    QPushButton* Command9; // 记帐

private:
    void makeControls();
    void layOut();
    void connectControls();
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }
    void startNew();
    void listReturns();
    void modify();
    void save();
    void remove();
    void post();
    bool showStored(qint64 systemNumber, bool mayChange, bool fromResults);
    UnitReturnInput input() const;

    Shell& shell_;
    const UnitReturnKind& kind_;
    UnitReturnGrid grid_;
    GridAdapter* editing_ = nullptr;
};

} // namespace morvane
