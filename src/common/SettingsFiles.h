#pragma once
#include "common/CostingMethod.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace morvane {

// The small settings files of the data folder (LSWS, JEXSW, xiaopiao) and of each account
// set's folder (YZMS): plain UTF-8 text, one value per line. Files of older installations in the
// Chinese code page (GBK) are read as such. Names are matched without regard
// to case, since the settings window writes "lsws" in lower case.
namespace SettingsFiles {

inline constexpr const char* QuantityPattern = "LSWS";
inline constexpr const char* MoneyPattern = "JEXSW";
inline constexpr const char* SlipCaptions = "xiaopiao";
inline constexpr const char* CostingMethod = "YZMS";

// The existing file of that name in dir, found without regard to case; empty when none.
QString find(const QString& dir, const QString& name);
// Where to write the file: the existing one when there is one, else dir/name.
QString pathForWriting(const QString& dir, const QString& name);

// UTF-8 when the bytes are valid UTF-8, else GBK (as GB18030, its superset).
QString decodeText(const QByteArray& bytes);
QStringList readLines(const QString& path);
bool writeLines(const QString& path, const QStringList& lines);

// The pattern in the file's first line; "0.00" when the file is missing, empty or invalid.
QString readPattern(const QString& dir, const QString& name);

QStringList defaultVoucherCaptions();
// Ten captions; a missing file, a missing line or an empty line gives that caption's default.
QStringList readVoucherCaptions(const QString& dir);

} // namespace SettingsFiles

// The costing method of an account set, kept in its folder's YZMS file.
QString costingMethodText(CostingMethod mode); // "先进先出" or "移动加权"
CostingMethod costingModeFromText(const QString& text); // moving average for "移动加权", else first-in first-out
// The method YZMS names; nothing when the file is missing or names neither method.
std::optional<CostingMethod> readCostingMode(const QString& setFolder);
bool writeCostingMode(const QString& setFolder, CostingMethod mode);

} // namespace morvane
