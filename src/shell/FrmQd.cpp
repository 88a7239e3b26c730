/*
 * Shows a frameless splash window with the program name, the build version and a start-up note,
 * centred on the primary screen. A single-shot one-second timer then emits timerFired once. What
 * follows is left to whatever is connected to that signal.
 */
#include "shell/FrmQd.h"
#include "platform/WorkWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace morvane {

FrmQd::FrmQd(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmQd"));
    auto* frame = makeNamed<QFrame>(this, QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Panel);
    // The picture is stretched over the whole frame, and the labels are drawn in white on a
    // transparent background over it.
    frame->setStyleSheet(QStringLiteral(
        "#Frame1 { border-image: url(:/pictures/app/splash.png) 0 0 0 0 stretch stretch; background: #1f4e79; }"
        "QLabel { color: white; background: transparent; }"));
    Label1 = makeNamed<QLabel>(frame, QStringLiteral("Label1"), QStringLiteral("Morvane"));
    QFont big = Label1->font();
    big.setPointSize(28);
    big.setBold(true);
    Label1->setFont(big);
    Label2 = makeNamed<QLabel>(frame, QStringLiteral("Label2"), versionText());
    Label3 = makeNamed<QLabel>(frame, QStringLiteral("Label3"), QStringLiteral("系统正在启动，请稍候……"));
    auto* image = makeNamed<QLabel>(frame, QStringLiteral("Image1"));
    const QPixmap picture(QStringLiteral(":/pictures/app/morvane.png"));
    // A missing resource leaves Image1 empty instead of failing.
    if (!picture.isNull())
        image->setPixmap(picture);

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(30, 30, 30, 30);
    inner->addWidget(image);
    inner->addWidget(Label1);
    // The stretch pushes the version and status lines to the bottom of the frame.
    inner->addStretch();
    inner->addWidget(Label2);
    inner->addWidget(Label3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    resize(460, 280);
    // The window is resized first because rect() gives the current size. For 460×280,
    // rect().center() is (229,139), so on a 1920×1040 available area at the origin the window
    // moves to (730,380).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = makeNamed<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmQd::timerFired);
    Timer1->start();
}

QString FrmQd::versionText()
{
    // The three parts come from build-time macros and are joined with dots.
    return QStringLiteral("内部版本 %1.%2.%3").arg(MORVANE_VERSION_MAJOR).arg(MORVANE_VERSION_MINOR).arg(MORVANE_VERSION_PATCH);
}

} // namespace morvane
