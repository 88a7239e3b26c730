#pragma once
#include "common/Database.h"

#include <QString>
#include <optional>

namespace morvane::test {

// Rows of the books as the program's own writers leave them, for tests that need books in a
// given state without going through every window. Every flag not named is 0, as the schema and
// the program write it; an ordinary receipt has no direct-pair link (CKID NULL); a price not
// given is the amount over the quantity. Fields are named, so a test says only what it is about:
//   rows.receipt({.material = "M1", .qty = 5, .amount = 50, .posted = true});

struct MaterialRow {
    QString code{};
    QString name = QStringLiteral("螺纹钢");
    QString parent = QStringLiteral("1");
    QString spec{};
    QString unit = QStringLiteral("吨");
    bool planned = false; // JJFS
    double plannedPrice = 0;
    bool leaf = true; // SFMJ
};

struct ReceiptRow {
    QString material{};
    double qty = 0;
    double amount = 0;
    std::optional<double> price{};
    QString date = QStringLiteral("2026-12-01");
    // None on the layer rows that posting a unit return or a stock-count gain writes.
    std::optional<qint64> systemNumber = 1;
    QString kind = QStringLiteral("采购入库");
    QString supplier{};
    QString voucherNumber{};
    double paid = 0;
    QString remark{};
    bool posted = false;
    bool reversed = false;
    bool returned = false;
    bool settled = false;
    std::optional<qint64> pairedIssue{}; // CKID of a direct in-out receipt line
    std::optional<qint64> pairedIssueNumber{}; // CKBH
    QString invoice{}; // FPBH
    QString cheque{};  // ZPH
    std::optional<qint64> id{}; // where a test must know the line's ID before writing it
};

struct SupplierReturnRow {
    QString material{};
    double qty = 0;
    double amount = 0;
    std::optional<double> price{};
    QString date = QStringLiteral("2026-12-05");
    qint64 systemNumber = 1;
    QString kind = QStringLiteral("采购退货");
    QString supplier{};
    QString voucherNumber{};
    std::optional<qint64> receiptLine{};   // RKID
    QString receiptNumber{};               // YSBH
    bool posted = false;
    QString invoice{}; // FPBH
    std::optional<qint64> id{};
};

struct IssueRow {
    QString material{};
    double qty = 0;
    double amount = 0;
    std::optional<double> price{};
    QString date = QStringLiteral("2026-12-10");
    qint64 systemNumber = 1;
    QString kind = QStringLiteral("1"); // "1" requisition, "2" transfer issue
    QString unit{};
    QString voucherNumber{};
    QString remark{};
    bool posted = false;
    bool reversed = false;
    bool returned = false;
    bool direct = false; // ZJZC: the issue half of a direct in-out voucher
    QString part{};     // SGBW, construction part
    QString building{}; // DH
    bool converted = false; // HSBZ
    std::optional<qint64> id{};
};

struct UnitReturnRow {
    QString material{};
    double qty = 0;
    double amount = 0;
    std::optional<double> price{};
    QString date = QStringLiteral("2026-12-12");
    qint64 systemNumber = 1;
    QString kind = QStringLiteral("1");
    QString unit{};
    QString voucherNumber{};
    std::optional<qint64> issueLine{}; // LLID
    QString issueNumber{};             // YSBH
    bool posted = false;
    bool reversed = false;
    std::optional<qint64> id{};
};

// A cost layer's take: an issue line taking from a receipt line or an opening-balance row.
struct TakeRow {
    QString material{};
    qint64 issueLine = 0;
    std::optional<qint64> receiptLine{};
    std::optional<qint64> openingRow{};
    double qty = 0;
    std::optional<double> value{}; // CKJE
    std::optional<double> left{};  // SYSL
};

class LedgerRows {
public:
    explicit LedgerRows(Database& db) : db_(db) {}

    void material(const MaterialRow& row);
    qint64 opening(const QString& material, double qty, double amount, std::optional<double> price = {},
                   std::optional<qint64> id = {});
    void stock(const QString& material, double qty, double amount); // KC, replacing the row
    qint64 receipt(const ReceiptRow& row);
    qint64 supplierReturn(const SupplierReturnRow& row);
    qint64 issue(const IssueRow& row);
    qint64 unitReturn(const UnitReturnRow& row);
    qint64 take(const TakeRow& row);
    // A month-end close on the date, numbered after the last one unless the test gives the
    // number; answers its YJID.
    qint64 close(const QString& date, std::optional<qint64> id = {});

private:
    Database& db_;
};

} // namespace morvane::test
