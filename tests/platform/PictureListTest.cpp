/*
 * Tests PictureList, a widget of category headers that each hold items of picture and caption, and
 * Pictures, which installs the navigation JPEGs and serves the built-in pictures. NavigationList
 * fills a list the way the navigation bar does, from a temporary data folder, and the remaining
 * tests build small lists directly. Child widgets are found by object name: PicList_type_N for
 * headers, PicList_item_N for the items of the shown category, and PicList_items for their scroll
 * area. Items added with redraw false appear in the view only after refresh, a redrawing
 * SetNowTypeIndex, or the next turn of the event loop.
 */
#include "platform/PictureList.h"
#include "platform/Pictures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace morvane;

namespace {

struct NavItem {
    const char* caption;
    int picture; // 1..5, the file 0N.JPG
};
struct NavCategory {
    const char* caption;
    std::vector<NavItem> items;
};

// The navigation bar's categories, with the rollback item that only moving-average sets have.
const std::vector<NavCategory>& navigationCategories()
{
    // Captions are kept exactly, including the inner spaces of "租    入", because tests compare
    // them with button text. Picture numbers repeat across categories, since only five files
    // exist.
    static const std::vector<NavCategory> categories = {
        {"系统设置", {{"材料设置", 1}, {"供应商", 2}, {"领料单位", 3}, {"系统信息", 4}, {"账务初始化", 5}}},
        {"业务处理", {{"凭单录入", 1}, {"入库退货", 2}, {"领料退货", 3}, {"登账处理", 4}, {"冲账处理", 5}}},
        {"周转料具", {{"租    入", 1}, {"还    租", 2}}},
        {"账务处理", {{"供应商还款", 4}, {"月结处理", 5}, {"取消记账", 3}}},
        {"查询报表", {{"品名查询", 1}, {"条件查询", 2}}},
        {"系统管理", {{"数据备份", 1}, {"工作日志", 2}}},
    };
    return categories;
}

QStringList captionsOf(const NavCategory& category)
{
    QStringList out;
    for (const NavItem& item : category.items)
        out << QString::fromUtf8(item.caption);
    return out;
}

QAbstractButton* button(const QWidget& w, const QString& name)
{
    return w.findChild<QAbstractButton*>(name);
}

// The object name is built from the index; a missing index gives null rather than a stale widget.
QAbstractButton* header(const QWidget& w, int i) { return button(w, QStringLiteral("PicList_type_%1").arg(i)); }
QAbstractButton* item(const QWidget& w, int i) { return button(w, QStringLiteral("PicList_item_%1").arg(i)); }

// Captions of the item widgets a user sees, in order.
QStringList shownCaptions(const PictureList& list)
{
    QStringList out;
    // The loop condition is the assignment itself, so it stops at the first missing index and
    // relies on the items being numbered from 0 without gaps. isVisibleTo skips item widgets that
    // exist but are hidden.
    for (int i = 0; QAbstractButton* b = item(list, i); ++i) {
        if (b->isVisibleTo(&list))
            out << b->text();
    }
    return out;
}

QStringList typeCaptions(const PictureList& list)
{
    QStringList out;
    for (int i = 0; i < list.typeCount(); ++i)
        out << list.typeCaption(i);
    return out;
}

QStringList imageCaptions(const PictureList& list, int type)
{
    QStringList out;
    for (int i = 0; i < list.imageCount(type); ++i)
        out << list.imageCaption(type, i);
    return out;
}

QRect geometryIn(const QWidget* w, const QWidget* top)
{
    // The widget's top-left corner is mapped into top's coordinates, so header and scroll-area
    // rectangles can be compared in one space.
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

// Loads the list the way the navigation bar does: each category made current in turn, its items
// added at positions 0, 1, 2 ... without redraw, then the first category shown with a redraw.
void loadLikeTheBar(PictureList& list, const QString& dataDir)
{
    const auto& categories = navigationCategories();
    for (int k = 0; k < int(categories.size()); ++k) {
        list.AddTypeList(QString::fromUtf8(categories[k].caption));
        // Making k current without redraw makes it the category that AddImageList fills, while the
        // view keeps showing what it showed before.
        list.SetNowTypeIndex(k);
        int position = 0;
        for (const NavItem& it : categories[k].items)
            list.AddImageList(QString::fromUtf8(it.caption), Pictures::navigationPicturePath(dataDir, it.picture), false,
                              position++);
    }
    // Only this final call redraws, so category 0 is what the user first sees.
    list.SetNowTypeIndex(0, true);
}

class NavigationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp skips the test body, so no test runs against a half-loaded list.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Pictures::installNavigationPictures(dir.path()));
        loadLikeTheBar(list, dir.path());
        // A fixed size gives the header and item layout room, so the geometry checks in the tests
        // are stable.
        list.resize(160, 560);
        list.show();
    }

    QTemporaryDir dir;
    PictureList list;
};

