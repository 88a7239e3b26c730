#pragma once
#include "common/OperatorRights.h"
#include "common/Outcome.h"
#include "common/SlipPages.h"
#include "common/TypedNumber.h"
#include "ledger/Kinds.h"
#include "ledger/MaterialLine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace morvane {

class Session;

// A direct in-out voucher's header as the entry window holds it.
struct DirectHeaderInput {
    QString receiptNumber;  // RKD.YSDJH (Combo2)
    QString issueNumber;    // LLD.YSDJH (Combo3)
    QString invoiceNo;      // RKD.FPBH
    QString chequeNo;       // RKD.ZPH
    QString supplierCode;   // RKD.GYSBH
    QString unitCode;       // LLD.LLDWBH
    QString dateText;       // CZRQ of both sides, as typed
    QString site;           // LLD.SGBW
    QString building;       // LLD.DH
    // The numbers 增加 proposed; a box still holding its proposal takes the number afresh when
    // the voucher is stored, so two windows never store one number.
    QString proposedReceiptNumber;
    QString proposedIssueNumber;
};

// A grid line, numbers as shown. Row i of the vector is grid row i + 1.
struct DirectLineInput {
    qint64 receiptId = 0;   // the stored RKD.ID of a loaded line; 0 for a line not stored yet
    bool plannedPricing = false; // the material's JJFS as the picker or the loader gave it
    QString materialCode;
    QString conversionUnit; // filled: price and quantity are in the material's conversion unit
    QString plannedPriceText, priceText, qtyText, plannedAmountText, amountText, paidText;
    QString certificate;    // RKD.CZZM and LLD.BZ
};

struct DirectVoucherInput {
    DirectHeaderInput header;
    std::vector<DirectLineInput> lines;
};

struct DirectNumbers {
    qint64 systemNumber = 0; // the receipt side's XTBH
    QString receiptNumber;   // RKD.YSDJH
    QString issueNumber;     // LLD.YSDJH
};

struct DirectSaved {
    qint64 receiptSystemNumber = 0;
    qint64 issueSystemNumber = 0;
    QString receiptNumber, issueNumber;
    int pairsWritten = 0;
};
using DirectOutcome = Outcome<DirectSaved>;

// One voucher of the lists (the entry window's month, the search), in the result grid's order.
struct DirectListLine {
    QString unitCode, supplierCode;
    qint64 systemNumber = 0;
    bool posted = false;
    QString date, receiptNumber, supplierName, unitName, invoiceNo, chequeNo, issueNumber, site, building;
};

// A stored pair as the entry window shows it: the receipt line, its remark the certificate.
struct DirectLine {
    qint64 receiptId = 0;
    MaterialLine material;
};

struct DirectVoucher {
    qint64 systemNumber = 0;
    QString date, receiptNumber, issueNumber, invoiceNo, chequeNo, supplierCode, supplierName, unitCode, unitName,
        site, building;
    bool posted = false;
    std::vector<DirectLine> lines;
};

// A voucher waiting for posting, or a posted one for reversal.
struct DirectPostingLine {
    qint64 receiptSystemNumber = 0, issueSystemNumber = 0;
    QString date, receiptNumber, supplierName, issueNumber, unitName, invoiceNo, chequeNo, site, building,
        supplierCode, unitCode;
};

// A line pair as the posting and reversal windows list it: the receipt line, its remark the
// certificate.
struct DirectPair {
    qint64 issueId = 0, receiptId = 0;
    MaterialLine material;
    bool hasPlannedPrice = false; // the catalogue holds a planned price (JHDJ not NULL)
    // The material's planned price; nothing when the catalogue has none.
    std::optional<double> plannedPrice() const
    {
        return hasPlannedPrice ? std::optional<double>(material.plannedPrice) : std::nullopt;
    }
};

struct DirectConditions {
    QString supplierCode, unitCode, materialCode;
    QDate from, to;
};

struct DirectChoices {
    std::vector<std::pair<QString, QString>> suppliers; // name, code
    std::vector<std::pair<QString, QString>> units;     // name, code
};

struct DirectEntryLists {
    QStringList receiptNumbers, issueNumbers, sites, buildings;
};

