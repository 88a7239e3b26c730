/*
 * Sizes the columns of a QTableView from the texts its cells show. A ColumnFit, a child of the
 * grid, measures each column's widest figure text, widest free text and caption into a Column
 * record. apply then turns those records and the viewport's width into section sizes. Model
 * signals, header changes and scrolling feed measureRows or measureAll, then queue one layout
 * through later, which folds a burst of changes into a single pass on the event loop. The same
 * viewport filter lays the columns out again on resize and shows a cut cell's whole text as a
 * tooltip.
 */
#include "platform/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace morvane {

namespace {
// Beyond this many rows a fill measures the rows in view and those scrolled to later: a long
// list is not read whole on every fill.
constexpr int kRowsMeasuredWhole = 20000;
// With more rows than kRowsMeasuredWhole, measureAll reads this many rows at the top and this many
// at the bottom, plus the rows in view.
constexpr int kRowsMeasuredAtEnds = 500;

// True when some ancestor widget is a QTableView; fitGridsIn skips such grids.
bool nestedInAnotherGrid(const QWidget* view)
{
    for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QTableView*>(up))
            return true;
    return false;
}
} // namespace

// Accepts only printable ASCII from '!' to '~': a space, a control character or any non-ASCII
// character makes the text free text, and at least one digit is required. For example "12.50" and
// "A-17" are figures, while "12 50" and "abc" are not. An empty text is not a figure. Callers pass
// trimmed text, so outer blanks don't count.
bool isFigureText(const QString& text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.unicode() > 0x7e || c.unicode() <= 0x20)
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

// The text's advance plus a margin on each side (the style's focus-frame margin plus one), a pixel
// for the grid line when it is shown, and one more pixel. For example, a margin of 2 and a 40 px
// text with the grid shown give 40 + 6 + 1 + 1 = 48. An empty text gives the padding alone, which
// measureRows reuses as plainExtra.
int cellTextWidth(const QTableView* view, const QFontMetrics& metrics, const QString& text)
{
    // The delegate keeps a margin on either side of the text, and the grid line takes a pixel.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return metrics.horizontalAdvance(text) + 2 * margin + (view->showGrid() ? 1 : 0) + 1;
}

// Parented to the grid so that it goes with it, and of() finds it again by that parentage.
// columns_ is sized before any signal is connected, and the first measureAll runs last, once every
// connection is in place. Only the model the grid has at construction is connected.
ColumnFit::ColumnFit(QTableView* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport())
{
    setObjectName(QStringLiteral("qt_columnFit"));
    grid->viewport()->installEventFilter(this);
    QHeaderView* header = grid->horizontalHeader();
    syncColumnCount();
    connect(header, &QHeaderView::sectionResized, this, &ColumnFit::sectionResized);
    // A new column count resizes columns_ and queues a full remeasure.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
        syncColumnCount();
        later(true);
    });
    if (QAbstractItemModel* model = grid->model()) {
        // A changed range is measured at once and only in its own cells, so widths can only grow
        // until the next full measure. Past kRowsMeasuredWhole rows, a full pass through
        // measureAll is queued instead.
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (grid_->model()->rowCount() > kRowsMeasuredWhole) {
                later(true);
                return;
            }
            measureRows(from.row(), to.row(), from.column(), to.column());
            later(false);
        });
        // Removed rows or a reset may have held the widest text, and only a fresh measureAll drops
        // it, so each of these queues a remeasure.
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { later(true); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { later(true); });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { later(true); });
    }
    // On long lists, scrolling measures the newly visible rows, so widths grow as wider texts come
    // into view. rowAt gives -1 past the last row, and the range then runs to the end; a top of -1
    // makes measureRows do nothing.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (grid_->model() && grid_->model()->rowCount() > kRowsMeasuredWhole) {
            const int top = grid_->rowAt(0);
            const int bottom = grid_->rowAt(grid_->viewport()->height() - 1);
            measureRows(top, bottom < 0 ? grid_->model()->rowCount() - 1 : bottom);
            later(false);
        }
    });
    measureAll();
}

// Returns the fit already attached as a direct child, or makes one, so repeated calls never stack
// two fits on one grid.
ColumnFit* ColumnFit::of(QTableView* grid)
{
    if (auto* fit = grid->findChild<ColumnFit*>(QString(), Qt::FindDirectChildrenOnly))
        return fit;
    return new ColumnFit(grid);
}

// Each QTableView under root that is not inside another QTableView gets a fit and a queued full
// layout, whether or not it had a fit already.
void ColumnFit::fitGridsIn(QWidget* root)
{
    for (QTableView* view : root->findChildren<QTableView*>())
        if (!nestedInAnotherGrid(view))
            of(view)->later(true);
}

// Until this is called, firstWidth_ stays -1 and apply shares out no gained width.
void ColumnFit::setFirstWidth(int width)
{
    firstWidth_ = width;
    apply();
}

// Clears the queued state first, so that a later() call already posted finds pending_ false and
// does nothing. It then measures and lays out at once.
void ColumnFit::refit()
{
    pending_ = false;
    remeasure_ = false;
    measureAll();
    apply();
}