TEST_F(NavigationList, HoldsTheSixCategoriesWithTheirItemsAndPictures)
{
    const auto& categories = navigationCategories();
    ASSERT_EQ(list.typeCount(), int(categories.size()));
    for (int k = 0; k < list.typeCount(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.typeCaption(k), QString::fromUtf8(categories[k].caption));
        ASSERT_NE(header(list, k), nullptr);
        EXPECT_EQ(header(list, k)->text(), list.typeCaption(k));
        EXPECT_EQ(imageCaptions(list, k), captionsOf(categories[k]));
        for (int i = 0; i < list.imageCount(k); ++i) {
            // Every installed file is expected to load, so no item should fall back to a drawn
            // picture.
            EXPECT_TRUE(list.imageHasPicture(k, i)) << i;
            const QImage expected(Pictures::navigationPicturePath(dir.path(), categories[k].items[i].picture));
            // Both images are converted to RGB32 before comparing, so a difference only in pixel
            // format does not count as a mismatch.
            EXPECT_EQ(list.imagePixmap(k, i).toImage().convertToFormat(QImage::Format_RGB32),
                      expected.convertToFormat(QImage::Format_RGB32)) << i;
        }
    }
    // Six categories means headers 0 to 5, and no widget named for a seventh.
    EXPECT_EQ(header(list, 6), nullptr);
    EXPECT_EQ(list.nowTypeIndex(), 0);
    EXPECT_EQ(shownCaptions(list), captionsOf(categories[0]));
}

TEST_F(NavigationList, SetNowTypeIndexChoosesTheCategoryShownAndTheOneItemsGoInto)
{
    list.SetNowTypeIndex(3, true);
    EXPECT_EQ(list.nowTypeIndex(), 3);
    EXPECT_EQ(shownCaptions(list), captionsOf(navigationCategories()[3]));

    // With category 3 current and redraw true, the new item goes to position 1 of category 3 and
    // is visible at once; category 0 keeps its five items.
    list.AddImageList(QStringLiteral("新项目"), Pictures::navigationPicturePath(dir.path(), 1), true, 1);
    EXPECT_EQ(list.imageCount(3), 4);
    EXPECT_EQ(list.imageCaption(3, 1), QStringLiteral("新项目"));
    EXPECT_EQ(shownCaptions(list).value(1), QStringLiteral("新项目"));
    EXPECT_EQ(list.imageCount(0), 5);

    // Indices below 0 or at or beyond the count are ignored, leaving category 3 current.
    for (int outside : {-1, 6, 99}) {
        list.SetNowTypeIndex(outside, true);
        EXPECT_EQ(list.nowTypeIndex(), 3) << outside;
    }
}

TEST_F(NavigationList, WithoutRedrawTheViewCatchesUpAtTheNextTurnOfTheEventLoop)
{
    // nowTypeIndex, which sets where items go, changes at once. The shown category stays 0 until
    // the deferred update runs.
    list.SetNowTypeIndex(2);
    // Without an index the item is appended, so it shows third after the two existing items.
    list.AddImageList(QStringLiteral("脚手架"), QString(), false);
    EXPECT_EQ(list.nowTypeIndex(), 2);
    EXPECT_EQ(shownCaptions(list), captionsOf(navigationCategories()[0]));

    QCoreApplication::processEvents();
    // shownTypeIndex is the view's category and is tracked apart from nowTypeIndex; after
    // processEvents the two agree.
    EXPECT_EQ(list.shownTypeIndex(), 2);
    EXPECT_EQ(shownCaptions(list), (QStringList{"租    入", "还    租", "脚手架"}));
}

