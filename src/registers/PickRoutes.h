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

// Columns of the material picker's grid that a pick copies.
namespace MaterialColumn {
inline constexpr int Code = 1;
inline constexpr int Name = 2;
inline constexpr int Spec = 3;
inline constexpr int Unit = 4;
inline constexpr int PlannedPrice = 5;
inline constexpr int PricedAtPlan = 6;
inline constexpr int StockPrice = 7;
inline constexpr int StockQty = 8;
} // namespace MaterialColumn

// Columns of the stocked-material picker's grid.
namespace StockColumn {
inline constexpr int Code = 0;
inline constexpr int Name = 1;
inline constexpr int Spec = 2;
inline constexpr int Unit = 3;
inline constexpr int PlannedPrice = 4;
inline constexpr int StockQty = 5;
inline constexpr int StockAmount = 6;
} // namespace StockColumn

// The look-up a material pick makes before it writes.
enum class StockLookup {
    None,
    RefuseStockUnderFifo, // first-in first-out: a material that still has stock is refused
    StockAmount,          // the stock amount goes into the line; no stock row is refused
};

enum class FloatingControl { Editor, PickButton }; // Text2, Command2

struct ColumnCopy {
    int target; // column of the caller's grid
    int picker; // column of the picker's grid
};

// Where a material pick goes for one caller code, and what follows it.
struct MaterialRoute {
    MaterialCaller callerCode = MaterialCaller::None;
    QString window;
    bool intoGrid = true;            // a grid line; otherwise the three condition boxes
    std::vector<ColumnCopy> copies;  // grid: in writing order
    int emptyTestColumn = -1;        // grid: -1 appends a line after every pick
    StockLookup lookup = StockLookup::None;
    int stockAmountColumn = -1;
    bool lowersPickButton = false;
    std::vector<FloatingControl> hides; // in hiding order
    bool nameFirst = false;          // boxes: name, code, grade
    bool closesPicker = false;
};

// One caller code of the stocked-material picker.
struct StockRoute {
    StockCaller callerCode = StockCaller::None;
    QString window;
};

// Where a unit or supplier pick goes for one selector value.
struct PartyRoute {
    int selector = 0; // a UnitSelector or a SupplierSelector
    QString window;
    PartyTable listed = PartyTable::Units;
    bool codeFirst = false;     // otherwise the name is written first
    bool bringsToFront = false; // the caller comes to the front after the pick
};

namespace PickRoutes {
const std::vector<MaterialRoute>& material();
const std::vector<StockRoute>& stock();
const std::vector<PartyRoute>& unit();
const std::vector<PartyRoute>& supplier();

const MaterialRoute* materialFor(MaterialCaller caller);
const StockRoute* stockFor(StockCaller caller);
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

using StockReader = std::function<std::optional<StockRow>(const QString& materialCode)>;

// Writes the picked row of the material picker (its cells by column) into the target of the
// route. A null target (nothing attached, or the caller has closed) receives nothing; the
// picker then closes or stays as the route says. Database failures of the look-ups travel as
// DbError before anything is written.
PickOutcome pickMaterialInto(const MaterialRoute& route, const QStringList& pickerRow, PickTarget* target,
                             const StockReader& stock, const PickContext& context);

// Writes a row of the stocked-material picker into an issue line. A shown stock quantity of
// 0 or less is refused whoever asked; the price is the stock's own average, so it does not
// carry the rounding of the shown texts.
PickOutcome pickStockInto(const StockRoute* route, const QStringList& pickerRow, const std::optional<StockRow>& stock,
                          PickTarget* target, const PickContext& context);

// Writes a unit's or a supplier's code and name into the caller's boxes; the picker closes
// after every pick from a listed row.
PickOutcome pickPartyInto(const PartyRoute* route, const QString& code, const QString& name, PickTarget* target);

} // namespace morvane
