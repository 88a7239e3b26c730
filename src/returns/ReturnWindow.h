#pragma once
#include "platform/VoucherEntry.h"
#include "platform/VoucherWindow.h"
#include "returns/ReturnGrid.h"
#include "search/FrmDjcxjg.h"

#include <QSize>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class CellEditor;
class GridAdapter;
class Shell;

// What the return windows do differently; everything else is one design.
struct ReturnWindowKind {
    ledger::Kind kind;   // the return kind, and the return list's
    QString windowName;  // "FrmCgthd"
    QString caption;     // the window's caption
    QString title;       // Label1
    QString codeCaption, nameCaption; // Label2(4), Label2(5): supplier or sending unit
    QString chooseCaption;            // Command1(6)
    QString postCaption;              // Command2
    QSize outerTwips;
    int postingEntry;            // the entry the return posting window opens at
    bool showsPostedState;       // CBD is shown over 记账 for a loaded return
    bool restoreShowsBrowse;     // 恢复 writes "凭证浏览" first
    bool signatureClickSelects;  // a click into a signature box selects its text
    bool loadShowsReturnDate;    // a loaded return's date goes into the receipt date box first
    bool formatReturned;         // a loaded return shows the quantity returned so far with its pattern

    static const ReturnWindowKind& purchase();
    static const ReturnWindowKind& transfer();
    static const ReturnWindowKind& provisional();
    static const ReturnWindowKind& clientSupplied();
};

// The return voucher window: a header taken from the receipt returned against, the line grid
// with its floating editor and three signatures; receipt choice, save, modify, delete, restore,
// the month's list; fresh, new and modify mode. One class for the four kinds, each a
// ReturnWindowKind.
class ReturnVoucherWindow : public VoucherWindow, public VoucherEntryWindow, public ReturnFromReceiptWindow {
    Q_OBJECT
public:
    using Mode = VoucherMode;

    ReturnVoucherWindow(Shell& shell, const ReturnWindowKind& kind);
    ~ReturnVoucherWindow() override;

    const ReturnWindowKind& kind() const { return kind_; }
    Mode SaveMode() const { return mode(); }
    const ReturnGrid& grid() const { return grid_; }

    // The reset of the window: fresh mode, empty header and grid, the next system number.
    void Form_Load();
    void Command1_Click(int index);
    void Command2_Click(); // 记账
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override;
    void startFromReceipt(ledger::Kind returnKind, const VoucherListRow& receipt) override;

    QLabel* Label1;
    QLabel* Label2[9];
    QLabel* Label3; // system number
    QLabel* Label4[3];
    QLabel* Label5; // state
    QDateEdit* DTPicker1;
    QComboBox* ComboBox1;   // supplier code
    QLineEdit* TextBox1[6]; // 0 voucher number, 1 invoice, 2 cheque (hidden), 3 supplier name, 4 receipt number, 5 receipt date
    QLineEdit* Text1;       // the materials left out of the last receipt loaded; hidden
    QTableWidget* MFG;
    CellEditor* Text2;
    QLineEdit* Text3[3];
    QPushButton* Command1[8];
    QPushButton* Command2; // 记账
    QPushButton* CBD;      // the posted state of a loaded return

private:
    void makeControls();
    void layOut();
    void connectControls();
    bool enterNew();
    void chooseReceipt();
    void listReturns();
    void modify();
    void save();
    void deleteVoucher();
    ReturnVoucherInput voucherInput() const;
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }

    Shell& shell_;
    const ReturnWindowKind& kind_;
    ReturnGrid grid_;
    GridAdapter* editing_ = nullptr;
};

class FrmCgthd : public ReturnVoucherWindow {
    Q_OBJECT
public:
    explicit FrmCgthd(Shell& shell) : ReturnVoucherWindow(shell, ReturnWindowKind::purchase()) {}
};
class FrmDbthd : public ReturnVoucherWindow {
    Q_OBJECT
public:
    explicit FrmDbthd(Shell& shell) : ReturnVoucherWindow(shell, ReturnWindowKind::transfer()) {}
};
class FrmZgthd : public ReturnVoucherWindow {
    Q_OBJECT
public:
    explicit FrmZgthd(Shell& shell) : ReturnVoucherWindow(shell, ReturnWindowKind::provisional()) {}
};
class FrmJgthd : public ReturnVoucherWindow {
    Q_OBJECT
public:
    explicit FrmJgthd(Shell& shell) : ReturnVoucherWindow(shell, ReturnWindowKind::clientSupplied()) {}
};

} // namespace morvane
