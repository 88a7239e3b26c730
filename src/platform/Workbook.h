#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A rectangle of cells, rows and columns counted from 1 as a spreadsheet shows them.
struct CellRange {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;

    bool isEmpty() const { return bottom < top || right < left; }
    int rowCount() const { return isEmpty() ? 0 : bottom - top + 1; }
    int columnCount() const { return isEmpty() ? 0 : right - left + 1; }
    bool operator==(const CellRange&) const = default;
};

// "A1", "AB12": the reference of a cell.
QString cellName(int row, int column);

// One worksheet of an open workbook. Values read as a QVariant: invalid for an empty cell, a
// double for a number, a QString for a text, a bool for a truth value. Writing keeps the cell's
// style; a cell the template does not hold takes its row's style, else its column's, as the
// spreadsheet program itself would give it.
class Worksheet {
public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    QString name() const { return name_; }

    QVariant value(int row, int column) const;
    // The value as text: numbers in their shortest exact form, empty cells as empty text.
    QString text(int row, int column) const;
    // The style number the cell is written with (its own, else its row's or its column's), -1 for
    // none.
    int styleOf(int row, int column) const;

    // A double or any whole-number type becomes a number, a QString (or anything else that
    // converts to text) an inline text, a null or invalid value an empty cell.
    void setValue(int row, int column, const QVariant& value);
    void setNumber(int row, int column, double value);
    void setText(int row, int column, const QString& value);
    // The same for a text already in UTF-8, as a database hands it over: no conversion on the way.
    void setTextUtf8(int row, int column, std::string_view utf8);
    void clear(int row, int column);

    // A column's width in characters, as the sheet gives it (its own, else the sheet's default).
    double columnWidth(int column) const;

    // The last row and column holding a value; 0 on an empty sheet.
    int lastRow() const;
    int lastColumn() const;

    // The block of filled cells around a cell, bounded by empty rows and columns, as the
    // spreadsheet program's "current region" finds it. Empty when the cell and its neighbours
    // are all empty.
    CellRange currentRegion(int row, int column) const;

    // Deletes the cells of the block and moves the cells below it, in the block's columns, up by
    // the block's height. Cells beside the block stay where they are.
    void deleteShiftUp(const CellRange& block);

    // Copies a block, values and styles, so that its top-left cell lands on (row, column), as a
    // paste of everything would: a cell the block leaves empty empties the cell it lands on. A
    // target row without attributes of its own takes its source row's height and style. The two
    // blocks must not overlap.
    void copyBlock(const CellRange& block, int row, int column);

private:
    friend class Workbook;
    struct Cell;
    struct Row;
    struct NumberShape;
    struct ColumnStyle {
        int first;
        int last;
        int style;
    };
    Worksheet(QString name, std::string partName);
    bool load(const std::string& xml, const std::vector<QString>* sharedStrings, QString* error);
    std::string serialise() const;
    const Cell* find(int row, int column) const;
    Cell& cellFor(int row, int column);
    int defaultStyle(int row, int column) const;
    int columnStyle(int column) const;
    // Widens every column whose numbers would not fit, so that none shows as "###".
    void fitColumnsToNumbers();

    QString name_;
    std::string partName_;
    struct Document;
    std::unique_ptr<Document> doc_;
    std::map<int, Row> rows_;
    Row* lastRow_ = nullptr; // the row cellFor found last, and its number
    int lastRowNumber_ = 0;
    std::vector<ColumnStyle> columnStyles_;
    std::string texts_; // the UTF-8 texts of the inline cells, one after another
    const std::vector<QString>* sharedStrings_ = nullptr;
    const std::vector<NumberShape>* numberShapes_ = nullptr; // by style number
    bool changed_ = false;
};

// An .xlsx workbook opened from a file. Only the sheets that are written change; every other
// part of the file is copied into the saved copy byte for byte, and the file opened is never
// written.
class Workbook {
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Null, with the reason in *error, when the file is missing or is no workbook.
    static std::unique_ptr<Workbook> open(const QString& path, QString* error = nullptr);

    QStringList sheetNames() const;
    // The sheet of that name (exact, case counts), read on first use; null when the workbook has
    // none or it cannot be read (*error says why).
    Worksheet* sheet(const QString& name, QString* error = nullptr);

    // Writes the workbook, with the changes made, to a new file. It is written under a
    // temporary name beside the target and renamed into place, so a failure leaves no file at
    // path. An existing file at path is replaced.
    bool saveAs(const QString& path, QString* error = nullptr);

private:
    Workbook() = default;
    bool readPart(const std::string& name, std::string* data, QString* error) const;

    QString path_;
    struct Archive;
    std::unique_ptr<Archive> archive_;
    std::vector<std::pair<QString, std::string>> sheetParts_; // name, part inside the archive
    std::vector<QString> sharedStrings_;
    std::vector<Worksheet::NumberShape> numberShapes_;
    std::map<QString, std::unique_ptr<Worksheet>> sheets_;
};

} // namespace morvane
