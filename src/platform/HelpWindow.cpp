/*
 * The help window's behavior. The left pane holds a search line, a keyword list whose items carry
 * their page in Qt::UserRole, and a show button; the right pane is a text browser with back and
 * forward buttons tied to its history. page_ records the page shown and is empty while the index
 * message or a missing-page message is shown. Typing narrows the list and moves the mark without
 * changing the topic; clicking, activating, Enter or the show button opens the marked entry.
 * followSource keeps page_ and the mark in step with links and history moves. While a modal dialog
 * runs, the window is reparented under it and released when the dialog hides.
 */
#include "platform/HelpWindow.h"

#include "platform/Help.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace morvane {

namespace {
// Same resource folder that Help::pageText reads, so the existence check and the browser see the
// same files.
const QString TopicFolder = QStringLiteral("qrc:/help/topics/");

QUrl urlOf(const QString& page) { return QUrl(TopicFolder + page); }

// The page name of a URL inside the topic folder; empty for anything else. The browser keeps
// a link's address as the page wrote it, relative to the topic folder.
QString pageOfUrl(const QUrl& url)
{
    // Example: a link "b.html#x" resolves to "qrc:/help/topics/b.html#x" and yields "b.html";
    // "../x.html" resolves outside the folder and yields empty.
    const QUrl absolute = QUrl(TopicFolder).resolved(url);
    const QString text = absolute.toString(QUrl::RemoveFragment | QUrl::RemoveQuery);
    return text.startsWith(TopicFolder) ? text.mid(TopicFolder.size()) : QString();
}
} // namespace

// Qt::Window keeps it a top-level window even when it is given a parent.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Morvane 帮助"));
    resize(860, 600);

    auto* contents = new QPushButton(QStringLiteral("目录(&C)"));
    contents->setObjectName(QStringLiteral("contentsButton"));
    back_ = new QPushButton(QStringLiteral("后退(&B)"));
    back_->setObjectName(QStringLiteral("backButton"));
    forward_ = new QPushButton(QStringLiteral("前进(&F)"));
    forward_->setObjectName(QStringLiteral("forwardButton"));
    auto* howTo = new QPushButton(QStringLiteral("帮助使用(&U)"));
    howTo->setObjectName(QStringLiteral("howToButton"));
    // No history yet; later the browser's backwardAvailable and forwardAvailable signals drive
    // these.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(howTo);
    buttons->addStretch();

    auto* indexPane = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("键入要查找的关键字(&K)："));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("searchEdit"));
    search_->setPlaceholderText(QStringLiteral("例如：入库"));
    search_->setClearButtonEnabled(true);
    label->setBuddy(search_);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("keywordList"));
    auto* show = new QPushButton(QStringLiteral("显示(&D)"));
    show->setObjectName(QStringLiteral("showButton"));
    indexLayout->addWidget(label);
    indexLayout->addWidget(search_);
    indexLayout->addWidget(list_, 1);
    indexLayout->addWidget(show);

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("topicBrowser"));
    browser_->setOpenExternalLinks(false);

    auto* splitter = new QSplitter;
    splitter->addWidget(indexPane);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 620});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    // Filled once, in index order. Several keywords may share one page, which is why markEntry
    // takes a keyword.
    for (const QString& keyword : Help::keywords()) {
        auto* item = new QListWidgetItem(keyword, list_);
        item->setData(Qt::UserRole, Help::pageOf(keyword));
    }

    // textEdited fires only on user edits, so showPage and showIndex call filterIndex themselves
    // after changing the text.
    connect(search_, &QLineEdit::textEdited, this, &HelpWindow::filterIndex);
    // Enter opens the current item, which filterIndex set to the first match.
    connect(search_, &QLineEdit::returnPressed, this, [this] { showItem(list_->currentItem()); });
    connect(list_, &QListWidget::itemClicked, this, &HelpWindow::showItem);
    connect(list_, &QListWidget::itemActivated, this, &HelpWindow::showItem);
    connect(show, &QPushButton::clicked, this, [this] { showItem(list_->currentItem()); });
    connect(contents, &QPushButton::clicked, this, [this] { showPage(Help::ContentsPage); });
    connect(howTo, &QPushButton::clicked, this, [this] { showPage(Help::HowToPage); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    // The history is updated once the new page stands; the browser reports its source change
    // too early to read the page from it.
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::followSource);
}

void HelpWindow::showPage(const QString& page, const QString& keyword)
{
    // Clearing the filter first shows every entry, so markEntry can find the page's entry even if
    // typing had hidden it.
    search_->clear();
    filterIndex({});
    // The text is read only to check that the page exists.
    if (Help::pageText(page).isEmpty()) {
        // A page named in the index but missing from the program: say so, never show a blank.
        page_.clear();
        browser_->setHtml(QStringLiteral("<h2>找不到帮助主题</h2><p>帮助文件中没有主题“%1”。</p>")
                              .arg(page.toHtmlEscaped()));
        return;
    }
    browser_->setSource(urlOf(page));
    page_ = page;
    // Runs after setSource, so the keyword's entry ends marked whether or not followSource marked
    // another entry for the same page.
    markEntry(page, keyword);
}

