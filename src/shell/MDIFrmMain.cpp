/*
 * Builds the main window from CommandTable: the menu bar, the named popup menus, a toolbar with
 * fixed keys, and an eight-panel status bar whose clock panel ticks each second.
 * refreshCommandStates recomputes the enabled and visible state of the entries from the operator's
 * rights, from whether the Shell offers each function, from the month-end lock and from the
 * costing mode; it runs at construction, at set opening, at sign-on and at month-end changes.
 * Every triggered action goes through runCommand, which checks access again before dispatching on
 * the command kind. Log-off, change of set and the close box first close all work windows through
 * the WindowRegistry and stop if any refuses.
 */
#include "shell/MDIFrmMain.h"

#include "common/Clock.h"
#include "common/Database.h"
#include "common/DateText.h"
#include "common/Session.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/Twips.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "shell/FrmZtxx.h"
#include "shell/MonthEndGuard.h"
#include "shell/OperationLog.h"
#include "shell/Shell.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace morvane {

MDIFrmMain::MDIFrmMain(Shell& shell) : shell_(shell)
{
    setObjectName(QStringLiteral("MDIFrmMain"));
    setWindowTitle(QStringLiteral("Morvane"));
    area_ = makeNamed<QMdiArea>(this, QStringLiteral("MDIArea"));
    // A vertical gradient over 900 pixels, light at the top of the work area.
    QLinearGradient background(0, 0, 0, 900);
    background.setColorAt(0, QColor(0xdd, 0xe8, 0xf3));
    background.setColorAt(1, QColor(0x7f, 0xa7, 0xcf));
    area_->setBackground(background);
    setCentralWidget(area_);
    // The registry tracks work windows by name inside the MDI area; the navigation entry's check
    // mark and every command that opens a window go through it.
    registry_ = new WindowRegistry(area_, this);

    buildMenus();
    buildPopups();
    buildToolbar();
    buildStatusBar();
    resize(1024, 720);
    // States are first computed before anyone has signed on; applySignOn computes them again with
    // the operator's rights.
    refreshCommandStates();
}

MDIFrmMain::~MDIFrmMain() = default;

void MDIFrmMain::buildMenus()
{
    // The menu tree arrives as a flat list in order: parents[d] holds the latest menu opened at
    // depth d, so an entry at depth d attaches to parents[d-1]. For example, a Menu at depth 0
    // goes on the menu bar and becomes parents[0], and a command after it at depth 1 goes into it.
    // Menus may sit at depths 0 to 2.
    QMenu* parents[3] = {nullptr, nullptr, nullptr};
    for (const MenuEntry& e : CommandTable::menuTree()) {
        QMenu* parent = e.depth > 0 ? parents[e.depth - 1] : nullptr;
        if (e.type == MenuEntry::Separator) {
            QAction* s = parent->addSeparator();
            s->setObjectName(e.name);
            continue;
        }
        if (e.type == MenuEntry::Menu) {
            QMenu* m = parent ? parent->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            m->setObjectName(e.name);
            m->menuAction()->setObjectName(e.name);
            m->menuAction()->setVisible(!e.hidden);
            // Menus are registered under their names too, so their menuAction is enabled or hidden
            // by the same state pass as commands.
            actions_.insert(e.name, m->menuAction());
            parents[e.depth] = m;
            continue;
        }
        QAction* a = parent ? parent->addAction(e.caption) : menuBar()->addAction(e.caption);
        a->setObjectName(e.name);
        a->setVisible(!e.hidden);
        actions_.insert(e.name, a);
        const QString name = e.name;
        // The entry name is copied into the lambda, so each action runs the command named by its
        // own entry.
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
    }
    // The navigation bar's entry shows whether the bar is open.
    if (QAction* dht = actions_.value(QStringLiteral("DHT"))) {
        dht->setCheckable(true);
        // The check mark follows the bar itself, not the click.
        connect(dht, &QAction::triggered, this, [this, dht] { dht->setChecked(registry_->isOpen(QStringLiteral("FrmDHT"))); });
    }
}

