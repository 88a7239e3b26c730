/*
 * Turns receipt lines and stored returns into grid rows and keeps each line's figures in step as
 * the user edits. typed and left pass each edit to read, which parses a cell back into a number,
 * and to workOutAmounts, which rewrites the amount from the receipt price. Every load clears the
 * rows first, so the grid holds one receipt or one return at a time. lines hands the rows back as
 * text for ReturnBook to check.
 */
#include "returns/ReturnGrid.h"

#include "common/NumberFormat.h"
#include "platform/MaterialCells.h"

#include <algorithm>

namespace morvane {

namespace {
std::vector<GridColumnRule> columns()
{
    using R = GridColumnRule;
    using G = ReturnGrid;
    // Every column starts as a shown cell. The six receipt figures become shown figures, and only
    // quantity and amount take ReturnBook's number fields and their patterns.
    std::vector<R> c(G::ColumnCount, R::shown());
    for (int figure : {G::Price, G::Received, G::ReceivedAmount, G::Returned, G::PlannedPrice, G::PlannedAmount})
        c[size_t(figure)] = R::shownFigure();
    c[G::Qty] = R::number(ReturnBook::qtyField(), CellPattern::Quantity);
    c[G::Amount] = R::number(ReturnBook::amountField(), CellPattern::Money);
    return c;
}

// The planned-pricing flag is stored as text because a row is a list of strings.
QString yesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// How a shown figure is read: its leading number, 0 when it has none.
NumberField shownField() { return {QString(), NumberField::Sign::Any, 1e15, false}; }
} // namespace

ReturnGrid::ReturnGrid(QString moneyFormat, QString qtyFormat)
    : GridController(columns(), std::move(moneyFormat), std::move(qtyFormat))
{
}

// The cells a line shows of the receipt line it returns against.
QStringList ReturnGrid::receiptCells(const ReturnLine& l) const
{
    const MaterialLine& m = l.material;
    // Quantity, amount and planned amount are left empty, so a receipt line starts with nothing
    // returned.
    QStringList row(ColumnCount);
    row[Id] = QString::number(l.id);
    row[PlannedFlag] = yesNo(m.plannedPricing);
    putMaterialCells<ReturnGrid>(row, m);
    row[Price] = money(m.price);
    row[Received] = quantity(m.qty);
    row[ReceivedAmount] = money(m.amount);
    row[Returned] = quantity(l.returnedSoFar);
    row[PlannedPrice] = money(m.plannedPrice);
    return row;
}

void ReturnGrid::loadReceipt(const ReturnableLines& lines)
{
    clearRows();
    for (const ReturnLine& l : lines.lines)
        addRow(receiptCells(l));
}

void ReturnGrid::loadReturn(const ReturnVoucher& voucher, bool formatReturned)
{
    clearRows();
    for (const ReturnLine& l : voucher.lines) {
        QStringList row = receiptCells(l);
        if (!formatReturned)
            row[Returned] = plainText(l.returnedSoFar);
        row[Qty] = quantity(l.returnQty);
        row[Amount] = money(l.returnAmount);
        // Loaded as the product comes; typing and leaving write it with the money pattern.
        row[PlannedAmount] = plainText(l.material.plannedPrice * l.returnQty);
        addRow(row);
    }
}

double ReturnGrid::read(int row, int column) const
{
    // The typed columns are read under their own field, which refuses negatives. Shown figures
    // take any sign. A cell that does not parse counts as 0.
    const TypedNumber n = parseTypedNumber(cell(row, column), column == Qty || column == Amount ? this->column(column).field
                                                                                                : shownField());
    return n.ok ? n.value : 0;
}

void ReturnGrid::workOutAmounts(int row)
{
    // For example, a price of 2.5 and a quantity of 4 write 10 with the money pattern. An
    // unreadable price or quantity gives 0.
    setCell(row, Amount, money(read(row, Price) * read(row, Qty)));
}

void ReturnGrid::typed(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    setCell(row, column, text);
    // An amount edit returns before anything is worked out, so the typed amount stays.
    if (column == Amount)
        return;
    workOutAmounts(row);
    setCell(row, PlannedAmount, money(read(row, PlannedPrice) * read(row, Qty)));
}

void ReturnGrid::left(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    GridController::left(row, column);
    // The shown figures of the line are rewritten with their patterns as well.
    const CellPattern pattern = column == Returned ? CellPattern::Quantity
                                : column == PlannedPrice || column == PlannedAmount ? CellPattern::Money
                                                                                    : CellPattern::None;
    const QString text = cell(row, column);
    if (pattern != CellPattern::None && !text.trimmed().isEmpty()) {
        const TypedNumber n = parseTypedNumber(text, shownField());
        if (n.ok)
            setCell(row, column, written(n.value, pattern));
    }
    // This runs on every leave, so a typed amount gives way to price times quantity once any cell
    // of its line is left.
    workOutAmounts(row);
}

std::pair<int, int> ReturnGrid::move(int row, int column, int key) const
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return {row, column};
    // With 5 rows, Enter on row 4 stays on row 4.
    return {std::min(row + 1, rowCount() - 1), int(Qty)};
}

std::vector<ReturnLineInput> ReturnGrid::lines() const
{
    std::vector<ReturnLineInput> out;
    out.reserve(size_t(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        out.push_back({cell(r, Id).toLongLong(), cell(r, Code), cell(r, Qty), cell(r, Amount)});
    return out;
}

} // namespace morvane
