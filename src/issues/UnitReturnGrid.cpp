#include "issues/UnitReturnGrid.h"

namespace morvane {

using G = UnitReturnGrid;

namespace {
std::vector<GridColumnRule> columns()
{
    using R = GridColumnRule;
    std::vector<R> c(G::ColumnCount, R::shown());
    for (int figure : {G::Price, G::IssuedQty, G::IssuedAmount, G::ReturnedBefore, G::Amount})
        c[size_t(figure)] = R::shownFigure();
    c[G::Qty] = R::number(UnitReturnBook::qtyField());
    return c;
}

// What a tolerance of the double arithmetic may hide; far below any pattern's last digit.
constexpr double kSlack = 1e-9;
} // namespace

UnitReturnGrid::UnitReturnGrid(QString moneyFormat, QString qtyFormat)
    : GridController(columns(), std::move(moneyFormat), std::move(qtyFormat))
{
}

void UnitReturnGrid::clear()
{
    clearRows();
    own_.clear();
}

void UnitReturnGrid::loadReturnable(const std::vector<UnitReturnLine>& lines)
{
    clear();
    for (const UnitReturnLine& l : lines) {
        addRow({l.materialCode, l.name, l.spec, l.unit, money(l.price), quantity(l.issuedQty), money(l.issuedAmount),
                quantity(l.returnedBefore), QString(), QString(), QString::number(l.id)});
        own_.push_back(0);
    }
}

void UnitReturnGrid::loadStored(const std::vector<UnitReturnLine>& lines)
{
    clear();
    for (const UnitReturnLine& l : lines) {
        addRow({l.materialCode, l.name, l.spec, l.unit, money(l.price), quantity(l.issuedQty), money(l.issuedAmount),
                quantity(l.returnedBefore), quantity(l.qty), money(l.amount), QString::number(l.id)});
        own_.push_back(l.qty);
    }
}

double UnitReturnGrid::figure(int row, int column) const
{
    const TypedNumber n = parseTypedNumber(cell(row, column), {QString(), NumberField::Sign::Any, 1e11, false});
    return n.ok ? n.value : 0;
}

void UnitReturnGrid::typed(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column != Qty)
        return;
    const TypedNumber q = parseTypedNumber(text, this->column(Qty).field, row + 1);
    if (!q.ok) {
        // A text that does not read (two points) stays, so that the save names it.
        setCell(row, Qty, text);
        setCell(row, Amount, QString());
        return;
    }
    const double returned = figure(row, ReturnedBefore) - own_[size_t(row)];
    if (figure(row, IssuedQty) + kSlack < returned + q.value) {
        overLimit_ = true;
        return;
    }
    setCell(row, Qty, text);
    setCell(row, Amount, money(figure(row, Price) * q.value));
}

std::vector<UnitReturnInput::Line> UnitReturnGrid::lines() const
{
    std::vector<UnitReturnInput::Line> out;
    out.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.push_back({cell(r, Code), cell(r, Price), cell(r, Qty), cell(r, Id).toLongLong()});
    return out;
}

} // namespace morvane
