#pragma once
#include <QTableWidget>
#include <QVariant>
#include <vector>

namespace morvane {

// How a column sorts when its header is clicked.
enum class SortKind { Text, Number, None };

struct GridColumn {
    QString header;
    int widthTwips = 1200; // 0 hides the column
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SortKind sort = SortKind::Text;
};

// The list grid the windows share: fixed columns, hidden ones, one row per record identified by
// the key kept with it (never by its position), sorting by a header click, read-only cells.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    int addRow(const QStringList& cells, const QVariant& key = {});
    void setRow(int row, const QStringList& cells);
    void clearRows();

    QVariant rowKey(int row) const;
    int rowOfKey(const QVariant& key) const;
    bool selectKey(const QVariant& key);
    QVariant currentKey() const;
    QString text(int row, int column) const;

    // Sorts as a header click does; a second click on the same column reverses the order.
    void sortByColumn(int column);
    void setSortingEnabledByHeader(bool enabled) { headerSorting_ = enabled; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

signals:
    void rowActivated(int row); // double-click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<GridColumn> columns_;
    bool headerSorting_ = true;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace morvane