// Keeps one Column per header section. Records already present keep their values, and only new
// ones take an own width: the section's size, or the default section size when hidden, so a hidden
// column still gets a positive own width.
void ColumnFit::syncColumnCount()
{
    QHeaderView* header = grid_->horizontalHeader();
    const int count = header->count();
    const int had = int(columns_.size());
    columns_.resize(size_t(std::max(count, 0)));
    for (int c = had; c < count; ++c)
        columns_[size_t(c)].own = header->isSectionHidden(c) ? header->defaultSectionSize() : header->sectionSize(c);
}

// Widens each column's figure or text width to the widest cell within the given rows and columns,
// clamped to the model and to columns_. It never narrows, which is why measureAll resets the
// records before calling it. A negative first row measures nothing.
void ColumnFit::measureRows(int first, int last, int firstColumn, int lastColumn)
{
    const QAbstractItemModel* model = grid_->model();
    if (!model || first < 0)
        return;
    syncColumnCount();
    last = std::min(last, model->rowCount() - 1);
    const QFontMetrics plain = grid_->fontMetrics();
    const int plainExtra = cellTextWidth(grid_, plain, QString());
    // A list repeats its dates, names and flags down a column: each text of the grid's own font
    // is measured once per call, not once per row.
    QHash<QString, std::pair<int, bool>> plainWidths; // width, whether a figure
    // The default lastColumn of 1 << 20 only means every column; here it is cut down to the
    // columns both columns_ and the model know.
    lastColumn = std::min({lastColumn, int(columns_.size()) - 1, model->columnCount() - 1});
    for (int c = std::max(0, firstColumn); c <= lastColumn; ++c) {
        Column& column = columns_[size_t(c)];
        plainWidths.clear();
        for (int r = first; r <= last; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            std::pair<int, bool> measured;
            // A cell with its own font is measured with that font every time; only plain-font
            // texts share the cache, keyed by the untrimmed text.
            if (font.isValid()) {
                measured = {cellTextWidth(grid_, QFontMetrics(font.value<QFont>()), text), isFigureText(text.trimmed())};
            } else {
                auto known = plainWidths.constFind(text);
                if (known == plainWidths.constEnd())
                    known = plainWidths.insert(text, {plain.horizontalAdvance(text) + plainExtra, isFigureText(text.trimmed())});
                measured = *known;
            }
            // In a whole column every text counts toward figure, which apply never cuts. Free text
            // counts toward text, which apply meets only from free room. For example, "A-17" at 48
            // px raises figure to 48 if it was lower.
            int& need = measured.second || column.whole ? column.figure : column.text;
            need = std::max(need, measured.first);
            // Only a nonempty text marks the column filled; a column of blanks stays unfilled and
            // may give up width in apply.
            column.filled = true;
        }
    }
}

// Resets each column to its caption, then measures every row when there are at most
// kRowsMeasuredWhole. Otherwise it measures the first and last kRowsMeasuredAtEnds rows and the
// rows in view.
void ColumnFit::measureAll()
{
    syncColumnCount();
    QHeaderView* header = grid_->horizontalHeader();
    for (int c = 0; c < int(columns_.size()); ++c) {
        Column& column = columns_[size_t(c)];
        // The caption counts as a figure: a header is never cut either.
        const bool captioned = !header->isHidden() && !header->model()->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty();
        column.caption = captioned ? header->sectionSizeHint(c) : 0;
        column.figure = column.caption;
        column.text = 0;
        column.filled = false;
    }
    const QAbstractItemModel* model = grid_->model();
    const int rows = model ? model->rowCount() : 0;
    if (rows <= kRowsMeasuredWhole) {
        // With no model or no rows, the range is 0 to -1 and the loop measures nothing.
        measureRows(0, rows - 1);
        return;
    }
    measureRows(0, kRowsMeasuredAtEnds - 1);
    measureRows(rows - kRowsMeasuredAtEnds, rows - 1);
    const int top = grid_->rowAt(0);
    if (top >= 0)
        measureRows(top, top + grid_->viewport()->height() / std::max(1, grid_->verticalHeader()->defaultSectionSize()) + 1);
}

// An out-of-range column is ignored. The flag only steers measurements made from now on, so a full
// remeasure is queued to move free text already measured into figure.
void ColumnFit::keepWhole(int column)
{
    syncColumnCount();
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_[size_t(column)].whole = true;
    later(true);
}

// Folds requests together: the first call posts one queued call, and calls before it runs only add
// to remeasure_, so a full measure happens if any caller asked for one.
void ColumnFit::later(bool remeasure)
{
    remeasure_ = remeasure_ || remeasure;
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // refit may already have done the work and cleared pending_.
            if (!pending_)
                return;
            pending_ = false;
            if (remeasure_)
                measureAll();
            remeasure_ = false;
            apply();
        },
        Qt::QueuedConnection);
}

