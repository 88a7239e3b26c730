#include "inventory/StockCountGrid.h"

#include "common/NumberFormat.h"

#include <Qt>

namespace morvane {

QStringList StockCountGrid::headers(bool fifo)
{
    QStringList h{QStringLiteral(" 材料编号"), QStringLiteral(" 材料名称"), QStringLiteral(" 规格型号"),
                  QStringLiteral(" 计量单位"), QStringLiteral(" 账面数量"), QStringLiteral(" 账面金额"),
                  QStringLiteral(" 盘存数量")};
    if (fifo)
        h << QStringLiteral(" 盘存单价");
    return h;
}

QString StockCountGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rows_[row][column];
}

void StockCountGrid::setCell(int row, int column, const QString& text)
{
    if (row >= 0 && row < rowCount() && editable(column))
        rows_[row][column] = text;
}

void StockCountGrid::load(const std::vector<StockListRow>& rows)
{
    rows_.clear();
    for (const StockListRow& r : rows) {
        QStringList line{r.code, r.name, r.grade, r.unit, formatTo(r.qty, qty_), formatTo(r.amount, money_), QString()};
        if (fifo_)
            line << QString();
        rows_.push_back(line);
    }
}

std::pair<int, int> StockCountGrid::move(int row, int column, int key) const
{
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

std::optional<QString> StockCountGrid::check() const
{
    for (const CountLine& line : lines()) {
        if (line.countedText.trimmed().isEmpty())
            continue;
        if (const TypedNumber n = StockCountBook::readCount(line); !n.ok)
            return n.message;
        if (const TypedNumber n = StockCountBook::readPrice(line); !n.ok)
            return n.message;
    }
    return std::nullopt;
}

std::vector<CountLine> StockCountGrid::lines() const
{
    std::vector<CountLine> out;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QStringList& r = rows_[i];
        out.push_back({r[Code], r[Name], r[Spec], r[BookQty], r[Counted], fifo_ ? r[Price] : QString(), int(i) + 1});
    }
    return out;
}

} // namespace morvane
