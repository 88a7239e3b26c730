#include "registers/PickRoutes.h"

#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "registers/PickTargets.h"

namespace morvane {

namespace {

using C = MaterialCaller;

using F = FloatingControl;
using L = StockLookup;
namespace M = MaterialColumn;

// Receipt windows and the direct in-out voucher: code to unit into 3-6, the planned-price
// flag into hidden column 2, the planned price into 8.
const std::vector<ColumnCopy> kReceiptLine = {{3, M::Code}, {4, M::Name}, {5, M::Spec}, {6, M::Unit},
                                              {2, M::PricedAtPlan}, {8, M::PlannedPrice}};
const std::vector<ColumnCopy> kFirstFour = {{1, M::Code}, {2, M::Name}, {3, M::Spec}, {4, M::Unit}};

MaterialRoute gridRoute(MaterialCaller code, const char* window, std::vector<ColumnCopy> copies, int emptyTest,
                        std::vector<FloatingControl> hides, StockLookup lookup = L::None)
{
    MaterialRoute r;
    r.callerCode = code;
    r.window = QString::fromLatin1(window);
    r.intoGrid = true;
    r.copies = std::move(copies);
    r.emptyTestColumn = emptyTest;
    r.hides = std::move(hides);
    r.lookup = lookup;
    return r;
}

MaterialRoute boxesRoute(MaterialCaller code, const char* window, bool closes, bool nameFirst = false)
{
    MaterialRoute r;
    r.callerCode = code;
    r.window = QString::fromLatin1(window);
    r.intoGrid = false;
    r.closesPicker = closes;
    r.nameFirst = nameFirst;
    return r;
}

std::vector<MaterialRoute> buildMaterialRoutes()
{
    std::vector<MaterialRoute> routes;
    routes.push_back(gridRoute(C::OpeningBalances, "FrmZwcsh",
                               {{2, M::Code}, {3, M::Name}, {4, M::Spec}, {5, M::Unit}, {6, M::PlannedPrice},
                                {9, M::PricedAtPlan}},
                               2, {}));
    for (auto [code, window] : {std::pair{C::PurchaseReceipt, "FrmCgrkd"}, {C::TransferReceipt, "FrmDbrkd"},
                                 {C::ClientSuppliedReceipt, "FrmJgrkd"}, {C::ProvisionalReceipt, "FrmZgrkd"}})
        routes.push_back(gridRoute(code, window, kReceiptLine, 3, {F::Editor, F::PickButton}));
    routes.push_back(gridRoute(C::DirectInOut, "FrmZjzc", kReceiptLine, 3, {F::Editor, F::PickButton}, L::RefuseStockUnderFifo));
    MaterialRoute rental = gridRoute(C::Rental, "Forzl", {{3, M::Code}, {4, M::Name}, {5, M::Spec}, {6, M::Unit}}, -1,
                                     {F::PickButton});
    rental.lowersPickButton = true;
    routes.push_back(rental);
    routes.push_back(gridRoute(C::Plan, "FJHTXD", kFirstFour, 1, {F::PickButton, F::Editor}));
    MaterialRoute adjustment = gridRoute(C::ValueAdjustment, "FDZ", kFirstFour, 1, {F::PickButton, F::Editor}, L::StockAmount);
    adjustment.stockAmountColumn = 5;
    routes.push_back(adjustment);
    routes.push_back(boxesRoute(C::ReceiptSearch, "FrmDjcx", true));
    routes.push_back(boxesRoute(C::ReturnSearch, "FrmThdcx", true));
    routes.push_back(boxesRoute(C::DirectInOutSearch, "FrmZjzccx", true));
    routes.push_back(boxesRoute(C::IssueVoucherSearch, "FrmLLpdcx", true));
    routes.push_back(boxesRoute(C::UnitReturnSearch, "Fllthcx", false));
    routes.push_back(boxesRoute(C::IssueQuery, "FLLCKCX", true));
    // The account query empties its code and grade whenever its name box is emptied,
    // so the name goes in first.
    routes.push_back(boxesRoute(C::AccountQuery, "FormTJCXCT", true, true));
    return routes;
}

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

void hide(GridLineTarget& line, const std::vector<FloatingControl>& controls)
{
    for (FloatingControl c : controls) {
        if (c == F::Editor)
            line.hideFloatingEditor();
        else
            line.hidePickButton();
    }
}

} // namespace

namespace PickRoutes {

const std::vector<MaterialRoute>& material()
{
    static const std::vector<MaterialRoute> routes = buildMaterialRoutes();
    return routes;
}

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

const MaterialRoute* materialFor(MaterialCaller caller) { return findRoute(material(), &MaterialRoute::callerCode, caller); }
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

PickOutcome pickMaterialInto(const MaterialRoute& route, const QStringList& pickerRow, PickTarget* target,
                             const StockReader& stock, const PickContext& context)
{
    PickOutcome out;
    out.closePicker = route.closesPicker;
    const QString code = cell(pickerRow, M::Code);

    if (!route.intoGrid) {
        auto* boxes = dynamic_cast<MaterialBoxesTarget*>(target);
        if (!boxes)
            return out;
        if (route.nameFirst) {
            boxes->setMaterialName(cell(pickerRow, M::Name));
            boxes->setMaterialCode(code);
        } else {
            boxes->setMaterialCode(code);
            boxes->setMaterialName(cell(pickerRow, M::Name));
        }
        boxes->setMaterialSpec(cell(pickerRow, M::Spec));
        out.wrote = true;
        return out;
    }

    auto* line = dynamic_cast<GridLineTarget*>(target);
    if (!line)
        return out;
    const int r = line->currentLine();
    if (r < 0 || r >= line->lineCount())
        return out; // no line to write into

    if (route.lookup == L::RefuseStockUnderFifo && context.costingMode == CostingFifo) {
        const std::optional<StockRow> s = stock(code);
        if (s && s->quantity > 0) {
            out.refusal = QStringLiteral("本材料在库存中还有以前入库剩余,不允许做先进先出！！！");
            return out;
        }
    }
    if (route.lookup == L::StockAmount) {
        const std::optional<StockRow> s = stock(code);
        if (!s) {
            out.refusal = QStringLiteral("本材料没有做过出入库");
            hide(*line, route.hides);
            return out;
        }
        line->setCellText(r, route.stockAmountColumn, formatTo(s->amount, context.moneyFormat));
    }

    const bool empty = route.emptyTestColumn < 0 || line->cellText(r, route.emptyTestColumn).isEmpty();
    for (const ColumnCopy& c : route.copies)
        line->setCellText(r, c.target, cell(pickerRow, c.picker));
    if (empty) {
        line->appendLine();
        line->setCurrentLine(r + 1);
    }
    if (route.lowersPickButton)
        line->lowerPickButton();
    hide(*line, route.hides);
    out.wrote = true;
    return out;
}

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
