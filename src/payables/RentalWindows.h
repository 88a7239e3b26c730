#pragma once
#include "registers/PickTargets.h"
#include "payables/RentalGrids.h"
#include "platform/VoucherWindow.h"

#include <memory>

class QComboBox;
class QDateEdit;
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

// The rental windows number their modes 1 new, 2 browse, 3 modify.
constexpr int rentalModeNumber(VoucherMode mode)
{
    return mode == VoucherMode::New ? 1 : mode == VoucherMode::Browse ? 2 : 3;
}

// The rental voucher window: a lessor, a consuming unit, a date and lines of picked materials
// with quantity, daily rate and deposit. New vouchers, a voucher chosen in the rental voucher
// list shown, changed and deleted. EntryMode numbers the mode 1 new, 2 browse, 3 modify.
class Forzl : public VoucherWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    explicit Forzl(Shell& shell);
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;
    ~Forzl() override;

    // Shows a voucher chosen in the list in the rental window, opening it when it is closed:
    // the header from the chosen row, the lines from the books.
    static Forzl* loadVoucher(Shell& shell, const RentalListRow& row);
    void showVoucher(const RentalListRow& row);

    int EntryMode() const { return rentalModeNumber(mode()); }
    const RentalGrid& grid() const { return grid_; }

    QLabel* Label1;
    QLabel* Label2[9]; // 0, 1, 4, 5, 7, 8 are shown; the others are not used
    QDateEdit* DTP;
    QLineEdit* TextBox1[3]; // lessor code, unit code, voucher number
    QComboBox* ComboBox1[2]; // lessor name, unit name (code as item data)
    QFrame* Frame1;
    QFrame* Frame2;
    QTableWidget* MFG;
    CellEditor* Text2;
    QToolButton* Command2;
    QPushButton* Command1[8]; // index 6 is none

private:
    void makeControls();
    void connectControls();
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }
    void fillNames();
    void clearNames();
    void clearLines();
    void proposeNumber();
    void addVoucher();
    void save();
    void remove();
    void modify();
    void restore();
    void query();
    RentalInput input() const;

    Shell& shell_;
    RentalGrid grid_;
    GridAdapter* editing_ = nullptr;
    std::unique_ptr<ControllerLineTarget> pickLine_;
    qint64 loadedVoucher_ = 0; // the stored voucher shown, 0 when none
};

// The return of rented tools: a rental voucher chosen in the list, the quantity given back
// typed on its lines within what is still out, saved as one return voucher; a stored return
// shown from the return list, changed and deleted. EntryMode numbers the mode as Forzl's.
class Forhz : public VoucherWindow {
    Q_OBJECT
public:
    explicit Forhz(Shell& shell);
    ~Forhz() override;

    // Loads a rental voucher's lines for a new return, opening the window when it is closed;
    // false when the voucher has no line to show.
    static bool loadRental(Shell& shell, qint64 number);
    // Loads a stored return the same way.
    static bool loadReturn(Shell& shell, qint64 number);
    bool showRental(qint64 number);
    bool showReturn(qint64 number);

    int EntryMode() const { return rentalModeNumber(mode()); }
    const RentalReturnGrid& grid() const { return grid_; }

    QLabel* Label1;
    QLabel* Label2[8];
    QLineEdit* TextBox1[8];
    QDateEdit* DTPicker1;
    QLabel* Label3; // the rental voucher number of the lines shown, never shown itself
    QFrame* Frame1;
    QTableWidget* MFG;
    CellEditor* Text2;
    QPushButton* Command1[8]; // index 6 is none

private:
    void makeControls();
    void connectControls();
    void setLinesEditable(bool editable) override { grid_.setEditing(editable); }
    void clearSheet();
    void chooseRental();
    void save();
    void remove();
    void modify();
    void query();
    void showDays();
    RentalReturnInput input() const;

    Shell& shell_;
    RentalReturnGrid grid_;
    GridAdapter* editing_ = nullptr;
    qint64 loadedReturn_ = 0; // the stored return shown, 0 when none
};

} // namespace morvane
