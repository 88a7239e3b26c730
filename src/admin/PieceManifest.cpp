/*
 * Reads and writes the text manifest of a split file: its name, size and digest, then each piece's
 * size and digest. readFile reads the lines in one pass. Each header key may appear once, and
 * piece lines must be numbered 1, 2, 3 in order. After the last line it checks the whole manifest:
 * all three header lines present, a bare name, a count equal to the pieces listed, and piece sizes
 * adding up to the whole size. text writes the keys back in the order readFile accepts, and the
 * message functions give a merge its wording.
 */
#include "admin/PieceManifest.h"

#include "admin/Digest.h"
#include "common/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace morvane {

namespace {

// A count or a size as the manifest writes it: digits only, no sign, within 64 bits.
std::optional<qint64> wholeNumber(const QString& text)
{
    // At most eighteen digits keeps the value below 10^18, so toLongLong cannot overflow; a sign,
    // a blank or an empty text fails the match.
    static const QRegularExpression digits(QStringLiteral(R"(^\d{1,18}$)"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

bool isDigest(const QString& text)
{
    // A digest here is exactly 64 lowercase hex characters, so one written in uppercase is refused
    // as damage.
    static const QRegularExpression hex(QStringLiteral(R"(^[0-9a-f]{64}$)"));
    return hex.match(text).hasMatch();
}

// More pieces than any split makes (the smallest piece size of the window splits the largest
// disk into fewer): a count beyond it is damage, not a split.
constexpr qint64 kMostPieces = 10'000'000;

} // namespace

std::optional<PieceManifest> PieceManifest::read(const QString& folder, QString* damage)
{
    return readFile(QDir(folder).filePath(fileName()), damage);
}

std::optional<PieceManifest> PieceManifest::readFile(const QString& file, QString* damage)
{
    auto damaged = [&](const QString& how) -> std::optional<PieceManifest> {
        if (damage)
            *damage = how;
        return std::nullopt;
    };
    if (damage)
        damage->clear();
    // A missing file returns nothing with damage left cleared, which is how a caller tells a
    // missing manifest from a damaged one.
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    PieceManifest m;
    bool hasCount = false, hasName = false, hasWhole = false;
    qint64 sum = 0;
    const QStringList lines = SettingsFiles::readLines(file);
    for (int at = 0; at < lines.size(); ++at) {
        const QString& line = lines[at];
        const int row = at + 1;
        // Fields are split on runs of blanks, so a blank line is skipped and extra spaces between
        // fields do not count.
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        const QString& key = f[0];
        const bool known = key == QLatin1String("count") || key == QLatin1String("name") || key == QLatin1String("whole") ||
                           key == QLatin1String("piece");
        // Each key has a fixed field count (count 2, whole 3, piece 4), while name needs only at
        // least 2 because the name itself may hold blanks.
        if (!known || (key == QLatin1String("count") && f.size() != 2) || (key == QLatin1String("whole") && f.size() != 3) ||
            (key == QLatin1String("piece") && f.size() != 4) || (key == QLatin1String("name") && f.size() < 2))
            return damaged(QStringLiteral("第 %1 行“%2”无法识别").arg(QString::number(row), line));
        if ((key == QLatin1String("count") && hasCount) || (key == QLatin1String("name") && hasName) ||
            (key == QLatin1String("whole") && hasWhole))
            return damaged(QStringLiteral("第 %1 行重复给出了“%2”").arg(QString::number(row), key));
        if (key == QLatin1String("count")) {
            const std::optional<qint64> n = wholeNumber(f[1]);
            // Checking against kMostPieces here keeps the cast to int below within range.
            if (!n || *n < 1 || *n > kMostPieces)
                return damaged(QStringLiteral("分块数“%1”不是正整数").arg(f[1]));
            m.count = static_cast<int>(*n);
            hasCount = true;
        } else if (key == QLatin1String("name")) {
            // The rest of the line, so that a name with blanks comes back as it was written.
            m.name = line.mid(line.indexOf(QLatin1String("name")) + 5);
            hasName = true;
        } else if (key == QLatin1String("whole")) {
            const std::optional<qint64> n = wholeNumber(f[1]);
            if (!n)
                return damaged(QStringLiteral("文件大小“%1”不是正确的字节数").arg(f[1]));
            if (!isDigest(f[2]))
                return damaged(QStringLiteral("第 %1 行的校验值不正确").arg(row));
            m.size = *n;
            m.sha = f[2].toLatin1();
            hasWhole = true;
        } else {
            // A piece line must carry the number one more than the pieces already read, so the
            // third piece line must say 3; a gap, a repeat or a leading zero such as 03 fails the
            // text comparison.
            const qint64 expected = static_cast<qint64>(m.pieces.size()) + 1;
            if (f[1] != QString::number(expected))
                return damaged(QStringLiteral("第 %1 行的分块序号“%2”应为 %3").arg(QString::number(row), f[1], QString::number(expected)));
            const std::optional<qint64> n = wholeNumber(f[2]);
            if (!n)
                return damaged(QStringLiteral("分块 %1 的大小“%2”不是正确的字节数").arg(QString::number(expected), f[2]));
            if (!isDigest(f[3]))
                return damaged(QStringLiteral("第 %1 行的校验值不正确").arg(row));
            // This bounds the vector even when no count line has been seen, since count is
            // compared with the pieces only after every line is read.
            if (static_cast<qint64>(m.pieces.size()) >= kMostPieces)
                return damaged(QStringLiteral("分块数“%1”不是正整数").arg(expected));
            m.pieces.emplace_back(*n, f[3].toLatin1());
            // Each size is below 2^60 and the sum is bounded after each: it never overflows.
            sum += *n;
            // Once the running sum passes 2^62 the manifest counts as damaged, whatever the whole
            // line says.
            if (sum > (qint64(1) << 62))
                return damaged(QStringLiteral("分块 %1 的大小“%2”不是正确的字节数").arg(QString::number(expected), f[2]));
        }
    }
    if (!hasCount)
        return damaged(QStringLiteral("缺少分块数（count）一行"));
    if (!hasName)
        return damaged(QStringLiteral("缺少文件名（name）一行"));
    if (!hasWhole)
        return damaged(QStringLiteral("缺少文件大小（whole）一行"));
    // The name becomes a file in the restore folder: a bare name only.
    if (m.name.isEmpty() || m.name.contains(u'/') || m.name.contains(QChar(0)) || m.name == QLatin1String("..") ||
        m.name == QLatin1String("."))
        return damaged(QStringLiteral("文件名“%1”不是单独的文件名").arg(m.name));
    if (m.count != static_cast<int>(m.pieces.size()))
        return damaged(QStringLiteral("分块数为 %1，列出的分块却有 %2 个").arg(m.count).arg(m.pieces.size()));
    // Only the one piece of an empty file is empty.
    for (size_t i = 0; i < m.pieces.size(); ++i)
        if (m.pieces[i].first == 0 && m.size != 0)
            return damaged(QStringLiteral("分块 %1 的大小“0”不是正确的字节数").arg(i + 1));
    // Example: pieces of 4 and 6 bytes under a whole of 10 pass, while the same pieces under a
    // whole of 11 fail with both numbers in the message.
    if (sum != m.size)
        return damaged(QStringLiteral("各分块大小之和为 %1 字节，与文件大小 %2 字节不符").arg(sum).arg(m.size));
    return m;
}

QByteArray PieceManifest::text() const
{
    // The three header lines come first and the pieces follow numbered from 1, the order readFile
    // checks. The name is written as it is, so its blanks survive because readFile takes the rest
    // of its line.
    QStringList lines{QStringLiteral("count %1").arg(count), QStringLiteral("name %1").arg(name),
                      QStringLiteral("whole %1 %2").arg(size).arg(QString::fromLatin1(sha))};
    for (size_t i = 0; i < pieces.size(); ++i)
        lines << QStringLiteral("piece %1 %2 %3").arg(i + 1).arg(pieces[i].first).arg(QString::fromLatin1(pieces[i].second));
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

qint64 PieceManifest::largestPiece() const
{
    qint64 most = 0;
    for (const auto& piece : pieces)
        most = std::max(most, piece.first);
    return most;
}

QByteArray wholeDigest(const std::vector<QByteArray>& pieceDigests)
{
    // Each piece digest is added in the order given, so swapping two pieces changes the whole
    // digest.
    Sha256 whole;
    for (const QByteArray& d : pieceDigests)
        whole.add(d);
    return whole.result().toHex();
}

QString manifestMissing(const QString& folder)
{
    return QStringLiteral("分块清单 %1 缺失或已损坏，未写入任何文件。").arg(QDir(folder).filePath(PieceManifest::fileName()));
}

QString manifestDamaged(const QString& folder, const QString& damage)
{
    return QStringLiteral("分块清单 %1 已损坏：%2，未写入任何文件。").arg(QDir(folder).filePath(PieceManifest::fileName()), damage);
}

} // namespace morvane
