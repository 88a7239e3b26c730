#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace morvane {

// The folder chooser "Fxxz": a modal folder dialog that answers the chosen folder, nothing
// when cancelled. chooseBackupFile is its twin for one backup file.
std::optional<QString> chooseFolder(QWidget* parent, const QString& start);
std::optional<QString> chooseBackupFile(QWidget* parent, const QString& start);

} // namespace morvane
