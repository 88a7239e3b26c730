/*
 * Implements the shared read-only list grid on QTableWidget. Columns come from GridColumn
 * settings, and rows are written by setRow or in bulk as ListedCell items. Each row's key lives in
 * KeyRole on its first cell, so every key lookup reads column 0. Both sorts build a comparison and
 * hand it to reorder, which copies out each row's texts and key, stable-sorts them, writes them
 * back in place and restores the chosen record. Header clicks, Enter and double-click reach these
 * same paths.
 */
#include "platform/FlexGrid.h"

#include "platform/ColumnFit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

namespace morvane {

namespace {
// Stored only on column 0's item, which is why rowKey and reorder read and write the key through
// item(row, 0).
constexpr int KeyRole = Qt::UserRole + 1;

// The leading number of a cell, read as the original's Val reads it, so "1002" sorts after
// "999" and text without a number sorts first.
double leadingNumber(const QString& text)
{
    bool ok = false;
    QString digits;
    int i = 0;
    const QString t = text.trimmed();
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        digits += t[i++];
    while (i < t.size() && (t[i].isDigit() || t[i] == u'.'))
        digits += t[i++];
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

// A cell of a bulk fill. Its text is kept beside the item's roles, not among them, and the roles
// every cell of its column has (the alignment) stay one list shared by them all until a cell
// changes one: a list of tens of thousands of rows allocates a little per cell. It reads and
// writes as any item does.
class ListedCell final : public QTableWidgetItem {
public:
    ListedCell(const QTableWidgetItem& shape, const QString& text) : QTableWidgetItem(shape), text_(text) {}
    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text_;
        return QTableWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            text_ = value;
        QTableWidgetItem::setData(role, value); // and the view is told
    }
    // The clone keeps the class, so a copy made by the table still answers its text from text_.
    QTableWidgetItem* clone() const override { return new ListedCell(*this); }

private:
    QVariant text_;
};

// Whether the whole cell, blanks around it aside, is a number.
bool wholeNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    // Whole-row single selection with no in-place editing keeps the grid a picker of records.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The click still reaches the header when header sorting is off; only the sort is skipped.
        if (headerSorting_)
            sortByColumn(column);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0)
            emit rowActivated(row);
    });
}

void FlexGrid::setColumns(const std::vector<GridColumn>& columns)
{
    columns_ = columns;
    // clear() drops the items and header labels and the row count goes to 0, so no old row
    // survives under new columns.
    clear();
    setRowCount(0);
    setColumnCount(int(columns.size()));
    QStringList headers;
    for (const GridColumn& c : columns)
        headers << c.header;
    setHorizontalHeaderLabels(headers);
    for (int i = 0; i < int(columns.size()); ++i) {
        // Width 0 hides the column. A positive width is set at 15 twips a pixel, so the default
        // 1200 gives 80 pixels. A negative width leaves the column shown at its current width.
        setColumnHidden(i, columns[i].widthTwips == 0);
        if (columns[i].widthTwips > 0)
            setColumnWidth(i, columns[i].widthTwips / 15);
        if (columns[i].whole)
            ColumnFit::of(this)->keepWhole(i);
    }
    // With no sort column remembered, the next header click sorts ascending.
    sortColumn_ = -1;
}

int FlexGrid::addRow(const QStringList& cells, const QVariant& key)
{
    const int row = rowCount();
    // Appends at the end; setRow creates every cell and the key goes on column 0's item. With no
    // columns there is no item, so the key is dropped, yet the row index is still returned.
    insertRow(row);
    setRow(row, cells);
    if (QTableWidgetItem* first = item(row, 0))
        first->setData(KeyRole, key);
    return row;
}

void FlexGrid::addRows(const std::vector<GridRow>& rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    const int columns = columnCount();
    // The earlier update state is restored rather than forced on, so a caller that had updates off
    // keeps them off.
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    // The row count is set before the model is silenced, so the view learns of the new rows; only
    // the per-item change notices are held back.
    setRowCount(first + int(rows.size()));
    {
        // Each item would announce itself to the view; the view hears of them all at once below.
        const QSignalBlocker quiet(model());
        // One prototype item per column carries that column's alignment, and columns past columns_
        // get a plain one. Each ListedCell copies its prototype, and the prototypes are freed when
        // this block ends.
        std::vector<std::unique_ptr<QTableWidgetItem>> shape;
        for (int c = 0; c < columns; ++c) {
            shape.push_back(std::make_unique<QTableWidgetItem>());
            if (c < int(columns_.size()))
                shape.back()->setTextAlignment(columns_[c].alignment);
        }
        for (int r = 0; r < int(rows.size()); ++r) {
            const QStringList& cells = rows[size_t(r)].cells;
            for (int c = 0; c < columns; ++c) {
                auto* it = new ListedCell(*shape[size_t(c)], c < cells.size() ? cells.at(c) : QString());
                if (c == 0)
                    it->setData(KeyRole, rows[size_t(r)].key);
                setItem(first + r, c, it);
            }
        }
    }
    if (columns > 0)
        emit model()->dataChanged(model()->index(first, 0), model()->index(rowCount() - 1, columns - 1));
    setUpdatesEnabled(updating);
}

