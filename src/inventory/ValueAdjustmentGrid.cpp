/*
 * Sets up the value adjustment line grid's columns and moves lines in and out of it. load fills it
 * from listed adjustments with both amounts in the money format, and startNew leaves a single
 * empty line. incompleteLine and entries read back only the first usedRowCount rows, and entries
 * carries each row's adjustment ID from the hidden Id column.
 */
#include "inventory/ValueAdjustmentGrid.h"

namespace morvane {

namespace {
std::vector<GridColumnRule> valueAdjustmentColumns()
{
    using R = GridColumnRule;
    using G = ValueAdjustmentGrid;
    // Every column starts as shown only. Code is then picked, Amount takes a signed money number
    // and Remark takes free text.
    std::vector<R> c(G::ColumnCount, R::shown());
    c[G::Code] = R::pick();
    c[G::StockAmount] = R::shownFigure();
    // Sign::Any lets an adjustment lower a value as well as raise it, which is why acceptsKey also
    // lets '-' through for this column.
    c[G::Amount] = R::number({QStringLiteral("处理金额"), NumberField::Sign::Any}, CellPattern::Money);
    c[G::Remark] = R::text();
    return c;
}
} // namespace

ValueAdjustmentGrid::ValueAdjustmentGrid(QString moneyFormat, QString qtyFormat)
    : GridController(valueAdjustmentColumns(), std::move(moneyFormat), std::move(qtyFormat))
{
    // The empty line the picker leaves at the end is not a line to save.
    setKeyColumns({Code});
}

void ValueAdjustmentGrid::load(const std::vector<ListedAdjustment>& listed)
{
    clearRows();
    for (const ListedAdjustment& a : listed)
        addRow({QString::number(a.id), a.material, a.name, a.grade, a.unit, money(a.stockAmount), money(a.amount),
                a.remark});
}

void ValueAdjustmentGrid::startNew()
{
    clearRows();
    appendEmptyRow();
}

std::optional<int> ValueAdjustmentGrid::incompleteLine() const
{
    const int used = usedRowCount();
    // The line is reported counting from 1, so row 2 with an empty stock amount gives 3.
    for (int r = 0; r < used; ++r)
        if (cell(r, StockAmount).trimmed().isEmpty())
            return r + 1;
    return std::nullopt;
}

std::vector<AdjustmentEntry> ValueAdjustmentGrid::entries() const
{
    std::vector<AdjustmentEntry> out;
    // Each entry keeps the row's ID so that the save matches stored rows by ID rather than by
    // position.
    for (int r = 0; r < usedRowCount(); ++r)
        out.push_back({id(r), cell(r, Code), cell(r, Amount), cell(r, Remark)});
    return out;
}

} // namespace morvane
