#pragma once
#include "common/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

namespace morvane {

class Session;

// The two slip work tables: DY_TEMP (receipts, returns) and DY1_TEMP (issues, the receipt side
// of direct in-out vouchers).
enum class SlipTable { Receipt, Issue };

// One row of a slip work table. A filler row holds its page alone and fills the page up.
struct SlipRow {
    int page = 0; // YS
    bool filler = false;
    QString code, name, spec, unit;
    QVariant systemNumber;  // 64-bit
    QVariant voucherNumber; // null stays null (a return without its number)
    QString date, remark;
    QVariant price, quantity, amount, paid; // as stored, never rounded here
    QString kind, party, category;
};

// The lines of one parent category, in the order they print.
using SlipCategory = std::vector<SlipRow>;

// Fills the slip work tables from a stored voucher and reads them back. Every fill is one
// transaction: the table holds the whole slip or is left as it was.
class SlipBook {
public:
    static constexpr int kLinesPerPage = 5;

    explicit SlipBook(Session& session) : session_(session) {}

    // A receipt (side 1, RKD into DY_TEMP) or issue voucher (side 2, LLD into DY1_TEMP); both
    // tables are emptied first.
    Outcome<> fillVoucherSlip(qint64 systemNumber, const QString& kind, int side);
    // A return to a supplier (side 1, THD) or from a unit (side 2, TKD), into DY_TEMP alone.
    Outcome<> fillReturnSlip(qint64 systemNumber, const QString& kind, int side);

    // Writes categories into a table page by page: at most five rows a page, every category
    // on a page of its own, its last page filled up with filler rows; the page number goes one
    // up after a full page and again after each category. The table (and DY1_TEMP too when
    // emptyBoth) is emptied first. Rows' page and filler fields are set here. Public so that
    // other slips page their lines the same way.
    Outcome<> writePaged(SlipTable table, const std::vector<SlipCategory>& categories, bool emptyBoth = false);

    // The rows of a table in page order, as written.
    Outcome<std::vector<SlipRow>> rows(SlipTable table);
    // The company name of the open set (YHZL.GSMC, first row).
    Outcome<QString> companyName();
    // "construction part/building" of an issue voucher, or of the issue line a unit return
    // refers to; "/" alone when there is none.
    Outcome<QString> siteAndBuilding(qint64 systemNumber, bool unitReturn);

    // The three signature lines of a kind, each "caption： name": the receipt side's captions
    // (items 1, 3, 5) for receipts and returns to suppliers, the issue side's (2, 4, 6) for
    // issues and unit returns. boxes are the window's three signature boxes in box order; the
    // lines come as (box 3, box 1, box 2). A kind of no window gives three empty lines.
    static std::array<QString, 3> signatureLines(const QString& kind, const QStringList& captions, const QStringList& boxes);

private:
    Session& session_;
};

} // namespace morvane
