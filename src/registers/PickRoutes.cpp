/*
 * Holds the tables that tie each unit-picker and supplier-picker selector to a window name, the
 * party table it lists and two flags, and writes a picked party into a target. The tables are
 * static and built on first use. unitFor and supplierFor search them by selector, and
 * pickPartyInto uses the found route to decide the order in which the code and name are written.
 */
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
    // The selector is stored as an int so both selector enums can share one field.
    return PartyRoute{static_cast<int>(selector), QString::fromLatin1(window), listed, codeFirst, toFront};
}

template <class Route, class Key>
const Route* findRoute(const std::vector<Route>& routes, Key Route::*key, Key value)
{
    // Linear search: the first route with a matching key wins, and nullptr means there is no
    // route.
    for (const Route& r : routes)
        if (r.*key == value)
            return &r;
    return nullptr;
}

} // namespace

namespace PickRoutes {

const std::vector<PartyRoute>& unit()
{
    // FormTJCXCT appears twice here, once per selector, each listing a different table.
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
    // Only AccountQuerySupplier lists suppliers; every other selector lists units.
    return selector == UnitSelector::AccountQuerySupplier ? PartyTable::Suppliers : PartyTable::Units;
}

} // namespace PickRoutes

PickOutcome pickPartyInto(const PartyRoute* route, const QString& code, const QString& name, PickTarget* target)
{
    PickOutcome out;
    // The picker closes whether or not anything was written.
    out.closePicker = true;
    auto* boxes = route ? dynamic_cast<PartyBoxesTarget*>(target) : nullptr;
    // A missing route, or a target without party boxes, writes nothing.
    if (!boxes)
        return out;
    // codeFirst, set only on the IssueEntry route, writes the code before the name; otherwise the
    // name goes first.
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
