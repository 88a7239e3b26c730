/*
 * Drives the opening-balance grid on top of GridController. The three number cells are ruled by
 * the same fields OpeningBalanceBook parses with, so both read numbers alike. load, startAdding
 * and startModifying set mode_, which decides which cells open and which rows rowsToSave hands to
 * the book's add or modify. typed keeps amount and price in step as cells change.
 */
#include "inventory/OpeningGrid.h"

#include "common/JetFunctions.h"

#include <algorithm>

namespace morvane {

namespace {
std::vector<GridColumnRule> openingColumns()
{
    using R = GridColumnRule;
    // Every column is shown only unless a rule below overrides it: the code is picked, and the
    // numbers are read and formatted on their patterns.
    std::vector<R> c(OpeningGrid::ColumnCount, R::shown());
    c[OpeningGrid::Code] = R::pick();
    c[OpeningGrid::Price] = R::number(OpeningBalanceBook::priceField(), CellPattern::Money);
    c[OpeningGrid::Qty] = R::number(OpeningBalanceBook::qtyField(), CellPattern::Quantity);
    c[OpeningGrid::Amount] = R::number(OpeningBalanceBook::amountField(), CellPattern::Money);
    return c;
}
} // namespace

OpeningGrid::OpeningGrid(QString moneyFormat, QString qtyFormat)
    : GridController(openingColumns(), std::move(moneyFormat), std::move(qtyFormat))
{
    setEnterWraps(true);
    // The empty row the picker leaves below the last material is never saved.
    setKeyColumns({Code, Name});
}

void OpeningGrid::load(const std::vector<OpeningRow>& stored)
{
    // Loading always returns to browsing and replaces every row.
    mode_ = Mode::Browse;
    clearRows();
    for (const OpeningRow& r : stored) {
        if (!r.inCatalogue)
            continue; // an opening row whose material left the catalogue is not shown
        QStringList line(ColumnCount);
        line[Id] = QString::number(r.id);
        line[Code] = r.code;
        line[Name] = r.name;
        line[Spec] = r.grade;
        line[Unit] = r.unit;
        line[Price] = money(r.price);
        line[Qty] = quantity(r.qty);
        line[Amount] = money(r.amount);
        // Planned is held as text, and editable compares it with "False".
        line[Planned] = r.planned ? QStringLiteral("True") : QStringLiteral("False");
        addRow(line);
    }
}

void OpeningGrid::startAdding()
{
    mode_ = Mode::Adding;
    clearRows();
    appendEmptyRow();
}

bool OpeningGrid::editable(int row, int column) const
{
    if (mode_ == Mode::Browse || !GridController::editable(row, column))
        return false;
    // In modify mode the price always opens. While adding, it opens only where Planned reads
    // exactly "False".
    return column != Price || mode_ == Mode::Modifying || cell(row, Planned) == QStringLiteral("False");
}

void OpeningGrid::typed(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    setCell(row, column, text);
    // From a price or quantity that does not read no amount follows: it is emptied, never shown
    // as "inf" or left from an earlier figure; the save tells what does not read.
    if (column == Price || column == Qty) {
        const auto price = value(row, Price);
        const auto qty = value(row, Qty);
        // A price of 2.5 and a quantity of 4 give an amount of money(10).
        setCell(row, Amount, price && qty ? money(*price * *qty) : QString());
    } else if (column == Amount) {
        const auto qty = value(row, Qty);
        const auto amount = value(row, Amount);
        // An amount of 10 over a quantity of 4 gives a price of 2.5. A zero quantity leaves the
        // price as it was.
        if (qty && amount && *qty != 0)
            setCell(row, Price, money(*amount / *qty));
    }
}

void OpeningGrid::sortBy(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const bool numeric = column == Id || column == Price || column == Qty || column == Amount;
    // Equal rows keep their order. Numeric columns compare through jetVal and the rest as text.
    // Descending swaps the arguments rather than negating, so the comparison stays strict.
    std::stable_sort(rows().begin(), rows().end(), [&](const QStringList& a, const QStringList& b) {
        const bool less = numeric ? jetVal(a[column]) < jetVal(b[column]) : a[column] < b[column];
        const bool greater = numeric ? jetVal(b[column]) < jetVal(a[column]) : b[column] < a[column];
        return ascending ? less : greater;
    });
}

std::vector<OpeningRowInput> OpeningGrid::rowsToSave() const
{
    std::vector<OpeningRowInput> out;
    const int used = usedRowCount();
    for (int i = 0; i < used; ++i) {
        const QStringList& r = rows()[size_t(i)];
        // Modifying skips rows with no ID, and adding skips rows with no material.
        if (mode_ == Mode::Modifying && r[Id].isEmpty())
            continue;
        if (mode_ == Mode::Adding && r[Code].isEmpty())
            continue;
        // An empty Id cell reads as 0, and the row number counts from 1 among the used rows.
        out.push_back({r[Id].toLongLong(), r[Code], r[Name], r[Spec], r[Price], r[Qty], r[Amount], i + 1});
    }
    return out;
}

} // namespace morvane
