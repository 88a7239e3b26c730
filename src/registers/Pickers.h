#pragma once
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
// A caller window plugs in once, when it is built:
//     Pickers::of(shell).attachMaterialLine(2, this, &lineTarget_);
// and its pick button sets the selector and shows the list:
//     Pickers::showMaterialPicker(shell, 2);
class Pickers : public QObject {
    Q_OBJECT
public:
    explicit Pickers(QObject* parent = nullptr);
    static Pickers& of(Shell& shell);

    // Each attach is refused (false) for a code that has no route of that kind. The target
    // belongs to the owner window: once that window is gone, picks for the code write nothing.
    bool attachMaterialLine(int callerCode, QWidget* owner, GridLineTarget* target);
    bool attachMaterialBoxes(int callerCode, QWidget* owner, MaterialBoxesTarget* target);
    bool attachStockLine(int callerCode, QWidget* owner, GridLineTarget* target);
    bool attachUnitBoxes(int selector, QWidget* owner, PartyBoxesTarget* target);
    bool attachSupplierBoxes(int selector, QWidget* owner, PartyBoxesTarget* target);
    void detach(PickList list, int code);

    // The target attached for a code; null when none is, or when its window has closed.
    PickTarget* target(PickList list, int code) const;
    QWidget* owner(PickList list, int code) const;

    SearchHistory& materialHistory() { return materialHistory_; }
    SearchHistory& supplierHistory() { return supplierHistory_; }

    // What a caller's pick button does: sets the selector, then shows the list modeless (or
    // brings it to the front as it stands). Null without a main window.
    static QWidget* showMaterialPicker(Shell& shell, int callerCode);
    static QWidget* showStockPicker(Shell& shell, int callerCode);
    static QWidget* showUnitPicker(Shell& shell, int selector);
    static QWidget* showSupplierPicker(Shell& shell, int selector);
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
    void attach(PickList list, int code, QWidget* owner, PickTarget* target);

    QHash<quint64, Entry> entries_;
    SearchHistory materialHistory_;
    SearchHistory supplierHistory_;
};

} // namespace morvane
