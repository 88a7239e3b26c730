#pragma once
#include "platform/WindowArgs.h"

#include <QHash>
#include <QObject>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace morvane {

// Every work window exists once: created on first use inside the main window's MDI area,
// later brought to the front with its caption set again.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    explicit WindowRegistry(QMdiArea* area, QObject* parent = nullptr);

    using Factory = std::function<QWidget*()>;

    // Opens the window registered under name; an empty caption keeps the window's own. A window
    // already open is told the arguments of this opening (WorkWindow::reopened); the factory
    // of a new one has them already.
    QWidget* open(const QString& name, const Factory& factory, const QString& caption = {},
                  const WindowArgs& args = {});
    QWidget* find(const QString& name) const;
    bool isOpen(const QString& name) const { return find(name) != nullptr; }
    QStringList openNames() const;
    int createdCount(const QString& name) const { return created_.value(name); }

    // Closes one window; false when it refused.
    bool close(const QString& name);
    QMdiSubWindow* frame(const QString& name) const { return windows_.value(name); }
    // Closes every open work window (log-off and change of account set).
    bool closeAll(); // false when a window refused to close

private:
    QMdiArea* area_;
    QHash<QString, QPointer<QMdiSubWindow>> windows_;
    QHash<QString, int> created_;
};

} // namespace morvane
