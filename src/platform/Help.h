#pragma once
#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace morvane {

class HelpWindow;

// Commands of ShowHelpTopic. Every window asks for its topic by partial keyword; the help menu
// uses the other two.
inline constexpr int HelpPartialKey = 0x105; // topic by keyword, else the keyword index
inline constexpr int HelpOnHelp = 4;         // how to use the help window
inline constexpr int HelpFinder = 15;        // contents page and index

// The one entry point of keyword help. The help window is our own, shipped with the program:
// topics and a keyword index embedded under ":/help/". Any command not named above shows the
// contents page.
void ShowHelpTopic(QWidget* caller, int command, const QString& keyword);

// F1 help: a window names its topic once; F1 pressed anywhere inside it opens that topic.
void setHelpKeyword(QWidget* window, const QString& keyword);
// The keyword of the widget or of its nearest ancestor that has one; empty when none has.
QString helpKeyword(const QWidget* widget);
// Catches F1 application-wide. Installing twice has no further effect.
void installHelpKeys(QApplication& app);

// Result of looking a typed text up in the keyword index.
struct HelpLookup {
    QString page;        // the topic page to show; empty when the text names no single topic
    QStringList matches; // the keywords the text selects: the exact one, or all it begins
};

namespace Help {
// Pages that are not keyword topics.
inline const QString ContentsPage = QStringLiteral("contents.html");
inline const QString HowToPage = QStringLiteral("howto.html");

// Every keyword of the index, in index order.
QStringList keywords();
// The page a keyword's entry points to; empty for a text that is not a keyword.
QString pageOf(const QString& keyword);
// The keywords that begin with text (blanks around it ignored, letter case too); every keyword
// for an empty text.
QStringList keywordsBeginning(const QString& text);
// An exact keyword, or a text that begins exactly one keyword, gives that page; otherwise
// the page is empty and matches lists the keywords the text begins (none or several).
HelpLookup resolve(const QString& text);
// The text of a help page, read from the program's resources; empty when there is none.
QString pageText(const QString& page);

// The help window as it stands, for the program's own checks and for tests.
HelpWindow* window(); // nullptr until help is first shown
QString currentTopic(); // page shown; empty when the index search is shown instead
QString searchText();
QStringList listedKeywords(); // entries the index lists now
void closeWindow(); // destroys the window; the next call creates it anew
} // namespace Help

} // namespace morvane
