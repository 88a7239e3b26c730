/*
 * Builds the plan grid's column rules and moves plan lines between the book and the grid: load
 * fills rows from stored lines, startNew leaves one empty row for the first pick, and entries
 * reads the used rows back with their IDs. The mode is both shown as a caption and read back from
 * it, so caption and modeOf depend on the same three strings.
 */
#include "reports/PlanGrid.h"

namespace morvane {

namespace {
const QString kBrowse = QStringLiteral("凭证浏览");
const QString kNew = QStringLiteral("凭证增加");
const QString kModify = QStringLiteral("凭证修改");

// Every column starts from R::shown(); only Code (by pick), Qty (a number under the quantity
// pattern) and Remark (text) get input rules, so Id, Name, Spec and Unit are filled by load or by
// a pick.
std::vector<GridColumnRule> columns()
{
    using R = GridColumnRule;
    std::vector<R> c(PlanGrid::ColumnCount, R::shown());
    c[PlanGrid::Code] = R::pick();
    c[PlanGrid::Qty] = R::number({QStringLiteral("数量")}, CellPattern::Quantity);
    c[PlanGrid::Remark] = R::text();
    return c;
}
} // namespace

PlanGrid::PlanGrid(QString qtyFormat) : GridController(columns(), QStringLiteral("0.00"), std::move(qtyFormat))
{
    // The empty line the picker leaves at the end is neither saved nor checked.
    setKeyColumns({Code});
}

QString PlanGrid::caption(Mode mode)
{
    switch (mode) {
    case Mode::New: return kNew;
    case Mode::Modify: return kModify;
    case Mode::Browse: break;
    }
    return kBrowse;
}

PlanGrid::Mode PlanGrid::modeOf(const QString& caption)
{
    // Any caption other than the two known ones, an empty one included, reads as Browse.
    return caption == kNew ? Mode::New : caption == kModify ? Mode::Modify : Mode::Browse;
}

void PlanGrid::load(const std::vector<PlanLine>& lines)
{
    clearRows();
    // Cells are added in Column enum order, Id first, with the quantity formatted by quantity().
    for (const PlanLine& l : lines)
        addRow({QString::number(l.id), l.code, l.name, l.grade, l.unit, quantity(l.qty), l.remark});
}

void PlanGrid::startNew()
{
    clearRows();
    appendEmptyRow();
}

std::vector<PlanEntry> PlanGrid::entries() const
{
    std::vector<PlanEntry> out;
    // Only usedRowCount rows are read; an empty Id cell reads as 0 through toLongLong, which the
    // book takes as a line never saved.
    for (int r = 0; r < usedRowCount(); ++r)
        out.push_back({id(r), cell(r, Code), cell(r, Qty), cell(r, Remark)});
    return out;
}

} // namespace morvane
