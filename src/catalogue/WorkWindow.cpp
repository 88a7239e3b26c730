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
    window->resize(size);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->adjustSize();
        sub->move(0, 0);
    } else {
        window->move(0, 0);
    }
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