void MDIFrmMain::buildPopups()
{
    QMenu* currentSub = nullptr;
    // Entries are grouped by popup name; the first entry of a new name creates that popup.
    // currentSub is the last submenu of the current popup and is reset by a new popup or a
    // separator, so a deeper entry after a separator falls back to the popup itself.
    for (const PopupEntry& e : CommandTable::popups()) {
        QMenu* popup = popups_.value(e.popup);
        if (!popup) {
            popup = makeNamed<QMenu>(this, e.popup);
            popups_.insert(e.popup, popup);
            currentSub = nullptr;
        }
        if (e.type == MenuEntry::Separator) {
            popup->addSeparator()->setObjectName(e.name);
            currentSub = nullptr;
            continue;
        }
        if (e.type == MenuEntry::Menu) {
            currentSub = popup->addMenu(e.caption);
            currentSub->setObjectName(e.name);
            currentSub->menuAction()->setObjectName(e.name);
            continue;
        }
        QMenu* target = (e.depth > 0 && currentSub) ? currentSub : popup;
        QAction* a = target->addAction(e.caption);
        a->setObjectName(e.name);
        popupActions_.insert(e.name, a);
        const QString command = e.command;
        const QString entry = e.name;
        // The popup entry runs its twin command but passes its own entry name, so its own
        // permission flag decides.
        connect(a, &QAction::triggered, this, [this, command, entry] { runCommand(command, entry); });
    }
}

void MDIFrmMain::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(24, 24));
    struct Key {
        const char* key;
        const char* label;
        const char* command;
        const char* picture;
    };
    // key is both the lookup name and the action's data; command is the menu entry it runs, so a
    // toolbar click meets the same access checks as the menu.
    const Key keys[] = {{"注销", "注销", "zhuxiao", Pictures::ToolbarLogOff},
                        {"导航条", "导航条", "DHT", Pictures::ToolbarNavigation},
                        {"备份", "数据备份", "SJBF", Pictures::ToolbarBackup},
                        {"关于", "关于系统", "aboutsys", Pictures::ToolbarAbout},
                        {"退出", "退出", "exit", Pictures::ToolbarExit}};
    for (const Key& k : keys) {
        const QString key = QString::fromUtf8(k.key);
        QAction* a = Toolbar1->addAction(Pictures::icon(QString::fromLatin1(k.picture)), QString::fromUtf8(k.label));
        a->setObjectName(QStringLiteral("Toolbar1_") + key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(k.label));
        toolbar_.insert(key, a);
        const QString command = QString::fromUtf8(k.command);
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
}

void MDIFrmMain::buildStatusBar()
{
    SBar = statusBar();
    SBar->setObjectName(QStringLiteral("SBar"));
    // Widths are in twips; each also serves as the panel's stretch factor, and the minimum width
    // is half the converted value.
    const int widths[8] = {3528, 2540, 3528, 3528, 3528, 3528, 2540, 2540};
    for (int i = 0; i < 8; ++i) {
        panels_[i] = makeNamed<QLabel>(SBar, QStringLiteral("SBar_%1").arg(i + 1));
        panels_[i]->setMinimumWidth(twips(widths[i]) / 2);
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        SBar->addWidget(panels_[i], widths[i]);
    }
    clockTimer_ = new QTimer(this);
    // Panel 4 shows the clock's time every second and is filled at once so it is not blank for the
    // first tick.
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &MDIFrmMain::updateTimePanel);
    clockTimer_->start();
    updateTimePanel();
}

void MDIFrmMain::updateTimePanel()
{
    panels_[3]->setText(timeText(shell_.session().clock.now()));
}

QString MDIFrmMain::panelText(int panel) const
{
    // Callers count panels 1 to 8; a number outside that range gives an empty string.
    return panel >= 1 && panel <= 8 ? panels_[panel - 1]->text() : QString();
}