// The counter numbers of a reversal: taken at the first reversal of a chosen voucher and kept
// for the pairs reversed after it, so they form one counter voucher on each side.
struct CounterNumbers {
    qint64 receipt = 0, issue = 0;
};
using ReversalOutcome = Outcome<CounterNumbers>;

// One row of a slip's work table: a line row or a blank row filling a page.
struct PairSlipRow {
    bool blank = false;
    int page = 0; // YS
    QString code, name, spec, unit, systemNumber, voucherNumber, date, certificate, kind, party, group;
    QVariant price, qty, amount, paid; // as the database gives them, unrounded; paid only on the receipt slip
};

struct SlipRun {
    std::vector<PairSlipRow> rows;
    // The texts handed to the slip layout, by slot, each "NAME= 'value'".
    QStringList formulas;
    QString company;         // receipt slip: the slip's title
    QString siteAndBuilding; // issue slip: "construction part/building"
    QStringList signatures;  // the signature lines, each "caption： "
};

// Direct in-out vouchers: material bought from a supplier and handed at once to a consuming
// unit, each line stored as an issue line (LLD, kind '1', ZJZC) and a purchase receipt line (RKD)
// pointing at it through CKBH and CKID. Neither side passes through stock. Every write is one
// transaction that reads what it relies on again inside it.
class DirectInOutBook {
public:
    explicit DirectInOutBook(Session& session) : session_(session) {}
    // Saves also under the right the entry window was reached through (re-entry after a reversal).
    DirectInOutBook(Session& session, std::optional<Right> reachedThrough) : session_(session), reachedThrough_(reachedThrough) {}

    static QString receiptKind() { return ledger::kindText(ledger::Kind::PurchaseReceipt); }
    static QString issueKind() { return ledger::storedKind(ledger::Kind::Requisition); }
    static QString dateMessage() { return QStringLiteral("操作时间不允许小于月结时间！"); }
    static QString supplierMessage() { return QStringLiteral("请选择正确供应商！"); }
    static QString unitMessage() { return QStringLiteral("请选择正确耗料单位！"); }
    static QString incompleteMessage(int row) { return QStringLiteral("第%1行请输入数据!").arg(row); }
    static QString factorMessage(int row);
    static QString postedMessage() { return QStringLiteral("该单据已经记账，不允许修改！"); }
    static QString noDataMessage() { return QStringLiteral("数据库里没有数据！！！"); }
    static QString foreignLineMessage(int row);
    // The material picker's refusal, under first-in first-out, of a material with stock left.
    static QString stockMessage() { return QStringLiteral("本材料在库存中还有以前入库剩余,不允许做先进先出！！！"); }
    static QString alreadyPostedMessage() { return QStringLiteral("该单据已经记账！"); }
    static QString reversalDateMessage() { return QStringLiteral("冲帐时间应大于月结时间"); }
    static QString reversedMessage() { return QStringLiteral("该帐目已经冲掉，不能再冲！"); }
    static QString notPostedMessage() { return QStringLiteral("该单据尚未记账，不能冲帐！"); }
    static QString rangeMessage() { return QStringLiteral("终止日期不能大于起始日期！"); }
    static QString firstReceiptQuestion() { return QStringLiteral("做过出入库，账务初始化不允许再做！是否继续？"); }
    static QString reversalMarker() { return QStringLiteral(" 冲帐"); }

