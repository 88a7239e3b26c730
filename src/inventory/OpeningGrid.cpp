#include "inventory/OpeningGrid.h"

#include "common/JetFunctions.h"
#include "common/NumberFormat.h"
#include "common/TypedNumber.h"

#include <algorithm>
#include <optional>

namespace morvane {

namespace {
QStringList emptyRow() { return QStringList(OpeningGrid::ColumnCount, QString()); }

NumberField fieldOf(int column)
{
    switch (column) {
    case OpeningGrid::Price: return OpeningBalanceBook::priceField();
    case OpeningGrid::Qty: return OpeningBalanceBook::qtyField();
    default: return OpeningBalanceBook::amountField();
    }
}

// A number cell as the save will read it: empty counts as 0, nothing when it does not read.
std::optional<double> cellValue(const QString& text, int column)
{
    const TypedNumber n = parseTypedNumber(text, fieldOf(column));
    return n.ok ? std::optional<double>(n.value) : std::nullopt;
}
} // namespace

QString OpeningGrid::money(double v) const { return formatTo(v, money_); }
QString OpeningGrid::quantity(double v) const { return formatTo(v, qty_); }

QString OpeningGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return {};
    return rows_[row][column];
}

void OpeningGrid::setCell(int row, int column, const QString& text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < ColumnCount)
        rows_[row][column] = text;
}

void OpeningGrid::load(const std::vector<OpeningRow>& stored)
{
    mode_ = Mode::Browse;
    rows_.clear();
    for (const OpeningRow& r : stored) {
        if (!r.inCatalogue)
            continue; // an opening row whose material left the catalogue is not shown
        QStringList line = emptyRow();
        line[Id] = QString::number(r.id);
        line[Code] = r.code;
        line[Name] = r.name;
        line[Spec] = r.grade;
        line[Unit] = r.unit;
        line[Price] = money(r.price);
        line[Qty] = quantity(r.qty);
        line[Amount] = money(r.amount);
        line[Planned] = r.planned ? QStringLiteral("True") : QStringLiteral("False");
        rows_.push_back(line);
    }
}

void OpeningGrid::startAdding()
{
    mode_ = Mode::Adding;
    rows_.assign(1, emptyRow());
}

bool OpeningGrid::editable(int row, int column) const
{
    if (mode_ == Mode::Browse || row < 0 || row >= rowCount())
        return false;
    if (column == Qty || column == Amount)
        return true;
    // A price is typed for a material valued at its actual price; when modifying, any price.
    return column == Price && (mode_ == Mode::Modifying || rows_[row][Planned] == QStringLiteral("False"));
}

bool OpeningGrid::acceptsKey(QChar key) { return key.isDigit() || key == u'.' || key == u'\b'; }

void OpeningGrid::typed(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    QStringList& r = rows_[row];
    r[column] = text;
    // From a price or quantity that does not read no amount follows: it is emptied, never shown
    // as "inf" or left from an earlier figure; the save tells what does not read.
    if (column == Price || column == Qty) {
        const auto price = cellValue(r[Price], Price);
        const auto qty = cellValue(r[Qty], Qty);
        r[Amount] = price && qty ? money(*price * *qty) : QString();
    } else if (column == Amount) {
        const auto qty = cellValue(r[Qty], Qty);
        const auto amount = cellValue(r[Amount], Amount);
        if (qty && amount && *qty != 0)
            r[Price] = money(*amount / *qty);
    }
}

std::pair<int, int> OpeningGrid::nextCell(int row, int column) const
{
    if (column == Amount)
        return {std::min(row + 1, rowCount() - 1), Price};
    return {row, std::min(column + 1, ColumnCount - 1)};
}

void OpeningGrid::left(int row, int column)
{
    if (row < 0 || row >= rowCount())
        return;
    QString& text = rows_[row][column];
    if (text.isEmpty() || (column != Price && column != Qty && column != Amount))
        return;
    // A text that does not read stays as typed, so the save can show it.
    const auto value = cellValue(text, column);
    if (!value || text.trimmed().isEmpty())
        return;
    text = column == Qty ? quantity(*value) : money(*value);
}

void OpeningGrid::appendEmptyRow() { rows_.push_back(emptyRow()); }

void OpeningGrid::removeRow(int row)
{
    if (row >= 0 && row < rowCount())
        rows_.erase(rows_.begin() + row);
}

void OpeningGrid::sortBy(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const bool numeric = column == Id || column == Price || column == Qty || column == Amount;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QStringList& a, const QStringList& b) {
        const bool less = numeric ? jetVal(a[column]) < jetVal(b[column]) : a[column] < b[column];
        const bool greater = numeric ? jetVal(b[column]) < jetVal(a[column]) : b[column] < a[column];
        return ascending ? less : greater;
    });
}

std::vector<OpeningRowInput> OpeningGrid::rowsToSave() const
{
    std::vector<OpeningRowInput> out;
    int last = rowCount() - 1;
    // The empty row the picker leaves below the last material is never saved.
    while (last >= 0 && rows_[last][Name].isEmpty() && rows_[last][Code].isEmpty())
        --last;
    for (int i = 0; i <= last; ++i) {
        const QStringList& r = rows_[i];
        if (mode_ == Mode::Modifying && r[Id].isEmpty())
            continue;
        if (mode_ == Mode::Adding && r[Code].isEmpty())
            continue;
        out.push_back({r[Id].toLongLong(), r[Code], r[Name], r[Spec], r[Price], r[Qty], r[Amount], i + 1});
    }
    return out;
}

} // namespace morvane