QAction* MDIFrmMain::action(const QString& entryName) const { return actions_.value(entryName); }
QAction* MDIFrmMain::popupAction(const QString& entryName) const { return popupActions_.value(entryName); }
QMenu* MDIFrmMain::popupMenu(const QString& name) const { return popups_.value(name); }
QAction* MDIFrmMain::toolbarAction(const QString& key) const { return toolbar_.value(key); }

void MDIFrmMain::applyOpenedSet(const OpenedAccountSet& opened)
{
    const SignOnRecord& s = shell_.session().signOn;
    panels_[6]->setText(s.AccountSetName);
    panels_[7]->setText(s.AccountSetNumber);
    // Panel 5 holds nothing else: what a first opening by a new release did stays said there.
    panels_[4]->setText(opened.upgradeNote);
    setWindowTitle(opened.caption);
    // hasMonthEnd locks the opening-balances entry through the state pass that follows.
    monthEndExists_ = opened.hasMonthEnd;
    refreshCommandStates();
}

void MDIFrmMain::applySignOn()
{
    const SignOnRecord& s = shell_.session().signOn;
    panels_[0]->setText(s.OperatorName);
    panels_[1]->setText(s.LoginDate);
    panels_[2]->setText(s.LoginTime);
    panels_[5]->setText(s.OperatorNumber);
    signedOn_ = true;
    // Without a rights row, hasRight answers false for every right.
    rights_ = LoginBook(shell_.session()).rights(s.operatorId());
    refreshCommandStates();
    // Every login starts with the navigation bar closed.
    closeNavigationBar();
}

void MDIFrmMain::setMonthEndExists(bool exists)
{
    monthEndExists_ = exists;
    refreshCommandStates();
}

bool MDIFrmMain::rightAllows(const QString& entryName) const
{
    return CommandTable::entryOpen(entryName, rights_);
}

bool MDIFrmMain::commandAvailable(const CommandDef& def) const
{
    switch (def.kind) {
    // A command is available only when the Shell has its window or its month-end function; help,
    // exit, log-off and change of set always are.
    case CommandKind::Window: return shell_.hasWindow(def.window);
    case CommandKind::NavToggle: return shell_.hasWindow(QStringLiteral("FrmDHT"));
    case CommandKind::MonthEnd: return shell_.hasMonthEndClose();
    case CommandKind::HelpTopics:
    case CommandKind::HelpUsage: return true;
    case CommandKind::Exit:
    case CommandKind::LogOff:
    case CommandKind::ChangeSet: return true;
    case CommandKind::NoCommand: return false;
    }
    return false;
}

MDIFrmMain::Access MDIFrmMain::commandAccess(const QString& name) const
{
    const CommandDef* def = CommandTable::find(name);
    if (!def || !commandAvailable(*def))
        return Access::Unavailable;
    // Availability comes before permission, so a missing function is refused silently rather than
    // with the no-right message.
    if (!CommandTable::commandOpen(name, rights_))
        return Access::NoRight;
    // The menu's opening balances follow no permission, only the month-end lock.
    if (name == QStringLiteral("a") && monthEndExists_)
        return Access::OpeningBalancesLocked;
    return Access::Allowed;
}

void MDIFrmMain::refreshCommandStates()
{
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const QString& name = it.key();
        bool enabled = rightAllows(name);
        if (const CommandDef* def = CommandTable::find(name)) {
            enabled = enabled && commandAvailable(*def);
            // For entry a the rightAllows result is replaced by commandAccess, which adds
            // availability, its own permission check and the month-end lock.
            if (name == QStringLiteral("a"))
                enabled = commandAccess(name) == Access::Allowed;
        }
        it.value()->setEnabled(enabled);
    }
    for (const PopupEntry& e : CommandTable::popups()) {
        QAction* a = popupActions_.value(e.name);
        if (!a)
            continue;
        const CommandDef* twin = CommandTable::find(e.command);
        // A popup entry is enabled by its own flag together with the availability of its twin
        // command.
        a->setEnabled(rightAllows(e.name) && twin && commandAvailable(*twin));
    }
    const std::pair<const char*, const char*> toolbarCommands[] = {
        {"注销", "zhuxiao"}, {"导航条", "DHT"}, {"备份", "SJBF"}, {"关于", "aboutsys"}, {"退出", "exit"}};
    // Toolbar buttons are enabled by availability alone; a click still passes runCommand's access
    // check.
    for (const auto& [key, command] : toolbarCommands)
        toolbar_.value(QString::fromUtf8(key))
            ->setEnabled(commandAvailable(*CommandTable::find(QString::fromUtf8(command))));

    // Entries that follow the set's costing method, at every opening.
    const bool fifo = shell_.session().CostingMode == CostingFifo;
    actions_.value(QStringLiteral("ZJZCC"))->setVisible(!fifo);
    popupActions_.value(QStringLiteral("ZJZCC1"))->setVisible(!fifo);
    actions_.value(QStringLiteral("QXJZ"))->setVisible(!fifo);
}

