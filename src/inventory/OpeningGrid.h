#pragma once
#include "inventory/OpeningBalanceBook.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace morvane {

// The editing rules of the opening-balance grid, without a widget: which cells take typing,
// what a key does, the arithmetic while typing, where Enter goes, how a cell is written when it
// is left, and what a material pick writes. The window only mirrors these cells.
class OpeningGrid {
public:
    enum Column { Key = 0, Id = 1, Code = 2, Name = 3, Spec = 4, Unit = 5, Price = 6, Qty = 7, Amount = 8, Planned = 9 };
    static constexpr int ColumnCount = 10;
    enum class Mode { Browse, Adding, Modifying };

    OpeningGrid(QString moneyFormat, QString qtyFormat)
        : money_(std::move(moneyFormat)), qty_(std::move(qtyFormat)) {}

    Mode mode() const { return mode_; }
    int rowCount() const { return int(rows_.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    void load(const std::vector<OpeningRow>& stored);
    void startAdding();                 // an empty grid with one empty row
    void startModifying() { mode_ = Mode::Modifying; }

    // Whether typing is possible in a cell (the editor is shown over it).
    bool editable(int row, int column) const;
    // Whether the material button belongs over the cell.
    bool pickable(int row, int column) const { return mode_ != Mode::Browse && column == Code && row >= 0; }
    // While modifying, a stored row keeps its material: the save never changes it, so a pick
    // into it is refused rather than shown and lost.
    bool materialFixed(int row) const { return mode_ == Mode::Modifying && !cell(row, Id).isEmpty(); }
    static QString materialFixedMessage() { return QStringLiteral("修改状态下不能更换已保存行的材料，请删除后重新增加！"); }
    // Digits, the decimal point and Backspace are the only keys the editor takes.
    static bool acceptsKey(QChar key);
    // The editor's text after a key: the cell takes it and the amount or the price follows.
    void typed(int row, int column, const QString& text);
    // Enter: the amount cell goes on to the next row's price, any other cell one column right.
    std::pair<int, int> nextCell(int row, int column) const;
    // Leaving a cell writes it with its pattern.
    void left(int row, int column);

    void appendEmptyRow();
    void removeRow(int row);
    void sortBy(int column, bool ascending = true);

    // The rows to save: in add mode up to the last row holding a material, in modify mode all
    // stored rows.
    std::vector<OpeningRowInput> rowsToSave() const;

private:
    QString money(double v) const;
    QString quantity(double v) const;

    QString money_, qty_;
    Mode mode_ = Mode::Browse;
    std::vector<QStringList> rows_;
};

} // namespace morvane
