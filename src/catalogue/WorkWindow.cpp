#include "catalogue/WorkWindow.h"

#include <QMdiSubWindow>
#include <QMouseEvent>

namespace morvane {

QWidget* workFrame(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

void placeAtTopLeft(QWidget* window, const QSize& size)
{
    // The size is the window's outer size, frame and caption included; the controls keep the
    // room their text needs.
    QWidget* frame = workFrame(window);
    frame->resize(size.expandedTo(frame->minimumSizeHint()));
    frame->move(0, 0);
}

void closeWorkWindow(QWidget* window) { workFrame(window)->close(); }

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void PictureLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace morvane
