/*
 * Drives the line grid of a return from a unit. The column rules make the price, the issued and
 * returned figures and the amount display-only, and read the quantity by the book's own quantity
 * field. The two loaders fill the rows either from an issue voucher or from a stored return.
 * `typed` checks each keystroke against what is left before it sets the amount. `own_` runs
 * parallel to the rows and holds a stored row's own quantity so the limit can leave it out, and
 * `clear` empties it together with the rows. `lines` hands the cells back as typed, for the book
 * to check again when it saves.
 */
#include "issues/UnitReturnGrid.h"

namespace morvane {

using RG = UnitReturnGrid;

namespace {
std::vector<GridColumnRule> unitReturnColumns()
{
    using R = GridColumnRule;
    std::vector<R> c(RG::ColumnCount, R::shown());
    for (int figure : {RG::Price, RG::IssuedQty, RG::IssuedAmount, RG::ReturnedBefore, RG::Amount})
        c[size_t(figure)] = R::shownFigure();
    c[RG::Qty] = R::number(UnitReturnBook::qtyField());
    return c;
}

// What a tolerance of the double arithmetic may hide; far below any pattern's last digit.
constexpr double kSlack = 1e-9;
} // namespace

UnitReturnGrid::UnitReturnGrid(QString moneyFormat, QString qtyFormat)
    : GridController(unitReturnColumns(), std::move(moneyFormat), std::move(qtyFormat))
{
}

void UnitReturnGrid::clear()
{
    clearRows();
    own_.clear();
}

QStringList UnitReturnGrid::issuedCells(const UnitReturnLine& l) const
{
    const MaterialLine& m = l.material;
    return {m.code, m.name, m.specification, m.unit, money(m.price), quantity(m.qty), money(m.amount),
            quantity(l.returnedBefore)};
}

void UnitReturnGrid::loadReturnable(const std::vector<UnitReturnLine>& lines)
{
    clear();
    for (const UnitReturnLine& l : lines) {
        // Quantity and amount start empty and the ID is the issue line's. `own_` is 0 because
        // nothing of this return is counted in column 7 yet.
        addRow(issuedCells(l) + QStringList{QString(), QString(), QString::number(l.id)});
        own_.push_back(0);
    }
}

void UnitReturnGrid::loadStored(const std::vector<UnitReturnLine>& lines)
{
    clear();
    for (const UnitReturnLine& l : lines) {
        addRow(issuedCells(l) + QStringList{quantity(l.returnQty), money(l.returnAmount), QString::number(l.id)});
        // A stored row's quantity is already inside its column 7, so it is kept here to be taken
        // out once while typing.
        own_.push_back(l.returnQty);
    }
}

double UnitReturnGrid::figure(int row, int column) const
{
    // Any sign is read here, and a cell that does not read counts as 0 in the limit and the
    // amount.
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
    // For example: issued 10, column 7 shows 7 of which 3 are this return's own, so 4 are returned
    // elsewhere. Typing 6 reaches 10 and is taken, while 7 would make 11 and is refused. The
    // refused cell keeps its old text, and the flag waits for `takeOverLimit`.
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