bool MDIFrmMain::refuse(Access access)
{
    switch (access) {
    case Access::Allowed: return false;
    // Unavailable refuses without a message.
    case Access::Unavailable: return true;
    case Access::NoRight:
        Msg::show(this, CommandTable::noRightMessage(), MsgIcon::Exclamation);
        return true;
    case Access::OpeningBalancesLocked:
        Msg::show(this, QStringLiteral("已经做过业务不允许再做初始化！！！"), MsgIcon::Exclamation);
        return true;
    }
    return true;
}

void MDIFrmMain::runCommand(const QString& name, const QString& viaPopupEntry)
{
    const CommandDef* def = CommandTable::find(name);
    if (!def)
        return;
    // Menu and toolbar clicks use the full commandAccess; a popup click checks availability
    // silently, then the popup entry's own flag, and the opening-balance lock is checked only on
    // the menu path.
    if (viaPopupEntry.isEmpty()) {
        if (refuse(commandAccess(name)))
            return;
    } else {
        if (!commandAvailable(*def))
            return;
        // refuse(NoRight) shows the message and always returns true.
        if (!rightAllows(viaPopupEntry) && refuse(Access::NoRight))
            return;
    }
    switch (def->kind) {
    case CommandKind::Window: openWindow(*def); return;
    case CommandKind::MonthEnd: runMonthEnd(); return;
    case CommandKind::LogOff: logOff(); return;
    case CommandKind::ChangeSet: changeAccountSet(); return;
    case CommandKind::Exit: exitProgram(); return;
    case CommandKind::NavToggle: toggleNavigationBar(); return;
    case CommandKind::HelpTopics: ShowHelpTopic(this, HelpFinder, QString()); return;
    case CommandKind::HelpUsage: ShowHelpTopic(this, HelpOnHelp, QString()); return;
    case CommandKind::NoCommand: return;
    }
}

void MDIFrmMain::runMonthEnd()
{
    Session& session = shell_.session();
    try {
        // The log entry is written before the date check, so a refused month-end is still logged;
        // if logging fails, nothing further runs.
        WriteOperationLog(session, QStringLiteral("月结处理"));
    } catch (const DbError& e) {
        reportFailure(this, QStringLiteral("操作日志无法写入，功能未打开："), e);
        return;
    }
    switch (checkMonthEndDate(session)) {
    case MonthEndCheck::TooEarly:
        Msg::show(this, QStringLiteral("月结时间应大于做出入库时间"), MsgIcon::Critical, MsgButtons::Ok,
                  QStringLiteral("警告"));
        return;
    case MonthEndCheck::QueryFailed:
        Msg::show(this, QStringLiteral("业务日期无法读取，不能月结！"), MsgIcon::Critical, MsgButtons::Ok,
                  QStringLiteral("警告"));
        return;
    case MonthEndCheck::Proceed: break;
    }
    // The lock is read back from the database after closeMonth, since closeMonth returns no result
    // here.
    shell_.closeMonth(this);
    refreshMonthEndState();
}

