#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QComboBox;
class QTableWidget;

namespace morvane {

class CellEditor;
class GridController;

// Shows a GridController in a table and its floating editor: the editor over an editable cell,
// disabled beside the pick button over the pick cell; keys through the controller's filter; each
// change of the editor's text to typed() and the row mirrored back; left() for the cell left;
// navigation keys moved as the controller says. The window keeps its own buttons and books.
class GridAdapter : public QObject {
    Q_OBJECT
public:
    // The editor, the button and the list are the window's own, named by it; the button and the
    // list may be null.
    GridAdapter(GridController& grid, QTableWidget* table, CellEditor* editor, QAbstractButton* pickButton = nullptr,
                QComboBox* list = nullptr);

    // Mirrors every cell into the table without entering or leaving a cell; the current row
    // stays current while it still exists.
    void showRows();
    void showRow(int row);
    void showCell(int row, int column);

    // Opens what a cell calls for: the editor, the editor with the pick button, or nothing.
    void enterCell(int row, int column);
    // The text still in the editor counts as typed into its cell (before a save reads the grid).
    void commit();
    // Hides the editor, the pick button and the list.
    void close();

private:
    void leave(int row, int column);
    bool openList(int row, int column);
    void hideList();
    void placeButton(const QRect& cell);
    void placeList();

    GridController& grid_;
    QTableWidget* table_;
    CellEditor* editor_;
    QPointer<QAbstractButton> button_;
    QPointer<QComboBox> list_;
    int listRow_ = -1;
    int listColumn_ = -1;
    bool filling_ = false;
};

} // namespace morvane
