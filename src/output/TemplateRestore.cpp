/*
 * Resets a report's working workbook from its pristine copy, refusing bare-name violations and a
 * missing source before anything is written. The copy goes to a uniquely named temporary file
 * beside the working workbook and is then renamed over it. Each failure removes that temporary
 * file, so no partial copies are left in the data folder.
 */
#include "output/TemplateRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace morvane {

Outcome<> RestoreReportTemplate(const QString& dataFolder, const QString& name)
{
    // Separators and the dot names are refused so both built paths stay directly inside the data
    // folder and its Reports folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral(".")
        || name == QStringLiteral(".."))
        return Outcome<>::refused(QStringLiteral("报表名称无效：%1").arg(name));
    const QDir data(dataFolder);
    const QString pristine = data.filePath(QStringLiteral("Reports/%1YUAN.xlsx").arg(name));
    const QString working = data.filePath(name + QStringLiteral(".xlsx"));
    if (!QFileInfo(pristine).isFile())
        return Outcome<>::refused(QStringLiteral("找不到报表原表 %1").arg(QDir::toNativeSeparators(pristine)));

    // The suffix is the first 12 hex digits of a fresh UUID. Two restores at once therefore never
    // write the same temporary file.
    const QString temp = working + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QFile::remove(temp);
    if (!QFile::copy(pristine, temp)) {
        QFile::remove(temp);
        return Outcome<>::failed(QStringLiteral("无法复制 %1").arg(QDir::toNativeSeparators(pristine)));
    }
    // QFile::copy carries the source's permissions over, so without this a read-only pristine copy
    // would leave a read-only working workbook.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    // rename() replaces the working workbook in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(working).constData()) != 0) {
        QFile::remove(temp);
        return Outcome<>::failed(QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(working)));
    }
    return Outcome<>::success();
}

} // namespace morvane