void MDIFrmMain::toggleNavigationBar()
{
    const QString bar = QStringLiteral("FrmDHT");
    if (registry_->isOpen(bar)) {
        closeNavigationBar();
        return;
    }
    // The Shell creates the bar only when it is not already open; a null result leaves the check
    // mark unchanged.
    QWidget* w = registry_->open(bar, [this, bar] { return shell_.createWindow(bar); });
    if (!w)
        return;
    if (QMdiSubWindow* frame = registry_->frame(bar)) {
        // A fixed frame with a close box only, at the top left of the work area.
        frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        frame->show();
        frame->move(0, 0);
        frame->resize(twips(9945), twips(5985));
        // The size is set in twips and then pinned, so the frame cannot be resized.
        frame->setFixedSize(frame->size());
    }
    // However the bar closes, the menu entry shows it.
    QAction* dht = actions_.value(QStringLiteral("DHT"));
    // Connected to each newly opened bar, so the mark clears whether the bar closes by its close
    // box, by closeAll or by closeNavigationBar.
    connect(w, &QObject::destroyed, dht, [dht] { dht->setChecked(false); });
    actions_.value(QStringLiteral("DHT"))->setChecked(true);
}

void MDIFrmMain::closeNavigationBar()
{
    registry_->close(QStringLiteral("FrmDHT"));
    actions_.value(QStringLiteral("DHT"))->setChecked(false);
}

void MDIFrmMain::refreshMonthEndState()
{
    try {
        setMonthEndExists(monthEndExists(shell_.session()));
    } catch (const DbError&) {
        // Unreadable: keep the opening balances shut rather than open them after a close.
        setMonthEndExists(true);
    }
}

void MDIFrmMain::openWindow(const CommandDef& def)
{
    Session& session = shell_.session();
    if (!def.logText.isEmpty()) {
        try {
            WriteOperationLog(session, def.logText);
        } catch (const DbError& e) {
            reportFailure(this, QStringLiteral("操作日志无法写入，功能未打开："), e);
            return;
        }
    }
    const QString window = def.window;
    // The arguments come from the command's window kind and go both to the factory and to the
    // registry.
    const WindowArgs args = WindowArgs::ofKind(def.windowKind);
    auto factory = [this, window, args] { return shell_.createWindow(window, args); };
    // With captionAfterShow the window opens without a caption, and the title is set on the found
    // window afterwards instead of being passed to open.
    if (def.captionAfterShow) {
        registry_->open(window, factory, {}, args);
        if (QWidget* w = registry_->find(window); w && !def.windowCaption.isEmpty())
            w->setWindowTitle(def.windowCaption);
        return;
    }
    registry_->open(window, factory, def.windowCaption, args);
}

void MDIFrmMain::logOff()
{
    // Only Yes goes on; any other answer leaves the session as it is.
    if (Msg::show(this, QStringLiteral("您确定要注销本系统吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    // No work window stays open into the next operator's session.
    if (!registry_->closeAll())
        return;
    shell_.runLogin();
}

void MDIFrmMain::changeAccountSet()
{
    // No window may go on writing one set's data into another.
    if (!registry_->closeAll())
        return;
    // The connection is closed before the chooser opens, so after a cancel the main window stays
    // with no connection open.
    shell_.session().DbConnection.close();
    FrmZtxx chooser(shell_, true, this);
    // Program::quitting covers a chooser that ended by leaving the program; then no login follows.
    if (Dialogs::exec(chooser) != QDialog::Accepted || Program::quitting())
        return;
    shell_.runLogin();
}

void MDIFrmMain::exitProgram()
{
    if (Msg::show(this, QStringLiteral("您确定要退出本系统吗？"), MsgIcon::Exclamation, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    shell_.exitProgram();
}

void MDIFrmMain::closeEvent(QCloseEvent* event)
{
    // When the program is already quitting, the close is accepted without closing the work windows
    // or asking again.
    if (Program::quitting()) {
        event->accept();
        return;
    }
    // A work window that refuses to close keeps the main window open.
    if (!registry_->closeAll()) {
        event->ignore();
        return;
    }
    event->accept();
    // The close box exits without the confirmation that the menu's exitProgram asks for.
    shell_.exitProgram();
}

} // namespace morvane