TEST_F(NavigationList, ClickingAHeaderShowsThatCategoryAndReportsIt)
{
    const auto* area = list.findChild<QScrollArea*>(QStringLiteral("PicList_items"));
    ASSERT_NE(area, nullptr);
    QSignalSpy types(&list, &PictureList::TypeListClick);
    QSignalSpy images(&list, &PictureList::ImageListClick);

    // Category 2 is clicked twice in a row, and the second click must still emit exactly one
    // TypeListClick.
    for (int k : {4, 0, 5, 2, 2}) {
        SCOPED_TRACE(k);
        types.clear();
        QTest::mouseClick(header(list, k), Qt::LeftButton);
        ASSERT_EQ(types.count(), 1);
        EXPECT_EQ(types.at(0).at(0).toInt(), k);
        EXPECT_EQ(list.nowTypeIndex(), k);
        EXPECT_EQ(shownCaptions(list), captionsOf(navigationCategories()[k]));
        // The item just past this category's count must not exist, proving that widgets from a
        // longer earlier category were removed.
        EXPECT_EQ(item(list, list.imageCount(k)), nullptr); // nothing left over from the last category

        // The items open under the clicked header; later headers stack below them.
        const QRect items = geometryIn(area, &list);
        for (int h = 0; h < list.typeCount(); ++h) {
            const QRect g = geometryIn(header(list, h), &list);
            if (h <= k)
                EXPECT_LE(g.bottom(), items.top()) << h;
            else
                EXPECT_GE(g.top(), items.bottom()) << h;
        }
    }
    // Header clicks alone never emit ImageListClick.
    EXPECT_EQ(images.count(), 0);
}

TEST_F(NavigationList, ClickingAnItemReportsItsIndexAndCaption)
{
    const struct {
        int type;
        int index;
        const char* caption;
    } cases[] = {
        {0, 1, "供应商"}, {0, 4, "账务初始化"}, {2, 0, "租    入"}, {3, 2, "取消记账"}, {5, 1, "工作日志"},
    };
    QSignalSpy images(&list, &PictureList::ImageListClick);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QTest::mouseClick(header(list, c.type), Qt::LeftButton);
        // This spy is created after the header click, so it counts only TypeListClick signals
        // caused by the item click, which must be none.
        QSignalSpy types(&list, &PictureList::TypeListClick);
        images.clear();
        QAbstractButton* target = item(list, c.index);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_EQ(images.count(), 1);
        // The signal carries the item's index within the shown category, followed by its caption.
        EXPECT_EQ(images.at(0).at(0).toInt(), c.index);
        EXPECT_EQ(images.at(0).at(1).toString(), QString::fromUtf8(c.caption));
        EXPECT_EQ(types.count(), 0);
        EXPECT_EQ(list.nowTypeIndex(), c.type);
    }
}

