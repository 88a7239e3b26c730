/*
 * The column rules built here decide which cells of an issue line can be picked, listed, typed or
 * only shown, and IssueGrid adds the issue behaviour on top of GridController. It loads a stored
 * voucher into text rows, offers the material's conversion unit as the only list choice, divides
 * the price once when that unit is chosen, and keeps the amount at quantity times price while a
 * quantity is typed. Both lookups given to the constructor may be empty; without them the
 * conversion unit cell offers nothing and a choice changes nothing. lines() hands every row back
 * as text for IssueBook to read.
 */
#include "issues/IssueGrid.h"

#include "common/NumberFormat.h"
#include "platform/MaterialCells.h"

namespace morvane {

namespace {
std::vector<GridColumnRule> issueColumns()
{
    using R = GridColumnRule;
    using G = IssueGrid;
    // Every column starts as shown only; the assignments below open just the cells that take
    // input, so Id, Name, Spec and Unit stay read-only.
    std::vector<R> c(G::ColumnCount, R::shown());
    c[G::Code] = R::pick();
    c[G::ConversionUnit] = R::list();
    c[G::Price] = R::number(IssueBook::priceField(), CellPattern::Money);
    c[G::Qty] = R::number(IssueBook::qtyField(), CellPattern::Quantity);
    c[G::StockQty] = R::shownFigure();
    c[G::StockAmount] = R::shownFigure();
    // Written by the program only, but read as a number for the total.
    c[G::Amount] = {R::Role::Shown, IssueBook::amountField(), CellPattern::Money, true};
    c[G::Factor] = {R::Role::Shown, {QStringLiteral("换算系数"), NumberField::Sign::Positive}, CellPattern::None, false};
    c[G::Remark] = R::text();
    return c;
}
} // namespace

IssueGrid::IssueGrid(QString moneyFormat, QString qtyFormat, UnitLookup unitOf, FactorLookup factorOf)
    : GridController(issueColumns(), std::move(moneyFormat), std::move(qtyFormat)), unitOf_(std::move(unitOf)),
      factorOf_(std::move(factorOf))
{
    setKeyColumns({Code});
}

void IssueGrid::load(const IssueVoucher& voucher)
{
    // Clearing first means no row of an earlier voucher survives under the loaded one.
    clearRows();
    for (const IssueLine& l : voucher.lines) {
        QStringList row(ColumnCount);
        row[Id] = QString::number(l.id);
        const MaterialLine& m = l.material;
        putMaterialCells<IssueGrid>(row, m);
        row[Price] = money(m.price);
        // Without a stock row the stock cells stay empty rather than showing 0.
        if (l.stockQty)
            row[StockQty] = quantity(*l.stockQty);
        if (l.stockAmount)
            row[StockAmount] = money(*l.stockAmount);
        row[Qty] = quantity(m.qty);
        // The amount comes from value(), so a material valued at its planned price shows that
        // amount, not the shown price times the quantity.
        row[Amount] = money(m.value());
        row[Remark] = m.remark;
        addRow(row);
    }
}

void IssueGrid::startNew()
{
    clearRows();
    appendEmptyRow();
}

std::optional<QStringList> IssueGrid::choices(int row, int column) const
{
    // Only the conversion unit cell has a list, and only once the line has a material code.
    if (column != ConversionUnit || !unitOf_ || cell(row, Code).isEmpty())
        return std::nullopt;
    const std::optional<QString> unit = unitOf_(cell(row, Code));
    if (!unit)
        return std::nullopt;
    return QStringList{*unit};
}

void IssueGrid::chosen(int row, int column, const QString& text)
{
    if (column != ConversionUnit || !contains(row, column) || !factorOf_)
        return;
    // A filled factor means the price was already divided, so a second choice only rewrites the
    // unit text; for example a price of 120 with factor 12 becomes 10 once and stays 10.
    if (!cell(row, Factor).isEmpty()) {
        setCell(row, column, text); // already in the conversion unit
        return;
    }
    const std::optional<double> factor = factorOf_(cell(row, Code));
    // With no factor (none, 0, or a failed read in the window's lookup) the choice is dropped and
    // the unit cell keeps its text.
    if (!factor)
        return;
    setCell(row, column, text);
    setCell(row, Factor, plainText(*factor));
    // The quantity is typed in the chosen unit afterwards; an empty price stays empty.
    if (!cell(row, Price).trimmed().isEmpty())
        if (const auto price = value(row, Price))
            setCell(row, Price, money(*price / *factor));
}

void IssueGrid::typed(int row, int column, const QString& text)
{
    if (!contains(row, column))
        return;
    setCell(row, column, text);
    // Only a typed quantity moves the amount, and only on a priced line: 3 at 2.50 gives 7.50.
    // Typing the price leaves the amount as it was.
    if (column == Qty && val(row, Price) > 0)
        setCell(row, Amount, money(val(row, Qty) * val(row, Price)));
}

QString IssueGrid::total() const
{
    double sum = 0;
    // Empty or unreadable amounts count as 0 through val().
    for (int r = 0; r < rowCount(); ++r)
        sum += val(r, Amount);
    return money(sum);
}

std::vector<IssueVoucherInput::Line> IssueGrid::lines() const
{
    std::vector<IssueVoucherInput::Line> out;
    out.reserve(size_t(rowCount()));
    // Every row goes out, the empty trailing one included; the book decides what an empty line
    // means.
    for (int r = 0; r < rowCount(); ++r)
        out.push_back({cell(r, Code), cell(r, Price), cell(r, Qty), cell(r, Amount), cell(r, Factor), cell(r, Remark)});
    return out;
}

} // namespace morvane
