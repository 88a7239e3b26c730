#pragma once
#include "common/OperatorRights.h"
#include "common/Outcome.h"
#include "common/TypedNumber.h"
#include "ledger/MaterialLine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace morvane {

class Session;

// An issue voucher as its window holds it: the header and the grid lines, numbers as typed.
struct IssueVoucherInput {
    int kind = 1;          // 1 requisition, 2 transfer issue; stored in LLD.ZL as "1" / "2"
    QString voucherNumber; // YSDJH
    QString unitCode;      // LLDWBH
    QString dateText;      // CZRQ
    QString site;          // SGBW
    QString building;      // DH
    struct Line {
        QString materialCode;
        QString priceText, qtyText, amountText;
        QString factorText; // filled when the line is kept in the material's conversion unit
        QString remark;
    };
    std::vector<Line> lines; // grid rows 1.. in order
};

struct IssueNumbers {
    qint64 systemNumber = 0;
    QString voucherNumber;
};

struct IssueSaved {
    // Which box a refusal answers to: the window shows each under its own caption.
    enum class Refusal { None, Unit, Date, NoVoucher, Lines, Posted, Numbers };
    Refusal refusal = Refusal::None;
    qint64 systemNumber = 0;
    int linesWritten = 0;
};
using IssueOutcome = Outcome<IssueSaved>;

// One voucher of the issue voucher list.
struct IssueListLine {
    qint64 systemNumber = 0;
    bool posted = false;
    QString voucherNumber, date, unitName, site, building, unitCode; // trimmed
};

// The conditions of the issue voucher search; an empty text sets no condition.
struct IssueConditions {
    QDate from, to; // both days included
    QString unitCode, voucherNumber, site, building, materialCode;
};

// The choice lists of the issue voucher search, for one kind.
struct IssueChoices {
    std::vector<std::pair<QString, QString>> units; // name, code
    QStringList sites, voucherNumbers, buildings;
};

// The choice lists of the entry window: the kind's voucher numbers, the parts and buildings of
// both kinds.
struct IssueEntryLists {
    QStringList voucherNumbers, sites, buildings;
};

// One line of a stored voucher as it is shown: a line of LLD, or under first-in first-out one
// cost layer it drew, at the layer's price and with the layer's amount. The amount shown is the
// material's value(): a material valued at its planned price shows its amount at that price.
struct IssueLine {
    qint64 id = 0; // LLD.ID
    MaterialLine material;
    std::optional<double> stockQty, stockAmount; // none without a stock row; valued as the line
};

struct IssueVoucher {
    qint64 systemNumber = 0;
    int kind = 1;
    QString voucherNumber, date, unitCode, unitName, site, building;
    bool posted = false;
    std::vector<IssueLine> lines;
    double total = 0; // each step rounded as money
};

// Issue vouchers to consuming units: lines of LLD sharing one system number. A save is one
// transaction; a modification replaces the voucher's lines, re-checking inside it that none is
// posted.
class IssueBook {
public:
    explicit IssueBook(Session& session) : session_(session) {}
    // Saves also under the right the entry window was reached through (re-entry after a reversal).
    IssueBook(Session& session, std::optional<Right> reachedThrough) : session_(session), reachedThrough_(reachedThrough) {}

    static QString unitMessage() { return QStringLiteral("请选择单位名称！"); }
    static QString dateMessage() { return QStringLiteral("操作日期应大于月结时间，请选择其他日期！"); }
    static QString noVoucherMessage() { return QStringLiteral("数据库里没有数据！！！"); }
    static QString incompleteMessage(int row) { return QStringLiteral("第%1行请输入数据!").arg(row); }
    static QString postedMessage() { return QStringLiteral("该单据已经记账，不允许修改！"); }

    static NumberField priceField() { return {QStringLiteral("实际单价"), NumberField::Sign::Any, 1e11, false}; }
    // The grid takes no minus sign in a quantity; the book reads it by the same rule.
    static NumberField qtyField() { return {QStringLiteral("出库数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("出库金额"), NumberField::Sign::Any, 1e11, false}; }

    // The system number (one sequence over LLD) and the voucher number a new voucher starts with.
    Outcome<IssueNumbers> proposeNumbers();
    // Stores a new voucher under a system number taken inside the save.
    IssueOutcome saveNew(const IssueVoucherInput& voucher);
    // Replaces the lines of a stored voucher.
    IssueOutcome saveModified(qint64 systemNumber, const IssueVoucherInput& voucher);

    static QString rangeMessage() { return QStringLiteral("终止日期不能大于起始日期！"); }
    static QString missingMessage() { return QStringLiteral("该单据不存在！"); }

    // A stored voucher of the kind for showing; refused when it has no line of the kind. Under
    // moving average one line per issue line, a material valued at its planned price showing
    // its amounts at that price; under first-in first-out one line per cost layer drawn.
    Outcome<IssueVoucher> load(qint64 systemNumber, int kind);
    // The kind's vouchers dated in the month number of `today`, of any year.
    Outcome<std::vector<IssueListLine>> monthList(int kind, const QDate& today);
    // The kind's vouchers meeting the conditions; refused when the range ends before it starts.
    Outcome<std::vector<IssueListLine>> search(int kind, const IssueConditions& conditions);
    Outcome<IssueChoices> searchChoices(int kind);
    Outcome<IssueEntryLists> entryLists(int kind);
    // A material's conversion unit; nothing when it has none or is not in the catalogue.
    std::optional<QString> conversionUnit(const QString& materialCode);
    // How many conversion units make one unit of account; nothing when null or 0.
    std::optional<double> conversionFactor(const QString& materialCode);

private:
    struct Row;
    IssueOutcome check(const IssueVoucherInput& voucher, bool newVoucher, std::vector<Row>* rows);
    IssueOutcome write(qint64 systemNumber, const IssueVoucherInput& voucher, const std::vector<Row>& rows);

    Session& session_;
    std::optional<Right> reachedThrough_;
};

} // namespace morvane