TEST(PictureList, ItemsAndCategoriesTakeThePositionsGiven)
{
    const struct {
        const char* name;
        std::vector<std::pair<QString, int>> adds; // caption, index
        QStringList expected;
    } cases[] = {
        {"appended", {{"A", -1}, {"B", -1}, {"C", -1}}, {"A", "B", "C"}},
        {"counted up from 0", {{"A", 0}, {"B", 1}, {"C", 2}}, {"A", "B", "C"}},
        {"each put first", {{"A", -1}, {"B", 0}, {"C", 0}}, {"C", "B", "A"}},
        {"put between", {{"A", -1}, {"B", -1}, {"C", 1}}, {"A", "C", "B"}},
        {"past the end appends", {{"A", -1}, {"B", 7}, {"C", -5}}, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureList types;
        for (const auto& [caption, index] : c.adds)
            types.AddTypeList(caption, index);
        EXPECT_EQ(typeCaptions(types), c.expected);
        for (int i = 0; i < types.typeCount(); ++i) {
            ASSERT_NE(header(types, i), nullptr);
            EXPECT_EQ(header(types, i)->text(), c.expected.at(i)) << i;
        }

        PictureList items;
        items.AddTypeList(QStringLiteral("类别"));
        for (const auto& [caption, index] : c.adds)
            ASSERT_TRUE(items.AddImageList(caption, QString(), false, index));
        EXPECT_EQ(imageCaptions(items, 0), c.expected);
        // Items were added without redraw, so refresh is needed before the shown captions can
        // match.
        items.refresh();
        EXPECT_EQ(shownCaptions(items), c.expected);
    }
}

TEST(PictureList, ANewCategoryLeavesTheSameCategoryCurrent)
{
    const struct {
        int insertAt;
        int currentAfter; // where 乙, current before, then stands
    } cases[] = {{0, 2}, {1, 2}, {2, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insertAt);
        PictureList list;
        // With no category, there is nowhere to put an item, and AddImageList reports false.
        EXPECT_FALSE(list.AddImageList(QStringLiteral("无处可放"), QString(), true));
        list.AddTypeList(QStringLiteral("甲"));
        list.AddTypeList(QStringLiteral("乙"));
        list.SetNowTypeIndex(1, true);
        // With 甲, 乙 current at 1: inserting 丙 at 0 gives 丙甲乙, and 乙 moves to 2. At 1 it gives 甲丙乙,
        // also 2. At 2 or by appending (-1) it gives 甲乙丙, and 乙 stays at 1.
        list.AddTypeList(QStringLiteral("丙"), c.insertAt);
        EXPECT_EQ(list.nowTypeIndex(), c.currentAfter);
        EXPECT_EQ(list.shownTypeIndex(), c.currentAfter);
        EXPECT_EQ(list.typeCaption(c.currentAfter), QStringLiteral("乙"));
        ASSERT_TRUE(list.AddImageList(QStringLiteral("条目"), QString(), true));
        EXPECT_EQ(list.imageCount(c.currentAfter), 1);
        // The single new item lands in 乙 and nowhere else.
        EXPECT_EQ(list.imageCount(0) + list.imageCount(1) + list.imageCount(2), 1);
    }
}

TEST(PictureList, APictureThatCannotBeReadIsDrawnInstead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = QDir(dir.path()).filePath(QStringLiteral("broken.JPG"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("BACKPICTURE/09.JPG"));
    const QString folder = dir.path();

    const struct {
        const char* name;
        QString path;
    } cases[] = {{"missing file", missing}, {"no path", QString()}, {"not a picture", garbage}, {"a folder", folder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureList list;
        list.AddTypeList(QStringLiteral("材料"));
        list.AddImageList(QStringLiteral("钢材"), c.path, true);
        list.resize(160, 300);
        list.show();
        EXPECT_FALSE(list.imageHasPicture(0, 0));
        const QImage drawn = list.imagePixmap(0, 0).toImage();
        ASSERT_FALSE(drawn.isNull());
        // The drawn picture is expected at the list's pictureSize, the same size a real picture
        // would be given.
        EXPECT_EQ(drawn.size(), list.pictureSize());
        // Not blank: most of the square is painted, in more than one colour.
        int painted = 0;
        std::set<QRgb> colours;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) == 255) {
                    ++painted;
                    colours.insert(drawn.pixel(x, y));
                }
        // More than half of the pixels must be fully opaque, and together they must use at least
        // three colours.
        EXPECT_GT(painted, drawn.width() * drawn.height() / 2);
        EXPECT_GT(colours.size(), 2u);
        ASSERT_NE(item(list, 0), nullptr);
        EXPECT_EQ(item(list, 0)->text(), QStringLiteral("钢材"));
    }

    // The stand-in carries the caption's first character, so two such items can be told apart.
    EXPECT_NE(Pictures::placeholder(QStringLiteral("Alpha"), 48).toImage(),
              Pictures::placeholder(QStringLiteral("Beta"), 48).toImage());
    // "Alpha" and "  Apex" are expected to draw alike, so leading blanks are skipped and the
    // letters after the first one do not change the drawing.
    EXPECT_EQ(Pictures::placeholder(QStringLiteral("Alpha"), 48).toImage(),
              Pictures::placeholder(QStringLiteral("  Apex"), 48).toImage());
}

TEST(PictureList, PaintsItsBackgroundColour)
{
    const struct {
        const char* name;
        QColor set;
        QColor expected;
    } cases[] = {
        {"default", QColor(), QColor(255, 224, 192)},
        {"chosen", QColor(200, 230, 255), QColor(200, 230, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureList list;
        list.setBackgroundColor(c.set);
        list.AddTypeList(QStringLiteral("材料"));
        list.AddImageList(QStringLiteral("钢材"), QString(), true);
        list.resize(160, 300);
        list.show();
        // grab renders the widget off screen, so the sampled pixel is what the list paints, not
        // whatever lies behind it on screen.
        const QImage shot = list.grab().toImage();
        // Below the only item, inside the item area.
        const QPoint below(list.width() / 2, list.height() - 12);
        EXPECT_EQ(QColor(shot.pixel(below)), c.expected);
        EXPECT_EQ(list.backgroundColor(), c.expected);
    }
}

TEST(Pictures, InstallWritesTheFiveItemPicturesIntoTheDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Pictures::installNavigationPictures(dir.path()));
    std::vector<QImage> seen;
    for (int n = 1; n <= Pictures::NavigationPictureCount; ++n) {
        SCOPED_TRACE(n);
        // Files are named 0N.JPG under BACKPICTURE, with N from 1 to NavigationPictureCount.
        const QString path = QDir(dir.path()).filePath(QStringLiteral("BACKPICTURE/0%1.JPG").arg(n));
        EXPECT_EQ(Pictures::navigationPicturePath(dir.path(), n), path);
        QImageReader reader(path);
        // QImageReader detects the format from the content, so this confirms real JPEG data, not
        // just the extension.
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(QFileInfo(path).isWritable());
        // Each picture must differ from every one read before it.
        for (const QImage& other : seen)
            EXPECT_NE(image, other);
        seen.push_back(image);
    }
    // Running it again changes nothing and still succeeds.
    EXPECT_TRUE(Pictures::installNavigationPictures(dir.path()));
}

TEST(Pictures, InstallLeavesPicturesAlreadyThereAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("BACKPICTURE")));
    const QString ours = Pictures::navigationPicturePath(dir.path(), 2);
    {
        QFile f(ours);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("our own picture");
    }
    // Install must succeed without overwriting picture 2: its bytes come back unchanged, while the
    // other four are written.
    ASSERT_TRUE(Pictures::installNavigationPictures(dir.path()));
    QFile f(ours);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("our own picture"));
    for (int n : {1, 3, 4, 5})
        EXPECT_FALSE(QImage(Pictures::navigationPicturePath(dir.path(), n)).isNull()) << n;
}

