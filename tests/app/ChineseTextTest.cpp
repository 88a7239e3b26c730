#include "admin/FolderChooser.h"
#include "app/Subsystems.h"
#include "platform/DeferredComboBox.h"
#include "platform/Dialogs.h"
#include "platform/SlipPrinter.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace morvane::test {
namespace {

// A text is English when a Latin word is left in it, a word being two or more Latin letters in
// a row, after taking out what is no language: paths and file names or patterns ("/tmp/a",
// "sjcl.db", "SJCL*.db"), words holding a digit (codes and names: "A01", "M1", "SQLite3"), the
// units of file sizes ("KiB") and the program's own name. Numbers, dates and number patterns
// ("0.00") hold no Latin word at all.
QString englishWordIn(QString text)
{
    static const QRegularExpression notLanguage(QStringLiteral(
        "(?:^|(?<=\\s))[/~]\\S*"                  // a path
        "|[\\w*?-]*\\.[A-Za-z0-9]{1,5}\\b"          // a file name or pattern
        "|\\b[A-Za-z]*[0-9][A-Za-z0-9]*\\b"         // a word holding a digit
        "|\\b[KMGT]iB\\b"                          // a file size's unit
        "|\\bMorvane\\b"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.replace(notLanguage, QStringLiteral(" "));
    const auto found = word.match(text);
    return found.hasMatch() ? found.captured() : QString();
}

// The model behind a view, through any proxies.
const QAbstractItemModel* sourceOf(const QAbstractItemModel* m)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(m))
        m = proxy->sourceModel();
    return m;
}

// Lists whose entries are the names of files and folders on the disk (a file chooser's listing,
// its places, its folder path): those names are the user's, not the program's.
bool namesFiles(const QAbstractItemModel* m)
{
    return qobject_cast<const QFileSystemModel*>(sourceOf(m)) || sourceOf(m)->inherits("QUrlModel");
}

// The texts a list, tree or grid shows: the captions and cells of its shown columns (neither
// hidden nor of no width), the rows below the view's root.
void cellTextsOf(QAbstractItemView* view, QStringList& out)
{
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    QHeaderView* header = nullptr;
    std::vector<int> columns;
    if (auto* list = qobject_cast<QListView*>(view)) {
        columns.push_back(list->modelColumn());
    } else {
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
        for (int c = 0; c < m->columnCount(root); ++c)
            if (!header || (!header->isSectionHidden(c) && header->sectionSize(c) > 0))
                columns.push_back(c);
        if (header && header->isHidden())
            header = nullptr;
    }
    const int rows = std::min(m->rowCount(root), 200);
    for (int c : columns) {
        if (header)
            out << m->headerData(c, Qt::Horizontal).toString();
        if (c == 0 && namesFiles(m))
            continue;
        for (int r = 0; r < rows; ++r)
            out << m->index(r, c, root).data(Qt::DisplayRole).toString() << m->index(r, c, root).data(Qt::ToolTipRole).toString();
    }
}

// Every text a widget shows or tells: its own texts, its tooltip, its actions, the entries of a
// drop-down, tab bar, list or grid.
void textsOf(QWidget* w, QStringList& out)
{
    out << w->toolTip();
    for (QAction* a : w->actions())
        out << a->text() << a->toolTip();
    if (auto* l = qobject_cast<QLabel*>(w))
        out << (Qt::mightBeRichText(l->text()) ? QTextDocumentFragment::fromHtml(l->text()).toPlainText() : l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        out << b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        out << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        out << e->text() << e->placeholderText();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        out << t->toPlainText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        out << t->toPlainText();
    if (auto* deferred = qobject_cast<DeferredComboBox*>(w))
        deferred->ensureLoaded(); // a list read when first opened shows its entries then
    if (auto* c = qobject_cast<QComboBox*>(w); c && !namesFiles(c->model())) {
        out << c->currentText();
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
    }
    if (auto* bar = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i) << bar->tabToolTip(i);
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
        cellTextsOf(view, out);
}

// The texts of a window and of every widget shown in it; a date box's calendar counts as shown,
// since one click opens it.
QStringList shownTexts(QWidget* root)
{
    QStringList out{root->windowTitle()};
    textsOf(root, out);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        textsOf(w, out);
        if (auto* date = qobject_cast<QDateTimeEdit*>(w); date && date->calendarPopup())
            out << shownTexts(date->calendarWidget());
    }
    out.removeAll(QString());
    return out;
}

// "window: text" for every English text of the window.
QStringList englishIn(const QString& window, const QStringList& texts)
{
    QStringList found;
    for (const QString& text : texts)
        if (!englishWordIn(text).isEmpty())
            found << window + QStringLiteral(": ") + text;
    return found;
}

TEST(EnglishTextRuleTest, FindsEnglishWordsAndPassesFiguresCodesAndFileNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Print Preview", "Print"},
        {"November 2026", "November"},
        {"Mon", "Mon"},
        {"OK", "OK"},
        {"15 Dec 2026 01:31:55", "Dec"},
        {"Look in:", "Look"},
        {"关于 Morvane", ""},
        {"2026-12-14", ""},
        {"0.00", ""},
        {"-1234.5", ""},
        {"A01", ""},
        {"PP-R给水管 dn20×2.3", "PP"},
        {"SQLite3 数据库", ""},
        {"500.00 KiB", ""},
        {"/tmp/app_tests-x/BackUp", ""},
        {"备份文件 (SJCL*.db)", ""},
        {"十二月", ""},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(englishWordIn(QString::fromUtf8(text)), QString::fromUtf8(word)) << text;
}

class ChineseTextTest : public SignedOnMainWindowTest {
protected:
    ChineseTextTest() : SignedOnMainWindowTest({registerSubsystems}) {}
};

// Every registered window, in a set of either costing method, with Qt's parts of it: grids'
// captions, drop-downs, the calendars of the date boxes (month and day names).
TEST_F(ChineseTextTest, EveryRegisteredWindowShowsNoEnglish)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        SCOPED_TRACE(mode == CostingFifo ? "first-in first-out" : "moving average");
        const QStringList names = useClosedSet(mode);
        ASSERT_FALSE(HasFailure());
        QStringList english = englishIn(QStringLiteral("MDIFrmMain"), shownTexts(main));
        for (const QString& name : names) {
            QWidget* window = shell->openWindow(name);
            ASSERT_NE(window, nullptr) << name.toStdString();
            english << englishIn(name, shownTexts(window));
            EXPECT_TRUE(main->windows().closeAll());
            settle();
        }
        EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
    }

    // The calendars were read: a date box's calendar names its month and days in Chinese.
    QWidget* window = shell->openWindow(QStringLiteral("FormPMCXCT"));
    ASSERT_NE(window, nullptr);
    auto* date = window->findChild<QDateTimeEdit*>(QStringLiteral("DTP2"));
    ASSERT_NE(date, nullptr);
    const QStringList texts = shownTexts(window);
    EXPECT_TRUE(texts.contains(QStringLiteral("十二月")));
    EXPECT_TRUE(texts.contains(QStringLiteral("周一")));
    EXPECT_EQ(date->calendarWidget()->locale(), QLocale(QLocale::Chinese, QLocale::China));
}

