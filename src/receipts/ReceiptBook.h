#pragma once
#include "common/OperatorRights.h"
#include "common/Outcome.h"
#include "common/TypedNumber.h"
#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace morvane {

class Database;
class Session;

// What the four receipt kinds do differently; everything else is one design.
struct ReceiptKind {
    ledger::Kind kind;
    QString text;               // RKD.ZL, the kind's name
    QString missingCodeMessage; // when the supplier (or sending unit) code is empty
    bool checkRoundedFigures;   // the amount counts as missing when 0 after rounding (a quantity always does)
    bool excludeDirectInOut;    // the list leaves out receipt rows paired with an issue line
};

// The ledger's receipt kinds with their rules, in menu order.
const std::vector<ReceiptKind>& receiptKinds();
// The kind whose text is `text`; nullptr for a text that is no receipt kind.
const ReceiptKind* receiptKind(const QString& text);

// A voucher's header as the window holds it.
struct ReceiptHeaderInput {
    QString kind;          // one of the kinds' texts
    QString voucherNumber; // YSDJH
    QString supplierCode;  // GYSBH
    QString invoiceNo;     // FPBH
    QString chequeNo;      // ZPH
    QString dateText;      // CZRQ as typed
};

// A grid line as the window holds it, numbers as typed. Row i of the vector is grid row i + 1.
struct ReceiptLineInput {
    qint64 id = 0;          // the stored RKD.ID of a loaded line; 0 for a line not stored yet
    QString materialCode;   // CLBH
    QString conversionUnit; // filled: price and quantity are in the material's conversion unit
    QString priceText;      // SJDJ
    QString qtyText;        // SJSL
    QString amountText;     // SJJE, stored as typed (rounded), never computed again
    QString paidText;       // YFJE
    QString remark;         // CZZM
};

struct ReceiptVoucherInput {
    ReceiptHeaderInput header;
    std::vector<ReceiptLineInput> lines;
};

struct ReceiptNumbers {
    qint64 systemNumber = 0; // XTBH
    QString voucherNumber;   // YSDJH proposed
};

// One line of the kind's voucher list (and of the receipts a return may be made from).
struct ReceiptListLine {
    QString supplierCode;
    qint64 systemNumber = 0;
    bool posted = false;
    QString date;
    QString voucherNumber;
    QString supplierName;
    QString invoiceNo;
    QString chequeNo;
    QString kind;
};

// Which receipt vouchers a list shows: those of one kind, narrowed as set.
struct ReceiptListFilter {
    ledger::Kind kind = ledger::Kind::PurchaseReceipt; // the vouchers' kind
    int month = 0;                   // dated in this month number (any year); 0 for every month
    bool postedOnly = false;         // only vouchers with a posted line
    bool excludeDirectInOut = false; // without the receipt side of direct in-out vouchers
};
// The vouchers the filter keeps, by system number; a voucher with posted and unposted lines is
// listed once for each. Throws DbError when the read fails.
std::vector<ReceiptListLine> listReceipts(Database& db, const ReceiptListFilter& filter);

// Whether every line of a stored voucher of `table` (of one kind, when given) is dated after
// the last close; a date that does not read counts as on or before it. Throws DbError.
bool storedDatesAfterLastClose(Database& db, const ledger::VoucherTable& table, qint64 systemNumber,
                               const QString& kind = {});

// A stored receipt line: its material figures (planned pricing as the catalogue holds it now).
struct ReceiptLine {
    qint64 id = 0;
    MaterialLine material;
    bool settled = false; // ZJBZ of a provisional-price line
};

struct ReceiptVoucher {
    qint64 systemNumber = 0;
    QString kind, voucherNumber, supplierCode, supplierName, invoiceNo, chequeNo, date;
    bool posted = false;
    std::vector<ReceiptLine> lines;
};

struct ReceiptSaved {
    qint64 systemNumber = 0; // the XTBH the save used
    int linesWritten = 0;
};
using ReceiptOutcome = Outcome<ReceiptSaved>;

