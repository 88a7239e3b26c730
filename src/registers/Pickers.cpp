/*
 * Opens and routes the shared pick lists. One Pickers object hangs off the shell, found or made by
 * of(), and keeps the material and supplier search histories. Each show function opens the named
 * picker window, or reuses it, through the main window's registry and calls the picker's openFor
 * with the caller and its hand-over, which makes that caller the picker's current owner.
 * releasePicker gives an open unit or supplier list a null caller and an empty hand-over,
 * closePicker closes a list by name, and bringToFront raises a caller afterwards.
 */
#include "registers/Pickers.h"

#include "platform/WindowRegistry.h"
#include "registers/FormCLXZCT.h"
#include "registers/FormLLDWXZCT.h"
#include "registers/FrmClcx.h"
#include "registers/FrmGysxz.h"
#include "shell/MDIFrmMain.h"
#include "shell/WindowKey.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace morvane {

Pickers::Pickers(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("Pickers")); }

Pickers& Pickers::of(Shell& shell)
{
    // Only a direct child of the shell counts. The first call creates the object as the shell's
    // child, so every later call returns that same instance.
    if (auto* existing = shell.findChild<Pickers*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Pickers(&shell);
}

namespace {
template <class Picker>
Picker* openPicker(Shell& shell, const QString& window)
{
    return WindowKey<Picker>(window).open(shell);
}
} // namespace

// Returns null when the window cannot be opened, and the hand-over is then dropped. The AfterPick
// value reaches the picker as a closes-after-pick flag.
QWidget* Pickers::showMaterialPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver, AfterPick after)
{
    auto* picker = openPicker<FrmClcx>(shell, PickerWindow::Material);
    if (picker)
        picker->openFor(caller, std::move(handOver), after == AfterPick::Closes);
    return picker;
}

QWidget* Pickers::showStockPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver)
{
    auto* picker = openPicker<FormCLXZCT>(shell, PickerWindow::StockedMaterial);
    if (picker)
        picker->openFor(caller, std::move(handOver));
    return picker;
}

QWidget* Pickers::showUnitPicker(Shell& shell, QWidget* caller, PartyTable listed, PartyHandOver handOver)
{
    MDIFrmMain* main = shell.mainWindow();
    // Null both without a main window and when no factory is registered under the unit picker's
    // name.
    if (!main || !shell.hasWindow(PickerWindow::Unit))
        return nullptr;
    // Made afresh, the list starts with the parties the caller asks for.
    auto* picker = qobject_cast<FormLLDWXZCT*>(
        main->windows().open(PickerWindow::Unit, [&shell, listed] { return new FormLLDWXZCT(shell, listed); }));
    // openFor receives `listed` as well, so a list that was already open switches to the table
    // this caller asks for.
    if (picker)
        picker->openFor(caller, listed, std::move(handOver));
    return picker;
}

QWidget* Pickers::showSupplierPicker(Shell& shell, QWidget* caller, PartyHandOver handOver)
{
    auto* picker = openPicker<FrmGysxz>(shell, PickerWindow::Supplier);
    if (picker)
        picker->openFor(caller, std::move(handOver));
    return picker;
}

void Pickers::releasePicker(Shell& shell, const QString& window)
{
    MDIFrmMain* main = shell.mainWindow();
    // When the window is not open, both casts fail on null and nothing happens. The unit list is
    // reset to the consuming units.
    QWidget* open = main ? main->windows().find(window) : nullptr;
    if (auto* unit = qobject_cast<FormLLDWXZCT*>(open))
        unit->openFor(nullptr, PartyTable::Units, {});
    else if (auto* supplier = qobject_cast<FrmGysxz*>(open))
        supplier->openFor(nullptr, {});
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
    // A window inside the MDI area is raised through its sub-window frame, which becomes the
    // area's active one. Any other window is shown, raised and activated on its own.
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
