#pragma once
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <vector>

namespace morvane::test {

// Makes one subsystem's windows known to the shell, as the program does at start-up. Each test
// folder passes its own (registerCatalogue, registerRegisters ...), so this library links none.
using Registrar = std::function<void(Shell&)>;

// An open account set with a shell that knows the windows of the given subsystems and, unless
// asked otherwise, the main window up with the administrator signed on: the program as it
// stands after the login.
class SignedOnMainWindowTest : public AccountSetTest {
protected:
    enum class MainWindow { Up, None };
    explicit SignedOnMainWindowTest(std::vector<Registrar> registrars, MainWindow mainWindow = MainWindow::Up);

    void SetUp() override;
    void TearDown() override;
    // Builds the shell (and the main window) afresh over the open set, as after useSet().
    void rebuildShell();
    // A set of the costing method with a month-end close behind it (the voucher entry windows
    // open only then) and the shell built afresh over it; answers every registered window's
    // name, sorted.
    QStringList useClosedSet(CostingMethod mode);
    // Lets windows closed by the test go, as the event loop would.
    static void settle();

    // Triggers a menu-bar or popup entry as the user does and returns the window it opened,
    // found by its object name; null (with a failure) when the entry is missing.
    template <class W = QWidget> W* openThrough(const QString& entry, const QString& window)
    {
        if (!trigger(entry))
            return nullptr;
        return qobject_cast<W*>(main->windows().find(window));
    }
    bool trigger(const QString& entry);

    std::unique_ptr<Shell> shell;
    MDIFrmMain* main = nullptr;

private:
    std::vector<Registrar> registrars_;
    MainWindow mainWindow_;
};

inline QWidget* rootWidget(QWidget& root) { return &root; }
inline QWidget* rootWidget(QWidget* root) { return root; }
template <class W> QWidget* rootWidget(const std::unique_ptr<W>& root) { return root.get(); }

// A widget inside a window by object name ("Command1_2", "Text1_1"); a failure names the one
// missing. The window may be given as a reference, a pointer or an owning pointer.
template <class T = QWidget, class Root> T* child(Root&& root, const QString& name)
{
    QWidget* in = rootWidget(root);
    if (!in) {
        ADD_FAILURE() << "no window to look for " << name.toStdString() << " in";
        return nullptr;
    }
    T* found = in->findChild<T*>(name);
    if (!found)
        ADD_FAILURE() << "no " << name.toStdString() << " in " << in->objectName().toStdString();
    return found;
}
template <class Root> QAbstractButton* button(Root&& root, const QString& name) { return child<QAbstractButton>(root, name); }
template <class Root> QLineEdit* edit(Root&& root, const QString& name) { return child<QLineEdit>(root, name); }
template <class Root> QComboBox* combo(Root&& root, const QString& name) { return child<QComboBox>(root, name); }
template <class Root> QLabel* label(Root&& root, const QString& name) { return child<QLabel>(root, name); }
template <class Root> QTableWidget* table(Root&& root, const QString& name) { return child<QTableWidget>(root, name); }
template <class Root> FlexGrid* flexGrid(Root&& root, const QString& name) { return child<FlexGrid>(root, name); }
template <class Root> QWidget* widget(Root&& root, const QString& name) { return child<QWidget>(root, name); }

// Puts text into a field found by name at once, as a paste does (typeInto types it key by key).
void setText(QWidget& root, const QString& name, const QString& text);

} // namespace morvane::test