TEST(Pictures, InstallReportsAFolderThatCannotBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("a-file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A path that goes through a regular file cannot become a folder, and install reports false
    // instead of succeeding silently.
    EXPECT_FALSE(Pictures::installNavigationPictures(QDir(file).filePath(QStringLiteral("data"))));
}

TEST(Pictures, EveryShippedPictureLoadsAtItsSize)
{
    // Buttons and the program icon are 64 by 64, toolbar keys 24 by 24, and the splash 460 by 280.
    const QSize button(64, 64), key(24, 24);
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        {Pictures::ButtonSystemSettings, button}, {Pictures::ButtonMaterial, button},
        {Pictures::ButtonSupplier, button}, {Pictures::ButtonConsumingUnits, button},
        {Pictures::ButtonOpeningBalances, button}, {Pictures::ButtonVoucherEntry, button},
        {Pictures::ButtonReceiptReturn, button}, {Pictures::ButtonPosting, button},
        {Pictures::ButtonIssueReturn, button}, {Pictures::ButtonReversal, button},
        {Pictures::ButtonRentIn, button}, {Pictures::ButtonRentReturn, button},
        {Pictures::ButtonSupplierRepayment, button}, {Pictures::ButtonMonthEnd, button},
        {Pictures::ButtonRollback, button}, {Pictures::ButtonQueryByName, button},
        {Pictures::ButtonConditionalQuery, button}, {Pictures::ButtonBackup, button},
        {Pictures::ButtonWorkLog, button},
        {Pictures::ToolbarLogOff, key}, {Pictures::ToolbarNavigation, key}, {Pictures::ToolbarBackup, key},
        {Pictures::ToolbarAbout, key}, {Pictures::ToolbarExit, key},
        {Pictures::ProgramIcon, button}, {Pictures::Splash, QSize(460, 280)},
    };
    std::vector<QImage> buttons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap picture = Pictures::pixmap(QString::fromLatin1(c.name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_FALSE(Pictures::icon(QString::fromLatin1(c.name)).isNull());
        // The check for distinct drawings covers only entries of button size, which includes the
        // program icon; toolbar keys are not compared with one another.
        if (c.size == button) {
            // No two pictures of the same kind are the same drawing.
            for (const QImage& other : buttons)
                EXPECT_NE(picture.toImage(), other);
            buttons.push_back(picture.toImage());
        }
    }
    for (int n = 1; n <= Pictures::NavigationPictureCount; ++n)
        EXPECT_EQ(QImage(Pictures::navigationPictureResource(n)).size(), QSize(48, 48)) << n;

    // Names under the pictures folder work as well; unknown names give nothing.
    EXPECT_FALSE(Pictures::icon(QStringLiteral("toolbar/exit.png")).isNull());
    EXPECT_TRUE(Pictures::icon(QStringLiteral("toolbar/no-such.png")).isNull());
    EXPECT_TRUE(Pictures::pixmap(QStringLiteral("buttons/no-such.png")).isNull());
}

} // namespace
