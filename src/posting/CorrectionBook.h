#pragma once
#include "common/Outcome.h"
#include "common/TypedNumber.h"
#include "ledger/MaterialLine.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace morvane {

class Session;

// A posted voucher offered for correction.
struct CorrectableVoucher {
    qint64 systemNumber = 0;
    QString voucherNumber, partyCode, partyName, date, invoiceNo, chequeNo, kind;
    QString site, building; // issues
};

// A posted line offered for reversal, with what the correction windows show of it.
struct CorrectableLine {
    qint64 id = 0;
    // The line's figures as stored; its remark is a receipt's certificate (CZZM), an issue's BZ.
    MaterialLine material;
};

struct CorrectionDone {
    qint64 counterNumber = 0; // the system number of the counter voucher written
};
using CorrectionOutcome = Outcome<CorrectionDone>;

// A provisional line as corrected in its window: numbers as typed, in the conversion unit when
// one is named.
struct SettlementInput {
    QString priceText, qtyText, amountText, paidText;
    QString conversionUnit;
    QString remark;
    QString supplierCode, invoiceNo, chequeNo;
};

// Corrections of lines: a posted receipt line or issue line reversed by a negative counter
// line, a provisional-price receipt line (posted or not) settled at its actual price. Each is one transaction
// that re-checks the line inside it and moves stock through StockBook.
class CorrectionBook {
public:
    explicit CorrectionBook(Session& session) : session_(session) {}

    static QString dateMessage() { return QStringLiteral("冲帐时间应大于月结时间"); }
    static QString rangeMessage() { return QStringLiteral("起始日期不允许大于终止日期"); }
    static QString goneMessage() { return QStringLiteral("该帐目已不能冲帐，请重新选择！"); }
    static QString returnedMessage() { return QStringLiteral("该入库记录已经退货，不能冲帐！"); }
    static QString returnedSettlementMessage() { return QStringLiteral("该入库记录已经退货，不能追加！"); }
    static QString drawnMessage() { return QStringLiteral("该入库记录已被出库领用，不能冲帐！"); }
    static QString issueDoneMessage() { return QStringLiteral("此单据已冲帐,或退货，请另选单据"); }
    static QString systemDateMessage() { return QStringLiteral("系统日期至少大于月结日期！请修改系统日期！"); }
    static QString noLayersMessage() { return QStringLiteral("该出库记录没有成本批次，不能冲帐！"); }
    static QString settledMessage() { return QStringLiteral("该记录已经追加！"); }
    static QString settlementDateMessage() { return QStringLiteral("追加日期应大于月结时间！"); }
    static QString drawnSettlementMessage() { return QStringLiteral("该暂估记录已被出库领用，不能追加！"); }
    // A reversal or a settlement that would take more of a material than is in stock: the
    // material, its stock, what the correction takes and the shortfall, and what to do first.
    static QString reversalShortMessage(const QString& material, const QString& name, const QString& stock,
                                        const QString& takes, const QString& shortfall);
    static QString settlementShortMessage(const QString& material, const QString& name, const QString& stock,
                                          const QString& takes, const QString& shortfall);

    // Receipts of a kind with a posted, unreversed line (direct in-out receipts never).
    Outcome<std::vector<CorrectableVoucher>> reversibleReceipts(const QString& kind);
    // Posted receipts of a kind dated in a range, reversed and counter vouchers included.
    Outcome<std::vector<CorrectableVoucher>> postedReceiptsBetween(const QString& kind, const QDate& from, const QDate& to);
    Outcome<std::vector<CorrectableLine>> unreversedReceiptLines(qint64 systemNumber);
    // The checks a reversal window makes before it asks its question: the reversal date after
    // the last close (an issue reversal also needs a close to exist), and today after it.
    Outcome<> checkReversalDate(const QDate& date, bool closeRequired);
    Outcome<> checkSystemDate();

    // Reverses one posted receipt line on a date after the last close; refused when the stock
    // left would go below zero, with what to do first. The counter line is minus the line's amount; when the reversal
    // empties the stock, the value left is booked as a count row of its own. counterNumber 0 takes a new counter voucher; otherwise the
    // lines join that one, as long as it is this voucher's.
    CorrectionOutcome reverseReceiptLine(qint64 lineId, const QDate& date, qint64 counterNumber = 0);

    // Settles one provisional-price line at the corrected figures, dated today: a counter line
    // and a settled line, the line itself marked settled and reversed. For a posted line both are
    // posted and stock moves by their difference; for a line not yet posted both wait unposted
    // and stock is left alone until they are posted.
    CorrectionOutcome settleProvisionalLine(qint64 lineId, const SettlementInput& corrected);

    // Posted issues of an issue kind ("1", "2") dated in a range (direct in-out never).
    Outcome<std::vector<CorrectableVoucher>> postedIssuesBetween(const QString& issueKind, const QDate& from,
                                                                 const QDate& to);
    // The voucher's lines neither reversed nor returned, a line kept in the conversion unit
    // naming that unit.
    Outcome<std::vector<CorrectableLine>> reversibleIssueLines(qint64 systemNumber);
    // Reverses one posted issue line: what the line took comes back into stock (under first-in
    // first-out its takes, into cost layers), whatever the material's pricing.
    CorrectionOutcome reverseIssueLine(qint64 lineId, const QDate& date, qint64 counterNumber = 0);

private:
    Outcome<std::vector<CorrectableVoucher>> receiptVouchers(const QString& kind, const QString& more,
                                                             const QVariantList& moreValues);
    QString lastCloseCheck(const QDate& date, bool closeRequired);
    // A reversal on `date`: the operator's right, one transaction written when the body is done.
    CorrectionOutcome reversal(const QDate& date, bool closeRequired, const std::function<CorrectionOutcome(Database&)>& body);
    qint64 counterVoucher(const QString& table, qint64 counterNumber, const QString& marker);

    Session& session_;
};

} // namespace morvane
