#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace morvane {

// The manifest "PS" of a file split into pieces: the file's name, size and digest and each
// piece's size and digest, in order, as lines of text.
struct PieceManifest {
    int count = 0;
    QString name;
    qint64 size = 0;
    QByteArray sha; // hex
    std::vector<std::pair<qint64, QByteArray>> pieces; // size and hex digest

    static QString fileName() { return QStringLiteral("PS"); }
    // The manifest in folder; nothing when it is missing or damaged.
    static std::optional<PieceManifest> read(const QString& folder, QString* damage = nullptr);
    // The manifest in file with every line checked: each number a number of its kind, each digest
    // a digest, the pieces numbered 1 to the count and their sizes adding up to the whole. Nothing
    // when the file is missing (damage left empty) or damaged (damage says how).
    static std::optional<PieceManifest> readFile(const QString& file, QString* damage = nullptr);
    // The manifest's text, as read() reads it.
    QByteArray text() const;
    // The largest piece: no piece is copied in blocks larger than it.
    qint64 largestPiece() const;
};

// The whole file's check is the digest of its pieces' digests in order, so every byte is
// hashed once while the whole still stands or falls together. Hex.
QByteArray wholeDigest(const std::vector<QByteArray>& pieceDigests);

// What a merge says when the manifest in folder is missing or damaged.
QString manifestMissing(const QString& folder);
// What a merge says when a line of the manifest in folder is wrong; damage says how.
QString manifestDamaged(const QString& folder, const QString& damage);

} // namespace morvane
