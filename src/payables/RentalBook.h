#pragma once
#include "common/Outcome.h"
#include "common/TypedNumber.h"

#include <QDate>
#include <QString>
#include <vector>

namespace morvane {

class Session;

// A lessor (GYS) or a consuming unit (LLDW) as the name lists offer it.
struct RentalParty {
    QString code, name;
};

// One row of the rental voucher list or of the return list: a voucher number with its date,
// lessor and unit (one row per distinct combination of these).
struct RentalListRow {
    QString lessorCode, lessorName, unitCode, unitName;
    QString date; // "yyyy-MM-dd": the rental date, or the return date
    qint64 number = 0;
};

// A stored line of a rental voucher, as the rental window shows it.
struct RentalLine {
    qint64 id = 0; // ZLBIAO.ID, what the returns point to
    QString code, name, spec, unit;
    double qty = 0, rate = 0, deposit = 0, amount = 0; // ZLSL, DJ, YAJIN, JE
};

// A rental voucher as the window holds it. A line with an ID is a stored line of the voucher;
// one without is new.
struct RentalInput {
    QString dateText;   // ZLRQ
    QString lessorCode; // GYSBH
    QString unitCode;   // LLDWBH
    struct Line {
        qint64 id = 0;
        QString code;
        QString qtyText, rateText, depositText; // as the grid shows them
    };
    std::vector<Line> lines;
};

// A line of the return grid: a rental line with what is still out and the rent due up to
// today, and, for a stored return, what it gave back.
struct RentalReturnLine {
    qint64 rentalLineId = 0;
    QString code, name, spec, unit;
    double rentedQty = 0, rate = 0, deposit = 0;
    double remaining = 0; // the upper limit of the quantity returned on this return
    double due = 0;       // rent up to today less the other returns' amounts (shown only)
    double returnedQty = 0, returnedAmount = 0; // this return's own row; 0 for a new return
};

// What the return window shows of a rental voucher or of a stored return: the header from the
// first line, then the lines.
struct RentalReturnSheet {
    qint64 rentalNumber = 0; // ZLBIAO.DJBH
    qint64 returnNumber = 0; // ZLHZ.DJBH; 0 for a new return
    QString lessorCode, lessorName, unitCode, unitName;
    QString rentalDate;      // ZLRQ
    QString returnDate;      // HZRQ of a stored return
    qint64 days = 0;         // today (a stored return: its date) less the rental date
    std::vector<RentalReturnLine> lines;
};

// A return as the window holds it.
struct RentalReturnInput {
    qint64 rentalNumber = 0; // the rental voucher the lines come from
    QString dateText;        // HZRQ
    QString lessorCode, unitCode;
    struct Line {
        qint64 rentalLineId = 0;
        QString qtyText;    // grid column 12, as typed
        QString amountText; // grid column 13
    };
    std::vector<Line> lines;
};

// The conditions of the rental voucher query: the texts of its four boxes, and the codes of
// the chosen lessor and unit. The first text given is the one condition used.
struct RentalCondition {
    QString numberText, dateText;
    QString lessorName, lessorCode;
    QString unitName, unitCode;
};

// A voucher number with its rental date, as the query offers them.
struct RentalNumberDate {
    qint64 number = 0;
    QString date;
};

struct RentalSaved {
    qint64 number = 0; // the voucher number the save used
    int lines = 0;     // lines written or deleted
};
using RentalOutcome = Outcome<RentalSaved>;

// The side book of rented turnover tools: rental vouchers (ZLBIAO, one row per line) and the
// returns against their lines (ZLHZ). Every write is one transaction; a voucher's number is
// taken inside it, so the number a window shows beforehand is a proposal.
class RentalBook {
public:
    explicit RentalBook(Session& session) : session_(session) {}

