/*
 * Computes the dates of a quarter between two closes and fills RKCX_TEMP with that quarter's
 * posted receipts, summed per parent material. The table is emptied, filled by one INSERT grouped
 * on each material's parent, then given category subtotal rows and one grand total row, in that
 * order.
 */
#include "reports/QuarterReports.h"

#include "common/Database.h"
#include "common/DateText.h"
#include "ledger/VoucherTables.h"
#include "reports/CategoryRows.h"

namespace morvane {

using reportsql::exec;

ReportPeriod quarterPeriod(const QDate& earlierClose, const QDate& laterClose)
{
    // One close chosen twice asks for that one day, not for the empty range after it.
    if (earlierClose == laterClose)
        return {dateText(laterClose), dateText(laterClose)};
    // Closes on day d1 and a later day d2 give the range from d1 plus one day through d2, so d1
    // itself belongs to the quarter before.
    return {dateText(earlierClose.addDays(1)), dateText(laterClose)};
}

void buildQuarterPurchases(Database& db, const ReportPeriod& period)
{
    const QString table = QStringLiteral("RKCX_TEMP");
    const QStringList columns{QStringLiteral("SJSL"), QStringLiteral("SJJE")};
    exec(db, QStringLiteral("DELETE FROM RKCX_TEMP"));
    // Each receipt is joined to its material C and then to C's parent P through SJBH, so its
    // quantity and value add up under the parent's code and name; a material whose parent is not
    // in CLJBXXB drops out of the inner join.
    exec(db,
         QStringLiteral("INSERT INTO RKCX_TEMP (CLBH, CLMC, SJSL, SJJE) SELECT P.CLBH, P.CLMC, SUM(R.SJSL), SUM(%1) "
                        "FROM RKD R JOIN CLJBXXB C ON C.CLBH = R.CLBH JOIN CLJBXXB P ON P.CLBH = C.SJBH "
                        "WHERE %2 AND R.CZRQ >= :sd AND R.CZRQ <= :ed GROUP BY P.CLBH, P.CLMC")
             .arg(ledger::valueOf(QStringLiteral("R.SJSL"), QStringLiteral("R.SJJE")),
                  ledger::posted(QStringLiteral("R"))),
         {{QStringLiteral("sd"), period.start}, {QStringLiteral("ed"), period.end}});
    insertParentRows(db, table, columns, QStringLiteral(" 合计"), Over::Categories);
    insertGrandRow(db, table, columns, QStringLiteral("全部材料  总计"), Over::TopLevel);
}

} // namespace morvane
