/*
 * Holds result blocks in a flat table model and shows them in a grid whose first columns stay put
 * while the rest scroll sideways. ResultModel keeps each appended block with the model row where
 * it starts, and lays out every block as its rows followed by its closing row, numbered from 1
 * within the block. ResultGrid shows the model twice: itself with all its visible columns, and a
 * second view over its left edge showing only the fixed columns. The two views share the model and
 * the selection model and keep their vertical scroll positions and fixed column widths equal. A
 * double-click in either one is reported as rowActivated, and F2 becomes exportRequested.
 */
#include "results/ResultGrid.h"

#include "common/NumberFormat.h"
#include "platform/Twips.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>

namespace morvane {

namespace {

// The same colour as the header style sheet below, so the row-number column reads as part of the
// header.
const QColor HeaderColour(0, 192, 192);
const QColor FixedCellColour(255, 255, 192);

// An empty value shows as an empty cell, not as 0.
QString numberText(const std::optional<double>& value, const QString& pattern)
{
    return value ? formatTo(*value, pattern) : QString();
}

// Relies on the column order: every column from PlannedPrice through PaidAmount is numeric, so
// these and the row number align right.
bool isNumberColumn(int column)
{
    return column == ResultModel::Number || (column >= ResultModel::PlannedPrice && column <= ResultModel::PaidAmount);
}

} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setFormats(const QString& moneyFormat, const QString& qtyFormat)
{
    // Stored normalized; every later call of text() formats with these.
    moneyFormat_ = normalizePattern(moneyFormat);
    qtyFormat_ = normalizePattern(qtyFormat);
    // With no rows, index(rows_ - 1, ...) would be invalid, so an empty model signals nothing;
    // otherwise every cell is redrawn in the new formats.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1), {Qt::DisplayRole});
}

void ResultModel::appendBlock(ResultBlock block)
{
    // Each block takes one extra row for its closing row. Example: on an empty model a block of 3
    // rows takes rows 0 to 3 and starts at 0; a following block of 2 rows takes rows 4 to 6 and
    // starts at 4.
    const int added = int(block.rows.size()) + 1;
    beginInsertRows({}, rows_, rows_ + added - 1);
    // blocks_ stays sorted by starting row because blocks are only appended, which the binary
    // search in blockOf needs.
    blocks_.push_back({std::move(block), rows_});
    rows_ += added;
    endInsertRows();
}

int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const ResultModel::Held& ResultModel::blockOf(int row) const
{
    // The last block that starts at or before the row.
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), row, [](int r, const Held& h) { return r < h.first; });
    // The row must lie in 0..rows_-1 and at least one block must exist, else it - 1 falls before
    // the first block; text() checks the range, while row() and number() leave it to the caller.
    // With blocks at 0 and 4, row 5 finds the block at 4.
    return *(it - 1);
}

const ResultRow& ResultModel::row(int row) const
{
    const Held& held = blockOf(row);
    const size_t i = size_t(row - held.first);
    // Positions past the block's own rows are its closing row: in the block at 4 with 2 rows, row
    // 6 gives i = 2 and so the closing row.
    return i < held.block.rows.size() ? held.block.rows[i] : held.block.closing;
}

// Numbering restarts at 1 in each block, and the closing row takes the number after its last row:
// 3 for row 6 in the example above.
int ResultModel::number(int row) const { return row - blockOf(row).first + 1; }

