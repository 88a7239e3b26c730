/*
 * Tests the FrmDHT navigation bar against the main window it drives. The bar is opened through the
 * DHT command. Its picture-list items, flat buttons and label links are expected to act like their
 * menu twins, sharing the rights check, the log line and the one-window-per-name rule of the
 * registry. Helpers read the last log text and which of the six panels is visible. setRights
 * reapplies sign-on, which closes the bar, so tests open it again after each rights change; a new
 * costing mode or report export hook is likewise seen only by a freshly opened bar.
 */
#include "MainWindowFixture.h"
#include "platform/PictureList.h"
#include "platform/WindowRegistry.h"
#include "shell/FrmDHT.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace morvane;
using namespace morvane::test;

class NavigationBarTest : public MainWindowTest {
protected:
    FrmDHT* openBar()
    {
        // openThrough gets the command DHT and the window name FrmDHT and returns the bar as
        // FrmDHT.
        return openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
    }
    QString lastLog()
    {
        const auto rows = logRows();
        // An empty log gives an empty string instead of indexing an empty vector.
        return rows.empty() ? QString() : rows.back()[2].toString();
    }
    // Returns the index of the one visible Frame2_ panel, from 0 to 5. For example, if panels 1
    // and 4 were both visible, count would be 2 and the result -2; with none visible count is 0
    // and the result is also -2.
    int shownPanel(FrmDHT* bar)
    {
        int shown = -1, count = 0;
        for (int i = 0; i < 6; ++i)
            if (widget(bar, QStringLiteral("Frame2_%1").arg(i))->isVisible()) {
                shown = i;
                ++count;
            }
        return count == 1 ? shown : -2;
    }
};

TEST_F(NavigationBarTest, MenuAndToolbarToggleTheBarAndTheMarkFollowsIt)
{
    FrmDHT* bar = openBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(main->action(QStringLiteral("DHT"))->isChecked());
    // The bar's frame sits at the top-left of the work area, and the DHT mark is checked while it
    // is open.
    EXPECT_EQ(main->windows().frame(QStringLiteral("FrmDHT"))->pos(), QPoint(0, 0));
    // The toolbar button toggles: with the bar open it closes it and clears the mark.
    main->toolbarAction(QStringLiteral("导航条"))->trigger();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmDHT")));
    EXPECT_FALSE(main->action(QStringLiteral("DHT"))->isChecked());

    // Closed with its own close box.
    bar = openBar();
    main->windows().frame(QStringLiteral("FrmDHT"))->close();
    // Closing the frame schedules a deferred delete; flushing it lets the bar's destruction reach
    // the main window before the mark is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->action(QStringLiteral("DHT"))->isChecked());
    EXPECT_TRUE(openBar() != nullptr);

    // Every login closes it.
    main->applySignOn();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmDHT")));
    EXPECT_FALSE(main->action(QStringLiteral("DHT"))->isChecked());
}

TEST_F(NavigationBarTest, CategoriesFollowTheCostingMethod)
{
    for (CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        session->CostingMode = mode;
        // Each mode needs a freshly built bar, so the old one is closed and its deferred deletion
        // flushed before reopening.
        main->closeNavigationBar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmDHT* bar = openBar();
        ASSERT_NE(bar, nullptr);
        PictureList* list = child<PictureList>(bar, "PicList1");
        ASSERT_EQ(list->typeCount(), 6);
        EXPECT_EQ(list->typeCaption(0), QStringLiteral("系统设置"));
        EXPECT_EQ(list->imageCount(0), 5);
        EXPECT_EQ(list->imageCaption(0, 4), QStringLiteral("账务初始化"));
        const bool average = mode == CostingMovingAverage;
        // Category 3 holds one item more under moving average. FlatBttn1_15 and Label1_19 are
        // shown only in that mode.
        EXPECT_EQ(list->imageCount(3), average ? 3 : 2) << average;
        if (average) {
            EXPECT_EQ(list->imageCaption(3, 2), QStringLiteral("取消记账"));
        }
        EXPECT_TRUE(list->imageHasPicture(0, 0));
        EXPECT_EQ(!button(bar, "FlatBttn1_15")->isHidden(), average);
        EXPECT_EQ(!label(bar, "Label1_19")->isHidden(), average);
        // A newly built bar starts on category 0 with panel 0 alone visible.
        EXPECT_EQ(list->nowTypeIndex(), 0);
        EXPECT_EQ(shownPanel(bar), 0);
    }
}

TEST_F(NavigationBarTest, ChoosingACategoryShowsExactlyItsPanel)
{
    FrmDHT* bar = openBar();
    ASSERT_NE(bar, nullptr);
    auto* header = child<PictureList>(bar, "PicList1")->findChild<QWidget*>(QStringLiteral("PicList_type_4"));
    ASSERT_NE(header, nullptr);
    // A real mouse click on the header of category 4 and a direct TypeListClick(0) must each leave
    // exactly that panel shown.
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_EQ(shownPanel(bar), 4);
    bar->TypeListClick(0);
    EXPECT_EQ(shownPanel(bar), 0);
}

