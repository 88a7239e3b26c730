#pragma once
#include "common/PickCallers.h"
#include "platform/WorkWindow.h"
#include "registers/PickTargets.h"
#include "search/VoucherSearchBook.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class Shell;

// What the two condition windows do differently; everything else is one design.
struct VoucherSearchKind {
    enum class Vouchers { Receipts, Returns };
    QString windowName;
    Vouchers vouchers;           // the table searched and the result list filled
    bool supplierByName;         // the supplier combo lists names and fills the code box; else codes, filling the name box
    bool chequeCondition;        // the cheque box is shown and searched
    bool replacesListedRows;     // the list is emptied before the rows found go in
    MaterialCaller materialCaller;
    int widthTwips, heightTwips;

    static const VoucherSearchKind& receipts();
    static const VoucherSearchKind& returns();
};

// The voucher condition window (条件查询): supplier, numbers, material and a date range of the
// vouchers of Session::VoucherKind; the search lists what it finds in the result list and
// closes the window. One class for receipts and returns, each a VoucherSearchKind.
class VoucherSearchWindow : public WorkWindow, public MaterialBoxesTarget {
    Q_OBJECT
public:
    VoucherSearchWindow(Shell& shell, const VoucherSearchKind& kind);

    const VoucherSearchKind& kind() const { return kind_; }

    void Command1_Click(int index); // 0 search, 1 close
    void Command2_Click();          // the material picker
    // The search of 查询: the conditions of the boxes, the kind of the moment.
    void search();

    // The material picker writes here.
    void setMaterialCode(const QString& text) override;
    void setMaterialName(const QString& text) override;
    void setMaterialSpec(const QString& text) override;

    QLabel* Label1[9];       // 1..8 beside the boxes
    QLineEdit* TextBox1;     // receipts: supplier code; returns: supplier name
    QComboBox* ComboBox1[4]; // 0 supplier (name or code), 1 invoice, 2 voucher number, 3 cheque
    QLineEdit* TextBox2[3];  // material code, name, specification
    QPushButton* Command2;   // …
    QGroupBox* Frame2;       // 查询日期
    QLabel* Label2;
    QLabel* Label3;
    QDateEdit* DTPicker1;    // start
    QDateEdit* DTPicker2;    // end
    QPushButton* Command1[2];

private:
    void makeControls();
    void layOut();
    void Form_Load();
    void supplierChanged();
    void lookUpMaterial();
    VoucherConditions conditions() const;
    void searchReceipts(const VoucherConditions& conditions);
    void searchReturns(const VoucherConditions& conditions);

    Shell& shell_;
    const VoucherSearchKind& kind_;
    VoucherSearchBook book_;
};

// The receipt search, opened by the receipt list's 查询.
class FrmDjcx : public VoucherSearchWindow {
    Q_OBJECT
public:
    explicit FrmDjcx(Shell& shell) : VoucherSearchWindow(shell, VoucherSearchKind::receipts()) {}
};

// The return search, opened by the return list's 查询.
class FrmThdcx : public VoucherSearchWindow {
    Q_OBJECT
public:
    explicit FrmThdcx(Shell& shell) : VoucherSearchWindow(shell, VoucherSearchKind::returns()) {}
};

} // namespace morvane
