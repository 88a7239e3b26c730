#pragma once
#include <QLineEdit>
#include <functional>

class QTableWidget;
class QToolButton;

namespace morvane {

// The floating text box laid over the current cell of a grid: it takes the cell's text, lets
// through only the keys its filter accepts, and reports navigation keys to its window, which
// decides where the editor goes next.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QTableWidget* grid);
    // Named as a window's child, the name tests and the help find it by.
    CellEditor(QTableWidget* grid, const QString& name);

    using KeyFilter = std::function<bool(QChar)>;
    void setKeyFilter(KeyFilter filter) { filter_ = std::move(filter); }
    // The keys reported through navigate() instead of acting in the text (Enter by default).
    void setNavigationKeys(QList<int> keys) { navigationKeys_ = std::move(keys); }

    // Lays the editor over a cell with the cell's text, all of it selected, and focuses it.
    void placeOver(int row, int column);
    // Lays the editor over a cell, disabled: it shows the text and takes no typing; the grid
    // keeps the focus.
    void placeDisabledOver(int row, int column);
    // Keeps room at the right of the cell free (for a button beside the editor).
    void setRightInset(int pixels);
    int row() const { return row_; }
    int column() const { return column_; }
    void dismiss(); // hides the editor and forgets its cell

signals:
    // One of the navigation keys pressed in the editor.
    void navigate(int key);
    // The editor's text after a key that changed it.
    void edited(int row, int column, const QString& text);
    // The editor moved with its cell, which now stands there (the grid resized, a column widened).
    void followed(const QRect& cell);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A focused editor that is hidden or disabled passes the focus on as Tab does, and the grid
    // would take that Tab as a move to the next cell: the grid gets the focus first.
    void handFocusToGrid();
    void follow();

    QTableWidget* grid_;
    KeyFilter filter_;
    QList<int> navigationKeys_{Qt::Key_Return, Qt::Key_Enter};
    int row_ = -1;
    int column_ = -1;
    int rightInset_ = 0;
};

// The pick button ("…") that floats over a grid's cells beside the editor: a child of the
// grid's viewport, named as the editor is.
QToolButton* makeCellPickButton(QTableWidget* grid, const QString& name);

} // namespace morvane
