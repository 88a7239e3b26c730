#pragma once
#include "registers/PickTargets.h"
#include "platform/DeferredComboBox.h"
#include "platform/VoucherEntry.h"
#include "platform/VoucherWindow.h"
#include "receipts/ReceiptGrid.h"

#include <QSize>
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

// What the receipt windows do differently; everything else is one design.
struct ReceiptWindowKind {
    ledger::Kind kind;   // the voucher kind, and the voucher list's
    QString windowName;  // "FrmCgrkd"
    QString caption;     // the window's caption
    QString title;       // Label1
    QString codeCaption, nameCaption; // Label2(4), Label2(5): supplier or sending unit
    QString postCaption; // Command3
    QString helpTopic;
    QSize outerTwips;
    int postingEntry;          // the entry the posting window opens at
    QString priceCaption;      // the header of the price column
    bool transferHeader;       // header frame open at load; date, cheque and unit pick opened by the commands
    bool settles;              // the provisional-price window's settle button and settled column
    bool closesPicker;         // closing the window closes the material picker
    bool roundPlannedAmount;   // a loaded voucher's planned amounts are rounded
    enum class QueryShuts { Nothing, DateUnitNumber, Header } queryShuts;

    static const ReceiptWindowKind& purchase();
    static const ReceiptWindowKind& transfer();
    static const ReceiptWindowKind& provisional();
    static const ReceiptWindowKind& clientSupplied();
};

// The receipt voucher window: a header, the line grid and three signatures; add, save, modify,
// delete a line, restore, list the month's vouchers; browse, new and modify mode. One class for
// the four kinds, each a ReceiptWindowKind.
class ReceiptVoucherWindow : public VoucherWindow, public VoucherEntryWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    using Mode = VoucherMode;
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;

    ReceiptVoucherWindow(Shell& shell, const ReceiptWindowKind& kind);
    ~ReceiptVoucherWindow() override;

    const ReceiptWindowKind& kind() const { return kind_; }
    Mode EditMode() const { return mode(); }
    const ReceiptGrid& grid() const { return grid_; }

    // The reset of the window: browse mode, empty header and grid, the next system number.
    void load();
    void Command1_Click(int index);
    void loadForBrowse(qint64 systemNumber, ledger::EntryKind kind, bool mayChange) override;
    void openedForReentry() override { reachedThrough_ = Right::CZCL; }

    QLabel* Label1;
    QLabel* Label2[7];
    QLabel* Label3; // system number
    QLabel* Label4[3];
    QLabel* Label5; // mode
    QFrame* Frame3; // header
    QLineEdit* MaskEdBox1;
    DeferredComboBox* Combo2; // the kind's voucher numbers, read when first needed
    QLineEdit* Text1[2];
    QToolButton* Command4;
    QLineEdit* TextBox1[3]; // 1 invoice, 2 cheque
    QTableWidget* MFG;
    CellEditor* Text2;
    QComboBox* Combo1;
    QToolButton* Command2;
    QLineEdit* Text3[3];
    QPushButton* CBD; // the posted flag of a loaded voucher, never shown
    QPushButton* Command1[9];
    QPushButton* Command3;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PickSupplier;
    void makeControls();
    void layOut();
    void connectControls();
    bool linesEditable(VoucherMode mode) const override;
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }
    void closeEditors();
    void checkDate();
    void deleteLine();
    void printSlip();
    void modify();
    void save();
    bool startNew();
    void listVouchers();
    void settle();
    // The stored lines of the voucher shown, in place of what the grid holds.
    void showStoredLines();
    ReceiptVoucherInput voucherInput() const;
    void showPostingState(bool posted, bool mayChange);

    Shell& shell_;
    const ReceiptWindowKind& kind_;
    ReceiptGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
    std::unique_ptr<PickSupplier> pickSupplier_;
    std::optional<Right> reachedThrough_; // the reversal's right, while shown for re-entry
};

class FrmCgrkd : public ReceiptVoucherWindow {
    Q_OBJECT
public:
    explicit FrmCgrkd(Shell& shell) : ReceiptVoucherWindow(shell, ReceiptWindowKind::purchase()) {}
};
class FrmDbrkd : public ReceiptVoucherWindow {
    Q_OBJECT
public:
    explicit FrmDbrkd(Shell& shell) : ReceiptVoucherWindow(shell, ReceiptWindowKind::transfer()) {}
};
class FrmZgrkd : public ReceiptVoucherWindow {
    Q_OBJECT
public:
    explicit FrmZgrkd(Shell& shell) : ReceiptVoucherWindow(shell, ReceiptWindowKind::provisional()) {}
};
class FrmJgrkd : public ReceiptVoucherWindow {
    Q_OBJECT
public:
    explicit FrmJgrkd(Shell& shell) : ReceiptVoucherWindow(shell, ReceiptWindowKind::clientSupplied()) {}
};

} // namespace morvane
