/*
 * Resolves picture names to resource paths, copies the numbered navigation pictures from the
 * resources into a data folder, and draws placeholder pictures. Names without a leading colon are
 * looked up under :/pictures/. A navigation picture's resource and its copy share the name
 * BACKPICTURE/NN.JPG, so installNavigationPictures pairs each resource with its target by number.
 */
#include "platform/Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

namespace morvane::Pictures {

namespace {

QString resourcePath(const QString& name)
{
    // Full resource names are passed through unchanged.
    if (name.startsWith(QLatin1Char(':')))
        return name;
    return QStringLiteral(":/pictures/") + name;
}

QString navigationFileName(int number)
{
    // Example: 3 gives "03.JPG" and 12 gives "12.JPG".
    return QStringLiteral("%1.JPG").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

QString navigationPictureResource(int number)
{
    return QStringLiteral(":/pictures/BACKPICTURE/") + navigationFileName(number);
}

QString navigationPicturePath(const QString& dataDir, int number)
{
    return QDir(dataDir).filePath(QStringLiteral("BACKPICTURE/") + navigationFileName(number));
}

bool installNavigationPictures(const QString& dataDir)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir(dataDir).mkpath(QStringLiteral("BACKPICTURE")))
        return false;
    bool ok = true;
    for (int n = 1; n <= NavigationPictureCount; ++n) {
        const QString target = navigationPicturePath(dataDir, n);
        // A file that is already there is kept even if its content differs. A failed copy does not
        // stop the loop: the other pictures are still tried, and the result is false.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(navigationPictureResource(n), target)) {
            ok = false;
            continue;
        }
        // A copy out of the resources is read-only; backups and clean-ups must be able to replace it.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
    return ok;
}

QIcon icon(const QString& resourceName)
{
    const QString path = resourcePath(resourceName);
    // An unknown name gives a null icon rather than one built from a missing file.
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

QPixmap pixmap(const QString& resourceName)
{
    return QPixmap(resourcePath(resourceName));
}

QPixmap placeholder(const QString& caption, int size)
{
    // Sizes below 8 are raised to 8.
    size = qMax(size, 8);
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);

    const QString text = caption.simplified();
    QString mark = QStringLiteral("?");
    if (!text.isEmpty())
        mark = text.at(0).isHighSurrogate() && text.size() > 1 ? text.left(2) : text.left(1);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Example: size 48 gives an inset of 3.84, a square about 40.3 wide with 8.64 corners, a pen
    // about 1.7 wide and a 24-pixel font.
    const qreal inset = size * 0.08;
    const QRectF square(inset, inset, size - 2 * inset, size - 2 * inset);
    p.setPen(QPen(QColor(84, 52, 30), qMax(1.0, size / 28.0)));
    p.setBrush(QColor(192, 64, 0));
    p.drawRoundedRect(square, size * 0.18, size * 0.18);

    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(size * 0.5)));
    p.setFont(font);
    p.setPen(QColor(255, 251, 244));
    p.drawText(square, Qt::AlignCenter, mark);
    return picture;
}

} // namespace morvane::Pictures
