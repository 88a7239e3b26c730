#pragma once
#include "common/Outcome.h"
#include "common/TypedNumber.h"

#include <QString>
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

// Issue vouchers to consuming units: lines of LLD sharing one system number. A save is one
// transaction; a modification replaces the voucher's lines, re-checking inside it that none is
// posted.
class IssueBook {
public:
    explicit IssueBook(Session& session) : session_(session) {}

    static QString unitMessage() { return QStringLiteral("请选择单位名称！"); }
    static QString dateMessage() { return QStringLiteral("操作日期应大于月结时间，请选择其他日期！"); }
    static QString noVoucherMessage() { return QStringLiteral("数据库里没有数据！！！"); }
    static QString incompleteMessage(int row) { return QStringLiteral("第%1行请输入数据!").arg(row); }
    static QString postedMessage() { return QStringLiteral("该单据已经记账，不允许修改！"); }

    static NumberField priceField() { return {QStringLiteral("实际单价"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField qtyField() { return {QStringLiteral("出库数量"), NumberField::Sign::Any, 1e11, false}; }
    static NumberField amountField() { return {QStringLiteral("出库金额"), NumberField::Sign::Any, 1e11, false}; }

    // The system number (one sequence over LLD) and the voucher number a new voucher starts with.
    Outcome<IssueNumbers> proposeNumbers();
    // Stores a new voucher under a system number taken inside the save.
    IssueOutcome saveNew(const IssueVoucherInput& voucher);
    // Replaces the lines of a stored voucher.
    IssueOutcome saveModified(qint64 systemNumber, const IssueVoucherInput& voucher);

private:
    struct Row;
    IssueOutcome check(const IssueVoucherInput& voucher, bool newVoucher, std::vector<Row>* rows);
    IssueOutcome write(qint64 systemNumber, const IssueVoucherInput& voucher, const std::vector<Row>& rows);

    Session& session_;
};

} // namespace morvane