void HelpWindow::showIndex(const QString& text)
{
    // setText does not emit textEdited, hence the explicit filter.
    search_->setText(text);
    filterIndex(text);
    page_.clear();
    // The typed text is escaped so it cannot add markup to the message.
    const QString shown = text.trimmed().toHtmlEscaped();
    // Counted from the filtered list; with the keywords of the "st" example this gives 3.
    const qsizetype listed = listedKeywords().size();
    QString body;
    if (listed == 0)
        body = QStringLiteral("<p>索引中没有以“%1”开头的关键字。</p>"
                              "<p>请在左边的查找框中改用别的字词，或者单击“目录”按钮浏览全部主题。</p>")
                   .arg(shown);
    else
        body = QStringLiteral("<p>索引中有 %1 个关键字以“%2”开头，列在左边。</p>"
                              "<p>请双击其中一个关键字，或者选中它后单击“显示”按钮。</p>")
                   .arg(listed)
                   .arg(shown);
    browser_->setHtml(QStringLiteral("<h2>索引</h2>") + body);
    // Focus goes to the search line so the user can keep typing.
    search_->setFocus();
}

QString HelpWindow::searchText() const { return search_->text(); }

QStringList HelpWindow::listedKeywords() const
{
    QStringList listed;
    for (int row = 0; row < list_->count(); ++row)
        if (!list_->item(row)->isHidden())
            listed << list_->item(row)->text();
    return listed;
}

void HelpWindow::filterIndex(const QString& text)
{
    const QStringList wanted = Help::keywordsBeginning(text);
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const bool listed = wanted.contains(item->text());
        item->setHidden(!listed);
        if (listed && !first)
            first = item;
    }
    // Typing only moves the mark; the topic changes when the user asks for it.
    const QSignalBlocker quiet(list_);
    // When nothing matches, first is null and no item is current.
    list_->setCurrentItem(first);
}

void HelpWindow::showItem(QListWidgetItem* item)
{
    // currentItem() is null when the filter matched nothing; a hidden entry is not opened.
    if (!item || item->isHidden())
        return;
    const QString keyword = item->text();
    browser_->setSource(urlOf(item->data(Qt::UserRole).toString()));
    // Read back from the browser so page_ has the same form followSource computes, which lets its
    // page == page_ test skip this navigation.
    page_ = pageOfUrl(browser_->source());
    markEntry(page_, keyword);
}

void HelpWindow::markEntry(const QString& page, const QString& keyword)
{
    QListWidgetItem* mark = nullptr;
    // The first visible entry for the page wins; with a keyword, only the entry of that name.
    // Example: keywords A and B both pointing to p.html: keyword B marks B, an empty keyword marks
    // A.
    for (int row = 0; row < list_->count() && !mark; ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->isHidden() || item->data(Qt::UserRole).toString() != page)
            continue;
        if (keyword.isEmpty() || item->text() == keyword)
            mark = item;
    }
    const QSignalBlocker quiet(list_);
    if (mark) {
        list_->setCurrentItem(mark);
        list_->scrollToItem(mark);
    } else {
        // A page without an index entry, such as the contents page, leaves nothing selected.
        list_->clearSelection();
    }
}

void HelpWindow::followSource()
{
    // A link or the history buttons moved to another page.
    const QString page = pageOfUrl(browser_->source());
    // Empty for content outside the topic folder; equal to page_ when showPage or showItem already
    // set it and marked the keyword's entry.
    if (page.isEmpty() || page == page_)
        return;
    page_ = page;
    markEntry(page, {});
}

void HelpWindow::attachToModal(QWidget* modal)
{
    // The window never becomes its own owner.
    if (modal == this)
        return;
    reparent(modal);
}

void HelpWindow::reparent(QWidget* owner)
{
    // Same owner: nothing to do, and the event filter is not installed twice.
    if (parentWidget() == owner)
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Changing the owner hides the window; it comes back unless the user had closed it.
    const bool keepShown = isVisible() || (parentWidget() && !isHidden());
    // Position is saved because reparenting resets it.
    const QRect placed = geometry();
    // Keeping Qt::Window stops it from being embedded inside the owner.
    setParent(owner, windowFlags() | Qt::Window);
    setGeometry(placed);
    if (owner)
        owner->installEventFilter(this);
    if (keepShown)
        show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Hide)
        reparent(nullptr);
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 inside the help window opens the how-to page instead of a keyword topic.
        showPage(Help::HowToPage);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace morvane