void FlexGrid::setRow(int row, const QStringList& cells)
{
    // Walks the grid's columns, not the list: extra cells are ignored, missing ones are blanked,
    // absent items are created, and each column's alignment is reapplied.
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* it = item(row, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(row, c, it);
        }
        it->setText(c < cells.size() ? cells.at(c) : QString());
        if (c < int(columns_.size()))
            it->setTextAlignment(columns_[c].alignment);
    }
}

void FlexGrid::clearRows() { setRowCount(0); }

QVariant FlexGrid::rowKey(int row) const
{
    // An out-of-range row, including -1 for no current row, gives an invalid QVariant.
    const QTableWidgetItem* it = (row >= 0 && row < rowCount()) ? item(row, 0) : nullptr;
    return it ? it->data(KeyRole) : QVariant();
}

int FlexGrid::rowOfKey(const QVariant& key) const
{
    // A linear scan that returns the first match; an invalid key matches the first row stored
    // without a key.
    for (int r = 0; r < rowCount(); ++r)
        if (rowKey(r) == key)
            return r;
    return -1;
}

bool FlexGrid::selectKey(const QVariant& key)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return false;
    // Keeps the current column, or column 0 when there is none, so only the row changes.
    setCurrentCell(row, std::max(0, currentColumn()));
    selectRow(row);
    return true;
}

QVariant FlexGrid::currentKey() const { return rowKey(currentRow()); }

QString FlexGrid::text(int row, int column) const
{
    const QTableWidgetItem* it = (row >= 0 && row < rowCount()) ? item(row, column) : nullptr;
    return it ? it->text() : QString();
}

int FlexGrid::selectedRow() const
{
    const QItemSelectionModel* model = selectionModel();
    if (!model)
        return -1;
    const QModelIndexList chosen = model->selectedIndexes();
    // Selection is single and by whole rows, so the first selected index names the chosen row. A
    // current cell with nothing selected gives -1.
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

void FlexGrid::clearChoice()
{
    clearSelection();
    // Clearing the current index too means Enter no longer activates a row.
    setCurrentIndex(QModelIndex());
}

void FlexGrid::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const SortKind kind = column < int(columns_.size()) ? columns_[column].sort : SortKind::Text;
    if (kind == SortKind::None)
        return;
    // The first click on a column sorts ascending, a second click on it sorts descending and a
    // third ascending again; moving to another column always starts ascending.
    sortOrder_ = (sortColumn_ == column && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn_ = column;
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    reorder(
        [&](const QString& x, const QString& y) {
            if (kind == SortKind::Number) {
                const double dx = leadingNumber(x), dy = leadingNumber(y);
                return ascending ? dx < dy : dx > dy;
            }
            const int cmp = QString::compare(x, y, Qt::CaseInsensitive);
            return ascending ? cmp < 0 : cmp > 0;
        },
        column);
}

void FlexGrid::sortRows(int column, SortMode mode)
{
    if (mode == SortMode::None || column < 0 || column >= columnCount())
        return;
    const bool ascending = mode == SortMode::GenericAscending || mode == SortMode::NumericAscending;
    const bool numeric = mode == SortMode::NumericAscending || mode == SortMode::NumericDescending;
    reorder(
        [&](const QString& x, const QString& y) {
            int cmp = 0;
            double dx = 0, dy = 0;
            if (numeric) {
                dx = leadingNumber(x);
                dy = leadingNumber(y);
                cmp = dx < dy ? -1 : (dx > dy ? 1 : 0);
            } else {
                // For "9", "10" and "abc", ascending gives 9, 10, abc. Descending reverses
                // everything, giving abc, 10, 9, so texts then come first.
                const bool nx = wholeNumber(x, &dx), ny = wholeNumber(y, &dy);
                if (nx && ny)
                    cmp = dx < dy ? -1 : (dx > dy ? 1 : 0);
                else if (nx != ny)
                    cmp = nx ? -1 : 1; // one order for any mix, so the sort stays well defined
                else
                    cmp = QString::compare(x, y, Qt::CaseInsensitive);
            }
            return ascending ? cmp < 0 : cmp > 0;
        },
        column);
}

void FlexGrid::reorder(const std::function<bool(const QString&, const QString&)>& less, int column)
{
    // Both are read before the rows are rewritten. hadChoice tells no selection apart from a
    // chosen row whose key is invalid.
    const QVariant chosen = selectedKey();
    const bool hadChoice = selectedRow() >= 0;
    struct Line {
        QStringList cells;
        QVariant key;
    };
    std::vector<Line> lines;
    lines.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r) {
        Line l;
        for (int c = 0; c < columnCount(); ++c)
            l.cells << text(r, c);
        l.key = rowKey(r);
        lines.push_back(std::move(l));
    }
    // A stable sort keeps tied rows in their present order, so sorting by one column and then
    // another keeps the earlier order within ties.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const Line& a, const Line& b) { return less(a.cells.at(column), b.cells.at(column)); });
    for (int r = 0; r < int(lines.size()); ++r) {
        // Rows are rewritten over the existing items. The key is set again because setRow does not
        // touch it.
        setRow(r, lines[r].cells);
        item(r, 0)->setData(KeyRole, lines[r].key);
    }
    // The chosen record stays chosen wherever it went; without one nothing becomes chosen.
    if (hadChoice && selectKey(chosen))
        return;
    clearChoice();
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter on a current row activates it instead of passing the key on; with no current row the
    // table handles the key as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace morvane