// The dialogs of Qt the program opens: the slip preview and the file choosers of the backup and
// restore, their listing in detail (kinds, sizes, dates) once it has been read from the disk.
TEST_F(ChineseTextTest, TheSlipPreviewAndTheFileChoosersShowNoEnglish)
{
    QStringList english;
    QStringList titles;
    QStringList buttons;
    int listed = 0;
    Dialogs::setDriver([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->setViewMode(QFileDialog::Detail);
            auto* list = files->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < 250 && list->model()->rowCount(list->rootIndex()) == 0; ++i)
                QTest::qWait(20);
            listed = list->model()->rowCount(list->rootIndex());
        }
        titles << d.windowTitle();
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&d))
                buttons << b->text();
        english << englishIn(d.objectName(), shownTexts(&d));
        d.reject();
    });

    SlipDocument slip;
    slip.pages.push_back({});
    SlipPrinter::preview(main, slip);
    // The backup folder holds a backup file, so the file chooser lists a file beside the folders.
    QFile backup(QDir(dataDir()).filePath(QStringLiteral("SJCL20261214.db")));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write(QByteArray(2048, 'x'));
    backup.close();
    EXPECT_EQ(chooseBackupFile(main, dataDir()), std::nullopt);
    EXPECT_GT(listed, 0);
    EXPECT_EQ(chooseFolder(main, dataDir()), std::nullopt);
    EXPECT_GT(listed, 0);
    Dialogs::setDriver({});

    EXPECT_EQ(titles, (QStringList{QStringLiteral("打印预览"), QStringLiteral("备份文件选择"), QStringLiteral("路径选择")}));
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u' ').toStdString();
    EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
}

} // namespace
} // namespace morvane::test
