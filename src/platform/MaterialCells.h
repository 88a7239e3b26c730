#pragma once

#include <QStringList>

namespace morvane {

// The cells that name a line's material: its code, name, specification and unit, in the columns
// every grid of material lines calls Code, Name, Spec and Unit.
template <class Grid, class Material>
void putMaterialCells(QStringList& row, const Material& m)
{
    row[Grid::Code] = m.code;
    row[Grid::Name] = m.name;
    row[Grid::Spec] = m.specification;
    row[Grid::Unit] = m.unit;
}

} // namespace morvane