// The receipt vouchers of an account set: receipt lines in RKD, one voucher per system number.
// Every write is one transaction, checked again inside it.
class ReceiptBook {
public:
    explicit ReceiptBook(Session& session) : session_(session) {}
    // Saves also under the right the entry window was reached through (re-entry after a reversal).
    ReceiptBook(Session& session, std::optional<Right> reachedThrough) : session_(session), reachedThrough_(reachedThrough) {}

    static QString dateMessage() { return QStringLiteral("操作时间不允许小于月结时间！"); }
    static QString paidMessage() { return QStringLiteral("已付金额不允许大于实际金额"); }
    static QString incompleteMessage(int row) { return QStringLiteral("第%1行请输入数据!").arg(row); }
    static QString postedMessage() { return QStringLiteral("该单据已经记账，不允许修改！"); }
    static QString factorMessage(int row);
    static QString unknownKindMessage(const QString& kind);
    static QString emptyVoucherMessage() { return QStringLiteral("单据中没有任何材料，不能保存！"); }
    static QString lineGoneMessage(int row);
    // A stored line that returns to the supplier point at: it stays, and keeps what they took.
    static QString returnedLineRemovedMessage(int storedRow, const QString& material);
    static QString returnedLineCutMessage(int row, const QString& material, const QString& returnedQty);

    // How the number cells read: signed (negative figures count as filled), an empty cell as 0.
    static NumberField priceField() { return {QStringLiteral("实际单价"), NumberField::Sign::Any, 1e11, false}; }
    // The grid takes no minus sign in a quantity; the book reads it by the same rule.
    static NumberField qtyField() { return {QStringLiteral("数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("实际金额"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField paidField() { return {QStringLiteral("已付金额"), NumberField::Sign::Any, 1e11, false}; }

    // The system number (shared by every receipt kind) and the voucher number a new voucher
    // starts with; nothing is reserved.
    Outcome<ReceiptNumbers> proposeNumbers();
    // The system number alone, as the window shows it between vouchers: the voucher number
    // is proposed once, when a voucher is started.
    Outcome<qint64> nextSystemNumber();

    // The check every save runs first: every problem found, joined in the order found.
    // newVoucher: a trailing line without a material code is the grid's entry line and left out.
    Outcome<> check(const ReceiptVoucherInput& voucher, bool newVoucher);

    // Stores a new voucher under a system number taken inside the save.
    ReceiptOutcome saveNew(const ReceiptVoucherInput& voucher);
    // Writes back a loaded voucher: stored lines updated, lines without an ID added, stored
    // lines no longer in the voucher deleted. A line a return points at is neither deleted nor
    // given less quantity than was returned of it.
    ReceiptOutcome saveModified(qint64 systemNumber, const ReceiptVoucherInput& voucher);
    // Deletes every line of a voucher of the kind.
    ReceiptOutcome remove(qint64 systemNumber, const QString& kind);

    // The kind's vouchers dated in the month of `today` (any year), by system number.
    Outcome<std::vector<ReceiptListLine>> list(const QString& kind, const QDate& today);
    // One voucher's header and lines for loading; refused when it has no line of the kind.
    Outcome<ReceiptVoucher> load(qint64 systemNumber, const QString& kind);
    // The kind's voucher numbers in use, each once, in order.
    Outcome<QStringList> voucherNumbers(const QString& kind);
    // A material's conversion unit; nothing when it has none or is not in the catalogue.
    std::optional<QString> conversionUnit(const QString& materialCode);

private:
    struct Figures;
    // Runs the check on an open transaction and fills the figures to store.
    QString checkInto(const ReceiptVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out);
    QString postedCheck(qint64 systemNumber, const QString& kind);
    // What returns to the supplier hold of the stored lines: a returned line is neither removed
    // nor cut below what was returned. Every problem, joined.
    QString returnedLinesCheck(qint64 systemNumber, const ReceiptVoucherInput& voucher, const std::vector<Figures>& figures);

    Session& session_;
    std::optional<Right> reachedThrough_;
};

} // namespace morvane
