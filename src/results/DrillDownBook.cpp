#include "results/DrillDownBook.h"

#include "common/Session.h"
#include "ledger/VoucherTables.h"

#include <array>

namespace morvane {

namespace {

enum class LineTable { Receipt, Return, Issue, UnitReturn };

struct Route {
    ResultKind kind;
    const char16_t* text;
    LineTable table;
    int issueKind;
};

// Which table a row's line ID belongs to and the issue kind its window works in.
constexpr std::array<Route, 13> routes{{
    {ResultKind::PurchaseReceipt, u"采购入库", LineTable::Receipt, 0},
    {ResultKind::TransferReceipt, u"调拨入库", LineTable::Receipt, 0},
    {ResultKind::ProvisionalReceipt, u"暂估入库", LineTable::Receipt, 0},
    {ResultKind::ClientSupplied, u"甲方供给", LineTable::Receipt, 0},
    {ResultKind::PurchaseReturn, u"采购退货", LineTable::Return, 0},
    {ResultKind::TransferReturn, u"调拨退货", LineTable::Return, 0},
    {ResultKind::ProvisionalReturn, u"暂估退货", LineTable::Return, 0},
    {ResultKind::ClientReturn, u"甲供退货", LineTable::Return, 0},
    {ResultKind::Requisition, u"领料出库", LineTable::Issue, 1},
    {ResultKind::TransferIssue, u"调拨出库", LineTable::Issue, 2},
    {ResultKind::UnitReturn, u"领料退货", LineTable::UnitReturn, 1},
    {ResultKind::TransferUnitReturn, u"调拨退库", LineTable::UnitReturn, 2},
    {ResultKind::DirectInOut, u"直进直出", LineTable::Receipt, 0},
}};

QString systemNumberOfLine(LineTable table)
{
    switch (table) {
    case LineTable::Receipt: return QStringLiteral("SELECT XTBH FROM RKD WHERE ID = ?");
    case LineTable::Return: return QStringLiteral("SELECT XTBH FROM THD WHERE ID = ?");
    case LineTable::Issue: return QStringLiteral("SELECT XTBH FROM LLD WHERE ID = ?");
    case LineTable::UnitReturn: return QStringLiteral("SELECT XTBH FROM TKD WHERE ID = ?");
    }
    return {};
}

} // namespace

Outcome<std::optional<DrillTarget>> DrillDownBook::locate(ResultKind kind, qint64 lineId)
{
    using Answer = Outcome<std::optional<DrillTarget>>;
    const Route* route = nullptr;
    for (const Route& r : routes)
        if (r.kind == kind)
            route = &r;
    if (!route)
        return Answer::success();
    return guarded<std::optional<DrillTarget>>([&]() -> Answer {
        Database& db = session_.DbConnection;
        const QVariant found = db.scalar(systemNumberOfLine(route->table), {lineId});
        if (found.isNull())
            return Answer::success(); // deleted since the query ran
        DrillTarget target{QString::fromUtf16(route->text), found.toLongLong(), route->issueKind};

        if (kind == ResultKind::PurchaseReceipt) {
            // The receipt side of a direct in-out voucher: its first line names its issue line.
            const QVariant pair = db.scalar(
                QStringLiteral("SELECT %1 FROM RKD WHERE ID = (SELECT MIN(ID) FROM RKD WHERE XTBH = ?)")
                    .arg(ledger::directPairReceipt(QStringLiteral("RKD"))),
                {target.systemNumber});
            if (pair.toLongLong() != 0)
                target = {directInOutKind(), target.systemNumber, 0};
        } else if (kind == ResultKind::Requisition) {
            const QVariant direct = db.scalar(
                QStringLiteral("SELECT %1 FROM LLD WHERE ID = ?").arg(ledger::directIssue(QStringLiteral("LLD"))), {lineId});
            if (direct.toLongLong() != 0) {
                // The direct in-out window shows the voucher by its receipt side: the line paired
                // with this one, else any receipt line of the voucher's issue side.
                QVariant receipt = db.scalar(QStringLiteral("SELECT MIN(XTBH) FROM RKD WHERE CKID = ?"), {lineId});
                if (receipt.isNull())
                    receipt = db.scalar(QStringLiteral("SELECT MIN(XTBH) FROM RKD WHERE CKBH = ?"), {target.systemNumber});
                if (receipt.isNull())
                    return Answer::success(); // no receipt side left to show
                target = {directInOutKind(), receipt.toLongLong(), 0};
            }
        }
        return Answer::success({}, target);
    });
}

} // namespace morvane
