#pragma once
#include "common/Outcome.h"
#include "common/TypedNumber.h"
#include "ledger/MaterialLine.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace morvane {

class Session;

// One line of the return grid: an issued line (or, under first-in first-out, one layer price
// of it) with what was issued and returned against it.
struct UnitReturnLine {
    // What was issued: the issue line's price, quantity and amount, or the price of the cost
    // layer with what the line drew at it; nothing issued for a reversed issue line.
    MaterialLine material;
    double returnedBefore = 0;  // every return row of the issue line (at that price)
    double returnQty = 0, returnAmount = 0; // a stored return row's THSL and THJE
    qint64 id = 0;              // a returnable line: the issue line's LLD.ID; a stored row: its TKD.ID
};

// A posted issue voucher from which a return is started (one row of FrmCkdcx).
struct PostedIssueRow {
    QString voucherNumber, unitName, date, site, building;
    qint64 systemNumber = 0;
    QString unitCode;
};

// A stored return (one row of FrmCktkcx).
struct UnitReturnListRow {
    QString issueNumber;     // YSBH: the issue voucher's system number
    qint64 systemNumber = 0; // XTBH
    QString voucherNumber, date, unitCode, unitName;
    bool posted = false;
};

// A stored return for display: its header and its rows.
struct UnitReturn {
    qint64 systemNumber = 0;
    QString voucherNumber, issueNumber, unitCode, unitName;
    QString date;      // the return's CZRQ
    QString issueDate; // the CZRQ of the issue voucher returned against
    bool posted = false;
    std::vector<UnitReturnLine> lines; // id: TKD.ID
};

// A return as the window holds it. For a new return a line's id is the issue line it returns;
// for a stored return being changed it is the return row's own ID.
struct UnitReturnInput {
    int kind = 1;          // 1 requisition, 2 transfer issue; stored in TKD.ZL as "1" / "2"
    QString voucherNumber; // THDJH
    QString issueNumber;   // YSBH
    QString unitCode;      // LLDWBH
    QString dateText;      // CZRQ (a change keeps the stored date; this one is only checked)
    struct Line {
        QString materialCode;
        QString priceText; // grid column 4
        QString qtyText;   // grid column 8, as typed
        qint64 id = 0;     // grid column 10
    };
    std::vector<Line> lines; // grid rows 1.. in order
};

struct UnitReturnSaved {
    qint64 systemNumber = 0;
    int linesWritten = 0;
};
using UnitReturnOutcome = Outcome<UnitReturnSaved>;

// The search conditions of FLLCKCX; an empty text sets no condition.
struct IssueSearch {
    int kind = 1;
    QString unitCode, site, voucherNumber, building, materialCode;
    QDate from, to;
};

// The search conditions of Fllthcx; an empty text sets no condition.
struct ReturnSearch {
    int kind = 1;
    QString unitCode, voucherNumber, materialCode;
    QDate from, to;
};

// What the two condition windows offer in their drop-down lists.
struct SearchChoices {
    QStringList unitCodes, voucherNumbers, sites, buildings;
};

// Returns of material from consuming units: rows of TKD sharing one system number, each
// against a line of one posted issue voucher. Every write is one transaction; the quantity
// that may still be returned is checked again inside it against the stored figures.
class UnitReturnBook {
public:
    explicit UnitReturnBook(Session& session) : session_(session) {}

    static QString newDateMessage() { return QStringLiteral("操作日期应大于月结时间，请选择其他日期！"); }
    static QString changeDateMessage() { return QStringLiteral("操作时间不允许小于月结时间！"); }
    static QString nothingSavedMessage() { return QStringLiteral("所有数据输入有误，没有保存！"); }
    static QString incompleteMessage(int row) { return QStringLiteral("第%1行请输入数据!").arg(row); }
    static QString overLimitMessage() { return QStringLiteral("已经超过数量，请仔细输入"); }
    static QString overLimitMessage(int row) { return QStringLiteral("第%1行").arg(row) + overLimitMessage(); }
    static QString postedDeleteMessage() { return QStringLiteral("已记账，本单据不允许删除！"); }
    static QString postedChangeMessage() { return QStringLiteral("该单据已经记账，不允许修改！"); }
    static QString noReturnMessage() { return QStringLiteral("数据库里没有数据！！！"); }
    static QString lineGoneMessage(int row);
    static QString dateRangeMessage() { return QStringLiteral("终止日期不能大于起始日期！"); }

    // The grid takes no minus sign in a quantity; the book reads it by the same rule.
    static NumberField qtyField() { return {QStringLiteral("退货数量"), NumberField::Sign::NotNegative, 1e11, false}; }

    // The system number a return would take now, and the number a new return starts with.
    Outcome<qint64> nextSystemNumber();
    Outcome<QString> proposeVoucherNumber();

    // What can be returned of a posted issue voucher of the kind: moving average, one line per
    // issue line (a reversed one showing nothing issued); first-in first-out, one line per
    // unreversed issue line and layer price it drew on, by material code.
    Outcome<std::vector<UnitReturnLine>> returnableLines(qint64 issueSystemNumber, int kind);

    // Stores a new return under a system number taken inside the save; rows without a positive
    // quantity are left out. The issue lines with an issued amount are marked returned.
    UnitReturnOutcome saveNew(const UnitReturnInput& input);
    // Rewrites the voucher number, quantities and amounts of a stored, unposted return.
    UnitReturnOutcome saveModified(qint64 systemNumber, const UnitReturnInput& input);
    // Deletes an unposted return; issue lines no return row refers to any more lose their mark.
    UnitReturnOutcome remove(qint64 systemNumber);

    // A stored return for display, with what was issued and returned against each row.
    Outcome<UnitReturn> load(qint64 systemNumber);

    // The posted issue vouchers of the kind, direct in-out ones never.
    Outcome<std::vector<PostedIssueRow>> postedIssues(int kind);
    Outcome<std::vector<PostedIssueRow>> searchIssues(const IssueSearch& search);
    // The kind's returns dated in the month of `today` (any year).
    Outcome<std::vector<UnitReturnListRow>> monthReturns(int kind, const QDate& today);
    Outcome<std::vector<UnitReturnListRow>> searchReturns(const ReturnSearch& search);

    // The condition windows' lists and their look-ups.
    Outcome<SearchChoices> issueSearchChoices();
    Outcome<SearchChoices> returnSearchChoices();
    std::optional<QString> unitName(const QString& code);

private:
    struct Limits;
    struct Figures;
    Limits limitsOf(qint64 issueSystemNumber);
    QString checkLimits(const Limits& limits, const std::vector<Figures>& rows, const QList<qint64>& rewritten);

    Session& session_;
};

} // namespace morvane
