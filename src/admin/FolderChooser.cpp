#include "admin/FolderChooser.h"

#include "platform/Dialogs.h"

#include <QFileDialog>

namespace morvane {

namespace {
std::optional<QString> run(QFileDialog& dialog)
{
    dialog.setObjectName(QStringLiteral("Fxxz"));
    // The same dialog on every desktop, and one a test can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (Dialogs::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}
} // namespace

std::optional<QString> chooseFolder(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QStringLiteral("路径选择"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

std::optional<QString> chooseBackupFile(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QStringLiteral("备份文件选择"), start, QStringLiteral("备份文件 (SJCL*.db);;所有文件 (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

} // namespace morvane
