#pragma once
#include "common/Progress.h"
#include "common/Outcome.h"
#include "reports/ReportBuild.h"

#include <QString>

namespace morvane {

class Database;
class Session;

// Plan versus actual (JHSLB_TEMP): for the materials planned in the period, the quantity planned,
// the quantity consumed (posted issues less posted returns from units), their difference and the
// share consumed, per material, per second-level category with its top-level totals, or per
// top-level category with the grand total. A share over a planned 0 is 0; every row is written.
enum class PlanLevel { TopLevel = 0, SecondLevel = 1, AllMaterials = 2 };
void buildPlanVsActual(Database& db, const ReportPeriod& period, PlanLevel level);
// Empties JHSLB_TEMP, as a run with a refused period leaves it.
void clearPlanVsActual(Database& db);

// Monthly consumption (XHTJ_TEMP): posted issues of the period and from the start of the books to
// its end, per second-level category (the issued material's parent), with the top-level totals
// and the grand total. Amounts are the stored ones; returns from units are not subtracted.
void buildConsumption(Database& db, const ReportPeriod& period);

// Fills a copy of the consumption workbook "xhtj" from XHTJ_TEMP: the row holding "XH" within
// rows 1 to 20 names, after it, the columns shown; the month's title goes four rows above it, the
// company and the end date three rows above it, under "BYJE" and "LJSL". Done: the path of the
// copy saved in the output folder. Refused: no marker ("报表遭到致命破坏！请恢复原表！") or no
// rows ("没有记录！"); no file is left. Failed: the table could not be read or the copy saved.
Outcome<QString> fillConsumption(Session& session, const ReportPeriod& period, const Progress& progress = {});

} // namespace morvane
