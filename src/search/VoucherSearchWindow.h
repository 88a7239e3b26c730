#pragma once
#include "registers/PickTargets.h"
#include "common/Outcome.h"
#include "platform/DeferredComboBox.h"
#include "platform/WorkWindow.h"
#include "search/VoucherSearchBook.h"
#include "search/VoucherSearchKind.h"

#include <QDate>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class LineEditMaterialBoxes;
class Shell;

// The condition window (条件查询): the condition boxes its VoucherSearchKind lists, a material
// typed (Enter looks its name up) or picked, and a date range from the last close to today.
// 查询 runs the window's search, which lists what it finds and closes the window. Each window is
// a class of its own folder that names its boxes, fills its lists and searches its own book.
class VoucherSearchWindow : public WorkWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;
    const VoucherSearchKind& kind() const { return kind_; }

    void Command1_Click(int index); // 0 search, 1 close
    void Command2_Click();          // the material picker
    // 查询: the conditions of the boxes.
    virtual void search() = 0;

    QLabel* Label1[9];      // the captions, by their numbers in the kind; unused numbers are null
    QLabel* Label2;         // 起始日期
    QLabel* Label3;         // 终止日期
    QDateEdit* DTPicker1;   // start
    QDateEdit* DTPicker2;   // end
    QLineEdit* TextBox2[3]; // material code, name, specification
    QPushButton* Command2;  // …: the material picker
    QPushButton* Command1[2];

protected:
    VoucherSearchWindow(Shell& shell, const VoucherSearchKind& kind);
    ~VoucherSearchWindow() override;

    // Sets the dates and has the window fill its lists. The window's own constructor calls it
    // last, once its boxes are named and connected.
    void load();
    // The lists of the condition boxes; start is how the start date was read (the start of
    // the month when it could not be), for the window to tell in its own words.
    virtual void fillLists(const Outcome<QDate>& start) = 0;

    // The condition box of that object name; the kind lists it.
    template <class W> W* box(const QString& name) const { return static_cast<W*>(boxNamed(name)); }
    QGroupBox* dateFrame() const { return dateFrame_; }
    Shell& shell() const { return shell_; }
    VoucherSearchBook& book() { return book_; }

private:
    QWidget* boxNamed(const QString& name) const;
    void makeControls();
    void layOutInGrid();
    void placeControls(const TwipPlacement& p);
    void lookUpMaterial();

    Shell& shell_;
    const VoucherSearchKind& kind_;
    VoucherSearchBook book_;
    QGroupBox* dateFrame_;
    std::vector<QWidget*> boxes_; // as the kind lists them
    std::unique_ptr<LineEditMaterialBoxes> pickMaterial_;
};

// The receipt and return searches: supplier, voucher, invoice and cheque numbers of the
// vouchers of the kind it is opened with, the kind of the list that opened it.
class SupplierVoucherSearch : public VoucherSearchWindow {
    Q_OBJECT
public:
    void search() override;
    // Shown again from a list of another kind, it searches that kind.
    void reopened(const WindowArgs& args) override;
    std::optional<ledger::Kind> voucherKind() const { return voucherKind_; }

    QGroupBox* Frame2;       // 查询日期
    QLineEdit* TextBox1;     // receipts: supplier code; returns: supplier name
    DeferredComboBox* ComboBox1[4]; // 0 supplier (name or code), 1 invoice, 2 voucher number, 3 cheque

protected:
    SupplierVoucherSearch(Shell& shell, const VoucherSearchKind& kind, std::optional<ledger::Kind> voucherKind);
    void fillLists(const Outcome<QDate>& start) override;

private:
    bool receipts() const { return kind().vouchers == VoucherSearchKind::Vouchers::Receipts; }
    void supplierChanged();
    VoucherConditions conditions() const;
    void searchReceipts(const VoucherConditions& conditions);
    void searchReturns(const VoucherConditions& conditions);

    std::optional<ledger::Kind> voucherKind_;
};

// The receipt search, opened by the receipt list's 查询.
class FrmDjcx : public SupplierVoucherSearch {
    Q_OBJECT
public:
    FrmDjcx(Shell& shell, std::optional<ledger::Kind> voucherKind)
        : SupplierVoucherSearch(shell, VoucherSearchKind::receipts(), voucherKind)
    {
    }
};

// The return search, opened by the return list's 查询.
class FrmThdcx : public SupplierVoucherSearch {
    Q_OBJECT
public:
    FrmThdcx(Shell& shell, std::optional<ledger::Kind> voucherKind)
        : SupplierVoucherSearch(shell, VoucherSearchKind::returns(), voucherKind)
    {
    }
};

} // namespace morvane
