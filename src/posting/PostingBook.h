#pragma once
#include "common/Outcome.h"
#include "ledger/MaterialLine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace morvane {

class Session;
class StockBook;

// One voucher waiting to be posted, as the posting windows list it.
struct UnpostedVoucher {
    qint64 systemNumber = 0;
    QString voucherNumber; // YSDJH, THDJH; for a return from a unit the issue voucher it answers (YSBH)
    QString party;         // supplier or consuming unit name
    QString date;
    QString invoiceNo, chequeNo; // receipts and returns to suppliers
    QString site, building;      // issues: construction part, building number
    QString kind;
};

// One line of a voucher waiting to be posted, with what the posting windows show of it.
struct UnpostedLine {
    qint64 id = 0;
    // The line's figures; an issue line names the conversion unit when it is kept in it, a
    // return from a unit has the price its amount and quantity give.
    MaterialLine material;
    // Returns to suppliers: the receipt line returned against and all returned of it so far.
    double receiptPrice = 0, receiptQty = 0, receiptAmount = 0, returnedSoFar = 0;
};

struct PostingResult {
    int vouchersPosted = 0;
    int linesPosted = 0;
    // Issues left unposted, for want of stock or of cost layers; the others of the command are posted.
    std::vector<qint64> refused;
    // Those of `refused` whose cost layers could not cover a line, and one line of message for
    // each naming the voucher and the material.
    std::vector<qint64> layersShort;
    QString layersMessage;
};
using PostingOutcome = Outcome<PostingResult>;

// Posting of receipts, returns to suppliers, issues and returns from units into stock. Each
// command is one transaction that reads inside it the lines still unposted, so a voucher
// listed twice, or posted meanwhile in another window, is posted once. Stock moves through
// StockBook, and every line posted moves it by its quantity on the quantity pattern, which the
// line then stores.
class PostingBook {
public:
    explicit PostingBook(Session& session) : session_(session) {}

    static QString negativeStockMessage() { return QStringLiteral("库存不允许出负！"); }

    // One receipt line into stock as posting moves it: under moving average a planned-price
    // material at its planned price, any other at its amount. Answers the amount the line must
    // store: its own, rounded; value the stock still holds when the move empties it goes to a
    // count row of its own.
    // `quantityLine`: its stored quantity rounded to nothing on the pattern.
    static double receiptIntoStock(StockBook& stock, const MaterialLine& line, CostingMethod method, const QString& date,
                                   bool quantityLine = false);
    // Receipt lines that take away more of a material than its stock and the command's other
    // lines bring: the vouchers of those lines, the material, its stock, the quantity they take
    // and what the command brings in of it (empty: nothing).
    static QString receiptStockMessage(const QString& vouchers, const QString& material, const QString& name,
                                       const QString& stock, const QString& asked, const QString& broughtToo = {});
    static QString issueStockMessage() { return QStringLiteral("警告！\r\n出库数量已经超过库存数量,请做出入库！"); }
    // A voucher left unposted because the cost layers cannot cover a line of the material.
    static QString layersShortMessage(const QString& material, const QString& name, const QString& voucher);
    static QString postedLineMessage() { return QStringLiteral("该记录已经记账，不能删除！"); }
    // A receipt line a saved return points at; the number is its place in the voucher's lines.
    static QString returnedLineMessage(int lineNumber, const QString& material, const QString& name);

    // The kinds in the order of the posting windows' lists.
    static QStringList receiptKinds();
    static QStringList returnKinds();

    // Receipts of a kind not yet posted (direct in-out receipts never), and a voucher's lines.
    Outcome<std::vector<UnpostedVoucher>> unpostedReceipts(const QString& kind);
    Outcome<std::vector<UnpostedLine>> receiptLines(qint64 systemNumber);
    // Posts the unposted lines of the vouchers into stock; under moving average a planned-price
    // material moves at its planned price. Lines that take stock away (a counter line posted
    // again after a rollback) take only what is there, counted per material over all that the
    // command brings in, whatever the order of the vouchers; else the command is refused as a
    // whole, naming the vouchers, the material, its stock and what they take.
    PostingOutcome postReceipts(const std::vector<qint64>& systemNumbers);
    // Deletes one unposted receipt line, unless a saved return points at it; then reversed lines whose counter line is gone count
    // as not reversed again (settled provisional lines keep their flag).
    Outcome<> deleteReceiptLine(qint64 id);

    Outcome<std::vector<UnpostedVoucher>> unpostedReturns(const QString& kind);
    Outcome<std::vector<UnpostedLine>> returnLines(qint64 systemNumber);
    // Takes the unposted lines of the vouchers out of stock. Refused as a whole when a material
    // would go below zero: over the vouchers' lines, or with everyUnposted over every unposted
    // return line of every kind. A line keeps the amount it was saved with; when it empties the
    // stock, what the stock held beyond it is booked as a count row of value alone.
    PostingOutcome postReturns(const std::vector<qint64>& systemNumbers, bool everyUnposted);
    // Deletes one unposted return line; receipt lines no return line points to lose THBZ.
    Outcome<> deleteReturnLine(qint64 id);
    // The repair passes the deletions run, on their own: a posting window runs them after every
    // deletion it asks about, whatever the answer, so flags left by deletions elsewhere are mended.
    Outcome<> repairReversedReceipts() { return repair(reversedRepair()); }
    Outcome<> repairReturnedReceipts() { return repair(returnedRepair()); }

    // Issues of an issue kind ("1" requisitions, "2" transfer issues), direct in-out never.
    Outcome<std::vector<UnpostedVoucher>> unpostedIssues(const QString& issueKind);
    Outcome<std::vector<UnpostedLine>> issueLines(qint64 systemNumber);
    // Posts the vouchers one after the other, each whole or not at all. A voucher that would take
    // a material below zero is left unposted and named in `refused`; the others are posted. Under
    // first-in first-out each line draws its cost layers; a voucher they cannot cover is left
    // unposted the same way, named in `layersShort` and `layersMessage` as well.
    PostingOutcome postIssues(const std::vector<qint64>& systemNumbers);
    // Deletes one unposted issue line; reversed lines whose counter line is gone count as not
    // reversed again.
    Outcome<> deleteIssueLine(qint64 id);

    Outcome<std::vector<UnpostedVoucher>> unpostedUnitReturns(const QString& issueKind);
    Outcome<std::vector<UnpostedLine>> unitReturnLines(qint64 systemNumber);
    // Brings the returns back into stock, each line keeping the value it brought; under first-in
    // first-out each line becomes a posted cost layer dated today.
    PostingOutcome postUnitReturns(const std::vector<qint64>& systemNumbers);
    // Deletes one unposted unit-return line; issue lines no return points to lose THBZ.
    Outcome<> deleteUnitReturnLine(qint64 id);

private:
    // A reversed receipt line of positive quantity whose counter line is gone counts as not
    // reversed again (a settled provisional line keeps its flag, its counter numbered otherwise).
    static QString reversedRepair();
    // A receipt line marked returned that no return line points at loses the mark.
    static QString returnedRepair();
    Outcome<> repair(const QString& statement);
    // `refusal`, when given, answers why the unposted line must stay (empty: it may go).
    Outcome<> deleteLine(const QString& table, qint64 id, const QString& repair, const QVariantList& repairValues,
                         const std::function<QString()>& refusal = {});

    Session& session_;
};

} // namespace morvane
