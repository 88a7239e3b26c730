/*
 * Reads and writes the small settings files of a folder. A file is found by a case-blind name, and
 * its bytes are decoded as UTF-8, or else as GB18030 through Qt or iconv, then split into lines.
 * Lines are written back as UTF-8 with CRLF endings through QSaveFile. The pattern, caption and
 * costing-method readers all sit on readLines, and fall back to defaults or to nothing when a file
 * is absent or unreadable.
 */
#include "common/SettingsFiles.h"

#include "common/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <iconv.h>

namespace morvane {
namespace SettingsFiles {

QString find(const QString& dir, const QString& name)
{
    const QDir d(dir);
    const QString wanted = name.toLower();
    // QDir::Hidden lets a dot-named file match too; when several names differ only in case, the
    // first in name order wins.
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

namespace {

// Through glibc's converter, for a Qt built without the Chinese code pages.
std::optional<QString> decodeWithIconv(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray in = bytes;
    // The output gets room for twice the input plus four bytes, since no GB18030 sequence grows
    // beyond twice its length as UTF-8.
    QByteArray out(bytes.size() * 2 + 4, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Any conversion error gives up on the whole text rather than keeping a partial result.
    if (rc == static_cast<size_t>(-1))
        return std::nullopt;
    // outLeft is the room left unused, so cutting it off keeps only the bytes iconv wrote.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return QString::fromUtf8(out);
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Older installations wrote these files in the Chinese code page.
    QStringDecoder gb("GB18030");
    // iconv is tried only when Qt has no such codec; if Qt's own GB18030 decode reports an error,
    // the UTF-8 attempt is kept instead.
    if (gb.isValid()) {
        QString decoded = gb.decode(bytes);
        if (!gb.hasError())
            return decoded;
    } else if (auto decoded = decodeWithIconv(bytes)) {
        return *decoded;
    }
    return text; // neither: the readable part, with replacement characters
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as no lines, which each caller turns into its default.
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // CRLF is folded to LF first, and only a final empty line is dropped, so "a\r\nb\r\n" gives
    // ["a", "b"] while a blank line in the middle stays.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old file
    // as it was.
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
    // Only the first line counts; an empty file hands normalizePattern an empty text.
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
    // Lines past the tenth are ignored and blank lines keep their default, so a three-line file
    // with its second line blank replaces captions 0 and 2 only.
    for (int i = 0; i < captions.size() && i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            captions[i] = lines.at(i);
    return captions;
}

} // namespace SettingsFiles

QString costingMethodText(CostingMethod mode)
{
    return mode == CostingFifo ? QStringLiteral("先进先出") : QStringLiteral("移动加权");
}

CostingMethod costingModeFromText(const QString& text)
{
    // Any other text, empty included, maps to first-in first-out; readCostingMode compares against
    // both texts instead.
    return text == QStringLiteral("移动加权") ? CostingMovingAverage : CostingFifo;
}

std::optional<CostingMethod> readCostingMode(const QString& setFolder)
{
    const QString path = SettingsFiles::find(setFolder, QString::fromLatin1(SettingsFiles::CostingMethod));
    if (path.isEmpty())
        return std::nullopt;
    // Only the two texts the costing-method window writes count: guessing would work a set
    // under the other method.
    const QStringList lines = SettingsFiles::readLines(path);
    const QString text = lines.isEmpty() ? QString() : lines.first().trimmed();
    if (text == costingMethodText(CostingFifo))
        return CostingFifo;
    if (text == costingMethodText(CostingMovingAverage))
        return CostingMovingAverage;
    return std::nullopt;
}

bool writeCostingMode(const QString& setFolder, CostingMethod mode)
{
    // Writing goes to the existing file whatever the case of its name, so no second file is made
    // beside it.
    return SettingsFiles::writeLines(
        SettingsFiles::pathForWriting(setFolder, QString::fromLatin1(SettingsFiles::CostingMethod)),
        {costingMethodText(mode)});
}

} // namespace morvane
