#pragma once
#include <QTableWidget>
#include <QVariant>
#include <functional>
#include <vector>

namespace morvane {

// How a column sorts when its header is clicked.
enum class SortKind { Text, Number, None };

// The sort settings of a list grid: generic compares two cells as numbers when both read as
// numbers and as text when neither does, numbers coming before texts; numeric reads the
// leading number of each cell.
enum class SortMode { None, GenericAscending, GenericDescending, NumericAscending, NumericDescending };

// One row of a bulk fill: its cells and the key kept with it.
struct GridRow {
    QStringList cells;
    QVariant key;
};

struct GridColumn {
    QString header;
    int widthTwips = 1200; // 0 hides the column
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SortKind sort = SortKind::Text;
    // A key the list is read by (a name, a specification, a voucher number): shown whole.
    bool whole = false;
};

// The list grid the windows share: fixed columns, hidden ones, one row per record identified by
// the key kept with it (never by its position), sorting by a header click, read-only cells.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    int addRow(const QStringList& cells, const QVariant& key = {});
    // Appends the rows in their order, as addRow would one by one, but tells the view once:
    // a list of thousands of rows fills in one step instead of one update per cell.
    void addRows(const std::vector<GridRow>& rows);
    void setRow(int row, const QStringList& cells);
    void clearRows();

    QVariant rowKey(int row) const;
    int rowOfKey(const QVariant& key) const;
    bool selectKey(const QVariant& key);
    QVariant currentKey() const;
    QString text(int row, int column) const;

    // The listed row the user has chosen, -1 while none has been chosen since the rows were
    // last listed. A row that only holds the keyboard focus does not count as chosen.
    int selectedRow() const;
    QVariant selectedKey() const { return rowKey(selectedRow()); }
    // Forgets the chosen row and the current cell, as after a fresh listing.
    void clearChoice();

    // Sorts as a header click does; a second click on the same column reverses the order.
    void sortByColumn(int column);
    // Sorts once by the given setting, keyed on one column; the chosen row stays chosen and no
    // row becomes chosen that was not.
    void sortRows(int column, SortMode mode);
    void setSortingEnabledByHeader(bool enabled) { headerSorting_ = enabled; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

signals:
    void rowActivated(int row); // double-click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reorder(const std::function<bool(const QString&, const QString&)>& less, int column);

    std::vector<GridColumn> columns_;
    bool headerSorting_ = true;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace morvane
