#pragma once
#include "inventory/StockCountBook.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace morvane {

// The editing rules of the stock-count grid, without a widget: which cells take a count or a
// price, which keys the editor takes, and where the arrow keys go.
class StockCountGrid {
public:
    enum Column { Code = 0, Name = 1, Spec = 2, Unit = 3, BookQty = 4, BookAmount = 5, Counted = 6, Price = 7 };

    StockCountGrid(bool fifo, QString moneyFormat, QString qtyFormat)
        : fifo_(fifo), money_(std::move(moneyFormat)), qty_(std::move(qtyFormat)) {}

    int columnCount() const { return fifo_ ? 8 : 7; }
    static QStringList headers(bool fifo);
    int rowCount() const { return int(rows_.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    void load(const std::vector<StockListRow>& rows);
    bool editable(int column) const { return column == Counted || (fifo_ && column == Price); }
    static bool acceptsKey(QChar key) { return key.isDigit() || key == u'.' || key == u'\b'; }
    // The cell an arrow key moves the editor to.
    std::pair<int, int> move(int row, int column, int key) const;
    // The typed counts and prices read as numbers, before anything is booked: the first
    // refusal, naming its row, if any.
    std::optional<QString> check() const;
    std::vector<CountLine> lines() const;

private:
    bool fifo_;
    QString money_, qty_;
    std::vector<QStringList> rows_;
};

} // namespace morvane