TEST_F(NavigationBarTest, ItemsAndButtonsRunTheirMenuTwinWithItsRightAndLogLine)
{
    FrmDHT* bar = openBar();
    ASSERT_NE(bar, nullptr);
    // An item click opens the same window and writes the same log text as the menu entry.
    bar->ImageListClick(4, QStringLiteral("账务初始化"));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmZwcsh")));
    EXPECT_EQ(lastLog(), QStringLiteral("设置账务初始化信息"));
    main->windows().closeAll();

    QTest::mouseClick(button(bar, "FlatBttn1_0"), Qt::LeftButton);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmXtcssz")));
    EXPECT_EQ(lastLog(), QStringLiteral("设置系统信息"));

    // Without the material right the item and the button are refused alike, without a log line.
    setRights({QStringLiteral("RKYW")});
    bar = openBar();
    const size_t lines = logRows().size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        messages->clear();
        if (attempt == 0)
            bar->ImageListClick(0, QStringLiteral("材料设置"));
        else
            QTest::mouseClick(button(bar, "FlatBttn1_1"), Qt::LeftButton);
        EXPECT_EQ(messages->last(), QStringLiteral("对不起,您没有被授予该项权限!"));
    }
    EXPECT_EQ(logRows().size(), lines);
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmClsz")));

    // Both query items need the query right.
    messages->clear();
    bar->ImageListClick(0, QStringLiteral("品名查询"));
    bar->ImageListClick(1, QStringLiteral("条件查询"));
    // One refusal per query item, so two messages in all.
    EXPECT_EQ(messages->texts().size(), 2);

    // Items without a flag work without one.
    bar->ImageListClick(0, QStringLiteral("工作日志"));
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmCzrz")));

}

TEST_F(NavigationBarTest, OpeningBalancesNeedTheReceiptsRightAndCountTheClosesOnEveryClick)
{
    FrmDHT* bar = openBar();
    setRights({QStringLiteral("CLSZ")});
    // setRights closed the bar opened above, so it is opened again. FlatBttn1_4 then needs RKYW,
    // which CLSZ alone does not give.
    bar = openBar();
    QTest::mouseClick(button(bar, "FlatBttn1_4"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("对不起,您没有被授予该项权限!"));
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmZwcsh")));
    // The menu entry follows no flag.
    EXPECT_TRUE(main->action(QStringLiteral("a"))->isEnabled());

    setRights({QStringLiteral("RKYW")});
    bar = openBar();
    // A close made elsewhere (another copy of the program) is seen at the next click.
    LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30"));
    messages->clear();
    const size_t lines = logRows().size();
    // The click counts closes on the database each time. A close written after the bar opened
    // still refuses, adds no log row and also disables the menu entry a.
    QTest::mouseClick(button(bar, "FlatBttn1_4"), Qt::LeftButton);
    EXPECT_EQ(messages->last(), QStringLiteral("已经做过业务不允许再做初始化！！！"));
    EXPECT_EQ(logRows().size(), lines);
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmZwcsh")));
    EXPECT_FALSE(main->action(QStringLiteral("a"))->isEnabled());

    // And a close that is gone again (rolled back elsewhere) no longer blocks the bar.
    session->DbConnection.exec(QStringLiteral("DELETE FROM YJSJB"));
    messages->clear();
    QTest::mouseClick(button(bar, "FlatBttn1_4"), Qt::LeftButton);
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FrmZwcsh")));

    // Closes that cannot be counted keep the balances shut as a close does.
    session->DbConnection.exec(QStringLiteral("ALTER TABLE YJSJB RENAME TO YJSJB_away"));
    messages->clear();
    QTest::mouseClick(button(bar, "FlatBttn1_4"), Qt::LeftButton);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->last(), QStringLiteral("已经做过业务不允许再做初始化！！！"));
    EXPECT_FALSE(main->action(QStringLiteral("a"))->isEnabled());
    // Restores the table name for the rest of the fixture.
    session->DbConnection.exec(QStringLiteral("ALTER TABLE YJSJB_away RENAME TO YJSJB"));
}

TEST_F(NavigationBarTest, MonthEndButtonUsesTheSameGuard)
{
    FrmDHT* bar = openBar();
    // A receipt dated on the close day blocks month-end. The button still writes its log line and
    // the hook is not called.
    LedgerRows(session->DbConnection).receipt({.date = "2026-12-14"});
    QTest::mouseClick(button(bar, "FlatBttn1_16"), Qt::LeftButton);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(messages->last(), QStringLiteral("月结时间应大于做出入库时间"));
    EXPECT_EQ(lastLog(), QStringLiteral("月结处理"));
    session->DbConnection.exec(QStringLiteral("DELETE FROM RKD"));
    // Once RKD is emptied, the picture-list item for month-end runs the same guard and the hook
    // runs once.
    bar->ImageListClick(1, QStringLiteral("月结处理"));
    EXPECT_EQ(closes, 1);
}

