#pragma once
#include "common/NumberFormat.h"
#include "common/TypedNumber.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The rules of an editable grid without a widget. It is all inline, with QtCore and common/
// only, so that a subsystem's books target holds its grids' rules without linking the widgets.

namespace morvane {

// The pattern a number cell is written with when it is left.
enum class CellPattern { None, Money, Quantity };

// What a column of an editable grid is.
struct GridColumnRule {
    enum class Role {
        Shown,  // written by the program only (loading, a pick, arithmetic)
        Pick,   // the material pick button goes here; the editor shows the cell but takes no typing
        Text,   // typed, any character
        Number, // typed: digits, the point and Backspace; read through the one parser
        List,   // chosen from a drop-down list of the row's choices, never typed
    };
    Role role = Role::Shown;
    NumberField field{};                      // Number: the reading rule, its name for refusals
    CellPattern pattern = CellPattern::None;  // Number: rewritten through it on leaving
    bool figure = false;                      // shown right-aligned

    static GridColumnRule shown() { return {}; }
    static GridColumnRule shownFigure() { return {Role::Shown, {}, CellPattern::None, true}; }
    static GridColumnRule pick() { return {Role::Pick}; }
    static GridColumnRule text() { return {Role::Text}; }
    static GridColumnRule list() { return {Role::List}; }
    static GridColumnRule number(NumberField field, CellPattern pattern = CellPattern::None)
    {
        return {Role::Number, std::move(field), pattern, true};
    }
};

// The base of every editable grid: cells as text, typed columns with their roles, the key filter,
// the arithmetic-while-typing hook, Enter navigation, the pick column, the empty-row rule and the
// rows to save. A window shows it through GridAdapter; tests drive it directly.
class GridController {
public:
    using Role = GridColumnRule::Role;

    GridController(std::vector<GridColumnRule> columns, QString moneyFormat, QString qtyFormat)
        : columns_(std::move(columns)), money_(std::move(moneyFormat)), qty_(std::move(qtyFormat))
    {
    }
    virtual ~GridController() = default;

    int columnCount() const { return int(columns_.size()); }
    // A column's rule; a column out of range is a shown one.
    const GridColumnRule& column(int column) const
    {
        static const GridColumnRule none;
        return column >= 0 && column < columnCount() ? columns_[size_t(column)] : none;
    }
    int rowCount() const { return int(rows_.size()); }
    bool contains(int row, int column) const { return row >= 0 && row < rowCount() && column >= 0 && column < columnCount(); }

    QString cell(int row, int column) const { return contains(row, column) ? rows_[size_t(row)][column] : QString(); }
    // Writes a cell as the program does (a load, a pick); out-of-range cells are passed over.
    virtual void setCell(int row, int column, const QString& text)
    {
        if (contains(row, column))
            rows_[size_t(row)][column] = text;
    }

    void clearRows() { rows_.clear(); }
    // A row of cells, padded or cut to the columns.
    void addRow(QStringList cells)
    {
        cells.resize(columnCount());
        rows_.push_back(std::move(cells));
    }
    void appendEmptyRow() { addRow({}); }
    void removeRow(int row)
    {
        if (row >= 0 && row < rowCount())
            rows_.erase(rows_.begin() + row);
    }

    // Whether the editor opens over a cell for typing. By role; a subclass narrows it by its mode
    // or by what the row holds.
    virtual bool editable(int row, int column) const { return contains(row, column) && typedColumn(column); }
    // Whether the pick button belongs over a cell.
    virtual bool pickable(int row, int column) const { return contains(row, column) && this->column(column).role == Role::Pick; }
    int pickColumn() const
    {
        for (int c = 0; c < columnCount(); ++c)
            if (columns_[size_t(c)].role == Role::Pick)
                return c;
        return -1;
    }

    // Whether the drop-down list opens over a cell, and what it offers there; no choices (not
    // even an empty list) leaves the cell as it is with nothing open.
    virtual bool listable(int row, int column) const { return contains(row, column) && this->column(column).role == Role::List; }
    virtual std::optional<QStringList> choices(int /*row*/, int /*column*/) const { return std::nullopt; }
    // The list has just opened over the cell, showing the cell's text when it is a choice.
    virtual void listOpened(int /*row*/, int /*column*/) {}
    // An entry of the list was chosen.
    virtual void chosen(int row, int column, const QString& text) { setCell(row, column, text); }

    // Whether the editor over a column takes a typed character.
    virtual bool acceptsKey(int column, QChar key) const
    {
        switch (this->column(column).role) {
        case Role::Text: return true;
        case Role::Number: return acceptsNumberKey(key);
        default: return false;
        }
    }
    static bool acceptsNumberKey(QChar key) { return key.isDigit() || key == u'.' || key == u'\b'; }

