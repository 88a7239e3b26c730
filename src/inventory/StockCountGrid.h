#pragma once
#include "inventory/StockCountBook.h"
#include "platform/GridController.h"

#include <QStringList>
#include <vector>

namespace morvane {

// The stock-count grid: the book stock listed, the counted quantity (and, by first in first out,
// the price of a surplus) typed per row, the arrow keys moving between these cells, and a row
// counting only when its count is typed.
class StockCountGrid : public GridController {
public:
    enum Column { Code = 0, Name = 1, Spec = 2, Unit = 3, BookQty = 4, BookAmount = 5, Counted = 6, Price = 7 };

    StockCountGrid(bool fifo, QString moneyFormat, QString qtyFormat);

    static QStringList headers(bool fifo);

    void load(const std::vector<StockListRow>& rows);
    // Only the count and the price take text, from the editor or from a caller alike.
    void setCell(int row, int column, const QString& text) override;
    QList<int> navigationKeys() const override { return {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}; }
    // The cell an arrow key moves the editor to.
    std::pair<int, int> move(int row, int column, int key) const override;
    std::vector<CountLine> lines() const;

private:
    bool fifo_;
};

} // namespace morvane
