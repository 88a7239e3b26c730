/*
 * Defines the two line grids of tool rental on top of GridController: rental voucher lines and
 * returned-tool lines. Each grid gets its column rules from a helper here, fills its rows from the
 * book's stored lines in `load`, and turns them back into book input in `lines`. `typed` handles
 * each keystroke's text: number cells are re-read and rewritten through their pattern. A returned
 * quantity above what is still out empties its cell and raises a flag, which stays raised until
 * the window reads it through `takeOverLimit`.
 */
#include "payables/RentalGrids.h"

namespace morvane {

namespace {

std::vector<GridColumnRule> rentalColumns()
{
    using R = GridColumnRule;
    using G = RentalGrid;
    // Every column starts from the plain shown rule, and the vector is ColumnCount long so each
    // Column value indexes it; only code, quantity, rate and deposit get other rules.
    std::vector<R> c(G::ColumnCount, R::shown());
    c[G::Code] = R::pick();
    // Quantity is written through the quantity pattern, while rate and deposit use the money
    // pattern.
    c[G::Qty] = R::number(RentalBook::qtyField(), CellPattern::Quantity);
    c[G::Rate] = R::number(RentalBook::rateField(), CellPattern::Money);
    c[G::Deposit] = R::number(RentalBook::depositField(), CellPattern::Money);
    return c;
}

std::vector<GridColumnRule> returnColumns()
{
    using R = GridColumnRule;
    using G = RentalReturnGrid;
    std::vector<R> c(G::ColumnCount, R::shown());
    // The five looked-up figures are shown and never typed; of all fourteen columns, only Returned
    // and Amount take number rules.
    for (int figure : {G::Rented, G::Rate, G::Deposit, G::Remaining, G::Due})
        c[size_t(figure)] = R::shownFigure();
    // Returned gets no pattern, and typed() below stores its text exactly as it was typed.
    c[G::Returned] = R::number(RentalBook::returnQtyField());
    c[G::Amount] = R::number(RentalBook::returnAmountField(), CellPattern::Money);
    return c;
}

// A cell's figure as the one parser reads it; what does not read counts as nothing.
double figureOf(const QString& text)
{
    // The field has no name and accepts any sign; a text that fails to parse gives 0, as an empty
    // cell also does.
    const TypedNumber n = parseTypedNumber(text, {QString(), NumberField::Sign::Any, 1e11, false});
    return n.ok ? n.value : 0;
}

} // namespace

RentalGrid::RentalGrid(QString moneyFormat, QString qtyFormat)
    : GridController(rentalColumns(), std::move(moneyFormat), std::move(qtyFormat))
{
    setKeyColumns({Code});
}

void RentalGrid::load(const std::vector<RentalLine>& lines)
{
    // The old rows go first, so a load replaces the lines rather than adding to them.
    clearRows();
    // The ten values follow the Column enum: 0 and 2 blank, 1 the line ID, then code, name, spec
    // and unit, then quantity, rate and deposit.
    for (const RentalLine& l : lines)
        addRow({QString(), QString::number(l.id), QString(), l.code, l.name, l.spec, l.unit, quantity(l.qty), money(l.rate),
                money(l.deposit)});
}

void RentalGrid::typed(int row, int column, const QString& text)
{
    // A row or column outside the grid is ignored.
    if (!contains(row, column))
        return;
    // The cell shows the figure through its pattern at every key; a text that does not read
    // (two points) stays as typed, so that the save names it.
    const TypedNumber n = parseTypedNumber(text, this->column(column).field, row + 1);
    setCell(row, column, n.ok ? written(n.value, this->column(column).pattern) : text);
}

std::vector<RentalInput::Line> RentalGrid::lines() const
{
    std::vector<RentalInput::Line> out;
    // Only rows up to usedRowCount are taken. Cells go out as text for the book to read, and a new
    // line's empty Id cell converts to 0.
    for (int r = 0; r < usedRowCount(); ++r)
        out.push_back({cell(r, Id).toLongLong(), cell(r, Code), cell(r, Qty), cell(r, Rate), cell(r, Deposit)});
    return out;
}

RentalReturnGrid::RentalReturnGrid(QString moneyFormat, QString qtyFormat)
    : GridController(returnColumns(), std::move(moneyFormat), std::move(qtyFormat))
{
}

void RentalReturnGrid::load(const std::vector<RentalReturnLine>& lines, bool stored)
{
    clearRows();
    for (const RentalReturnLine& l : lines) {
        // Fourteen values in Column order. Returned and Amount come from the stored line only when
        // `stored` is set, and stay blank otherwise.
        addRow({QString(), QString::number(l.rentalLineId), QString(), l.code, l.name, l.spec, l.unit, quantity(l.rentedQty),
                money(l.rate), money(l.deposit), quantity(l.remaining), money(l.due),
                stored ? quantity(l.returnedQty) : QString(), stored ? money(l.returnedAmount) : QString()});
    }
}

bool RentalReturnGrid::acceptsKey(int column, QChar key) const
{
    // Only number columns take keys. Returned and Amount therefore accept no point and no sign,
    // only whole figures.
    if (this->column(column).role != Role::Number)
        return false;
    return key.isDigit() || key == u'\r' || key == u'\b';
}

void RentalReturnGrid::typed(int row, int column, const QString& text)
{
    if (!contains(row, column))
        return;
    // Amount is re-read and written as money. A text that fails to parse stays as typed.
    if (column == Amount) {
        const TypedNumber n = parseTypedNumber(text, this->column(Amount).field, row + 1);
        setCell(row, Amount, n.ok ? money(n.value) : text);
        return;
    }
    // Typing in any column other than Returned or Amount writes nothing.
    if (column != Returned)
        return;
    // As much as is still out may come back, not more.
    if (figureOf(text) > figureOf(cell(row, Remaining))) {
        // The flag stays raised until takeOverLimit reads it, so the window is told once.
        setCell(row, Returned, QString());
        overLimit_ = true;
        return;
    }
    setCell(row, Returned, text);
}

std::vector<RentalReturnInput::Line> RentalReturnGrid::lines() const
{
    std::vector<RentalReturnInput::Line> out;
    // Every row counts except a last row with a blank code. For example, three rows with the third
    // blank give two lines.
    for (int r = 0; r < rowCount(); ++r) {
        // A last row without a material is no line.
        if (r == rowCount() - 1 && cell(r, Code).trimmed().isEmpty())
            break;
        // Only the rental line's ID and the typed quantity and amount go to the book.
        out.push_back({cell(r, Id).toLongLong(), cell(r, Returned), cell(r, Amount)});
    }
    return out;
}

} // namespace morvane
