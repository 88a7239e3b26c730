#pragma once
#include <QObject>
#include <QString>
#include <vector>

class QFontMetrics;
class QTableView;
class QWidget;

namespace morvane {

// Whether a text is a figure (an amount, a quantity, a price, a number, a date, a code): no
// blank inside, at least one digit, nothing but Latin letters, digits and punctuation. Such a
// text is never cut short; any other text is free text and may be.
bool isFigureText(const QString& text);

// The width a cell of the view needs to show its text whole, padding included.
int cellTextWidth(const QTableView* view, const QFontMetrics& metrics, const QString& text);

// Keeps a grid's columns readable. Each column is at least as wide as the widest figure it
// holds and its caption, measured with the grid's font after each fill; free text that does
// not fit shows whole in its tooltip. Width the columns leave free goes first to columns whose
// free text is cut, at any size of the grid. Once the grid has a first width, the width it gains
// beyond it is shared among the columns in proportion to their widths; narrowed back, the columns
// take their own widths again. A width
// the window or the user gives a column is that column's own width from then on. Columns that
// widened past the grid's width take that room back from columns no row fills, down to their
// captions.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    explicit ColumnFit(QTableView* grid);
    // The fit of a grid, made on first use.
    static ColumnFit* of(QTableView* grid);
    // Fits every grid inside the widget that has no fit yet.
    static void fitGridsIn(QWidget* root);

    // The grid's width taken as its first; no width is shared out before this is set.
    void setFirstWidth(int width);
    int firstWidth() const { return firstWidth_; }
    QTableView* grid() const { return grid_; }
    // Measures every cell again and lays the columns out now.
    void refit();
    // The column's text, whatever it is, is shown whole like a figure: the keys a list is read by.
    void keepWhole(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Column {
        int own = 0;    // the width the window gave, never less than this
        int figure = 0; // the widest figure or caption
        int text = 0;   // the widest free text
        int caption = 0;     // the caption's width
        bool filled = false; // some row holds a text
        bool whole = false;  // every text counts as a figure
    };
    void measureRows(int first, int last, int firstColumn = 0, int lastColumn = 1 << 20);
    void measureAll();
    void later(bool remeasure);
    void apply();
    void sectionResized(int column, int oldSize, int newSize);
    void syncColumnCount();
    bool showToolTip(QEvent* event);

    QTableView* grid_;
    QObject* viewport_; // watched by address only: it may be going with the grid
    std::vector<Column> columns_;
    int firstWidth_ = -1;
    bool applying_ = false;
    bool pending_ = false;
    bool remeasure_ = false;
};

} // namespace morvane
