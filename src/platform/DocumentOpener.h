#pragma once
#include <QString>

#include <functional>

namespace morvane {

// Hands a saved file to the desktop's program for its kind (a workbook to the spreadsheet
// program). The program asks the desktop; tests put a recorder in its place.
namespace DocumentOpener {

using Opener = std::function<bool(const QString& path)>;

// True when something took the file.
bool open(const QString& path);

// Replaces the desktop for tests; an empty opener puts the desktop back.
void setOpener(Opener opener);

} // namespace DocumentOpener
} // namespace morvane