// Works out a width for each shown column in visual order in four steps. The base width is the
// larger of own and figure. Overflow past the viewport is then taken back from unfilled columns,
// free room goes to cut free text, and room gained beyond the first width is spread in proportion.
void ColumnFit::apply()
{
    // A call made while this pass is resizing sections returns at once.
    if (applying_)
        return;
    QHeaderView* header = grid_->horizontalHeader();
    syncColumnCount();
    std::vector<int> shown; // in the order they stand
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        // Columns with an own width of 0 are left out entirely and keep whatever size the header
        // gives them.
        if (c >= 0 && c < int(columns_.size()) && !header->isSectionHidden(c) && columns_[size_t(c)].own > 0)
            shown.push_back(c);
    }
    std::vector<int> width(columns_.size(), 0);
    int total = 0;
    for (int c : shown) {
        const Column& column = columns_[size_t(c)];
        width[size_t(c)] = std::max(column.own, column.figure);
        total += width[size_t(c)];
    }
    // What the filled columns widened beyond the grid is taken from columns no row fills, down
    // to their captions; a grid with no rows keeps its layout.
    int spare = 0, widened = 0;
    for (int c : shown) {
        const Column& column = columns_[size_t(c)];
        if (!column.filled)
            spare += std::max(0, width[size_t(c)] - std::max(column.caption, 1));
        else
            widened += std::max(0, width[size_t(c)] - column.own);
    }
    // The taking is bounded three ways: by what unfilled columns can give, by how far filled
    // columns widened past their own widths, and by the overflow past the viewport. For example,
    // spare 80, widened 50 and overflow 30 give a take of 30.
    int take = std::min({spare, widened, std::max(0, total - grid_->viewport()->width())});
    total -= take;
    for (int c : shown) {
        const Column& column = columns_[size_t(c)];
        // Unfilled columns give in visual order, each down to its caption or one pixel, until take
        // is spent.
        const int room = column.filled ? 0 : std::min(take, width[size_t(c)] - std::max(column.caption, 1));
        if (room > 0) {
            width[size_t(c)] -= room;
            take -= room;
        }
    }
    // Free text that is cut gets the width the grid leaves free, whatever its size: a name or a
    // number shown whole rather than blank room beside it. What the grid gained beyond its first
    // width and the cut text left over is shared among the columns.
    int free = shown.empty() ? 0 : std::max(0, grid_->viewport()->width() - total);
    // gained is how far the whole grid now exceeds its first width, capped by free. For example, a
    // first width of 600, a width of 700 now and free of 150 give 100.
    const int gained = firstWidth_ >= 0 ? std::max(0, std::min(grid_->width() - firstWidth_, free)) : 0;
    for (int c : shown) {
        // A column whose widest free text exceeds its width takes the gap, in visual order, while
        // free lasts, so earlier columns may use all of it.
        const int lacks = std::min(free, columns_[size_t(c)].text - width[size_t(c)]);
        if (lacks > 0) {
            width[size_t(c)] += lacks;
            free -= lacks;
        }
    }
    // Only what cut text left over is spread, and never more than gained.
    int extra = std::min(gained, free);
    if (extra > 0) {
        int base = 0;
        for (int c : shown)
            base += width[size_t(c)];
        int given = 0;
        for (int c : shown) {
            // Shares are proportional to width, floored and computed in 64 bits, and the remainder
            // goes to the last shown column. For example, extra 10 over widths 100 and 200 gives
            // shares 3 and 6, and the last column then gets 7.
            const int share = int(qint64(extra) * width[size_t(c)] / std::max(1, base));
            width[size_t(c)] += share;
            given += share;
        }
        width[size_t(shown.back())] += extra - given;
    }
    applying_ = true;
    // Only sections whose size differs are resized; each such resize fires sectionResized, which
    // ignores it while applying_ is set.
    for (int c : shown)
        if (header->sectionSize(c) != width[size_t(c)])
            header->resizeSection(c, width[size_t(c)]);
    applying_ = false;
}

void ColumnFit::sectionResized(int column, int oldSize, int newSize)
{
    if (applying_)
        return;
    // A width given by the window or dragged by the user is the column's own from now on;
    // hiding and showing a column changes nothing of it.
    syncColumnCount();
    // Only a change between two nonzero sizes is stored, yet the layout is queued in every case.
    if (column >= 0 && column < int(columns_.size()) && oldSize > 0 && newSize > 0)
        columns_[size_t(column)].own = newSize;
    later(false);
}

// Shows the cell's whole text only when the model gives no tooltip of its own and the text,
// measured with the cell's font, needs more than the cell's visible rect. Returning false lets the
// view show its usual tooltip.
bool ColumnFit::showToolTip(QEvent* event)
{
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = grid_->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics = font.isValid() ? QFontMetrics(font.value<QFont>()) : grid_->fontMetrics();
    if (text.isEmpty() || cellTextWidth(grid_, metrics, text) <= grid_->visualRect(index).width())
        return false;
    QToolTip::showText(help->globalPos(), text, grid_->viewport(), grid_->visualRect(index));
    return true;
}

// A viewport resize lays the columns out at once without remeasuring. A tooltip that showToolTip
// handled is consumed, and any other event passes on.
bool ColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_) {
        if (event->type() == QEvent::Resize)
            apply();
        else if (event->type() == QEvent::ToolTip && showToolTip(event))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvane
