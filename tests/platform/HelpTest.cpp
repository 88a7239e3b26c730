/*
 * Tests the help system: that each window keyword has one substantial page, that every link
 * reaches a page, that partial keywords match by prefix, and how the one help window behaves. The
 * window tests drive it through ShowHelpTopic, typed index text, link clicks, back and forward,
 * and F1. The helpers read the window's named children through Help::window(), so they give null
 * or empty results when no window is open. HelpTest installs the F1 keys on the application before
 * each test and closes the help window afterwards, so every test starts with no window.
 */
#include "platform/Help.h"
#include "platform/HelpWindow.h"
#include "support/Scripted.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>
#include <optional>

using namespace morvane;

namespace {

// The keyword every window passes for its topic, spelled as the windows spell it.
const QStringList WindowKeywords = {
    "材料设置", "采购人库", "特殊符号", "耗料单位设置", "帐务初始化", "调拨入库", "条件查询",
    "退货业务", "暂估入库", "甲方供给入库", "入库登帐", "退货登帐", "入库冲帐", "直进直出",
    "供应商付款", "统计报表", "供应商设置", "出库业务", "出库退货", "库存盘点", "品名查询",
    "软件环境", "系统参数设置", "操作员设置", "登陆", "取消记帐", "还租业务", "日志浏览",
    "数据备份", "采购计划", "按工程计划查询"};

// Renders the HTML into a QTextDocument and returns only its visible text, with runs of whitespace
// collapsed, so size checks on a topic count the words a reader sees rather than tags and
// attributes.
QString plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}

