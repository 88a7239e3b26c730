#pragma once
#include "ledger/MaterialLine.h"

#include <QString>
#include <functional>

namespace morvane {

// What a material picker hands back to the window that opened it: the material as the
// catalogue holds it, with the figures the picker shows beside it. The caller places it.
struct PickedMaterial {
    MaterialLine line;             // code, name, specification, unit, planned pricing and price
    bool hasPlannedPrice = false;  // false: the catalogue holds no planned price (shown empty)
    QString conversionUnit;        // HSDW
    QString conversionFactor;      // HSXS as the picker shows it
    double shownStockQty = 0;      // the stock as the picker shows it, rounded to its format
    double shownStockAmount = 0;
};

// The caller's answer to a pick: a refusal for the picker to tell, or nothing.
struct PickReply {
    QString refusal;      // empty when the pick was taken or passed over
    QString refusalTitle; // empty: the program's title
};

using MaterialHandOver = std::function<PickReply(const PickedMaterial&)>;

// A window that places material picks itself. A picker left open hands its picks to the window of
// the name that showed it last, so a caller closed and opened again still receives them.
class MaterialPickCaller {
public:
    virtual ~MaterialPickCaller() = default;
    virtual PickReply placePickedMaterial(const PickedMaterial& picked) = 0;
};
using PartyHandOver = std::function<void(const QString& code, const QString& name)>;

// A line of a voucher, plan or adjustment grid, as the placing helpers of PickTarget.h see it.
// Lines are counted from 0 below the heading; columns are the grid's own, hidden ones included.
class GridLineTarget {
public:
    virtual ~GridLineTarget() = default;
    virtual int currentLine() const = 0; // -1 when no line is current
    virtual int lineCount() const = 0;
    virtual QString cellText(int line, int column) const = 0;
    virtual void setCellText(int line, int column, const QString& text) = 0;
    virtual void appendLine() = 0; // one empty line at the end
    virtual void setCurrentLine(int line) = 0;
    // The floating text box (Text2) and the small pick button (Command2) over the grid.
    virtual void hideFloatingEditor() = 0;
    virtual void hidePickButton() = 0;
    // Moves the pick button down by the height of the current cell (the rental voucher).
    virtual void lowerPickButton() {}
};

// The code and name boxes of a supplier or a consuming unit.
class PartyBoxesTarget {
public:
    virtual ~PartyBoxesTarget() = default;
    virtual void setPartyCode(const QString& text) = 0;
    virtual void setPartyName(const QString& text) = 0;
};

} // namespace morvane
