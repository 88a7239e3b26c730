/*
 * Builds the SQL reads of the direct in-out book. Each row shape maps selected columns to struct
 * fields and is built once as a function-local static. The posting list joins receipt, issue, unit
 * and supplier rows and groups them by the header columns. It then keeps one row per pair of
 * system numbers. The pair list joins the material catalogue, and `findPair` reads one pair's
 * numbers, dates and flags by its two IDs.
 */
#include "directinout/DirectInOutRows.h"

#include "ledger/MaterialLine.h"
#include "ledger/VoucherTables.h"

#include <QPair>
#include <QSet>

namespace morvane::directinout {

namespace {

// A voucher of the posting and reversal lists: its header, grouped over its pairs.
const RowShape<DirectPostingLine>& postingRow()
{
    // Built on the first call only; the two system numbers follow the header columns, and those
    // same columns form the GROUP BY.
    static const RowShape<DirectPostingLine> shape =
        directHeader(RowShape<DirectPostingLine>()
                         .integer(QStringLiteral("R.XTBH"), &DirectPostingLine::receiptSystemNumber)
                         .integer(QStringLiteral("L.XTBH"), &DirectPostingLine::issueSystemNumber));
    return shape;
}

// A line pair: the receipt line under R with its material, and its issue line under L.
const RowShape<DirectPair>& pairRow()
{
    // The shape is built in a lambda because `materialLineBlock` adds its columns to `s` in place.
    static const RowShape<DirectPair> shape = [] {
        RowShape<DirectPair> s;
        // `hasPlannedPrice` is true when the catalogue row has a planned price.
        s.integer(QStringLiteral("L.ID"), &DirectPair::issueId)
            .integer(QStringLiteral("R.ID"), &DirectPair::receiptId)
            .flag(QStringLiteral("C.JHDJ IS NOT NULL"), &DirectPair::hasPlannedPrice);
        materialLineBlock(s, &DirectPair::material, ledger::Receipts, kReceipt);
        return s;
    }();
    return shape;
}

// The flags come from ledger helpers over R and L: posted and reversed cover either side, and
// posted is also read per side so the reversal can require both. CKBH is kept as a raw QVariant so
// it can be bound back exactly as stored.
const RowShape<FoundPair>& foundPair()
{
    static const RowShape<FoundPair> shape = RowShape<FoundPair>()
        .integer(QStringLiteral("R.XTBH"), &FoundPair::receiptXtbh)
        .integer(QStringLiteral("L.XTBH"), &FoundPair::issueXtbh)
        .date(QStringLiteral("R.CZRQ"), &FoundPair::receiptDate).date(QStringLiteral("L.CZRQ"), &FoundPair::issueDate)
        .flag(ledger::flagOf(either(ledger::posted(kReceipt), ledger::posted(kIssue))), &FoundPair::posted)
        .flag(ledger::flagOf(ledger::posted(kReceipt)), &FoundPair::receiptPosted)
        .flag(ledger::flagOf(ledger::posted(kIssue)), &FoundPair::issuePosted)
        .flag(ledger::flagOf(either(ledger::reversed(kReceipt), ledger::reversed(kIssue))), &FoundPair::reversed)
        .value(QStringLiteral("R.CKBH"), &FoundPair::issueXtbhAsStored);
    return shape;
}

QString postingColumns()
{
    // Inner joins drop any pair whose issue line, unit or supplier row is missing; a receipt is
    // paired with the issue line whose ID it holds in CKID.
    return QStringLiteral("SELECT %1 FROM RKD R INNER JOIN LLD L ON R.CKID = L.ID INNER JOIN LLDW W ON W.BH = L.LLDWBH "
                          "INNER JOIN GYS G ON G.BH = R.GYSBH ")
        .arg(postingRow().columns());
}

QString postingGroup()
{
    // Grouping by every read column turns lines that differ in any header field into separate
    // groups, so `postingLines` must remove the repeats.
    return QStringLiteral(" GROUP BY %1 ORDER BY R.XTBH, L.XTBH").arg(postingRow().columns());
}

// For example, groups (12, 40, date A) and (12, 40, date B) give one line, taken from the group
// the query returns first.
std::vector<DirectPostingLine> postingLines(const std::vector<Row>& rows)
{
    std::vector<DirectPostingLine> out;
    // One row per voucher: a voucher whose lines disagree on a header field is listed once.
    QSet<QPair<qint64, qint64>> seen;
    for (const DirectPostingLine& line : postingRow().readAll(rows)) {
        const QPair<qint64, qint64> key{line.receiptSystemNumber, line.issueSystemNumber};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.push_back(line);
    }
    return out;
}

} // namespace

std::vector<DirectPostingLine> postingList(Database& db, const QString& where, const QVariantList& values)
{
    // `where` sits between the joins and the GROUP BY, so it must begin with WHERE itself.
    return postingLines(db.rows(postingColumns() + where + postingGroup(), values));
}

std::vector<DirectPair> pairLines(Database& db, const QString& condition, const QVariantList& values)
{
    return pairRow().readAll(db,
                             QStringLiteral("SELECT %1 FROM RKD R INNER JOIN CLJBXXB C ON C.CLBH = R.CLBH "
                                            "INNER JOIN LLD L ON L.ID = R.CKID WHERE %2 ORDER BY R.ID")
                                 .arg(pairRow().columns(), condition),
                             values);
}

std::optional<FoundPair> findPair(Database& db, qint64 receiptId, qint64 issueId)
{
    // The join requires R.CKID = L.ID, so two IDs that are not paired read nothing and give
    // nullopt.
    const std::vector<FoundPair> found = foundPair().readAll(
        db,
        QStringLiteral("SELECT %1 FROM RKD R INNER JOIN LLD L ON L.ID = R.CKID WHERE R.ID = ? AND L.ID = ?")
            .arg(foundPair().columns()),
        {receiptId, issueId});
    if (found.empty())
        return std::nullopt;
    // IDs are assumed unique, so only the first row read is used.
    return found.front();
}

} // namespace morvane::directinout
