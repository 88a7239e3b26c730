#include "platform/WindowRegistry.h"

#include "platform/ColumnFit.h"
#include "platform/WorkWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace morvane {

namespace {
// A work window's frame is hidden only once it has closed; it then merely waits for its deletion
// and is made anew when opened again, never shown again.
bool closed(const QMdiSubWindow* sub) { return sub && sub->isHidden(); }

// Only a window with a grid to give the room to may be enlarged; the others lose the maximize
// button.
bool grows(const QWidget* widget)
{
    const auto* work = qobject_cast<const WorkWindow*>(widget);
    return work && !work->growingControls().isEmpty();
}
} // namespace

WindowRegistry::WindowRegistry(QMdiArea* area, QObject* parent) : QObject(parent), area_(area)
{
    // A window that closes hands the front back to the window used before it (the one that
    // opened a picker or a dialog), never to whichever was made next.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QWidget* WindowRegistry::open(const QString& name, const Factory& factory, const QString& caption,
                               const WindowArgs& args)
{
    QPointer<QMdiSubWindow> sub = windows_.value(name);
    if (closed(sub))
        sub = nullptr;
    const bool reopened = !sub.isNull();
    // Opened over a maximized window, a window that can grow is maximized like it; one that
    // cannot stands framed at its own size in front of it.
    const QMdiSubWindow* active = area_->activeSubWindow();
    const bool overMaximized = active && active != sub && active->isMaximized();
    if (!sub) {
        QWidget* widget = factory();
        if (!widget)
            return nullptr;
        widget->setObjectName(name);
        widget->setAttribute(Qt::WA_DeleteOnClose);
        sub = area_->addSubWindow(widget);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (!grows(widget)) {
            sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
            // The work area maximizes a window made active while another is maximized; one
            // that cannot grow goes back to its own size at once.
            QMdiSubWindow* frame = sub;
            connect(frame, &QMdiSubWindow::windowStateChanged, frame, [frame](Qt::WindowStates, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowMaximized))
                    QMetaObject::invokeMethod(frame, &QMdiSubWindow::showNormal, Qt::QueuedConnection);
            });
        }
        windows_.insert(name, sub);
        created_[name] += 1;
    }
    if (!caption.isEmpty())
        sub->widget()->setWindowTitle(caption);
    if (auto* work = qobject_cast<WorkWindow*>(sub->widget()); work && reopened)
        work->reopened(args);
    sub->show();
    sub->widget()->show();
    area_->setActiveSubWindow(sub);
    if (overMaximized && grows(sub->widget()) && !sub->isMaximized())
        sub->showMaximized();
    else if (!grows(sub->widget()) && sub->isMaximized())
        sub->showNormal();
    // A work window fixes its frame once placed; any other window keeps the size it opened at,
    // or what its content needs where that is more.
    if (!reopened && !qobject_cast<WorkWindow*>(sub->widget()) && sub->isVisible())
        fitFrameToContent(sub->widget());
    sub->raise();
    // Opened while another top-level window is active (a message box answered and going away),
    // the main window gives the focus back to the control that last had it once it is active
    // again, and that control's window would come to the front: the new window takes that focus.
    if (!area_->isActiveWindow())
        sub->setFocus();
    if (!grows(sub->widget()))
        ColumnFit::fitGridsIn(sub->widget());
    return sub->widget();
}

QWidget* WindowRegistry::find(const QString& name) const
{
    QPointer<QMdiSubWindow> sub = windows_.value(name);
    return sub && !closed(sub) ? sub->widget() : nullptr;
}

QStringList WindowRegistry::openNames() const
{
    QStringList names;
    for (auto it = windows_.cbegin(); it != windows_.cend(); ++it)
        if (it.value() && !closed(it.value()))
            names << it.key();
    names.sort();
    return names;
}

bool WindowRegistry::close(const QString& name)
{
    QMdiSubWindow* sub = windows_.value(name);
    if (!sub) {
        windows_.remove(name);
        return true;
    }
    if (!sub->close())
        return false;
    windows_.remove(name);
    return true;
}

bool WindowRegistry::closeAll()
{
    for (auto it = windows_.begin(); it != windows_.end();) {
        QMdiSubWindow* sub = it.value();
        if (!sub || sub->close())
            it = windows_.erase(it);
        else
            ++it;
    }
    return windows_.isEmpty();
}

} // namespace morvane
