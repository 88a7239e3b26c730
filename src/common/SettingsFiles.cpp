#include "common/SettingsFiles.h"

#include "common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace morvane {
namespace SettingsFiles {

QString find(const QString& dir, const QString& name)
{
    const QDir d(dir);
    const QString wanted = name.toLower();
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries)
        if (entry.toLower() == wanted)
            return d.filePath(entry);
    return {};
}

QString pathForWriting(const QString& dir, const QString& name)
{
    const QString existing = find(dir, name);
    return existing.isEmpty() ? QDir(dir).filePath(name) : existing;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    if (f.write(data) != data.size())
        return false;
    return f.commit();
}

QString readPattern(const QString& dir, const QString& name)
{
    const QStringList lines = readLines(find(dir, name));
    return normalizePattern(lines.isEmpty() ? QString() : lines.first());
}

QStringList defaultVoucherCaptions()
{
    return {QStringLiteral("主    管"), QStringLiteral("主    管"), QStringLiteral("材料会计"),
            QStringLiteral("材料会计"), QStringLiteral("验 收 员"), QStringLiteral("领 料 人"),
            QStringLiteral("审    核"), QStringLiteral("审    核"), QStringLiteral("保 管 员"),
            QStringLiteral("保 管 员")};
}

QStringList readVoucherCaptions(const QString& dir)
{
    QStringList captions = defaultVoucherCaptions();
    const QStringList lines = readLines(find(dir, QString::fromLatin1(SlipCaptions)));
    for (int i = 0; i < captions.size() && i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            captions[i] = lines.at(i);
    return captions;
}

} // namespace SettingsFiles

QString costingMethodText(int mode)
{
    return mode == CostingFifo ? QStringLiteral("先进先出") : QStringLiteral("移动加权");
}

int costingModeFromText(const QString& text)
{
    return text == QStringLiteral("移动加权") ? CostingMovingAverage : CostingFifo;
}

int readCostingMode(const QString& setFolder)
{
    const QString path = SettingsFiles::find(setFolder, QString::fromLatin1(SettingsFiles::CostingMethod));
    if (path.isEmpty())
        return CostingMovingAverage;
    // Only the two texts the costing-method window writes count; anything else is the start value.
    const QStringList lines = SettingsFiles::readLines(path);
    const QString text = lines.isEmpty() ? QString() : lines.first().trimmed();
    return text == costingMethodText(CostingFifo) ? CostingFifo : CostingMovingAverage;
}

bool writeCostingMode(const QString& setFolder, int mode)
{
    return SettingsFiles::writeLines(
        SettingsFiles::pathForWriting(setFolder, QString::fromLatin1(SettingsFiles::CostingMethod)),
        {costingMethodText(mode)});
}

} // namespace morvane
