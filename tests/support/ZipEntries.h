#pragma once
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtEndian>

namespace morvane::test {

// What the central directory of a zip file says of one entry.
struct ZipEntry {
    quint32 crc = 0;
    quint32 compressedSize = 0;
    quint16 method = 0;
    bool zip64 = false; // carries a zip64 extra field
};

// Reads a zip file's central directory straight from its bytes, so tests see the file as any
// reader would. hasZip64End says whether the file ends with a zip64 directory record.
struct ZipDirectory {
    QMap<QString, ZipEntry> entries;
    bool hasZip64End = false;
    bool valid = false;
};

inline ZipDirectory readZipDirectory(const QString& path)
{
    ZipDirectory out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    qsizetype end = -1;
    for (qsizetype at = bytes.size() - 22; at >= 0; --at) {
        if (u32(at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return out;
    out.hasZip64End = bytes.indexOf(QByteArray::fromHex("504b0606")) >= 0 || bytes.indexOf(QByteArray::fromHex("504b0607")) >= 0;
    const quint16 count = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > bytes.size() || u32(at) != 0x02014b50)
            return out;
        ZipEntry e;
        e.method = u16(at + 10);
        e.crc = u32(at + 16);
        e.compressedSize = u32(at + 20);
        const quint16 nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLength));
        for (qsizetype x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
            const quint16 id = u16(x), size = u16(x + 2);
            if (id == 0x0001)
                e.zip64 = true;
            x += 4 + size;
        }
        const qsizetype local = u32(at + 42);
        if (local + 30 <= bytes.size() && u32(local) == 0x04034b50) {
            const quint16 localName = u16(local + 26), localExtra = u16(local + 28);
            for (qsizetype x = local + 30 + localName; x + 4 <= local + 30 + localName + localExtra;) {
                if (u16(x) == 0x0001)
                    e.zip64 = true;
                x += 4 + u16(x + 2);
            }
        }
        out.entries.insert(name, e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    out.valid = true;
    return out;
}

} // namespace morvane::test
