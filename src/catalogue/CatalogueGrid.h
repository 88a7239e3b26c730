#pragma once
#include "catalogue/CatalogueBook.h"
#include "platform/FlexGrid.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

namespace morvane {

// The catalogue rows behind the catalogue window's grid, held once as read; a cell's text is
// made only when the view asks for it, so a large catalogue lists as fast as it is read.
class CatalogueGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's columns by index, as the window's handlers refer to them.
    enum Column { Code, Name, Grade, Unit, Pricing, PlannedPrice, ConversionUnit, Factor, Leaf, ColumnCount };

    explicit CatalogueGridModel(QObject* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    void setRows(std::vector<CatalogueRow> rows, const QString& moneyFormat);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString text(int row, int column) const;
    const CatalogueRow& row(int row) const { return rows_.at(size_t(row)); }
    // The row listing a code, -1 when none does.
    int rowOfCode(const QString& code) const;

private:
    std::vector<GridColumn> columns_;
    std::vector<CatalogueRow> rows_;
    QString moneyFormat_;
};

// The catalogue window's grid: read-only rows chosen whole, each known by its code, fixed
// columns, hidden ones. Header clicks do not sort here: the window reads the rows again in the
// clicked column's order.
class CatalogueGrid : public QTableView {
    Q_OBJECT
public:
    explicit CatalogueGrid(QWidget* parent = nullptr);

    void setColumns(const std::vector<GridColumn>& columns);
    // Lists the rows; the row that was current stays current where it is listed again.
    void setRows(std::vector<CatalogueRow> rows, const QString& moneyFormat);

    CatalogueGridModel* rows() const { return model_; }
    int rowCount() const { return model_->rowCount(); }
    QString text(int row, int column) const { return model_->text(row, column); }
    QVariant rowKey(int row) const;
    bool selectKey(const QVariant& key);
    QVariant currentKey() const { return rowKey(currentRow()); }
    int currentRow() const { return currentIndex().row(); }

signals:
    void rowActivated(int row); // double-click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CatalogueGridModel* model_;
};

} // namespace morvane
