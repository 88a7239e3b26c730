#pragma once
#include "ledger/MaterialLine.h"

namespace morvane {

// A material line as the issue side shows it: the catalogue's texts without the blanks they may
// be padded with. Issues and returns from units both read their lines so.
inline MaterialLine readTrimmedMaterialLine(const Row& row, int first)
{
    MaterialLine line = readMaterialLine(row, first);
    for (QString* text : {&line.code, &line.name, &line.specification, &line.unit})
        *text = text->trimmed();
    return line;
}

// The same columns as one block of a row declaration, read trimmed into `field`.
template <class T>
RowShape<T>& trimmedMaterialLineBlock(RowShape<T>& shape, MaterialLine T::*field, const ledger::VoucherTable& table,
                                      const QString& line, const QString& material = QStringLiteral("C"))
{
    return shape.block(materialLineColumns(table, line, material), MaterialLineColumnCount,
                       [field](T& t, const Row& row, int first) { t.*field = readTrimmedMaterialLine(row, first); });
}

} // namespace morvane
