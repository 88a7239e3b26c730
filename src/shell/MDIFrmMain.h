#pragma once
#include "shell/AccountSetBook.h"
#include "shell/CommandTable.h"
#include "shell/LoginBook.h"

#include <QHash>
#include <QMainWindow>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace morvane {

class Shell;
class WindowRegistry;

// The main window: menus, toolbar, popup menus, the status bar with the sign-on record, and
// the MDI area in which every work window opens.
class MDIFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMain(Shell& shell);
    ~MDIFrmMain() override;

    // Panels 7 and 8, the title, the opening-balance entry and the entries that follow the
    // set's costing method.
    void applyOpenedSet(const OpenedAccountSet& opened);
    // Panels 1, 2, 3 and 6 and the operator's permissions, after a successful login.
    void applySignOn();
    // Enabled and visible states of every entry, worked out in one place.
    void refreshCommandStates();
    void setMonthEndExists(bool exists);

    enum class Access { Allowed, Unavailable, NoRight, OpeningBalancesLocked };
    // Whether a menu-bar command may run for the signed-on operator: its own flag and those of
    // the menus above it, the opening-balance lock, and whether its function exists yet.
    Access commandAccess(const QString& name) const;

    // Runs a menu-bar command by its entry name. A popup entry passes its own name, whose flag
    // then decides instead of the menu's.
    void runCommand(const QString& name, const QString& viaPopupEntry = {});
    void runMonthEnd();
    void toggleNavigationBar();
    void closeNavigationBar();
    bool hasRight(Right right) const { return rights_ && rights_->has(right); }
    void refuseRight() { refuse(Access::NoRight); }
    void refreshMonthEndState();
    void logOff();
    void changeAccountSet();
    void exitProgram();

    QAction* action(const QString& entryName) const; // menu-bar entries and top-level menus
    QAction* popupAction(const QString& entryName) const;
    QMenu* popupMenu(const QString& name) const; // "POPUP1" .. "POPUP5"
    QAction* toolbarAction(const QString& key) const;
    QString panelText(int panel) const; // 1..8
    WindowRegistry& windows() { return *registry_; }
    QMdiArea* mdiArea() const { return area_; }

    QStatusBar* SBar;
    QToolBar* Toolbar1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildPopups();
    void buildToolbar();
    void buildStatusBar();
    bool commandAvailable(const CommandDef& def) const;
    bool rightAllows(const QString& entryName) const;
    bool refuse(Access access);
    void openWindow(const CommandDef& def);
    void updateTimePanel();

    Shell& shell_;
    QMdiArea* area_;
    WindowRegistry* registry_;
    QHash<QString, QAction*> actions_;      // by entry name
    QHash<QString, QAction*> popupActions_; // by popup entry name
    QHash<QString, QMenu*> popups_;
    QHash<QString, QAction*> toolbar_;
    QLabel* panels_[8];
    QTimer* clockTimer_;
    std::optional<OperatorRights> rights_;
    bool signedOn_ = false;
    bool monthEndExists_ = false;
};

} // namespace morvane
