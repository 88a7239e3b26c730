#pragma once
#include "common/Outcome.h"
#include "common/TypedNumber.h"
#include "ledger/MaterialLine.h"
#include "receipts/ReceiptBook.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace morvane {

class Session;

// What the four return kinds do differently; everything else is one design.
struct ReturnKind {
    ledger::Kind kind;         // the return kind
    ledger::Kind receiptKind;  // the receipt kind returned against, as the ledger pairs them
    bool currentMonthOnly;     // the receipts offered are dated in today's month number (any year)
    bool excludeDirectInOut;   // the receipt side of a direct in-out voucher is not offered
    bool newIncompleteEachLine; // a new return names every incomplete line, else once when none is complete
    bool modifiedQuantityFirst; // a modified return's quantity test comes before its date test
};

// The kinds, in menu order: purchase, transfer, provisional price, client-supplied.
const std::vector<ReturnKind>& returnKinds();
// The kind stored as `text` (THD.ZL); nullptr for a text that is no return kind.
const ReturnKind* returnKind(const QString& text);
// The return kind made against receipts of `receiptKind`; nullptr when there is none.
const ReturnKind* returnKindForReceipt(ledger::Kind receiptKind);

// A return's header as the window holds it.
struct ReturnHeaderInput {
    QString kind;          // THD.ZL
    QString voucherNumber; // THDJH
    QString invoiceNo;     // FPBH
    QString supplierCode;  // GYSBH, from the receipt
    QString receiptNumber; // YSBH: the receipt voucher's system number
    QString dateText;      // CZRQ
};

// A grid line as the window holds it, numbers as typed. Row i of the vector is grid row i + 1.
struct ReturnLineInput {
    qint64 id = 0;        // the receipt line (RKD.ID) of a new return; the THD.ID of a stored one
    QString materialCode; // CLBH as shown
    QString qtyText;      // THSL
    QString amountText;   // THJE
};

struct ReturnVoucherInput {
    ReturnHeaderInput header;
    std::vector<ReturnLineInput> lines;
};

struct ReturnNumbers {
    qint64 systemNumber = 0; // XTBH, one sequence over every return kind
    QString voucherNumber;   // THDJH proposed
};

// One line of a return voucher, or of a receipt a new return is made from: the receipt line
// returned against, and what the return takes of it.
struct ReturnLine {
    qint64 id = 0; // RKD.ID of a receipt line; THD.ID of a stored return line
    // The receipt line: its material, and the price, quantity and amount received (SJDJ, SJSL, SJJE).
    MaterialLine material;
    double returnedSoFar = 0;               // THSL of every return line against the receipt line, this one's included
    double returnQty = 0, returnAmount = 0; // THSL, THJE of a stored line
    QString date, receiptDate;              // THD.CZRQ, RKD.CZRQ
};

// The lines a new return may take from one receipt.
struct ReturnableLines {
    std::vector<ReturnLine> lines;
    QStringList drawnCodes; // the materials of lines left out because issues drew on them
};

// One line of the kind's return list.
struct ReturnListLine {
    QString supplierCode;
    qint64 systemNumber = 0;
    bool posted = false;
    QString date;
    qint64 receiptNumber = 0; // YSBH
    QString voucherNumber, supplierName, invoiceNo, kind;
};

struct ReturnVoucher {
    qint64 systemNumber = 0;
    QString kind, voucherNumber, invoiceNo, supplierCode, supplierName, date;
    qint64 receiptNumber = 0;
    bool posted = false;
    std::vector<ReturnLine> lines; // the lines whose receipt line and material are still there
};

// What a deletion needs to know before it asks.
struct ReturnState {
    qint64 lines = 0;
    bool posted = false;
};

struct ReturnSaved {
    qint64 systemNumber = 0; // the XTBH the save used
    int linesWritten = 0;
};
using ReturnOutcome = Outcome<ReturnSaved>;

// The return-to-supplier vouchers of an account set: one THD row per returned receipt line, one
// voucher per system number. Every write is one transaction, checked again inside it; RKD.THBZ
// follows what THD holds.
class ReturnBook {
public:
    explicit ReturnBook(Session& session) : session_(session) {}

    static QString dateMessage() { return QStringLiteral("操作时间不允许小于月结时间！"); }
    static QString quantityMessage() { return QStringLiteral("退货数量不允许大于入库数量！"); }
    static QString incompleteMessage() { return QStringLiteral("请输入数据!"); }
    static QString postedMessage() { return QStringLiteral("该票据已经记账，请做冲帐处理！"); }
    static QString deleteQuestion() { return QStringLiteral("您确定要删除该票据吗？"); }
    static QString drawnMessage() { return QStringLiteral("材料已做过出库,不能做退货,请先做退库"); }
    // The notice for the lines left out: each material code followed by ",", then the message.
    static QString drawnNotice(const QStringList& codes);
    static QString lineGoneMessage(int row);
    // A receipt line of a kind the return's kind is not made against.
    static QString otherKindMessage(int row, const QString& receiptKind, const QString& returnKind);
    static QString unknownKindMessage(const QString& kind);
    static QString missingMessage() { return QStringLiteral("该票据不存在！"); }

    // How the typed cells read: never negative, an empty cell as 0.
    static NumberField qtyField() { return {QStringLiteral("退货数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("退货金额"), NumberField::Sign::NotNegative, 1e11, false}; }

    // The system number and the return voucher number a new return starts with; nothing is
    // reserved.
    Outcome<ReturnNumbers> proposeNumbers();
    // The system number alone, as the window shows it between vouchers: the voucher number
    // is proposed once, when a voucher is started.
    Outcome<qint64> nextSystemNumber();

    // The posted receipts a new return of the kind may be made from, by system number.
    Outcome<std::vector<ReceiptListLine>> receiptsToReturn(const QString& kind, const QDate& today);
    // The unreversed lines of one receipt with what was returned of each; lines that issues
    // have drawn cost layers from are left out and named.
    Outcome<ReturnableLines> returnableLines(qint64 receiptNumber);

    // The checks every save runs first: every problem found, joined in the order found. A new
    // return takes only lines of receipts of its own kind's pair.
    Outcome<> checkNew(const ReturnVoucherInput& voucher);
    Outcome<> checkModified(qint64 systemNumber, const ReturnVoucherInput& voucher);

    // Stores a new return under a system number taken inside the save, one THD row for each
    // line with both a quantity and an amount, and marks those receipt lines as returned.
    ReturnOutcome saveNew(const ReturnVoucherInput& voucher);
    // Writes back the voucher number and invoice number of a stored return, and each line's
    // quantity and amount.
    ReturnOutcome saveModified(qint64 systemNumber, const ReturnVoucherInput& voucher);
    // How many lines a stored return has and whether it is posted.
    Outcome<ReturnState> state(qint64 systemNumber);
    // Deletes every line of an unposted return, whatever its date (it never moved stock); a
    // posted one is refused. A receipt line no return line points at any more is no longer
    // marked as returned.
    ReturnOutcome remove(qint64 systemNumber);

    // The kind's returns dated in the month of `today` (any year), by system number.
    Outcome<std::vector<ReturnListLine>> list(const QString& kind, const QDate& today);
    // One stored return for browsing; refused when it has no line.
    Outcome<ReturnVoucher> load(qint64 systemNumber);

private:
    struct Figures;
    QString checkInto(const ReturnVoucherInput& voucher, bool newVoucher, qint64 systemNumber,
                      std::vector<Figures>* out);

    Session& session_;
};

} // namespace morvane
