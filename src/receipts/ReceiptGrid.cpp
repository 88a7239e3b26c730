/*
 * Drives the receipt voucher entry grid. A column table sets how each cell reads, using the book's
 * number fields so the grid and the save read figures by one rule. load fills rows from a stored
 * voucher, and startNew leaves a single empty entry row. typed and left recompute a row's amounts
 * as its cells change. lines hands the rows back to the book as line inputs.
 */
#include "receipts/ReceiptGrid.h"

#include "common/NumberFormat.h"
#include "platform/MaterialCells.h"

namespace morvane {

namespace {
std::vector<GridColumnRule> columns()
{
    using R = GridColumnRule;
    using G = ReceiptGrid;
    // Every column starts as a plain shown cell; the assignments below override the columns that
    // are edited or formatted as figures.
    std::vector<R> c(G::ColumnCount, R::shown());
    for (int figure : {G::PlannedPrice, G::PlannedAmount})
        c[size_t(figure)] = R::shownFigure();
    c[G::Code] = R::pick();
    c[G::ConversionUnit] = R::list();
    c[G::Price] = R::number(ReceiptBook::priceField(), CellPattern::Money);
    c[G::Qty] = R::number(ReceiptBook::qtyField(), CellPattern::Quantity);
    c[G::Amount] = R::number(ReceiptBook::amountField(), CellPattern::Money);
    c[G::Paid] = R::number(ReceiptBook::paidField(), CellPattern::Money);
    c[G::Remark] = R::text();
    return c;
}

QString yesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

ReceiptGrid::ReceiptGrid(QString moneyFormat, QString qtyFormat, UnitLookup unitOf)
    : GridController(columns(), std::move(moneyFormat), std::move(qtyFormat)), unitOf_(std::move(unitOf))
{
    // The entry line the picker leaves below the last material is not a line of the voucher.
    setKeyColumns({Code});
}

void ReceiptGrid::load(const ReceiptVoucher& voucher, bool roundPlannedAmount)
{
    clearRows();
    for (const ReceiptLine& l : voucher.lines) {
        const MaterialLine& m = l.material;
        QStringList row(ColumnCount);
        row[Id] = QString::number(l.id);
        row[PlannedFlag] = yesNo(m.plannedPricing);
        putMaterialCells<ReceiptGrid>(row, m);
        row[PlannedPrice] = money(m.plannedPrice);
        row[Price] = money(m.price);
        row[Qty] = quantity(m.qty);
        // The planned amount is not stored: it is worked out from the quantity and the planned
        // price, and is passed through the money format only when roundPlannedAmount is set.
        const double plannedAmount = m.qty * m.plannedPrice;
        row[PlannedAmount] = roundPlannedAmount ? money(plannedAmount) : plainText(plannedAmount);
        row[Amount] = money(m.amount);
        row[Paid] = money(m.paid);
        row[Remark] = m.remark;
        row[Settled] = yesNo(l.settled);
        addRow(row);
    }
}

void ReceiptGrid::startNew()
{
    clearRows();
    appendEmptyRow();
}

std::optional<QStringList> ReceiptGrid::choices(int row, int column) const
{
    // Only the conversion-unit cell of a row with a material code offers a list, holding just the
    // one unit the lookup finds; in any other case there is no list.
    if (column != ConversionUnit || !unitOf_ || cell(row, Code).isEmpty())
        return std::nullopt;
    const std::optional<QString> unit = unitOf_(cell(row, Code));
    if (!unit)
        return std::nullopt;
    return QStringList{*unit};
}

// The products read a cell by the number it begins with, so a half-typed price such as "1.2.3"
// still shows an amount from 1.2; the save reads the whole text and refuses it.
double ReceiptGrid::val(int row, int column) const
{
    const TypedNumber n = parseLeadingNumber(cell(row, column), this->column(column).field);
    return n.ok ? n.value : 0;
}

void ReceiptGrid::workOutAmounts(int row)
{
    // Both amounts are worked out again after any edit except one to Amount, so changing a price
    // or quantity overwrites an amount typed earlier.
    setCell(row, PlannedAmount, money(val(row, PlannedPrice) * val(row, Qty)));
    setCell(row, Amount, money(val(row, Price) * val(row, Qty)));
}

void ReceiptGrid::typed(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    setCell(row, column, text);
    if (column != Amount) {
        workOutAmounts(row);
        return;
    }
    // The price follows a typed amount only where both figures read and the quantity is not 0.
    setCell(row, Price, QString());
    if (cell(row, Amount).trimmed().isEmpty() || cell(row, Qty).trimmed().isEmpty())
        return;
    // value reads the whole text, unlike val, so a half-typed figure here gives no price.
    const auto amount = value(row, Amount);
    const auto qty = value(row, Qty);
    if (amount && qty && *qty != 0)
        setCell(row, Price, money(*amount / *qty));
}

void ReceiptGrid::left(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    GridController::left(row, column);
    // The base class handles leaving the cell first; the amounts are then recomputed from what
    // remains in the cells.
    workOutAmounts(row);
}

std::pair<int, int> ReceiptGrid::move(int row, int column, int key) const
{
    // Only Return and Enter move the cursor. After Remark it goes to the PlannedPrice column of
    // the next row, and stays on the last row.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return {row, column};
    if (column != Remark)
        return {row, column + 1};
    return {std::min(row + 1, rowCount() - 1), PlannedPrice};
}

std::vector<ReceiptLineInput> ReceiptGrid::lines() const
{
    std::vector<ReceiptLineInput> out;
    out.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.push_back({cell(r, Id).toLongLong(), cell(r, Code), cell(r, ConversionUnit), cell(r, Price), cell(r, Qty),
                       cell(r, Amount), cell(r, Paid), cell(r, Remark)});
    return out;
}

} // namespace morvane
