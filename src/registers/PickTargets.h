#pragma once
#include <QString>

namespace morvane {

// What a picker writes into. A caller window implements the kinds of target it has and
// attaches each one to the pickers under its caller code (see Pickers); the picker then writes
// the chosen row straight into it and the caller reads nothing back.
class PickTarget {
public:
    virtual ~PickTarget() = default;
};

// A line of a voucher, plan or adjustment grid. Lines are counted from 0 below the heading;
// columns are the grid's own, hidden ones included.
class GridLineTarget : public PickTarget {
public:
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

// The material condition boxes of a search or query window.
class MaterialBoxesTarget : public PickTarget {
public:
    virtual void setMaterialCode(const QString& text) = 0;
    virtual void setMaterialName(const QString& text) = 0;
    virtual void setMaterialSpec(const QString& text) = 0;
};

// The code and name boxes of a supplier or a consuming unit.
class PartyBoxesTarget : public PickTarget {
public:
    virtual void setPartyCode(const QString& text) = 0;
    virtual void setPartyName(const QString& text) = 0;
};

} // namespace morvane
