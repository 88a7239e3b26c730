#pragma once
#include "results/ResultRow.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

namespace morvane {

// The rows of the result window as the queries handed them over, block by block. A cell's text
// is made only when the view asks for it, numbers through the set's patterns, so a run of a
// million rows costs its rows and nothing per cell.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number, Posted, MaterialName, Specification, Unit, VoucherNumber, KindText, PlannedPrice, ActualPrice,
        Quantity, PlannedAmount, ActualAmount, PaidAmount, Party, Part, Building, Date, MaterialCode, LineId,
        ColumnCount
    };
    // Columns 0 to 3 stay in place when the grid scrolls sideways.
    static constexpr int FixedColumns = 4;

    explicit ResultModel(QObject* parent = nullptr);

    void setFormats(const QString& moneyFormat, const QString& qtyFormat);
    // Appends a run below the rows already held: its rows numbered from 1, then its closing row.
    void appendBlock(ResultBlock block);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ResultRow& row(int row) const;
    // The row's number within its block (the closing row takes the one after the last row).
    int number(int row) const;
    // The text a cell shows.
    QString text(int row, int column) const;
    static QString header(int column);

private:
    struct Held {
        ResultBlock block;
        int first; // the block's first row in the grid
    };
    const Held& blockOf(int row) const;

    std::vector<Held> blocks_;
    int rows_ = 0;
    QString moneyFormat_ = QStringLiteral("0.00");
    QString qtyFormat_ = QStringLiteral("0.00");
};

// The result grid: a list grid over the model, header and fixed column in RGB 0,192,192, the
// fixed columns kept in place by a second view laid over the left edge that shares the model and
// the selection.
class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);

    ResultModel* rows() const { return model_; }
    QTableView* fixedColumns() const { return fixed_; }
    int currentRow() const { return currentIndex().row(); }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void rowActivated(int row); // double-click on a row, in either part of the grid
    void exportRequested();     // F2, whatever the modifiers

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    int fixedWidth() const;
    void placeFixedColumns();

    ResultModel* model_;
    QTableView* fixed_;
};

} // namespace morvane