QStringList linksOf(const QString& html)
{
    QStringList links;
    // Captures only double-quoted href values, so single-quoted or unquoted links are not
    // collected. The pattern is static, so it is built once and shared by every call.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

// Returns null both when no help window exists and when the window has no child of that type and
// name, so callers assert on the result before using it.
template <typename T> T* part(const char* name)
{
    return Help::window() ? Help::window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QString shownText()
{
    // An empty string, not a crash, when no window or browser is present, so a failed heading
    // check reports the text instead of aborting.
    auto* browser = part<QTextBrowser>("topicBrowser");
    return browser ? browser->toPlainText() : QString();
}

// Chinese text reaches a line edit through the input method, as a committed string.
void typeText(QWidget* widget, const QString& text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    // sendEvent delivers the event synchronously, so the line edit's text, and anything reacting
    // to it, have changed before the caller's next check.
    QApplication::sendEvent(widget, &commit);
}

// Clicks the first link that reads linkText, where the reader would click it.
void clickLink(QTextBrowser* browser, const QString& linkText)
{
    // document()->find matches plain text, and the same words can also appear outside the link,
    // for example in a heading. The loop therefore searches again from each match until one
    // carries an anchor format.
    QTextCursor found = browser->document()->find(linkText);
    while (!found.isNull() && !found.charFormat().isAnchor())
        found = browser->document()->find(linkText, found);
    // An ASSERT inside a void helper ends only the helper, so the calling test goes on, and its
    // later currentTopic checks report the failure as well.
    ASSERT_FALSE(found.isNull()) << "no link " << linkText.toStdString();
    // A fresh cursor placed one character inside the match lies within the link itself, not on its
    // left edge, where the preceding text's format could apply.
    QTextCursor inside(browser->document());
    inside.setPosition(found.selectionStart() + 1);
    browser->setTextCursor(inside);
    // Scrolls the link into the viewport first, so cursorRect gives viewport coordinates the click
    // can land on. The 3-pixel shift moves the point off the caret and onto the link's glyph.
    browser->ensureCursorVisible();
    const QPoint at = browser->cursorRect(inside).center() + QPoint(3, 0);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

class HelpTest : public ::testing::Test {
protected:
    // F1 only reaches the help system once the keys are installed on the application. Closing the
    // window on teardown keeps one test's window from satisfying or breaking the next test's
    // Help::window() checks.
    void SetUp() override { installHelpKeys(*qApp); }
    void TearDown() override { Help::closeWindow(); }
};

} // namespace

// Needs no window and no fixture: it reads only the static index and pages.
TEST(HelpContent, EveryWindowKeywordHasATopicOfItsOwn)
{
    const QStringList index = Help::keywords();
    QSet<QString> pages;
    for (const QString& keyword : WindowKeywords) {
        SCOPED_TRACE(keyword.toStdString());
        // Exactly one index entry per keyword, so a keyword listed twice would fail here as well
        // as a missing one.
        EXPECT_EQ(index.count(keyword), 1);
        const QString page = Help::pageOf(keyword);
        // For a full keyword, resolve must pick the same page as the direct lookup, not a list of
        // candidates.
        EXPECT_EQ(Help::resolve(keyword).page, page);
        // A topic that says a few sentences, not a stub.
        EXPECT_GT(plainText(Help::pageText(page)).size(), 150);
        pages.insert(page);
    }
    // The windows of different keywords do different work, so no two keywords share a page.
    EXPECT_EQ(pages.size(), WindowKeywords.size());
}

TEST(HelpContent, EveryLinkLeadsToAPageAndTheContentsReachEveryTopic)
{
    // Collects the contents page, the how-to page, and each distinct page the index points to,
    // with duplicates skipped.
    QStringList pages = {Help::ContentsPage, Help::HowToPage};
    for (const QString& keyword : Help::keywords())
        if (!pages.contains(Help::pageOf(keyword)))
            pages << Help::pageOf(keyword);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        // ASSERT stops the whole test at the first empty page, since its links could not be
        // checked meaningfully.
        ASSERT_FALSE(Help::pageText(page).isEmpty());
        for (const QString& link : linksOf(Help::pageText(page)))
            EXPECT_FALSE(Help::pageText(link).isEmpty()) << link.toStdString();
    }
    const QStringList fromContents = linksOf(Help::pageText(Help::ContentsPage));
    for (const QString& page : pages) {
        // The contents page need not link to itself; every other collected page must appear among
        // its links.
        if (page != Help::ContentsPage) {
            EXPECT_TRUE(fromContents.contains(page)) << page.toStdString();
        }
    }
}

TEST(HelpLookup, PartialKeywords)
{
    struct Case {
        QString text;
        QString page;
        QStringList matches;
    };
    // A single match gives that keyword's page. Several matches leave the page empty and return
    // all of them in the order shown. Text that starts no keyword, including the middle of one and
    // the empty string, gives neither a page nor matches.
    const Case cases[] = {
        {"采购人库", "caigou-ruku.html", {"采购人库"}},
        {"登陆", "denglu.html", {"登陆"}},
        {"  退货业务 ", "tuihuo-yewu.html", {"退货业务"}}, // blanks around a keyword do not matter
        {"甲方", "jiafang-gongji.html", {"甲方供给入库"}},
        {"按工程", "gongcheng-jihua-chaxun.html", {"按工程计划查询"}},
        {"入库", "", {"入库冲帐", "入库冲账", "入库登帐", "入库登账"}},
        {"出库", "", {"出库退货", "出库业务"}},
        {"仓库", "", {}},
        {"供给入库", "", {}}, // the middle of a keyword is no beginning
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const HelpLookup found = Help::resolve(c.text);
        EXPECT_EQ(found.page, c.page);
        EXPECT_EQ(found.matches, c.matches);
    }
}

TEST_F(HelpTest, CommandsShowTopicContentsOrIndexInOneReusedWindow)
{
    struct Case {
        int command;
        QString keyword;
        QString topic;   // empty: the index search is shown, no topic
        QString heading; // text the reader sees
        QString search;
        std::optional<QStringList> listed; // none: the whole index
    };
    // The partial key "入库" expects a heading that counts four matches and leaves the typed text in
    // the search field. The last case passes the raw command 7 with a keyword and still expects
    // the contents page, not that keyword's topic.
    const Case cases[] = {
        {HelpPartialKey, "采购人库", "caigou-ruku.html", "采购入库单", "", {}},
        {HelpPartialKey, "甲方", "jiafang-gongji.html", "甲方供给入库单", "", {}},
        {HelpPartialKey, "入库", "", "有 4 个关键字以“入库”开头", "入库",
         QStringList{"入库冲帐", "入库冲账", "入库登帐", "入库登账"}},
        {HelpPartialKey, "仓库", "", "没有以“仓库”开头的关键字", "仓库", QStringList{}},
        {HelpOnHelp, "", Help::HowToPage, "如何使用帮助", "", {}},
        {HelpFinder, "", Help::ContentsPage, "Morvane 帮助目录", "", {}},
        {7, "材料设置", Help::ContentsPage, "Morvane 帮助目录", "", {}},
    };
    // The caller lives on the stack for the whole loop, so every command is issued from the same
    // owner.
    QWidget caller;
    HelpWindow* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.command) + QLatin1Char(' ') + c.keyword).toStdString());
        ShowHelpTopic(&caller, c.command, c.keyword);
        ASSERT_NE(Help::window(), nullptr);
        // The first window created is remembered, and every later command must show its result in
        // that same object rather than a new one.
        if (!first)
            first = Help::window();
        EXPECT_EQ(Help::window(), first);
        EXPECT_TRUE(Help::window()->isVisible());
        EXPECT_EQ(Help::currentTopic(), c.topic);
        EXPECT_TRUE(shownText().contains(c.heading)) << shownText().toStdString();
        EXPECT_EQ(Help::searchText(), c.search);
        // When a case lists nothing, value_or compares against the full index, meaning the filter
        // is cleared after a topic is opened directly.
        EXPECT_EQ(Help::listedKeywords(), c.listed.value_or(Help::keywords()));
    }
    // Counts the top-level widgets named HelpWindow to prove that no second help window was left
    // behind, visible or not.
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == QLatin1String("HelpWindow") ? 1 : 0;
    EXPECT_EQ(helpWindows, 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Morvane 帮助"));
    EXPECT_TRUE(first->isWindow());
    // Not modal, so the caller stays usable while help is open.
    EXPECT_FALSE(first->isModal());
}