    // How the number cells read: signed, an empty cell as 0.
    static NumberField priceField() { return {QStringLiteral("实际单价"), NumberField::Sign::Any, 1e11, false}; }
    // The window's grid (the receipt grid's rules) takes no minus sign in a quantity.
    static NumberField qtyField() { return {QStringLiteral("数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("实际金额"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField paidField() { return {QStringLiteral("已付金额"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField plannedPriceField() { return {QStringLiteral("计划单价"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField plannedAmountField() { return {QStringLiteral("计划金额"), NumberField::Sign::Any, 1e11, false}; }

    // The receipt system number and both voucher numbers a new voucher starts with; nothing is
    // reserved.
    Outcome<DirectNumbers> proposeNumbers();
    // The system number alone, as the window shows it between vouchers: the voucher number
    // is proposed once, when a voucher is started.
    Outcome<qint64> nextSystemNumber();
    // Whether any receipt line of any kind exists (before the first one the operator is warned).
    Outcome<bool> hasReceipts();
    Outcome<DirectEntryLists> entryLists();

    // The check every save runs first, every fault joined in order. newVoucher: a trailing line
    // without a material code is the grid's entry line and is neither checked nor stored.
    Outcome<> check(const DirectVoucherInput& voucher, bool newVoucher);
    // Stores a new voucher: both system numbers taken inside the save.
    DirectOutcome saveNew(const DirectVoucherInput& voucher);
    // Writes a stored, unposted voucher back: lines carrying one of its receipt IDs are updated
    // (their issue lines written again), lines without one become new pairs, pairs no longer in
    // the grid are deleted.
    DirectOutcome saveModified(qint64 receiptSystemNumber, const DirectVoucherInput& voucher);

    // Posts one voucher: JZBZ on both sides and, under first-in first-out, one used-up cost
    // layer row for each pair, whatever stock the materials hold. The posting window and the
    // entry window's toggle both post so.
    DirectOutcome post(qint64 receiptSystemNumber);
    // The vouchers whose receipt and issue sides are both unposted, by receipt system number.
    Outcome<std::vector<DirectPostingLine>> unposted();
    // The line pairs of a voucher (all of them: the posting window shows every pair).
    Outcome<std::vector<DirectPair>> pairs(qint64 receiptSystemNumber);
    // Deletes one pair of an unposted voucher, then repairs the reversed flags of that voucher.
    DirectOutcome deletePair(qint64 receiptId, qint64 issueId);

    // The posted vouchers, counter vouchers included; a period restricts the receipt date.
    Outcome<std::vector<DirectPostingLine>> posted(std::optional<std::pair<QDate, QDate>> period = std::nullopt);
    // The pairs of a posted voucher not reversed yet.
    Outcome<std::vector<DirectPair>> reversiblePairs(qint64 receiptSystemNumber, qint64 issueSystemNumber);
    // Reverses one pair on `date`: both lines flagged reversed and a negative, posted counter line
    // added on each side. `held` are the counter numbers of an earlier reversal of the same
    // voucher; without them (or when another voucher has taken them since) new ones are taken.
    ReversalOutcome reversePair(qint64 receiptId, qint64 issueId, const QDate& date,
                                std::optional<CounterNumbers> held = std::nullopt);

    // The vouchers dated in the month number of `today`, of any year.
    Outcome<std::vector<DirectListLine>> monthList(const QDate& today);
    // The vouchers with a pair meeting the conditions; an empty condition holds for every one.
    Outcome<std::vector<DirectListLine>> search(const DirectConditions& conditions);
    Outcome<DirectChoices> searchChoices();
    // A voucher by its receipt system number; refused when it has no pair.
    Outcome<DirectVoucher> load(qint64 receiptSystemNumber);
    // A material's conversion unit; nothing when it has none or is not in the catalogue.
    std::optional<QString> conversionUnit(const QString& materialCode);

    // The receipt slip and the issue slip of a voucher from its stored lines.
    Outcome<SlipRun> receiptSlip(qint64 receiptSystemNumber);
    Outcome<SlipRun> issueSlip(qint64 receiptSystemNumber);

private:
    struct Figures;
    QString checkInto(const DirectVoucherInput& voucher, bool newVoucher, std::vector<Figures>* out);
    // The issue half of a pair, flagged direct in-out; answers its ID.
    qint64 insertIssueLine(const DirectHeaderInput& h, const QString& date, const DirectLineInput& line,
                           const Figures& f, qint64 issueXtbh, const QString& issueNumber);
    void writePair(const DirectHeaderInput& h, const QString& date, const DirectLineInput& line, const Figures& f,
                   qint64 receiptXtbh, qint64 issueXtbh, const QString& receiptNumber, const QString& issueNumber);
    void repairReversedFlags(qint64 receiptXtbh, qint64 issueXtbh);

    Session& session_;
    std::optional<Right> reachedThrough_;
};

} // namespace morvane
