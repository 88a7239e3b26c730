#pragma once
#include "common/PickCallers.h"
#include "registers/PickTargets.h"
#include "registers/SearchHistory.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace morvane {

class GridLineTarget;
class MaterialBoxesTarget;
class PartyBoxesTarget;
class PickTarget;
class Shell;

enum class PickList { Material, StockedMaterial, Unit, Supplier };

// Window names of the pick lists.
namespace PickerWindow {
inline const QString Material = QStringLiteral("FrmClcx");
inline const QString StockedMaterial = QStringLiteral("FormCLXZCT");
inline const QString Unit = QStringLiteral("FormLLDWXZCT");
inline const QString Supplier = QStringLiteral("FrmGysxz");
} // namespace PickerWindow

// The pick lists' side of the pick-into-caller protocol, one per program run (it lives with
// the shell). Caller windows attach their targets under their caller code or selector value;
// the picker looks up, at the moment of each pick, the target of the selector's current value.
// The search histories of the pick lists live here too, so they outlast the windows.
//
// A caller's pick button opens the material list with itself and what it does with a pick:
//     Pickers::showMaterialPicker(shell, this, [this](const PickedMaterial& m) { return place(m); });
class Pickers : public QObject {
    Q_OBJECT
public:
    explicit Pickers(QObject* parent = nullptr);
    static Pickers& of(Shell& shell);

    // Each attach is refused (false) for a code that has no route of that kind. The target
    // belongs to the owner window: once that window is gone, picks for the code write nothing.
    bool attachUnitBoxes(UnitSelector selector, QWidget* owner, PartyBoxesTarget* target);
    bool attachSupplierBoxes(SupplierSelector selector, QWidget* owner, PartyBoxesTarget* target);
    template <class Caller>
    void detach(Caller caller) { entries_.remove(keyOf(listOf(caller), static_cast<int>(caller))); }

    // The target attached for a caller; null when none is, or when its window has closed.
    template <class Caller>
    PickTarget* target(Caller caller) const { return target(listOf(caller), static_cast<int>(caller)); }
    template <class Caller>
    QWidget* owner(Caller caller) const { return owner(listOf(caller), static_cast<int>(caller)); }

    SearchHistory& materialHistory() { return materialHistory_; }
    SearchHistory& supplierHistory() { return supplierHistory_; }

    // What a caller's pick button does: sets the selector, then shows the list modeless (or
    // brings it to the front as it stands). Null without a main window.
    // The material picker opened by `caller`: each pick is handed to `handOver` while the caller
    // is open, and then the picker closes or stays as `after` says (also when the caller has gone).
    enum class AfterPick { StaysOpen, Closes };
    static QWidget* showMaterialPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver,
                                       AfterPick after = AfterPick::StaysOpen);
    // The stocked-material picker opened by `caller`; it stays open after a pick.
    static QWidget* showStockPicker(Shell& shell, QWidget* caller, MaterialHandOver handOver);
    static QWidget* showUnitPicker(Shell& shell, UnitSelector selector);
    static QWidget* showSupplierPicker(Shell& shell, SupplierSelector selector);
    // Closes a pick list, for the callers whose closing closes it.
    static void closePicker(Shell& shell, const QString& window);

    // Brings a caller window to the front of the main window.
    static void bringToFront(QWidget* window);

private:
    struct Entry {
        QPointer<QWidget> owner;
        PickTarget* target = nullptr;
    };
    static quint64 keyOf(PickList list, int code) { return (quint64(list) << 32) | quint32(code); }
    static PickList listOf(MaterialCaller) { return PickList::Material; }
    static PickList listOf(StockCaller) { return PickList::StockedMaterial; }
    static PickList listOf(UnitSelector) { return PickList::Unit; }
    static PickList listOf(SupplierSelector) { return PickList::Supplier; }
    PickTarget* target(PickList list, int code) const;
    QWidget* owner(PickList list, int code) const;
    void attach(PickList list, int code, QWidget* owner, PickTarget* target);

    QHash<quint64, Entry> entries_;
    SearchHistory materialHistory_;
    SearchHistory supplierHistory_;
};

} // namespace morvane