TEST_F(HelpTest, TheIndexFiltersAsTheUserTypesAndOpensTheChosenEntry)
{
    // A null caller with HelpFinder still opens the window, on the contents page.
    ShowHelpTopic(nullptr, HelpFinder, {});
    auto* search = part<QLineEdit>("searchEdit");
    ASSERT_NE(search, nullptr);
    typeText(search, QStringLiteral("出库"));
    EXPECT_EQ(Help::listedKeywords(), (QStringList{"出库退货", "出库业务"}));
    EXPECT_EQ(Help::currentTopic(), Help::ContentsPage); // typing alone changes no page
    // A second commit appends to the existing text, so the filter becomes the longer prefix "出库业"
    // and only one keyword remains.
    typeText(search, QStringLiteral("业"));
    EXPECT_EQ(Help::listedKeywords(), QStringList{"出库业务"});
    // Return opens the single listed keyword's topic.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("chuku-yewu.html"));

    search->clear();
    typeText(search, QStringLiteral("统计"));
    auto* list = part<QListWidget>("keywordList");
    ASSERT_NE(list, nullptr);
    // After filtering, the list is expected to have made its first match current without a click,
    // which is what showButton then opens.
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("统计报表"));
    part<QPushButton>("showButton")->click();
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("tongji-baobiao.html"));
}

TEST_F(HelpTest, LinksLeadToOtherTopicsAndBackWorks)
{
    ShowHelpTopic(nullptr, HelpFinder, {});
    auto* browser = part<QTextBrowser>("topicBrowser");
    ASSERT_NE(browser, nullptr);
    clickLink(browser, QStringLiteral("退货业务（入库退货单）"));
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("tuihuo-yewu.html"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("入库选择")));
    // Opening a topic through a link also selects that topic's keyword in the index list.
    EXPECT_EQ(part<QListWidget>("keywordList")->currentItem()->text(), QStringLiteral("退货业务"));
    clickLink(browser, QStringLiteral("退货登帐"));
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("tuihuo-dengzhang.html"));

    // History goes contents, then 退货业务, then 退货登帐; two backs return to contents, and one forward
    // returns to 退货业务.
    part<QPushButton>("backButton")->click();
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("tuihuo-yewu.html"));
    part<QPushButton>("backButton")->click();
    EXPECT_EQ(Help::currentTopic(), Help::ContentsPage);
    part<QPushButton>("forwardButton")->click();
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("tuihuo-yewu.html"));
}

