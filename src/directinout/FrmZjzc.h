#pragma once
#include "directinout/DirectInOutBook.h"
#include "directinout/DirectInOutGrid.h"
#include "platform/DeferredComboBox.h"
#include "platform/VoucherEntry.h"
#include "platform/VoucherWindow.h"

#include <memory>

class QComboBox;
class QFrame;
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

// The direct in-out voucher window: a header naming both voucher numbers, the supplier, the
// consuming unit, the date, invoice, cheque, construction part and building; the line grid; add,
// save, modify, delete a line, restore, list the month's vouchers; the posting toggle over the
// posting button. EntryMode 0 shows a voucher or none, 1 enters a new one, 2 changes one.
class FrmZjzc : public VoucherWindow, public VoucherEntryWindow {
    Q_OBJECT
public:
    explicit FrmZjzc(Shell& shell);
    ~FrmZjzc() override;

    int EntryMode() const { return int(mode()); }
    const DirectInOutGrid& grid() const { return grid_; }

    // The window's reset: no voucher, the header locked, the next system number.
    void load();
    void Command1_Click(int index);
    // Posts the shown voucher at once, as a click on the toggle does.
    void CBD_MouseUp();
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override;
    void openedForReentry() override { reachedThrough_ = Right::CZCL; }

    QLabel* Label1;
    QLabel* Label2[12];
    QLabel* Label3; // the receipt side's system number
    QLabel* Label5; // mode
    QFrame* Frame3; // header
    DeferredComboBox* Combo2; // receipt voucher number
    DeferredComboBox* Combo3; // issue voucher number
    QLineEdit* TextBox1[5]; // 1 invoice, 2 cheque, 3 supplier code, 4 unit code
    QLineEdit* ComboBox1;   // supplier name
    QLineEdit* ComboBox2;   // unit name
    DeferredComboBox* ComboBox3; // construction part
    DeferredComboBox* ComboBox4; // building
    QLineEdit* MaskEdBox1;  // date
    QToolButton* Command3;  // supplier pick
    QToolButton* Command4;  // unit pick
    QTableWidget* MFG;
    CellEditor* Text2;
    QComboBox* Combo1;
    QToolButton* Command2;
    QPushButton* Command5; // 记账
    QPushButton* CBD;      // posted toggle
    QPushButton* Command1[8];

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void makeControls();
    void connectControls();
    bool allowed(const QString& command);
    void deleteLine();
    void modify();
    void save();
    bool startNew();
    void listVouchers();
    void printSlips();
    DirectVoucherInput voucherInput() const;
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }

    Shell& shell_;
    DirectInOutGrid grid_;
    GridAdapter* editing_ = nullptr;
    QString proposedReceipt_, proposedIssue_;
    std::unique_ptr<ControllerLineTarget> pickLine_;
    std::optional<Right> reachedThrough_; // the reversal's right, while shown for re-entry
};

} // namespace morvane