QString ResultModel::text(int row, int column) const
{
    if (row < 0 || row >= rows_)
        return {};
    const ResultRow& r = this->row(row);
    switch (column) {
    case Number: return QString::number(number(row));
    case Posted: return r.posted;
    case MaterialName: return r.materialName;
    case Specification: return r.specification;
    case Unit: return r.unit;
    case VoucherNumber: return r.voucherNumber;
    case KindText: return r.kindText;
    case PlannedPrice: return numberText(r.plannedPrice, moneyFormat_);
    case ActualPrice: return numberText(r.actualPrice, moneyFormat_);
    case Quantity: return numberText(r.quantity, qtyFormat_);
    case PlannedAmount: return numberText(r.plannedAmount, moneyFormat_);
    case ActualAmount: return numberText(r.actualAmount, moneyFormat_);
    case PaidAmount: return numberText(r.paidAmount, moneyFormat_);
    case Party: return r.party;
    case Part: return r.part;
    case Building: return r.building;
    case Date: return r.date;
    case MaterialCode: return r.materialCode;
    // The line id column shows nothing for a row without one.
    case LineId: return r.lineId ? QString::number(*r.lineId) : QString();
    default: return {};
    }
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int((isNumberColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The row-number column takes the header colour and the other fixed columns a pale fill,
        // marking the part that does not scroll sideways.
        if (index.column() == Number)
            return HeaderColour;
        if (index.column() < FixedColumns)
            return FixedCellColour;
        return {};
    default: return {};
    }
}

QString ResultModel::header(int column)
{
    static const std::array<const char16_t*, ColumnCount> headers{
        u"行    号", u"记账标志", u"材料名称", u"材料规格", u"计量单位", u"单据编号", u"帐类信息",
        u"计划单价", u"实际单价", u"数    量", u"计划金额", u"实际金额", u"已付金额", u"供应商/耗料单位",
        u"施工部位", u"栋/楼号", u"日    期", u"材料编号", u"id"};
    // A column outside 0..ColumnCount-1 gets an empty caption.
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(headers[size_t(column)]) : QString();
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return header(section);
    if (role == Qt::BackgroundRole)
        return HeaderColour;
    return {};
}

namespace {

void styleAsListGrid(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // Every row is one line high, so the view never measures rows it does not draw.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: rgb(0, 192, 192); border: 1px solid rgb(192, 192, 192); }"));
    view->setStyleSheet(QStringLiteral("QTableView { background-color: white; gridline-color: rgb(192, 192, 192); }"));
}

} // namespace

ResultGrid::ResultGrid(QWidget* parent)
    : QTableView(parent), model_(new ResultModel(this)), fixed_(new QTableView(this))
{
    setModel(model_);
    styleAsListGrid(this);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (int c = 0; c < ResultModel::ColumnCount; ++c)
        setColumnWidth(c, twips(1100));
    // The material code and line id stay in the model, where text() still reads them, but are not
    // shown.
    setColumnHidden(ResultModel::MaterialCode, true);
    setColumnHidden(ResultModel::LineId, true);

    fixed_->setObjectName(QStringLiteral("MFG1_fixed"));
    fixed_->setModel(model_);
    // Sharing the selection model makes a row selected in one part selected in the other.
    fixed_->setSelectionModel(selectionModel());
    styleAsListGrid(fixed_);
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setFrameShape(QFrame::NoFrame);
    for (int c = 0; c < ResultModel::ColumnCount; ++c) {
        fixed_->setColumnWidth(c, twips(1100));
        // The overlay shows only the fixed columns; the main view keeps them too, beneath the
        // overlay, so its column positions do not shift.
        fixed_->setColumnHidden(c, c >= ResultModel::FixedColumns);
    }
    // The overlay is stacked above the main view's viewport, so it covers the fixed columns drawn
    // there.
    viewport()->stackUnder(fixed_);

    // Both parts scroll together and keep one column width.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixed_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(fixed_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    // A width change of a fixed column in either header is copied to the other; when it comes from
    // the main header, the overlay is also resized to the new total width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < ResultModel::FixedColumns) {
            fixed_->setColumnWidth(column, size);
            placeFixedColumns();
        }
    });
    connect(fixed_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < ResultModel::FixedColumns)
            setColumnWidth(column, size);
    });
    const auto activated = [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowActivated(index.row());
    };
    // A double-click in either part reports the same model row, since both views show one model.
    connect(this, &QTableView::doubleClicked, this, activated);
    connect(fixed_, &QTableView::doubleClicked, this, activated);
    // A caption longer than the usual width ("供应商/耗料单位") widens its column to show whole.
    horizontalHeader()->ensurePolished();
    for (int c = 0; c < ResultModel::ColumnCount; ++c)
        setColumnWidth(c, std::max(columnWidth(c), horizontalHeader()->sectionSizeHint(c)));
    placeFixedColumns();
    fixed_->show();
}

int ResultGrid::fixedWidth() const
{
    int width = 0;
    for (int c = 0; c < ResultModel::FixedColumns; ++c)
        width += columnWidth(c);
    return width;
}

void ResultGrid::placeFixedColumns()
{
    // The overlay starts where the main view's cells start, is as wide as the fixed columns, and
    // is tall enough for header and rows, leaving the bottom scroll bar uncovered.
    fixed_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), fixedWidth(),
                        viewport()->height() + horizontalHeader()->height());
}

// The overlay is re-placed after every resize, since a resize can change the viewport height it is
// sized by.
void ResultGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFixedColumns();
}

void ResultGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedColumns();
}

QModelIndex ResultGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Moving left into the columns under the fixed part scrolls them back into the open.
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (cursorAction == MoveLeft && current.column() >= ResultModel::FixedColumns
        && visualRect(current).topLeft().x() < fixedWidth()) {
        // x is how far the cell's left edge lies under the overlay: an edge at 50 with a fixed
        // width of 200 gives -150, and the scroll value falls by 150 so the cell begins just right
        // of the overlay.
        const int x = visualRect(current).topLeft().x() - fixedWidth();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
    }
    return current;
}

void ResultGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A cell of the fixed part is always in view sideways; only the rows scroll to it.
    if (index.column() >= ResultModel::FixedColumns)
        QTableView::scrollTo(index, hint);
    else if (index.isValid()) {
        // The column just right of the overlay is scrolled to instead, so the sideways position
        // stays; if no column lies there, the first column after the fixed ones is used.
        const int shown = columnAt(fixedWidth() + 1);
        QTableView::scrollTo(model_->index(index.row(), shown >= 0 ? shown : ResultModel::FixedColumns), hint);
    }
}

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    // F2 is taken here and never reaches QTableView; the owning window decides what exporting
    // does.
    if (event->key() == Qt::Key_F2) {
        emit exportRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace morvane