TEST_F(HelpTest, F1OpensTheTopicOfTheWindowThatHoldsTheFocus)
{
    struct Case {
        QString keyword;
        bool insideMdi;
    };
    // Windows that share a keyword open the same topic, wherever they stand.
    const Case cases[] = {{"采购人库", false}, {"统计报表", false}, {"统计报表", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        // The area is declared inside the loop and owns the window in both layouts, so each case
        // destroys its widgets before the next one starts.
        QMdiArea area;
        auto* window = new QWidget;
        setHelpKeyword(window, c.keyword);
        auto* frame = new QWidget(window);
        // The edit sits two levels below the widget that holds the keyword, so F1 must find the
        // keyword by walking up through frame to window.
        auto* edit = new QLineEdit(frame);
        (new QVBoxLayout(window))->addWidget(frame);
        if (c.insideMdi) {
            area.addSubWindow(window);
            area.show();
        } else {
            // Parented with Qt::Window, the widget is a separate top-level window that the area
            // still owns.
            window->setParent(&area, Qt::Window); // a window of its own, owned by the area
            window->show();
        }
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        EXPECT_EQ(Help::currentTopic(), Help::pageOf(c.keyword));
        ASSERT_NE(Help::window(), nullptr);
        EXPECT_TRUE(Help::window()->isVisible());
        // helpKeyword on the edit returns the keyword inherited from its window, matching the
        // topic that F1 opened.
        EXPECT_EQ(helpKeyword(edit), c.keyword);
        // Closed by hand because TearDown runs only after the whole loop, and the next case
        // expects a fresh window.
        Help::closeWindow();
    }
}

TEST_F(HelpTest, F1IsIgnoredInAWindowWithoutKeyword)
{
    QWidget owner;
    setHelpKeyword(&owner, QStringLiteral("采购人库"));
    owner.show();
    QWidget plain;
    auto* plainEdit = new QLineEdit(&plain);
    plain.show();
    // A picker opened by a window with a keyword has none of its own.
    QDialog picker(&owner);
    auto* pickerEdit = new QLineEdit(&picker);
    picker.show();
    // Neither edit finds a keyword: plain has none, and the picker is a window of its own whose
    // owner's keyword is not inherited. F1 therefore opens no help window.
    for (QLineEdit* edit : {plainEdit, pickerEdit}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        EXPECT_EQ(Help::window(), nullptr);
        EXPECT_TRUE(helpKeyword(edit).isEmpty());
    }
}

TEST_F(HelpTest, F1InsideTheHelpWindowExplainsTheHelpWindow)
{
    ShowHelpTopic(nullptr, HelpPartialKey, QStringLiteral("登陆"));
    // F1 pressed in the help window's own search field switches it to the how-to page instead of a
    // window topic.
    QTest::keyClick(part<QLineEdit>("searchEdit"), Qt::Key_F1);
    EXPECT_EQ(Help::currentTopic(), Help::HowToPage);
}

TEST_F(HelpTest, HelpFromAModalDialogStaysUsableAndOutlivesTheDialog)
{
    {
        QDialog login;
        setHelpKeyword(&login, QStringLiteral("登陆"));
        auto* name = new QLineEdit(&login);
        login.setWindowModality(Qt::ApplicationModal);
        login.show();
        // Confirms the dialog really is the active modal widget, otherwise the parenting checks
        // below would prove nothing.
        ASSERT_EQ(QApplication::activeModalWidget(), &login);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F1);
        ASSERT_NE(Help::window(), nullptr);
        EXPECT_EQ(Help::currentTopic(), QStringLiteral("denglu.html"));
        // Owned by the running dialog, so the dialog's modality does not shut it out.
        EXPECT_EQ(Help::window()->parentWidget(), &login);
        EXPECT_TRUE(Help::window()->isVisible());
        // Hiding the dialog detaches the help window (its parent becomes null) while it stays
        // visible, so the dialog's destruction at the end of the block does not take the help
        // window with it.
        login.hide();
        EXPECT_EQ(Help::window()->parentWidget(), nullptr);
        EXPECT_TRUE(Help::window()->isVisible());
    }
    // After the block the dialog is destroyed, and the same topic must still be shown in a live
    // window.
    ASSERT_NE(Help::window(), nullptr);
    EXPECT_TRUE(Help::window()->isVisible());
    EXPECT_EQ(Help::currentTopic(), QStringLiteral("denglu.html"));
}
