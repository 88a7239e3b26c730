#pragma once
#include "common/CostingMethod.h"
#include "common/PickCallers.h"
#include "registers/PickListBook.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace morvane {

class GridLineTarget;
class MaterialBoxesTarget;
class PartyBoxesTarget;
class PickTarget;

// Where a unit or supplier pick goes for one selector value.
struct PartyRoute {
    int selector = 0; // a UnitSelector or a SupplierSelector
    QString window;
    PartyTable listed = PartyTable::Units;
    bool codeFirst = false;     // otherwise the name is written first
    bool bringsToFront = false; // the caller comes to the front after the pick
};

namespace PickRoutes {
const std::vector<PartyRoute>& unit();
const std::vector<PartyRoute>& supplier();

const PartyRoute* unitFor(UnitSelector selector);
const PartyRoute* supplierFor(SupplierSelector selector);
// The unit picker lists suppliers for the supplier condition of the account query.
PartyTable unitPickerTable(UnitSelector selector);
} // namespace PickRoutes

// What the settings of the open set make of a pick.
struct PickContext {
    CostingMethod costingMode = CostingMovingAverage;
    QString moneyFormat = QStringLiteral("0.00");
    QString qtyFormat = QStringLiteral("0.00");
};

struct PickOutcome {
    bool wrote = false;
    bool closePicker = false;
    QString refusal;      // a message to show; empty when none
    QString refusalTitle; // empty: the program's title
};

// Writes a unit's or a supplier's code and name into the caller's boxes; the picker closes
// after every pick from a listed row.
PickOutcome pickPartyInto(const PartyRoute* route, const QString& code, const QString& name, PickTarget* target);

} // namespace morvane
