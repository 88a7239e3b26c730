#include "registers/Pickers.h"

#include "common/Session.h"
#include "platform/WindowRegistry.h"
#include "registers/FormCLXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/PickRoutes.h"
#include "registers/PickTarget.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace morvane {

Pickers::Pickers(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Pickers")); }

Pickers& Pickers::of(Shell& shell)
{
    if (auto* existing = shell.findChild<Pickers*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Pickers(&shell);
}

void Pickers::attach(PickList list, int code, QWidget* owner, PickTarget* target)
{
    entries_.insert(keyOf(list, code), Entry{owner, target});
}

bool Pickers::attachUnitBoxes(UnitSelector selector, QWidget* owner, PartyBoxesTarget* target)
{
    if (!PickRoutes::unitFor(selector) || !owner || !target)
        return false;
    attach(PickList::Unit, static_cast<int>(selector), owner, target);
    return true;
}

bool Pickers::attachSupplierBoxes(SupplierSelector selector, QWidget* owner, PartyBoxesTarget* target)
{
    if (!PickRoutes::supplierFor(selector) || !owner || !target)
        return false;
    attach(PickList::Supplier, static_cast<int>(selector), owner, target);
    return true;
}

PickTarget* Pickers::target(PickList list, int code) const
{
    const auto it = entries_.constFind(keyOf(list, code));
    if (it == entries_.constEnd() || !it->owner)
        return nullptr;
    return it->target;
}

QWidget* Pickers::owner(PickList list, int code) const
{
    const auto it = entries_.constFind(keyOf(list, code));
    return it == entries_.constEnd() ? nullptr : it->owner.data();
}

namespace {
QWidget* openPicker(Shell& shell, const QString& window)
{
    return shell.openWindow(window);
}
} // namespace

QWidget* Pickers::showMaterialPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver, AfterPick after)
{
    auto* picker = qobject_cast<FrmClcx*>(openPicker(shell, PickerWindow::Material));
    if (picker)
        picker->openFor(caller, std::move(handOver), after == AfterPick::Closes);
    return picker;
}

QWidget* Pickers::showStockPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver)
{
    auto* picker = qobject_cast<FormCLXZCT*>(openPicker(shell, PickerWindow::StockedMaterial));
    if (picker)
        picker->openFor(caller, std::move(handOver));
    return picker;
}

QWidget* Pickers::showUnitPicker(Shell& shell, UnitSelector selector)
{
    shell.session().UnitPickSelector = selector;
    return openPicker(shell, PickerWindow::Unit);
}

QWidget* Pickers::showSupplierPicker(Shell& shell, SupplierSelector selector)
{
    shell.session().SupplierPickSelector = selector;
    return openPicker(shell, PickerWindow::Supplier);
}

void Pickers::closePicker(Shell& shell, const QString& window)
{
    if (MDIFrmMain* main = shell.mainWindow())
        main->windows().close(window);
}

void Pickers::bringToFront(QWidget* window)
{
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->show();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        frame->raise();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace morvane
