// A second copy of the program's split and merge, run as a process of its own by the tests of
// two copies at work in one folder and of a copy killed in the middle of a split.
//
//   admin_pieces_helper split FILE FOLDER PIECE_SIZE [hold NAME SIGNAL RELEASE] [kill-at NAME]
//                             [kill-after-rename K]
//   admin_pieces_helper merge PIECES RESTORE [hold SIGNAL RELEASE]
//
// hold: once the split is about to write NAME, or the merge has written its file and not yet
// named it, the file SIGNAL is made and the work waits until the file RELEASE exists.
// kill-at / kill-after-rename: the process kills itself before writing NAME, or once K renames
// of the split's put-in-place are done. Prints the outcome's message; exits 0 when done, else 1.

#include "admin/BackupBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <cstdio>

using namespace morvane;

namespace {

// Makes signal, then waits for release (a minute at most, so that a test gone wrong ends).
void holdUntil(const QString& signal, const QString& release)
{
    QFile made(signal);
    if (made.open(QIODevice::WriteOnly))
        made.close();
    for (int i = 0; i < 6000 && !QFileInfo::exists(release); ++i)
        QThread::msleep(10);
}

int usage()
{
    std::fputs("usage: admin_pieces_helper split FILE FOLDER PIECE_SIZE [options] | merge PIECES RESTORE [options]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return usage();
    QString holdAt, signal, release, killAt;
    int killAfter = -1;
    const bool isSplit = args[0] == QLatin1String("split");
    for (qsizetype i = isSplit ? 4 : 3; i < args.size(); ++i) {
        if (args[i] == QLatin1String("hold") && isSplit && i + 3 < args.size()) {
            holdAt = args[++i];
            signal = args[++i];
            release = args[++i];
        } else if (args[i] == QLatin1String("hold") && !isSplit && i + 2 < args.size()) {
            signal = args[++i];
            release = args[++i];
        } else if (args[i] == QLatin1String("kill-at") && i + 1 < args.size()) {
            killAt = args[++i];
        } else if (args[i] == QLatin1String("kill-after-rename") && i + 1 < args.size()) {
            killAfter = args[++i].toInt();
        } else {
            return usage();
        }
    }

    QString message;
    bool done = false;
    if (isSplit && args.size() >= 4) {
        const BackupBook::WriteFault fault = [&](const QString& name) -> std::error_code {
            if (name == killAt)
                std::raise(SIGKILL);
            if (name == holdAt)
                holdUntil(signal, release);
            return {};
        };
        const BackupBook::RenameHook renamed = [&](int renames) {
            if (renames == killAfter)
                std::raise(SIGKILL);
        };
        const auto out = BackupBook::split(args[1], args[2], args[3].toLongLong(), {}, fault, renamed);
        message = out.message;
        done = out.done();
    } else if (args[0] == QLatin1String("merge")) {
        const Progress progress = [&](qint64 written, qint64 total) {
            // Written whole and not yet named: the merge's own file is in the folder.
            if (!signal.isEmpty() && total > 0 && written == total)
                holdUntil(signal, release);
            return true;
        };
        const auto out = BackupBook::merge(args[1], args[2], progress);
        message = out.message;
        done = out.done();
    } else {
        return usage();
    }
    std::fputs(message.toUtf8().constData(), stdout);
    return done ? 0 : 1;
}
