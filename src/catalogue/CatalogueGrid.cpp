/*
 * Keeps the catalogue rows and the column settings in the model and builds a cell's text only when
 * the view asks for it. Numbers go through formatTo, the pricing column is derived from SFMJ and
 * JJFS, and alignment and headers come from the column list. The view shows that model read-only,
 * selects one whole row at a time, hides columns of zero width and turns twips into pixels.
 * Setting new rows remembers the current row's code before the model resets and makes the same
 * code current again afterwards. A double-click and Enter both emit rowActivated with the row
 * index.
 */
#include "catalogue/CatalogueGrid.h"

#include "common/NumberFormat.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace morvane {

namespace {

QString numberCell(const QVariant& value, const QString& pattern)
{
    // A null value, one that was never written, shows an empty cell rather than a formatted zero.
    return value.isNull() ? QString() : formatTo(value.toDouble(), pattern);
}

} // namespace

CatalogueGridModel::CatalogueGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void CatalogueGridModel::setColumns(const std::vector<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    // Padding or cutting the list to ColumnCount lets data and headerData index any model column.
    // Missing entries become default GridColumns and extra ones are dropped.
    columns_.resize(ColumnCount);
    endResetModel();
}

void CatalogueGridModel::setRows(std::vector<CatalogueRow> rows, const QString& moneyFormat)
{
    beginResetModel();
    // The reset drops the view's current index and selection; CatalogueGrid::setRows restores them
    // by code.
    rows_ = std::move(rows);
    moneyFormat_ = moneyFormat;
    endResetModel();
}

// A flat table: only the invisible root has rows.
int CatalogueGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int CatalogueGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString CatalogueGridModel::text(int row, int column) const
{
    // An out-of-range row gives empty text, so text() can be called with currentRow() when it is
    // -1.
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const CatalogueRow& r = rows_[size_t(row)];
    switch (column) {
    case Code: return r.CLBH;
    case Name: return r.CLMC;
    case Grade: return r.CLGG;
    case Unit: return r.JZDW;
    // A category (SFMJ false) shows nothing here. A material shows the planned or the actual unit
    // price according to JJFS.
    case Pricing: return r.SFMJ ? (r.JJFS ? QStringLiteral("计划单价") : QStringLiteral("实际单价")) : QString();
    case PlannedPrice: return numberCell(r.JHDJ, moneyFormat_);
    case ConversionUnit: return r.HSDW;
    case Factor: return numberCell(r.HSXS, QStringLiteral("0.0000"));
    case Leaf: return r.SFMJ ? QStringLiteral("1") : QStringLiteral("0");
    default: return {};
    }
}

QVariant CatalogueGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // The alignment comes from the column settings, passed as int as the alignment role expects.
    if (role == Qt::TextAlignmentRole && index.column() < int(columns_.size()))
        return int(columns_[size_t(index.column())].alignment);
    return {};
}

QVariant CatalogueGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns_.size()))
        return columns_[size_t(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

int CatalogueGridModel::rowOfCode(const QString& code) const
{
    // This is a linear scan, and the first row listing the code wins.
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const CatalogueRow& r) { return r.CLBH == code; });
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

CatalogueGrid::CatalogueGrid(QWidget* parent) : QTableView(parent), model_(new CatalogueGridModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // Every row is one line high, so the view never measures rows it does not draw.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed height is 22 pixels.
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
}

void CatalogueGrid::setColumns(const std::vector<GridColumn>& columns)
{
    model_->setColumns(columns);
    for (int i = 0; i < int(columns.size()); ++i) {
        // A width of 0 hides the column. A positive width in twips is divided by 15 to give
        // pixels, so 1500 twips gives 100 pixels. A negative width neither hides nor resizes the
        // column.
        setColumnHidden(i, columns[size_t(i)].widthTwips == 0);
        if (columns[size_t(i)].widthTwips > 0)
            setColumnWidth(i, columns[size_t(i)].widthTwips / 15);
    }
}

void CatalogueGrid::setRows(std::vector<CatalogueRow> rows, const QString& moneyFormat)
{
    // The key is taken before the model reset, which clears the current index.
    const QVariant current = currentKey();
    model_->setRows(std::move(rows), moneyFormat);
    // When the code is no longer listed, selectKey returns false and no row is current.
    if (current.isValid())
        selectKey(current);
}

QVariant CatalogueGrid::rowKey(int row) const
{
    if (row < 0 || row >= model_->rowCount())
        return {};
    return model_->row(row).CLBH;
}

bool CatalogueGrid::selectKey(const QVariant& key)
{
    const int row = model_->rowOfCode(key.toString());
    if (row < 0)
        return false;
    // The current column is kept; when nothing is current, column -1 becomes column 0.
    setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
    selectRow(row);
    return true;
}

void CatalogueGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter is taken only while a row is current; otherwise the base class handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit rowActivated(currentRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace morvane
