#include "admin/FolderChooser.h"

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace morvane {

namespace {

// Qt's file list names drives and folders in English whatever the language (a file's kind
// comes from the desktop's type descriptions, which follow the locale); these are its names.
class FileKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isFile())
            return QFileIconProvider::type(info);
        if (info.isDir())
            return QStringLiteral("文件夹");
        return QStringLiteral("未知");
    }
};

// The list's sizes and dates follow the desktop's locale, not the program's: sizes are written
// in the program's locale, dates as the program writes them everywhere.
class FileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        enum { Size = 1, Modified = 3 }; // the file system model's columns
        if (index.column() == Size && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == Modified)
            return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        return QIdentityProxyModel::data(index, role);
    }
};

std::optional<QString> run(QFileDialog& dialog, FileKinds& kinds)
{
    dialog.setObjectName(QStringLiteral("Fxxz"));
    // The same dialog on every desktop, and one a test can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&kinds);
    dialog.setProxyModel(new FileDetails(&dialog)); // the dialog owns it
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
    FileKinds kinds; // outlives the dialog that asks it
    QFileDialog dialog(parent, QStringLiteral("路径选择"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog, kinds);
}

std::optional<QString> chooseBackupFile(QWidget* parent, const QString& start)
{
    FileKinds kinds;
    QFileDialog dialog(parent, QStringLiteral("备份文件选择"), start, QStringLiteral("备份文件 (SJCL*.db);;所有文件 (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, kinds);
}

} // namespace morvane