TEST_F(NavigationBarTest, PopupButtonsShowTheirMenus)
{
    FrmDHT* bar = openBar();
    // Buttons 5 to 9 map to popups in this order, which does not follow the popup numbers.
    const std::pair<int, const char*> cases[] = {{5, "POPUP2"}, {6, "POPUP3"}, {7, "POPUP1"}, {8, "POPUP5"}, {9, "POPUP4"}};
    for (const auto& [button, popup] : cases) {
        QMenu* menu = main->popupMenu(QString::fromLatin1(popup));
        QTest::mouseClick(bar->FlatBttn1.value(button), Qt::LeftButton);
        EXPECT_TRUE(menu->isVisible()) << popup;
        menu->hide();
    }
    // "凭单录入" in the picture list pops up the voucher menu.
    bar->ImageListClick(0, QStringLiteral("凭单录入"));
    EXPECT_TRUE(main->popupMenu(QStringLiteral("POPUP1"))->isVisible());
    main->popupMenu(QStringLiteral("POPUP1"))->hide();
}

TEST_F(NavigationBarTest, ReportLinksSetTheReportKindOrExport)
{
    FrmDHT* bar = openBar();
    struct Case {
        int link;
        const char* window;
        int kind;
    };
    // Links come in pairs. For example, 3 and 13 both open FrmRKCXBB with kind 102, while 4 and 14
    // give 101. closeAll before each link makes every window fresh, so the kind read is that
    // link's own.
    const Case cases[] = {{3, "FrmRKCXBB", 102}, {13, "FrmRKCXBB", 102}, {4, "FrmRKCXBB", 101}, {14, "FrmRKCXBB", 101},
                          {1, "FrmRkgysbb", 103}, {15, "FrmRkgysbb", 103}, {2, "FrmRkgysbb", 104}, {16, "FrmRkgysbb", 104},
                          {10, "FrmRq", 0},       {12, "FrmRq", 0},       {19, "Fzlbb", 0},       {22, "Fzlbb", 0},
                          {20, "PD", 0},          {18, "FrmCllsz", 0},    {17, "FrmBBdbb", 0},    {11, "FrmBBkcqd", 0},
                          {8, "FrmJxcmx", 0},     {9, "FrmJxchz", 0}};
    for (const Case& c : cases) {
        main->windows().closeAll();
        bar->Label4_Click(c.link);
        EXPECT_TRUE(main->windows().isOpen(QString::fromLatin1(c.window))) << c.link;
        EXPECT_EQ(openedKind(QString::fromLatin1(c.window)), c.kind) << c.link;
    }

    // The list exports wait for the workbook export; then they pass their report.
    EXPECT_FALSE(label(bar, "Label4_5")->isEnabled());
    QStringList exported;
    shell->setReportExport([&exported](QWidget*, const ReportRequest& r) {
        exported << QStringLiteral("%1/%2/%3/%4").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source);
    });
    main->closeNavigationBar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bar = openBar();
    EXPECT_TRUE(label(bar, "Label4_5")->isEnabled());
    // Five links give four exported requests, each formatted as key/columns/kind/source; one of
    // the five clicks adds none.
    for (int link : {5, 6, 0, 7, 21})
        bar->Label4_Click(link);
    EXPECT_EQ(exported, (QStringList{"CLJBXXB/5/1/1", "GYS/6/2/1", "LLDW/5/3/1", "ZWCSH/6/4/1"}));
    setRights({});
    bar = openBar();
    exported.clear();
    // With no rights, the export link is refused with the permission message before the hook is
    // reached.
    bar->Label4_Click(5);
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_EQ(messages->last(), QStringLiteral("对不起,您没有被授予该项权限!"));
}

TEST_F(NavigationBarTest, MenuPopupAndBarShareOneWindowEach)
{
    FrmDHT* bar = openBar();
    main->action(QStringLiteral("XTCSSZ"))->trigger();
    QTest::mouseClick(button(bar, "FlatBttn1_0"), Qt::LeftButton);
    bar->ImageListClick(3, QStringLiteral("系统信息"));
    // The menu entry, the flat button and the picture-list item all reach one FrmXtcssz, which is
    // the active window afterwards.
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("FrmXtcssz")), 1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), main->windows().find(QStringLiteral("FrmXtcssz")));

    main->action(QStringLiteral("CGRKD"))->trigger();
    main->popupAction(QStringLiteral("CGRKD1"))->trigger();
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("FrmCgrkd")), 1);
    const auto rows = logRows();
    ASSERT_GE(rows.size(), 2u);
    // Menu and popup each log the same text, while FrmCgrkd is still created only once.
    EXPECT_EQ(rows[rows.size() - 1][2].toString(), QStringLiteral("采购入库单填写"));
    EXPECT_EQ(rows[rows.size() - 2][2].toString(), QStringLiteral("采购入库单填写"));
}
