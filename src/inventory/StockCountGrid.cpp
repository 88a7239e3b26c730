/*
 * Builds the stock-count grid on GridController. Its column rules let only the counted quantity,
 * and with first-in first-out the surplus price, take numbers. load fills the six book columns
 * from the stock list, move keeps arrow keys among the editable cells, and lines turns each grid
 * row back into a CountLine for StockCountBook.
 */
#include "inventory/StockCountGrid.h"

#include <Qt>

namespace morvane {

namespace {
// The count and the price read as the book reads them when booking, so that the grid's check
// refuses before anything is booked what the booking would refuse.
std::vector<GridColumnRule> stockCountColumns(bool fifo)
{
    using R = GridColumnRule;
    // The seven rules follow the Column enum from Code to Counted, so index 6 is the count and it
    // accepts any number that is not negative.
    std::vector<R> c{R::shown(), R::shown(), R::shown(), R::shown(), R::shownFigure(), R::shownFigure(),
                     R::number({QStringLiteral("盘存数量"), NumberField::Sign::NotNegative})};
    // The price rule is appended only with fifo, so column 7 exists only then and move and lines
    // read it only when fifo_ is set.
    if (fifo)
        c.push_back(R::number({QStringLiteral("盘存单价"), NumberField::Sign::NotNegative, 1e11, false}));
    return c;
}
} // namespace

StockCountGrid::StockCountGrid(bool fifo, QString moneyFormat, QString qtyFormat)
    : GridController(stockCountColumns(fifo), std::move(moneyFormat), std::move(qtyFormat)), fifo_(fifo)
{
    setKeyColumns({Counted});
}

QStringList StockCountGrid::headers(bool fifo)
{
    QStringList h{QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"), QStringLiteral(" 规格型号"),
                  QStringLiteral(" 计量单位"), QStringLiteral(" 账面数量"), QStringLiteral(" 账面金额"),
                  QStringLiteral(" 盘存数量")};
    if (fifo)
        h << QStringLiteral(" 盘存单价");
    return h;
}

void StockCountGrid::setCell(int row, int column, const QString& text)
{
    // Text for any column that editable refuses is dropped, so a caller cannot overwrite the
    // loaded book figures.
    if (editable(row, column))
        GridController::setCell(row, column, text);
}

void StockCountGrid::load(const std::vector<StockListRow>& rows)
{
    clearRows();
    for (const StockListRow& r : rows)
        addRow({r.code, r.name, r.grade, r.unit, quantity(r.qty), money(r.amount)});
}

std::pair<int, int> StockCountGrid::move(int row, int column, int key) const
{
    // Up and Down stay in the count column and stop at the edges: Key_Up on row 0 returns (0, 6),
    // the same cell. Right leaves the column only for the price when fifo_ is set.
    if (column == Counted) {
        if (key == Qt::Key_Down && row + 1 < rowCount())
            return {row + 1, column};
        if (key == Qt::Key_Up && row > 0)
            return {row - 1, column};
        if (key == Qt::Key_Right && fifo_)
            return {row, Price};
    } else if (column == Price && key == Qt::Key_Left) {
        return {row, Counted};
    }
    return {row, column};
}

std::vector<CountLine> StockCountGrid::lines() const
{
    std::vector<CountLine> out;
    for (int i = 0; i < rowCount(); ++i)
        out.push_back({cell(i, Code), cell(i, Name), cell(i, Spec), cell(i, BookQty), cell(i, Counted),
                       fifo_ ? cell(i, Price) : QString(), i + 1});
    return out;
}

} // namespace morvane
