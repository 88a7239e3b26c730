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

} // namespace morvane
