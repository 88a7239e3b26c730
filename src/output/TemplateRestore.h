#pragma once
#include "common/Outcome.h"

#include <QString>

namespace morvane {

// Puts the working workbook <name>.xlsx of the data folder back to its pristine copy
// Reports/<name>YUAN.xlsx. The copy is written under a temporary name and renamed into place, so
// the working workbook is either the old one or a whole new one. Refused, nothing changed: a
// name that is not a bare workbook name ("a/b", ".."), or a pristine copy that is missing.
// Failed, the working workbook kept: the copy could not be written.
Outcome<> RestoreReportTemplate(const QString& dataFolder, const QString& name);

} // namespace morvane
