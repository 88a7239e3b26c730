#include "admin/PieceManifest.h"

#include "admin/Digest.h"
#include "common/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace morvane {

std::optional<PieceManifest> PieceManifest::read(const QString& folder)
{
    const QString file = QDir(folder).filePath(fileName());
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    PieceManifest m;
    for (const QString& line : SettingsFiles::readLines(file)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 2 && f[0] == QLatin1String("count"))
            m.count = f[1].toInt();
        else if (f.size() == 2 && f[0] == QLatin1String("name"))
            m.name = f[1];
        else if (f.size() == 3 && f[0] == QLatin1String("whole")) {
            m.size = f[1].toLongLong();
            m.sha = f[2].toLatin1();
        } else if (f.size() == 4 && f[0] == QLatin1String("piece") && f[1].toInt() == static_cast<int>(m.pieces.size()) + 1)
            m.pieces.emplace_back(f[2].toLongLong(), f[3].toLatin1());
    }
    // The name becomes a file in the restore folder: a bare name only.
    const bool bare = !m.name.isEmpty() && !m.name.contains(u'/') && m.name != QLatin1String("..") && m.name != QLatin1String(".");
    if (m.count < 1 || m.count != static_cast<int>(m.pieces.size()) || !bare || m.sha.isEmpty())
        return std::nullopt;
    return m;
}

QByteArray PieceManifest::text() const
{
    QStringList lines{QStringLiteral("count %1").arg(count), QStringLiteral("name %1").arg(name),
                      QStringLiteral("whole %1 %2").arg(size).arg(QString::fromLatin1(sha))};
    for (size_t i = 0; i < pieces.size(); ++i)
        lines << QStringLiteral("piece %1 %2 %3").arg(i + 1).arg(pieces[i].first).arg(QString::fromLatin1(pieces[i].second));
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QByteArray wholeDigest(const std::vector<QByteArray>& pieceDigests)
{
    Sha256 whole;
    for (const QByteArray& d : pieceDigests)
        whole.add(d);
    return whole.result().toHex();
}

QString manifestMissing(const QString& folder)
{
    return QStringLiteral("分块清单 %1 缺失或已损坏，未写入任何文件。").arg(QDir(folder).filePath(PieceManifest::fileName()));
}

} // namespace morvane
