#include "platform/ChineseInterface.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace morvane {

bool useChineseInterface(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Widgets take their locale when they are made: month and day names, calendars' first
    // day of the week and the translation chosen below all follow this default.
    QLocale::setDefault(chinese);

    // Qt's strings of every module of its base (widgets, print support ...) are one catalogue.
    auto* translator = new QTranslator(&app);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace morvane
