/*
 * Keeps keyword help in one place. The keyword index is read once from the program's resources and
 * shared by the lookups, which turn a typed text into a page or a list of matches. A single help
 * window is created on first use and tracked by a guarded pointer, so destroying it lets the next
 * request build a new one. Widgets carry their keyword as a dynamic property; an application-wide
 * filter turns a plain F1 into a ShowHelpTopic call with the keyword of the widget's own window.
 */
#include "platform/Help.h"

#include "platform/HelpWindow.h"

#include <QApplication>
#include <algorithm>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>

namespace morvane {

namespace {

// Dynamic property name that setHelpKeyword writes and both the F1 filter and helpKeyword read.
const char* const KeywordProperty = "morvaneHelpKeyword";

struct IndexEntry {
    QString keyword;
    QString page;
};

// The keyword index ships with the program: one "keyword<TAB>page" line per entry, UTF-8.
const QList<IndexEntry>& keywordIndex()
{
    // Filled by a static lambda on the first call only. A missing resource leaves the index empty,
    // so every lookup finds nothing and the window's list is empty.
    static const QList<IndexEntry> entries = [] {
        QList<IndexEntry> read;
        QFile file(QStringLiteral(":/help/index.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return read;
        // Lines are split on '\n' alone; a trailing '\r' from a CRLF file is removed by the
        // trimming of each field below.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // A '#' counts as a comment only in the first column.
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A line without a tab is dropped; fields after the second are ignored.
            if (fields.size() < 2)
                continue;
            const QString keyword = fields.at(0).trimmed();
            const QString page = fields.at(1).trimmed();
            // A repeated keyword keeps its first entry. The comparison is case-sensitive here,
            // while resolve() compares without case and returns the first entry that matches.
            const bool known = std::any_of(read.cbegin(), read.cend(),
                                           [&](const IndexEntry& e) { return e.keyword == keyword; });
            if (!keyword.isEmpty() && !page.isEmpty() && !known)
                read.append({keyword, page});
        }
        return read;
    }();
    return entries;
}

// Becomes null by itself when the window is destroyed, whether by closeWindow() or otherwise.
QPointer<HelpWindow> helpWindow;

HelpWindow& ensureWindow()
{
    if (!helpWindow)
        helpWindow = new HelpWindow;
    return *helpWindow;
}

void present(HelpWindow& window)
{
    // With no modal widget running this passes nullptr, which frees the window from any former
    // owner.
    window.attachToModal(QApplication::activeModalWidget());
    // show() alone does not restore a minimized window.
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

// F1 anywhere in a window opens the window's topic. The search for a keyword stops at the
// window that holds the focused widget: a window without a keyword ignores F1, even when
// the window that opened it has one.
class HelpKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Only an unmodified F1 is handled; Shift+F1 and the like pass through.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // Example: F1 in a line edit inside a dialog walks up to the dialog. If the dialog has a
        // keyword, its topic opens; if not, the walk stops there and the main window's keyword is
        // never consulted.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<HelpWindow*>(w))
                return false; // the help window answers F1 itself
            const QString keyword = w->property(KeywordProperty).toString();
            if (!keyword.isEmpty()) {
                // A held-down F1 is still consumed but opens the topic only once.
                if (!key->isAutoRepeat())
                    ShowHelpTopic(w, HelpPartialKey, keyword);
                return true;
            }
            if (w->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

void ShowHelpTopic([[maybe_unused]] QWidget* caller, int command, const QString& keyword)
{
    // No caller owns the help window: it stays open after the window that asked for it closes.
    HelpWindow& window = ensureWindow();
    switch (command) {
    case HelpPartialKey: {
        const HelpLookup found = Help::resolve(keyword);
        if (found.page.isEmpty())
            window.showIndex(keyword);
        else
            window.showPage(found.page, found.matches.value(0));
        break;
    }
    case HelpOnHelp:
        window.showPage(Help::HowToPage);
        break;
    // HelpFinder and any unknown command land here.
    default:
        window.showPage(Help::ContentsPage);
        break;
    }
    present(window);
}

void setHelpKeyword(QWidget* window, const QString& keyword)
{
    // An empty keyword acts as none, since both readers skip empty values.
    if (window)
        window->setProperty(KeywordProperty, keyword);
}

QString helpKeyword(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString keyword = w->property(KeywordProperty).toString();
        if (!keyword.isEmpty())
            return keyword;
        if (w->isWindow())
            break;
    }
    return {};
}

void installHelpKeys(QApplication& app)
{
    // A second call returns early; if the filter was destroyed with an earlier application object,
    // the null pointer lets a new one install.
    static QPointer<HelpKeyFilter> installed;
    if (installed)
        return;
    // Parented to the application, so it is destroyed with it.
    installed = new HelpKeyFilter(&app);
    app.installEventFilter(installed);
}

namespace Help {

QStringList keywords()
{
    QStringList all;
    for (const IndexEntry& entry : keywordIndex())
        all << entry.keyword;
    return all;
}

QString pageOf(const QString& keyword)
{
    for (const IndexEntry& entry : keywordIndex())
        if (entry.keyword == keyword)
            return entry.page;
    return {};
}

// An empty text is a prefix of every keyword, so it returns them all.
QStringList keywordsBeginning(const QString& text)
{
    const QString wanted = text.trimmed();
    QStringList found;
    for (const IndexEntry& entry : keywordIndex())
        if (entry.keyword.startsWith(wanted, Qt::CaseInsensitive))
            found << entry.keyword;
    return found;
}

// Example with keywords "stock", "stock in" and "stock out": "Stock" matches exactly; "stock o"
// begins one keyword and gets its page; "st" begins three, so page stays empty and matches lists
// all three.
HelpLookup resolve(const QString& text)
{
    const QString wanted = text.trimmed();
    for (const IndexEntry& entry : keywordIndex())
        if (wanted.compare(entry.keyword, Qt::CaseInsensitive) == 0)
            return {entry.page, {entry.keyword}};
    HelpLookup lookup;
    // An empty text begins every keyword, but it names none.
    if (wanted.isEmpty())
        return lookup;
    lookup.matches = keywordsBeginning(wanted);
    if (lookup.matches.size() == 1)
        lookup.page = pageOf(lookup.matches.first());
    return lookup;
}

QString pageText(const QString& page)
{
    // Names containing '/' are refused, so only files directly under the topics folder are read.
    if (page.isEmpty() || page.contains(QLatin1Char('/')))
        return {};
    QFile file(QStringLiteral(":/help/topics/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

HelpWindow* window() { return helpWindow.data(); }

QString currentTopic() { return helpWindow ? helpWindow->currentPage() : QString(); }

QString searchText() { return helpWindow ? helpWindow->searchText() : QString(); }

QStringList listedKeywords() { return helpWindow ? helpWindow->listedKeywords() : QStringList(); }

void closeWindow() { delete helpWindow.data(); }

} // namespace Help

} // namespace morvane
