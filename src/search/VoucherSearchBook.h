#pragma once
#include "common/Outcome.h"
#include "ledger/Kinds.h"
#include "ledger/MaterialLine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace morvane {

class Database;

// The receipt kind that a voucher kind searches: a return kind searches the receipts it is
// made against; any other kind stands for itself.
ledger::Kind searchedReceiptKind(ledger::Kind voucherKind);

// A supplier that has receipts of a kind, as the name list offers it.
struct SupplierChoice {
    QString name; // GYS.MC
    QString code; // RKD.GYSBH
};

// The numbers a condition window offers, in the order found; a number is offered once for
// every distinct combination that holds it.
struct OfferedNumbers {
    QStringList voucherNumbers; // RKD.YSDJH or THD.THDJH
    QStringList invoiceNumbers; // FPBH
    QStringList chequeNumbers;  // RKD.ZPH; none for returns
};

// What a search asks for. An empty text sets no condition; any other text, blanks included,
// must equal the stored value (letter case aside).
struct VoucherConditions {
    std::optional<ledger::Kind> kind; // the window's; a receipt search maps it with searchedReceiptKind, none finds nothing
    QString supplierCode;  // GYSBH
    QString voucherNumber; // RKD.YSDJH or THD.THDJH
    QString invoiceNo;     // FPBH
    QString chequeNo;      // RKD.ZPH; not a condition of a return search
    QString materialCode;  // CLBH of any line of the voucher
    QDate from, to;        // both days included
};

// One receipt voucher found: one per distinct header, so a voucher whose lines differ in
// their posted flag is found once posted and once not.
struct FoundReceipt {
    QString supplierCode;
    qint64 systemNumber = 0;
    bool posted = false;
    QString date, voucherNumber, supplierName, invoiceNo, chequeNo, kind;
};

struct FoundReturn {
    QString supplierCode;
    qint64 systemNumber = 0;
    bool posted = false;
    QString date;
    QString receiptNumber; // THD.YSBH, the receipt's system number
    QString voucherNumber, supplierName, invoiceNo, kind;
};

// The queries of the two voucher condition windows: their lists, their lookups and the two
// searches. Reads only.
class VoucherSearchBook {
public:
    explicit VoucherSearchBook(Database& db) : db_(db) {}

    static QString dateRangeMessage() { return QStringLiteral("终止日期不能大于起始日期！"); }

    // Where a search range starts: the last month-end close, or before the first close the
    // first day of today's month.
    Outcome<QDate> defaultStart(const QDate& today);

    // Suppliers with receipts of the kind (a return kind: of its receipt kind) on record in GYS.
    Outcome<std::vector<SupplierChoice>> receiptSuppliers(std::optional<ledger::Kind> voucherKind);
    // Every supplier code of the register, for the return search.
    Outcome<QStringList> supplierCodes();
    // The name of the supplier with the code; empty when there is none.
    Outcome<QString> supplierName(const QString& code);
    // Voucher, invoice and cheque numbers of the kind's receipts (a return kind: of its receipt kind).
    Outcome<OfferedNumbers> receiptNumbers(std::optional<ledger::Kind> voucherKind);
    // Voucher and invoice numbers of the returns of every kind.
    Outcome<OfferedNumbers> returnNumbers();
    // Name and specification of a code of the catalogue; nothing when the code is not there.
    Outcome<std::optional<MaterialNames>> material(const QString& code);

    // The receipts of the conditions, direct in-out lines left out, in system-number order;
    // refused with dateRangeMessage() when the range ends before it starts.
    Outcome<std::vector<FoundReceipt>> searchReceipts(const VoucherConditions& conditions);
    // The returns of the conditions (no cheque condition), in system-number order.
    Outcome<std::vector<FoundReturn>> searchReturns(const VoucherConditions& conditions);

private:
    Database& db_;
};

} // namespace morvane
