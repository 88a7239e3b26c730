#pragma once
#include "registers/PickListBook.h"
#include "registers/PickTargets.h"
#include "registers/SearchHistory.h"

#include <QObject>
#include <QString>

class QWidget;

namespace morvane {

class Shell;

// Window names of the pick lists.
namespace PickerWindow {
inline const QString Material = QStringLiteral("FrmClcx");
inline const QString StockedMaterial = QStringLiteral("FormCLXZCT");
inline const QString Unit = QStringLiteral("FormLLDWXZCT");
inline const QString Supplier = QStringLiteral("FrmGysxz");
} // namespace PickerWindow

// How a caller opens a pick list: with itself and what it does with a pick. The list hands each
// pick back to the window that opened it last, which places it in its own grid or boxes; once
// that window has closed, the material list hands it to the window opened again under its name
// (a MaterialPickCaller), and otherwise to nothing. The search histories of the lists live here, one set per
// program run (with the shell), so they outlast the windows.
//
// A caller's pick button:
//     Pickers::showMaterialPicker(shell, this, [this](const PickedMaterial& m) { return place(m); });
class Pickers : public QObject {
    Q_OBJECT
public:
    explicit Pickers(QObject* parent = nullptr);
    static Pickers& of(Shell& shell);

    SearchHistory& materialHistory() { return materialHistory_; }
    SearchHistory& supplierHistory() { return supplierHistory_; }

    // What a caller's pick button does: shows the list modeless (or brings it to the front as
    // it stands) and makes the caller its owner. Null without a main window.
    // The material picker: each pick is handed to `handOver` while the caller is open, and then
    // the picker closes or stays as `after` says (also when the caller has gone).
    enum class AfterPick { StaysOpen, Closes };
    static QWidget* showMaterialPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver,
                                       AfterPick after = AfterPick::StaysOpen);
    // The stocked-material picker opened by `caller`; it stays open after a pick.
    static QWidget* showStockPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver);
    // The unit picker listing `listed` (the consuming units, or the suppliers) and the supplier
    // picker, opened by `caller`; a pick hands code and name over and closes the list.
    static QWidget* showUnitPicker(Shell& shell, QWidget* caller, PartyTable listed, PartyHandOver handOver);
    static QWidget* showSupplierPicker(Shell& shell, QWidget* caller, PartyHandOver handOver);
    // An open unit or supplier list forgets its caller (a caller does so as it loads): its
    // picks then go nowhere, and the unit list searches the consuming units again.
    static void releasePicker(Shell& shell, const QString& window);
    // Closes a pick list, for the callers whose closing closes it.
    static void closePicker(Shell& shell, const QString& window);

    // Brings a caller window to the front of the main window.
    static void bringToFront(QWidget* window);

private:
    SearchHistory materialHistory_;
    SearchHistory supplierHistory_;
};

} // namespace morvane
