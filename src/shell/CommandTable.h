#pragma once
#include "common/Passwords.h"
#include "shell/LoginBook.h"

#include <QString>
#include <optional>
#include <vector>

namespace morvane {

enum class CommandKind {
    Window,     // log line, then the window opened with its kind and caption
    MonthEnd,   // log line, date guard, then the close
    NavToggle,  // navigation bar on or off
    Exit,
    LogOff,
    ChangeSet,
    HelpTopics, // the help file's topics
    HelpUsage,  // how to use the help
    NoCommand,  // an entry without a command
};

struct CommandDef {
    QString name;          // menu-bar entry name, e.g. "CGRKD"
    QString caption;       // as the menu shows it
    CommandKind kind = CommandKind::Window;
    QString window;        // object name of the target window
    QString logText;       // empty: no operation-log line
    int windowKind = 0;    // the kind the window is opened with (WindowArgs::kind); 0 none
    QString windowCaption; // replaces the window's own caption
    bool captionAfterShow = false; // the cross-set queries take their caption once shown
};

// One entry of the menu tree: a top-level menu, a submenu, a command or a separator.
struct MenuEntry {
    enum Type { Menu, Item, Separator };
    int depth = 0;
    Type type = Item;
    QString name;
    QString caption;
    bool hidden = false; // hidden from the start and never shown
};

// Popup entries of the navigation bar run the command of their menu-bar twin.
struct PopupEntry {
    QString popup;   // "POPUP1" .. "POPUP5"
    int depth = 0;   // 1 for entries inside a popup submenu
    MenuEntry::Type type = MenuEntry::Item;
    QString name;    // "CGRKD1"
    QString caption;
    QString command; // twin's name; empty for separators and submenus
};

namespace CommandTable {
const std::vector<CommandDef>& commands();
const CommandDef* find(const QString& name);
const std::vector<MenuEntry>& menuTree();
const std::vector<PopupEntry>& popups();
// The flag that enables or disables an entry (menu, submenu, item or popup entry).
std::optional<Right> rightFor(const QString& entryName);
// The menus above a menu-bar entry, nearest first.
std::vector<QString> ancestors(const QString& entryName);
// The 40 entries that the operator's flags govern.
std::vector<QString> governedEntries();
// Whether an operator's flags open one entry: an entry no flag governs is open to all, and
// without a readable rights row every governed entry is shut.
bool entryOpen(const QString& entryName, const std::optional<OperatorRights>& rights);
// Whether they open a menu-bar command: its entry and every menu above it.
bool commandOpen(const QString& name, const std::optional<OperatorRights>& rights);
// The refusal of a command the operator's flags do not open.
inline QString noRightMessage() { return morvane::noRightMessage(); }
} // namespace CommandTable

} // namespace morvane
