#include "registers/PickRoutes.h"

#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "registers/PickTargets.h"

namespace morvane {

namespace {

template <class Selector>
PartyRoute partyRoute(Selector selector, const char* window, PartyTable listed, bool codeFirst = false,
                      bool toFront = false)
{
    return PartyRoute{static_cast<int>(selector), QString::fromLatin1(window), listed, codeFirst, toFront};
}

template <class Route, class Key>
const Route* findRoute(const std::vector<Route>& routes, Key Route::*key, Key value)
{
    for (const Route& r : routes)
        if (r.*key == value)
            return &r;
    return nullptr;
}

QString cell(const QStringList& row, int column) { return row.value(column); }

} // namespace

namespace PickRoutes {

const std::vector<StockRoute>& stock()
{
    static const std::vector<StockRoute> routes = {{StockCaller::IssueEntry, QStringLiteral("FormLLDTX")}};
    return routes;
}

const std::vector<PartyRoute>& unit()
{
    static const std::vector<PartyRoute> routes = {
        partyRoute(UnitSelector::IssueEntry, "FormLLDTX", PartyTable::Units, true, true),
        partyRoute(UnitSelector::AccountQuerySupplier, "FormTJCXCT", PartyTable::Suppliers),
        partyRoute(UnitSelector::AccountQueryUnit, "FormTJCXCT", PartyTable::Units),
        partyRoute(UnitSelector::DirectInOut, "FrmZjzc", PartyTable::Units),
    };
    return routes;
}

const std::vector<PartyRoute>& supplier()
{
    static const std::vector<PartyRoute> routes = {
        partyRoute(SupplierSelector::PurchaseReceipt, "FrmCgrkd", PartyTable::Suppliers),
        partyRoute(SupplierSelector::TransferReceipt, "FrmDbrkd", PartyTable::Suppliers),
        partyRoute(SupplierSelector::ClientSuppliedReceipt, "FrmJgrkd", PartyTable::Suppliers),
        partyRoute(SupplierSelector::ProvisionalReceipt, "FrmZgrkd", PartyTable::Suppliers),
        partyRoute(SupplierSelector::DirectInOut, "FrmZjzc", PartyTable::Suppliers),
    };
    return routes;
}

const StockRoute* stockFor(StockCaller caller) { return findRoute(stock(), &StockRoute::callerCode, caller); }
const PartyRoute* unitFor(UnitSelector selector)
{
    return findRoute(unit(), &PartyRoute::selector, static_cast<int>(selector));
}
const PartyRoute* supplierFor(SupplierSelector selector)
{
    return findRoute(supplier(), &PartyRoute::selector, static_cast<int>(selector));
}

PartyTable unitPickerTable(UnitSelector selector)
{
    return selector == UnitSelector::AccountQuerySupplier ? PartyTable::Suppliers : PartyTable::Units;
}

} // namespace PickRoutes

PickOutcome pickStockInto(const StockRoute* route, const QStringList& pickerRow, const std::optional<StockRow>& stock,
                          PickTarget* target, const PickContext& context)
{
    PickOutcome out;
    namespace S = StockColumn;
    const double shownQty = jetVal(cell(pickerRow, S::StockQty));
    if (shownQty <= 0) {
        out.refusal = QStringLiteral("材料的库存数量小于或等于零！不能出库");
        out.refusalTitle = QStringLiteral("提示窗口");
        return out;
    }
    auto* line = route ? dynamic_cast<GridLineTarget*>(target) : nullptr;
    if (!line)
        return out;
    const int r = line->currentLine();
    if (r < 0 || r >= line->lineCount())
        return out;

    const double qty = stock ? stock->quantity : shownQty;
    const double amount = stock ? stock->amount : jetVal(cell(pickerRow, S::StockAmount));
    const bool empty = line->cellText(r, 1).isEmpty();
    line->setCellText(r, 1, cell(pickerRow, S::Code));
    line->setCellText(r, 2, cell(pickerRow, S::Name));
    line->setCellText(r, 3, cell(pickerRow, S::Spec));
    line->setCellText(r, 4, cell(pickerRow, S::Unit));
    line->setCellText(r, 7, formatTo(qty, context.qtyFormat));
    line->setCellText(r, 8, formatTo(amount, context.moneyFormat));
    if (context.costingMode == CostingMovingAverage && qty != 0)
        line->setCellText(r, 6, formatTo(amount / qty, context.moneyFormat));
    if (empty) {
        line->appendLine();
        line->setCurrentLine(r + 1);
    }
    out.wrote = true;
    return out;
}

PickOutcome pickPartyInto(const PartyRoute* route, const QString& code, const QString& name, PickTarget* target)
{
    PickOutcome out;
    out.closePicker = true;
    auto* boxes = route ? dynamic_cast<PartyBoxesTarget*>(target) : nullptr;
    if (!boxes)
        return out;
    if (route->codeFirst) {
        boxes->setPartyCode(code);
        boxes->setPartyName(name);
    } else {
        boxes->setPartyName(name);
        boxes->setPartyCode(code);
    }
    out.wrote = true;
    return out;
}

} // namespace morvane
