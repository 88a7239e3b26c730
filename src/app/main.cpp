/*
 * Starts the program. It sets up the Qt application, then opens the master database in the data
 * folder resolved from the command line. It then registers every subsystem with the shell before
 * starting it and entering the event loop.
 */
#include "app/Subsystems.h"
#include "common/DataPaths.h"
#include "common/Session.h"
#include "common/Clock.h"
#include "platform/ChineseInterface.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "shell/MasterSetup.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QtGlobal>

using namespace morvane;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Before the first widget: Qt's own dialogs and calendars speak Chinese, as the program does.
    if (!useChineseInterface(app))
        qWarning("Qt's Chinese translation (qtbase_zh_CN) was not found; Qt's own dialogs will show English.");
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral("5.0.80"));
    // Closing the last window does not end the event loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(Pictures::icon(QString::fromLatin1(Pictures::ProgramIcon)));

    installHelpKeys(app);

    SystemClock clock;
    Session session(DataPaths::resolve(QApplication::arguments()), clock);
    QString error;
    // Without the master database no shell is built; the error is shown with no parent window and
    // the program exits with 1.
    if (!MasterSetup::openMaster(session, &error)) {
        Msg::show(nullptr, QStringLiteral("数据文件夹 %1 中的主数据库无法打开或创建：%2").arg(session.paths.root(), error),
                  MsgIcon::Critical);
        return 1;
    }
    Shell shell(session);
    registerSubsystems(shell);
    shell.start();
    return app.exec();
}
