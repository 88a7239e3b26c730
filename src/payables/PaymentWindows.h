#pragma once
#include "payables/RentBook.h"
#include "payables/SupplierPaymentBook.h"
#include "platform/WorkWindow.h"

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace morvane {

class FlexGrid;
class Shell;

// The supplier repayment window: the chosen supplier's balance, and a payment or a bad-debt
// write-off against its rest.
class FrmGYSQK : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmGYSQK(Shell& shell);

    // Empty boxes, the supplier list afresh, no supplier chosen, today's date.
    void load();
    void showBalance();
    void pay();
    void writeOff();
    void openList();

    QDateEdit* DTPicker1;
    QLineEdit* Text1[6]; // 0 cheque, 1 paid, 2 this amount, 3 rest, 4 memo, 5 owed
    QComboBox* ComboBox1;
    QPushButton* Command1; // 支付
    QPushButton* Command2; // 退出
    QPushButton* Command3; // 查询
    QPushButton* Command4; // 坏帐处理

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(PaymentTable table);

    Shell& shell_;
};

// The list of payments or of write-offs, as its option says; deletes one row under the
// signed-on operator's password.
class FrmGysqkcxjg : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmGysqkcxjg(Shell& shell);

    PaymentTable table() const { return table_; }
    // Lists the rows of a table, the option brought to agree with it.
    void showRows(PaymentTable table, const std::vector<PaymentRow>& rows);
    void listAll(PaymentTable table);
    void deleteRow();

    FlexGrid* MFG;
    QRadioButton* Option1[2];  // 支付款项, 坏帐处理
    QPushButton* Command1[3];  // 退出, 删除, 查询

private:
    Shell& shell_;
    PaymentTable table_ = PaymentTable::Payments;
};

// The conditions of the repayment list: a date range, a cheque number, a memo, a supplier.
class FrmGysqkcx : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmGysqkcx(Shell& shell);

    PaymentConditions conditions() const;
    void runQuery();

    QDateEdit* DTPicker1[2];
    QLineEdit* Text1[2]; // cheque, memo
    QComboBox* ComboBox1;
    QPushButton* Command1[2]; // 退出, 查询

private:
    Shell& shell_;
};

// The rental payment window: what a lessor is owed up to a cut-off date, and this payment.
class Fzlhk : public WorkWindow {
    Q_OBJECT
public:
    explicit Fzlhk(Shell& shell);

    void load();
    // The rent rule up to the cut-off; with a lessor chosen, its figures.
    void showOwed();
    void pay();

    QDateEdit* DTPicker1;
    QComboBox* ComboBox1;
    QLineEdit* Text1[5]; // 0 charged, 1 paid, 2 rest, 3 this payment, 4 memo
    QPushButton* Command1; // 支付
    QPushButton* Command2; // 退出
    QPushButton* Command3; // 查询

private:
    void checkAmount();
    void emptyBoxes();

    Shell& shell_;
    std::optional<double> rest_; // none while the rest box is empty
    bool checking_ = false;
};

// The rental report: the rent of a period with a subtotal per tool, exported to its workbook.
class Fzlbb : public WorkWindow {
    Q_OBJECT
public:
    explicit Fzlbb(Shell& shell);

    void build();

    QDateEdit* DTP1[2];
    QPushButton* Command1[2]; // 确定, 退出

private:
    Shell& shell_;
};

// The list of rental payments; deletes one under the signed-on operator's password.
class Fzlhkcx : public WorkWindow {
    Q_OBJECT
public:
    explicit Fzlhkcx(Shell& shell);

    void showRows(const std::vector<RentPaymentRow>& rows);
    void deleteRow();

    FlexGrid* MFG;
    QPushButton* Command1[3]; // 退出, 删除, 查询

private:
    Shell& shell_;
};

// The conditions of the rental payment list: a date range, a lessor, a memo.
class Fhkcxcx : public WorkWindow {
    Q_OBJECT
public:
    explicit Fhkcxcx(Shell& shell);

    RentPaymentConditions conditions() const;
    void runQuery();

    QDateEdit* DTPicker1[2];
    QComboBox* ComboBox1;
    QLineEdit* Text1[2]; // only 1, the memo
    QPushButton* Command1[2]; // 退出, 查询

private:
    Shell& shell_;
};

} // namespace morvane
