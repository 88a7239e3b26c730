#include "reports/BalanceReports.h"

#include "common/Database.h"
#include "reports/BalanceMovements.h"

#include <QVariant>
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The receipt-issue-balance detail under first-in first-out: a row per material and layer price,
// then the category rows.
namespace morvane {

using reportsql::exec;
using namespace balance;

BalanceRows jxcDetailFifoRows(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                              const QString& level2, BalanceStart start, bool postedInPeriod)
{
    const std::optional<SnapshotClose> close =
        start == BalanceStart::LastClose ? fifoStartClose(db, period.start) : std::nullopt;
    // Summed per material and price before the catalogue's columns join them: the grouping sorts
    // two short keys instead of five, and a material code names one catalogue row.
    BalanceRows rows;
    const QString columns = QStringLiteral("M.") + kFifoColumns.join(QStringLiteral(", M."));
    if (!close) {
        rows.sql = QStringLiteral("SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, M.PX, %1 FROM (SELECT M.K, M.PX, %2 FROM (%3) M "
                                  "GROUP BY M.K, M.PX) M JOIN CLJBXXB C ON C.CLBH = M.K WHERE %4")
                       .arg(columns, namedSums(kFifoColumns, QStringLiteral("M.")), fifoMovements(true, false, false, postedInPeriod),
                            detailScope(level1, level2));
    } else {
        // The snapshot holds a row for every price its materials ever had, the period's lines a
        // few: only the lines are summed and grouped, and the snapshot, read through its index,
        // takes them by material and price; the lines' keys it lacks follow as rows of their own.
        // Each snapshot row is one material and price, as the close grouped it.
        QStringList joined;
        for (const QString& c : kFifoColumns) {
            const bool opening = c.startsWith(QStringLiteral("SY")), closing = c.startsWith(QStringLiteral("BY"));
            if (!opening && !closing) {
                joined << QStringLiteral("D.%1 AS %1").arg(c);
                continue;
            }
            const QString own = c.endsWith(QStringLiteral("SL")) ? QStringLiteral("S.JCSL") : QStringLiteral("S.JCJE");
            joined << QStringLiteral("CASE WHEN D.%1 IS NULL THEN %2 WHEN %2 IS NULL THEN D.%1 ELSE %2 + D.%1 END AS %1")
                          .arg(c, own);
        }
        // The catalogue joins each side of the union, so that the rows go on as they are read
        // rather than being stored once more to be joined.
        rows.sql = QStringLiteral("WITH D AS MATERIALIZED (SELECT M.K, M.PX, %1 FROM (%2) M GROUP BY M.K, M.PX) "
                                  "SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, S.JCDJ, %4 FROM XJXCYJKCB S "
                                  "JOIN CLJBXXB C ON C.CLBH = S.CLBH "
                                  "LEFT JOIN D ON D.K = S.CLBH AND D.PX IS S.JCDJ WHERE S.YJID = :c AND %3 "
                                  "UNION ALL SELECT C.CLBH, C.CLMC, C.CLGG, C.JZDW, D.PX, %5 FROM D "
                                  "JOIN CLJBXXB C ON C.CLBH = D.K WHERE %3 AND NOT EXISTS (SELECT 1 FROM XJXCYJKCB S "
                                  "WHERE S.YJID = :c AND S.CLBH = D.K AND S.JCDJ IS D.PX)")
                       .arg(namedSums(kFifoColumns, QStringLiteral("M.")), fifoMovements(true, true, true, postedInPeriod),
                            detailScope(level1, level2), joined.join(QStringLiteral(", ")),
                            QStringLiteral("D.") + kFifoColumns.join(QStringLiteral(", D.")));
    }
    rows.values = detailValues(period, units, level1, level2, close);
    rows.columns = QStringList{QStringLiteral("CLBH"), QStringLiteral("CLMC"), QStringLiteral("CLGG"),
                               QStringLiteral("JZDW"), QStringLiteral("DJ")} +
                   kFifoColumns;
    return rows;
}

namespace {

// A category or total row of the first-in first-out detail being summed: each column's sum, and
// whether any row gave it a value (a column no row fills stays empty, as SQL's SUM leaves it).
struct FifoSums {
    std::array<double, 14> sum{};
    std::array<bool, 14> filled{};
    void add(const FifoSums& row)
    {
        for (size_t i = 0; i < sum.size(); ++i) {
            if (row.filled[i]) {
                sum[i] += row.sum[i];
                filled[i] = true;
            }
        }
    }
    // No quantity column (every other column, from the first) filled: a row the empty-row
    // delete takes out.
    bool empty() const
    {
        for (size_t i = 0; i < filled.size(); i += 2)
            if (filled[i])
                return false;
        return true;
    }
};

struct FifoCatalogueEntry {
    std::string parent;
    QVariant name;
    bool leaf = false;     // SFMJ <> 0
    bool category = false; // COALESCE(SFMJ, 0) = 0
};

// The detail's category and total rows, summed in one read of its material rows rather than in
// a pass of the table per row kind: on a snapshot of every price ever held the table holds
// hundreds of thousands of rows. The rows and their labels are those of the shared category rows.
void finishFifoDetail(Database& db, const QString& level1, const QString& level2)
{
    const CategoryLabels labels = detailLabels(true, level1, level2);

    std::unordered_map<std::string, FifoCatalogueEntry> catalogue;
    {
        RowReader c(db, QStringLiteral("SELECT CLBH, SJBH, CLMC, SFMJ <> 0, COALESCE(SFMJ, 0) = 0 FROM CLJBXXB"));
        while (c.next()) {
            if (c.kind(0) == RowReader::Kind::Null)
                continue;
            FifoCatalogueEntry& e = catalogue[std::string(c.utf8(0))];
            e.parent = c.kind(1) == RowReader::Kind::Null ? std::string("\x01") : std::string(c.utf8(1));
            e.name = c.kind(2) == RowReader::Kind::Null ? QVariant() : QVariant(QString::fromUtf8(c.utf8(2)));
            e.leaf = c.kind(3) != RowReader::Kind::Null && c.integer(3) != 0;
            e.category = c.kind(4) != RowReader::Kind::Null && c.integer(4) != 0;
        }
    }
    const auto entry = [&](const std::string& code) -> const FifoCatalogueEntry* {
        const auto it = catalogue.find(code);
        return it == catalogue.end() ? nullptr : &it->second;
    };

    BulkInsert insert(db, QStringLiteral("INSERT INTO JXCMX_TEMP (CLBH, CLMC, %1) VALUES (?, ?, %2)")
                              .arg(kFifoColumns.join(QStringLiteral(", ")), QStringList(14, QStringLiteral("?")).join(u',')));
    // An empty row (no quantity in any column) is never written, as the empty-row delete would
    // take it out again.
    const auto write = [&](const std::string& code, const QVariant& name, const FifoSums& sums) {
        if (sums.empty())
            return;
        insert.bindUtf8(1, code);
        if (name.isNull())
            insert.bindNull(2);
        else
            insert.bind(2, name.toString());
        for (int i = 0; i < 14; ++i) {
            if (sums.filled[size_t(i)])
                insert.bind(i + 3, sums.sum[size_t(i)]);
            else
                insert.bindNull(i + 3);
        }
        insert.insertRow();
    };

    // One pass over the rows as the table holds them: the leaves' rows are summed per parent and
    // into the grand total as they come; rows whose code is a category are kept for the next level.
    // Empty rows are noted as they are met and left out of every sum; only when there were any
    // does the table take the empty-row delete.
    FifoSums grand;
    std::map<std::string, FifoSums> byParent;
    std::vector<std::pair<std::string, FifoSums>> categoryRows;
    bool emptyRows = false;
    {
        RowReader r(db, QStringLiteral("SELECT CLBH, %1 FROM JXCMX_TEMP").arg(kFifoColumns.join(QStringLiteral(", "))));
        std::string code;
        const FifoCatalogueEntry* own = nullptr;
        // A material's rows come together: its parent's sums are found once for them all.
        FifoSums* parentSums = nullptr;
        bool parentFound = false;
        while (r.next()) {
            FifoSums sums;
            for (int i = 0; i < 14; ++i) {
                const RowReader::Kind k = r.kind(i + 1);
                if (k == RowReader::Kind::Null)
                    continue;
                sums.filled[size_t(i)] = true;
                sums.sum[size_t(i)] = k == RowReader::Kind::Integer ? double(r.integer(i + 1)) : r.real(i + 1);
            }
            if (sums.empty()) {
                emptyRows = true;
                continue;
            }
            if (r.kind(0) == RowReader::Kind::Null)
                continue; // joins no catalogue row
            const std::string_view text = r.utf8(0);
            if (!own || code != text) {
                code.assign(text);
                own = entry(code);
                parentFound = false;
            }
            if (!own || (!own->leaf && !own->category))
                continue;
            if (own->category) {
                categoryRows.emplace_back(code, sums);
                continue;
            }
            grand.add(sums);
            if (!parentFound) {
                parentSums = entry(own->parent) ? &byParent[own->parent] : nullptr;
                parentFound = true;
            }
            if (parentSums)
                parentSums->add(sums);
        }
    }
    if (emptyRows)
        exec(db, kDeleteEmptyBalance.arg(QStringLiteral("JXCMX_TEMP")));
    // The category rows of one level, in their codes' order; each becomes a row of the next.
    const auto writeParents = [&](const std::map<std::string, FifoSums>& sums, const QString& suffix) {
        for (const auto& [parent, sum] : sums) {
            const QVariant name = entry(parent)->name;
            write(parent, name.isNull() ? name : QVariant(name.toString() + suffix), sum);
            categoryRows.emplace_back(parent, sum);
        }
    };
    writeParents(byParent, labels.second);
    if (labels.topRows) {
        std::map<std::string, FifoSums> byTop;
        for (const auto& [code, sums] : categoryRows) {
            const FifoCatalogueEntry* own = entry(code);
            if (own && entry(own->parent))
                byTop[own->parent].add(sums);
        }
        writeParents(byTop, labels.top);
    }
    if (!labels.grand.isEmpty())
        write("0", labels.grand, grand);
}

} // namespace

void buildJxcDetailFifo(Database& db, const ReportPeriod& period, const UnitPlaces& units, const QString& level1,
                        const QString& level2, BalanceStart start)
{
    exec(db, QStringLiteral("DELETE FROM JXCMX_TEMP"));
    const BalanceRows rows = jxcDetailFifoRows(db, period, units, level1, level2, start);
    exec(db, QStringLiteral("INSERT INTO JXCMX_TEMP (%1) ").arg(rows.columns.join(QStringLiteral(", "))) + rows.sql,
         rows.values);
    finishFifoDetail(db, level1, level2);
}

} // namespace morvane