    static QString noNumberMessage() { return QStringLiteral("请填写租赁单据编号"); }
    static QString noLessorMessage() { return QStringLiteral("请正确选择供应商"); }
    static QString noUnitMessage() { return QStringLiteral("请正确选择领料单位"); }
    static QString lineReturnedMessage(int row)
    {
        return QStringLiteral("第%1行已有归还，不能更换材料或少于已归还数量！").arg(row);
    }
    static QString voucherReturnedMessage() { return QStringLiteral("该租赁单已有还租记录，不允许删除！"); }
    static QString returnBeforeRentalMessage() { return QStringLiteral("还租日期不能早于租用日期！"); }
    static QString overReturnMessage(int row) { return QStringLiteral("第%1行归还数量超过剩余数量！").arg(row); }
    static QString noRentalMessage() { return QStringLiteral("请先选择租赁单据！"); }
    static QString partiesMessage() { return QStringLiteral("还租的供应商和领料单位应与租赁单相同！"); }
    // A change of a rental voucher that one of its stored returns would not pass as a new return.
    static QString changeRefusedByReturnMessage(qint64 returnNumber, const QString& refusal)
    {
        return QStringLiteral("已有还租单%1：%2").arg(returnNumber).arg(refusal);
    }

    static NumberField qtyField() { return {QStringLiteral("租赁数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField rateField() { return {QStringLiteral("租赁单价"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField depositField() { return {QStringLiteral("押金"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField returnQtyField() { return {QStringLiteral("归还数量"), NumberField::Sign::NotNegative, 1e11, false}; }
    static NumberField returnAmountField() { return {QStringLiteral("归还金额"), NumberField::Sign::Any, 1e11, false}; }

    // The name lists, by code.
    Outcome<std::vector<RentalParty>> lessors();
    Outcome<std::vector<RentalParty>> units();

    // The numbers a new rental voucher and a new return would take now.
    Outcome<qint64> proposeVoucherNumber();
    Outcome<qint64> proposeReturnNumber();

    // Rental vouchers. A save writes the lines that name a material; a replacement keeps the
    // IDs of the stored lines it still holds, so the returns keep pointing at them. A replacement
    // that changes the date, lessor or unit of a voucher with returns is refused unless each of
    // them would pass as a new return against the voucher as changed.
    RentalOutcome saveVoucher(const RentalInput& input);
    RentalOutcome replaceVoucher(qint64 number, const RentalInput& input);
    RentalOutcome removeVoucher(qint64 number);

    // Listed once per number, date, lessor and unit, by number; only vouchers whose lessor and
    // unit are in the registers.
    Outcome<std::vector<RentalListRow>> vouchers();
    // The lines of a voucher whose material, lessor and unit are in the registers.
    Outcome<std::vector<RentalLine>> voucherLines(qint64 number);
    // The lines of a rental voucher for a new return, with what is still out and the rent due.
    // Refused when the voucher has no line to show.
    Outcome<RentalReturnSheet> linesForReturn(qint64 number, const QDate& today);

    // Returns of rented tools. Every line of the grid is stored, those returning nothing too. A
    // return names lines of its rental voucher, has the voucher's lessor and unit, is dated no
    // earlier than the rental and gives back no more than the other returns left out.
    RentalOutcome saveReturn(const RentalReturnInput& input);
    RentalOutcome replaceReturn(qint64 number, const RentalReturnInput& input);
    RentalOutcome removeReturn(qint64 number);

    Outcome<std::vector<RentalListRow>> returns();
    // A stored return: each row with what its rental line has still out besides it.
    Outcome<RentalReturnSheet> returnLines(qint64 number, const QDate& today);

    // The rental voucher query: the list rows the first given condition selects; a voucher
    // number that is no whole number, or a date that is no date, selects nothing.
    Outcome<std::vector<RentalListRow>> findVouchers(const RentalCondition& condition);
    Outcome<std::vector<RentalNumberDate>> numbersAndDates();

private:
    RentalOutcome writeVoucher(qint64 number, const RentalInput& input, bool replacing);
    RentalOutcome writeReturn(qint64 number, const RentalReturnInput& input, bool replacing);

    Session& session_;
};

} // namespace morvane
