#pragma once
#include "issues/IssueGrid.h"
#include "platform/DeferredComboBox.h"
#include "platform/VoucherEntry.h"
#include "platform/VoucherWindow.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace morvane {

class CellEditor;
class ControllerLineTarget;
class GridAdapter;
class Shell;

// What the two issue windows do differently: the kind is fixed when the window is made, so a
// window keeps its kind however the other one is opened.
struct IssueWindowKind {
    int code;           // LLD.ZL: 1 requisition, 2 transfer issue
    ledger::Kind kind;  // the voucher kind, which the shell routes by
    QString windowName; // "FormLLDTX"
    QString caption;    // the window's title
    QString unitCaption; // Label4(0)
    QString heading;    // Label1

    static const IssueWindowKind& requisition();
    static const IssueWindowKind& transfer();
    static const IssueWindowKind& of(int code);
};

// The issue voucher window: header, the line grid with its three floating editors, three
// signatures; add, save, modify, delete a line, post, list the vouchers, restore. Its mode shows
// in Label5: "凭证新增", "凭证修改", "凭证浏览", and "已记帐" for a posted voucher browsed.
class FormLLDTX : public VoucherWindow, public VoucherEntryWindow {
    Q_OBJECT
public:
    using Mode = VoucherMode;

    FormLLDTX(Shell& shell, const IssueWindowKind& kind);
    ~FormLLDTX() override;

    const IssueWindowKind& kind() const { return kind_; }
    const IssueGrid& grid() const { return grid_; }

    // The window's reset: lists refilled, header and grid emptied, the commands of a window
    // that shows nothing; the mode caption stays.
    void load();
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override;
    void openedForReentry() override { reachedThrough_ = Right::CZCL; }

    QFrame* Frame1;
    QLabel* Label1;
    QFrame* Frame2; // header
    DeferredComboBox* Combo1; // voucher number
    QDateEdit* DTP1;
    QLineEdit* Text6;   // system number
    DeferredComboBox* Combo2; // construction part
    QLineEdit* Text1;   // unit name
    QToolButton* Command3;
    QLineEdit* Text3;   // unit code, hidden
    QLineEdit* Text4;   // total
    DeferredComboBox* Combo3; // building
    QFrame* Frame4;
    QTableWidget* MFGM;
    CellEditor* Text2;
    QToolButton* Command2;
    QComboBox* Combo4;
    QGroupBox* Frame3;
    QLabel* Label5;
    QLabel* Label4[5]; // 0 the unit's caption, 2-4 the signatures; 1 unused
    QLineEdit* Text7[3];
    QPushButton* Command1;  // 保存
    QPushButton* Command4;  // 退出
    QPushButton* Command5;  // 删除
    QPushButton* Command6;  // 记账
    QPushButton* Command7;  // 打印
    QPushButton* Command8;  // 修改
    QPushButton* Command9;  // 增加
    QPushButton* Command10; // 查询
    QPushButton* Command12; // 恢复

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class PickUnit;
    void makeControls();
    void connectControls();
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }
    void startNew();
    void save();
    void modify();
    void deleteLine();
    void restore();
    void listVouchers();
    void showTotal();
    IssueVoucherInput voucherInput() const;

    Shell& shell_;
    const IssueWindowKind& kind_;
    IssueGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
    std::unique_ptr<PickUnit> pickUnit_;
    std::optional<Right> reachedThrough_; // the reversal's right, while shown for re-entry
};

} // namespace morvane