    // The editor's text after a key changed it. The default stores it; a grid with arithmetic
    // while typing works out the other cells of the row here.
    virtual void typed(int row, int column, const QString& text) { setCell(row, column, text); }

    // Leaving a cell: a number cell that reads is written with its pattern; one that does not
    // read stays as typed, so that the save can name it.
    virtual void left(int row, int column)
    {
        if (!contains(row, column))
            return;
        const GridColumnRule& rule = columns_[size_t(column)];
        QString& text = rows_[size_t(row)][column];
        if (rule.role != Role::Number || rule.pattern == CellPattern::None || text.trimmed().isEmpty())
            return;
        if (const auto v = value(row, column))
            text = written(*v, rule.pattern);
    }

    // The keys the editor hands to move() instead of taking them as text.
    virtual QList<int> navigationKeys() const { return {Qt::Key_Return, Qt::Key_Enter}; }
    // The cell a navigation key moves the editor to; the same cell when it stays.
    virtual std::pair<int, int> move(int row, int column, int key) const
    {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return nextCell(row, column);
        return {row, column};
    }
    // Enter: the next column to the right that takes typing. After the last one, the first such
    // column of the next row when Enter wraps (the last row stays on its own), else the cell stays.
    // It goes by the columns' roles; whether the editor opens there is editable()'s call.
    std::pair<int, int> nextCell(int row, int column) const
    {
        for (int c = column + 1; c < columnCount(); ++c)
            if (typedColumn(c))
                return {row, c};
        if (!enterWraps_)
            return {row, column};
        for (int c = 0; c < columnCount(); ++c)
            if (typedColumn(c))
                return {std::min(row + 1, rowCount() - 1), c};
        return {row, column};
    }
    void setEnterWraps(bool wraps) { enterWraps_ = wraps; }

    // A row counts when one of its key columns holds something; by default every column is one.
    virtual bool rowEmpty(int row) const
    {
        for (int c = 0; c < columnCount(); ++c)
            if ((keyColumns_.isEmpty() || keyColumns_.contains(c)) && !cell(row, c).trimmed().isEmpty())
                return false;
        return true;
    }
    void setKeyColumns(QList<int> columns) { keyColumns_ = std::move(columns); }
    // The rows to save: those up to the last row that counts (the empty row left below it is not
    // saved; an empty row between two that count keeps its place).
    int usedRowCount() const
    {
        int n = rowCount();
        while (n > 0 && rowEmpty(n - 1))
            --n;
        return n;
    }

    // A number cell read through the one parser with its column's rule; a refusal names the
    // row counted from 1 and the column's field.
    TypedNumber number(int row, int column) const
    {
        return parseTypedNumber(cell(row, column), this->column(column).field, row + 1);
    }
    // The first number cell of the rows to save that does not read, as its refusal; the rows
    // that do not count are not read.
    std::optional<QString> check() const
    {
        const int used = usedRowCount();
        for (int r = 0; r < used; ++r) {
            if (rowEmpty(r))
                continue;
            for (int c = 0; c < columnCount(); ++c)
                if (columns_[size_t(c)].role == Role::Number)
                    if (const TypedNumber n = number(r, c); !n.ok)
                        return n.message;
        }
        return std::nullopt;
    }

protected:
    // The value of a number cell, an empty one reading as its field allows; nothing when it
    // does not read, so no figure is worked out from it.
    std::optional<double> value(int row, int column) const
    {
        const TypedNumber n = parseTypedNumber(cell(row, column), this->column(column).field);
        return n.ok ? std::optional<double>(n.value) : std::nullopt;
    }
    QString written(double v, CellPattern pattern) const
    {
        switch (pattern) {
        case CellPattern::Money: return formatTo(v, money_);
        case CellPattern::Quantity: return formatTo(v, qty_);
        case CellPattern::None: break;
        }
        return plainText(v);
    }
    QString money(double v) const { return written(v, CellPattern::Money); }
    QString quantity(double v) const { return written(v, CellPattern::Quantity); }
    bool typedColumn(int column) const
    {
        const Role role = this->column(column).role;
        return role == Role::Text || role == Role::Number;
    }
    std::vector<QStringList>& rows() { return rows_; }
    const std::vector<QStringList>& rows() const { return rows_; }

private:
    std::vector<GridColumnRule> columns_;
    QString money_, qty_;
    std::vector<QStringList> rows_;
    QList<int> keyColumns_;
    bool enterWraps_ = false;
};

} // namespace morvane
