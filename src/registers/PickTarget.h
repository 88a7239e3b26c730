#pragma once
#include "registers/PickTargets.h"

#include <QPointer>
#include <QString>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace morvane {

class CellEditor;
class GridAdapter;
class GridController;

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

class LineEditMaterialBoxes : public MaterialBoxesTarget {
public:
    LineEditMaterialBoxes(QLineEdit* code, QLineEdit* name, QLineEdit* grade);
    void setMaterialCode(const QString& text) override;
    void setMaterialName(const QString& text) override;
    void setMaterialSpec(const QString& text) override;

private:
    QPointer<QLineEdit> code_, name_, spec_;
};

class LineEditPartyBoxes : public PartyBoxesTarget {
public:
    LineEditPartyBoxes(QLineEdit* code, QLineEdit* name);
    void setPartyCode(const QString& text) override;
    void setPartyName(const QString& text) override;

private:
    QPointer<QLineEdit> code_, name_;
};

} // namespace morvane
