#pragma once
#include "common/Database.h"
#include "common/RowShape.h"
#include "common/VoucherNumbering.h"
#include "directinout/DirectInOutBook.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// What the parts of the direct in-out book share: the aliases of a pair's two sides and its kind,
// the voucher header the lists read, the posting lists, the line pairs and a pair found by its IDs.
// Only the book's own sources include it.
namespace morvane::directinout {

inline const QString kReceiptKind = DirectInOutBook::receiptKind();
// The aliases every statement gives the two sides of a pair.
inline const QString kReceipt = QStringLiteral("R");
inline const QString kIssue = QStringLiteral("L");

inline QString either(const QString& a, const QString& b) { return QStringLiteral("(%1 OR %2)").arg(a, b); }

inline VoucherNumberRule receiptRule() { return {QStringLiteral("RKD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }
inline VoucherNumberRule issueRule() { return {QStringLiteral("LLD"), QStringLiteral("YSDJH"), QStringLiteral("CZRQ")}; }

// The header every list of vouchers and a stored voucher read: both sides' numbers, parties,
// documents and place, the receipt line under R, its issue line under L, the supplier under G and
// the unit under W.
template <class T>
RowShape<T>& directHeader(RowShape<T>& s)
{
    // In this order the posting list groups by it, a voucher whose lines disagree keeping its first group.
    return s.text(QStringLiteral("R.CZRQ"), &T::date)
        .text(QStringLiteral("R.YSDJH"), &T::receiptNumber).text(QStringLiteral("G.MC"), &T::supplierName)
        .text(QStringLiteral("L.YSDJH"), &T::issueNumber).text(QStringLiteral("W.MC"), &T::unitName)
        .text(QStringLiteral("R.FPBH"), &T::invoiceNo).text(QStringLiteral("R.ZPH"), &T::chequeNo)
        .text(QStringLiteral("L.SGBW"), &T::site).text(QStringLiteral("L.DH"), &T::building)
        .text(QStringLiteral("R.GYSBH"), &T::supplierCode).text(QStringLiteral("L.LLDWBH"), &T::unitCode);
}

// The vouchers of the posting and reversal lists whose pairs meet `where` (a WHERE clause on R, L,
// W and G), each once, in system-number order.
std::vector<DirectPostingLine> postingList(Database& db, const QString& where, const QVariantList& values = {});

// The line pairs meeting a condition on R (receipt) and L (issue), in the order stored.
std::vector<DirectPair> pairLines(Database& db, const QString& condition, const QVariantList& values);

// One pair looked up by its two IDs, with both system numbers, both dates and its flags.
struct FoundPair {
    qint64 receiptXtbh = 0, issueXtbh = 0;
    QDate receiptDate, issueDate;
    bool posted = false;                          // either side
    bool receiptPosted = false, issuePosted = false;
    bool reversed = false;                        // either side
    QVariant issueXtbhAsStored;                   // R.CKBH
};

std::optional<FoundPair> findPair(Database& db, qint64 receiptId, qint64 issueId);

} // namespace morvane::directinout
