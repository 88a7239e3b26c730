#pragma once
#include "registers/PickTargets.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace morvane {

class CellEditor;
class FlexGrid;
class GridAdapter;
class GridController;
struct MaterialListing;

// The material a picker's row lists: code, name, specification and unit from the four cells
// from `firstColumn` on, its pricing from what the list read for it.
PickedMaterial pickedFromRow(const FlexGrid& grid, int row, int firstColumn, const MaterialListing& listing);

// Ready-made targets over the usual controls, for windows whose grid is a QTableWidget and
// whose boxes are line edits.
class TableLineTarget : public GridLineTarget {
public:
    // The editor and the button may be null when the window has none.
    TableLineTarget(QTableWidget* grid, QWidget* floatingEditor, QWidget* pickButton);

    int currentLine() const override;
    int lineCount() const override;
    QString cellText(int line, int column) const override;
    void setCellText(int line, int column, const QString& text) override;
    void appendLine() override;
    void setCurrentLine(int line) override;
    void hideFloatingEditor() override;
    void hidePickButton() override;
    void lowerPickButton() override;

private:
    QPointer<QTableWidget> grid_;
    QPointer<QWidget> editor_;
    QPointer<QWidget> button_;
};

// The target over an editable grid shown through GridAdapter: the picker writes into the grid's
// rules and the table follows.
class ControllerLineTarget : public GridLineTarget {
public:
    ControllerLineTarget(GridController& grid, GridAdapter& shown, QTableWidget* table, CellEditor* editor,
                         QWidget* pickButton);

    int currentLine() const override;
    int lineCount() const override;
    QString cellText(int line, int column) const override;
    void setCellText(int line, int column, const QString& text) override;
    void appendLine() override;
    void setCurrentLine(int line) override;
    void hideFloatingEditor() override;
    void hidePickButton() override;
    void lowerPickButton() override;

private:
    GridController& grid_;
    GridAdapter& shown_;
    QPointer<QTableWidget> table_;
    QPointer<CellEditor> editor_;
    QPointer<QWidget> button_;
};

// The material condition boxes of a search or query window: a pick fills code, name and
// specification. A window that empties code and specification with its name box takes the
// name first.
class LineEditMaterialBoxes {
public:
    enum class Order { CodeFirst, NameFirst };
    LineEditMaterialBoxes(QLineEdit* code, QLineEdit* name, QLineEdit* grade, Order order = Order::CodeFirst);
    PickReply take(const PickedMaterial& picked);

private:
    QPointer<QLineEdit> code_, name_, spec_;
    Order order_;
};

// A field of a picked material as a grid cell takes it.
enum class PickedField { Code, Name, Spec, Unit, PlannedPrice, PricedAtPlan };
struct MaterialCell {
    int column; // of the caller's grid
    PickedField field;
};
QString materialFieldText(const PickedMaterial& picked, PickedField field, const QString& moneyFormat);

// True when the grid has a current line for a pick to go into.
bool hasCurrentLine(const GridLineTarget& line);

// Writes the cells, in their order, into the current line. When that line was empty (its
// emptyTestColumn empty; -1 counts every line as empty) a line is added below and becomes
// current. False, writing nothing, when no line is current.
// `alsoWrite`, when given, writes the caller's further cells of the line before a line is added.
bool placeOnCurrentLine(GridLineTarget& line, const PickedMaterial& picked, const std::vector<MaterialCell>& cells,
                        int emptyTestColumn, const QString& moneyFormat,
                        const std::function<void(int line)>& alsoWrite = {});

// The code and name boxes of a party condition: a pick writes the name, then the code.
class LineEditPartyBoxes : public PartyBoxesTarget {
public:
    LineEditPartyBoxes(QLineEdit* code, QLineEdit* name);
    void setPartyCode(const QString& text) override;
    void setPartyName(const QString& text) override;
    void take(const QString& code, const QString& name);

private:
    QPointer<QLineEdit> code_, name_;
};

} // namespace morvane
