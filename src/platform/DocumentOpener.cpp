/*
 * Opens a path with the desktop's handler for local files unless a replacement opener has been
 * stored, which then answers every call instead.
 */
#include "platform/DocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace morvane {
namespace DocumentOpener {

namespace {
Opener& replacement()
{
    static Opener opener;
    return opener;
}
} // namespace

bool open(const QString& path)
{
    if (replacement())
        return replacement()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpener(Opener opener)
{
    replacement() = std::move(opener);
}

} // namespace DocumentOpener
} // namespace morvane
