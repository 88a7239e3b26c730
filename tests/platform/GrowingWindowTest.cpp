#include "platform/ColumnFit.h"
#include "platform/TwipsLayout.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace morvane;

namespace {

void settle() { QCoreApplication::processEvents(); }

std::string text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A form laid out in pixels as a window lays itself out in twips: a backdrop, a title over the
// grid, a button beside it, a label under it, a button in the corner and a caption that starts
// over the grid's right part but mostly lies beyond it.
struct Form {
    QWidget window;
    QFrame* backdrop = new QFrame(&window);
    QLabel* title = new QLabel(QStringLiteral("标题"), &window);
    QTableWidget* grid = new QTableWidget(0, 3, &window);
    QPushButton* beside = new QPushButton(QStringLiteral("保 存"), &window);
    QLabel* under = new QLabel(QStringLiteral("制单"), &window);
    QPushButton* corner = new QPushButton(QStringLiteral("退 出"), &window);
    QLabel* straddling = new QLabel(QStringLiteral("系统编号"), &window);
    TwipsLayout* layout = nullptr;

    Form()
    {
        backdrop->setGeometry(0, 0, 400, 300);
        title->setGeometry(100, 5, 200, 20);
        grid->setGeometry(10, 40, 300, 200);
        beside->setGeometry(320, 40, 70, 25);
        under->setGeometry(10, 250, 100, 20);
        corner->setGeometry(320, 260, 70, 25);
        straddling->setGeometry(300, 10, 60, 20);
        layout = new TwipsLayout(&window, grid, QSize(400, 300));
        window.resize(400, 300);
        window.show();
        settle();
    }
    void resize(int width, int height)
    {
        window.resize(width, height);
        settle();
    }
};

// Every control of the form where it stands at a size 200 wider and 150 taller.
TEST(TwipsLayout, TheGridTakesTheRoomAndTheControlsBesideItFollowTheirEdge)
{
    Form f;
    const struct {
        const char* what;
        QWidget* control;
        QRect first, grown;
    } cases[] = {
        {"backdrop", f.backdrop, {0, 0, 400, 300}, {0, 0, 600, 450}},
        {"grid", f.grid, {10, 40, 300, 200}, {10, 40, 500, 350}},
        {"title above", f.title, {100, 5, 200, 20}, {100, 5, 200, 20}},
        {"button right", f.beside, {320, 40, 70, 25}, {520, 40, 70, 25}},
        {"label below", f.under, {10, 250, 100, 20}, {10, 400, 100, 20}},
        {"corner", f.corner, {320, 260, 70, 25}, {520, 410, 70, 25}},
        {"mostly right", f.straddling, {300, 10, 60, 20}, {500, 10, 60, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.first) << c.what << " at first " << text(c.control->geometry());
    f.resize(600, 450);
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.grown) << c.what << " grown " << text(c.control->geometry());
    f.resize(400, 300);
    for (const auto& c : cases)
        EXPECT_EQ(c.control->geometry(), c.first) << c.what << " back " << text(c.control->geometry());
}

// The window moves and sizes its controls in twips, knowing nothing of the growth: what it gives
// is the control's place at the first size, and the growth is added to it.
TEST(TwipsLayout, AControlTheWindowMovesOrResizesKeepsItAsItsFirstPlace)
{
    Form f;
    f.resize(600, 450);
    f.beside->move(320, 80);
    f.under->resize(150, 20);
    settle();
    EXPECT_EQ(f.beside->geometry(), QRect(520, 80, 70, 25)) << text(f.beside->geometry());
    EXPECT_EQ(f.under->geometry(), QRect(10, 400, 150, 20)) << text(f.under->geometry());
    f.resize(400, 300);
    EXPECT_EQ(f.beside->geometry(), QRect(320, 80, 70, 25)) << text(f.beside->geometry());
    EXPECT_EQ(f.under->geometry(), QRect(10, 250, 150, 20)) << text(f.under->geometry());
    EXPECT_EQ(f.layout->firstPlace(f.beside), QRect(320, 80, 70, 25));
}

// A work window whose grid lies in a frame, beside its buttons and over a signature row, as the
// voucher windows are made.
class VoucherLikeWindow : public WorkWindow {
public:
    QFrame* frame;
    QTableWidget* grid;
    QLabel* count;
    QPushButton* save;
    QLabel* signature;

    VoucherLikeWindow() : WorkWindow(QStringLiteral("VoucherLike"), QStringLiteral("单据"))
    {
        frame = make<QFrame>(QStringLiteral("Frame2"));
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(10, 40, 300, 200);
        grid = makeNamed<QTableWidget>(frame, QStringLiteral("MFG"), 0, 4);
        grid->setGeometry(5, 5, 290, 170);
        count = makeNamed<QLabel>(frame, QStringLiteral("Count"), QStringLiteral("共 0 行"));
        count->setGeometry(5, 178, 100, 16);
        save = make<QPushButton>(QStringLiteral("Command1"), QStringLiteral("保 存"));
        save->setGeometry(320, 40, 70, 25);
        signature = make<QLabel>(QStringLiteral("Label4"), QStringLiteral("制单"));
        signature->setGeometry(10, 250, 100, 20);
        growWith(grid, QSize(400, 300));
    }
};

TEST(WorkWindowGrowth, TheGridInItsFrameGrowsAndTheWindowKeepsAtLeastItsFirstSize)
{
    VoucherLikeWindow w;
    w.show();
    settle();
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(w.grid->geometry(), QRect(5, 5, 290, 170));
    EXPECT_EQ(w.growingControls(), QList<QWidget*>{w.grid});

    w.resize(600, 450);
    settle();
    EXPECT_EQ(w.frame->geometry(), QRect(10, 40, 500, 350)) << text(w.frame->geometry());
    EXPECT_EQ(w.grid->geometry(), QRect(5, 5, 490, 320)) << text(w.grid->geometry());
    EXPECT_EQ(w.count->geometry(), QRect(5, 328, 100, 16)) << text(w.count->geometry());
    EXPECT_EQ(w.save->geometry(), QRect(520, 40, 70, 25)) << text(w.save->geometry());
    EXPECT_EQ(w.signature->geometry(), QRect(10, 400, 100, 20)) << text(w.signature->geometry());

    // Smaller than its first size the controls would overlap: the window does not go there.
    w.resize(300, 200);
    settle();
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(w.grid->geometry(), QRect(5, 5, 290, 170));
}

// A window laid out with Qt layouts only names its grid.
class ListWindow : public WorkWindow {
public:
    QTableWidget* grid;
    explicit ListWindow(bool grows) : WorkWindow(QStringLiteral("List"), QStringLiteral("列表"))
    {
        grid = make<QTableWidget>(QStringLiteral("MFG"), 0, 2);
        if (grows)
            growWith(grid);
        (new QVBoxLayout(this))->addWidget(grid);
        placeInTwips(0, 0, 6000, 4500);
    }
};

class NoGridWindow : public WorkWindow {
public:
    NoGridWindow() : WorkWindow(QStringLiteral("Conditions"), QStringLiteral("条件查询"))
    {
        (new QVBoxLayout(this))->addWidget(make<QPushButton>(QStringLiteral("Command1"), QStringLiteral("确 定")));
        placeInTwips(0, 0, 4500, 3000);
    }
};

TEST(WorkWindowGrowth, OnlyAWindowWithAGridCanBeMaximizedInTheWorkArea)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    WindowRegistry registry(&area);
    QWidget* list = registry.open(QStringLiteral("List"), [] { return new ListWindow(true); });
    QWidget* conditions = registry.open(QStringLiteral("Conditions"), [] { return new NoGridWindow; });
    QWidget* about = registry.open(QStringLiteral("About"), [] {
        auto* w = new QWidget;
        (new QVBoxLayout(w))->addWidget(new QLabel(QStringLiteral("关于")));
        return w;
    });
    settle();
    QMdiSubWindow* listFrame = registry.frame(QStringLiteral("List"));
    QMdiSubWindow* conditionsFrame = registry.frame(QStringLiteral("Conditions"));
    QMdiSubWindow* aboutFrame = registry.frame(QStringLiteral("About"));
    ASSERT_TRUE(list && conditions && about && listFrame && conditionsFrame && aboutFrame);

    EXPECT_TRUE(listFrame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(listFrame->size(), QSize(400, 300));
    for (QMdiSubWindow* fixed : {conditionsFrame, aboutFrame}) {
        SCOPED_TRACE(fixed->widget()->objectName().toStdString());
        EXPECT_FALSE(fixed->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(fixed->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(fixed->minimumSize(), fixed->maximumSize());
    }
    EXPECT_EQ(conditionsFrame->size(), QSize(300, 200));

    // The work area maximizes the window made active while another is maximized; one without a
    // grid stays as it is.
    listFrame->showMaximized();
    settle();
    EXPECT_TRUE(listFrame->isMaximized());
    EXPECT_GT(static_cast<ListWindow*>(list)->grid->width(), 600);
    area.setActiveSubWindow(conditionsFrame);
    settle();
    EXPECT_FALSE(conditionsFrame->isMaximized());
    EXPECT_EQ(conditionsFrame->size(), QSize(300, 200));
}

// A grid of three 100-pixel columns that needs a scroll bar at its first width.
struct Columns {
    QTableWidget grid{3, 3};
    ColumnFit* fit = ColumnFit::of(&grid);
    Columns()
    {
        grid.verticalHeader()->hide();
        grid.horizontalHeader()->hide();
        for (int c = 0; c < 3; ++c)
            grid.setColumnWidth(c, 100);
        grid.resize(250, 150);
        grid.show();
        settle();
        fit->setFirstWidth(grid.width());
    }
    void resize(int width)
    {
        grid.resize(width, 150);
        settle();
    }
    std::vector<int> widths() const
    {
        return {grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2)};
    }
    int sum() const { return grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2); }
};

TEST(ColumnFit, TheWidthTheGridGainsIsSharedAmongItsColumnsAndComesBack)
{
    Columns g;
    using W = std::vector<int>;
    EXPECT_EQ(g.widths(), (W{100, 100, 100}));
    g.resize(600);
    // Every column in view and wider than before, the last one reaching the grid's right edge.
    const int room = g.grid.viewport()->width();
    EXPECT_EQ(g.sum(), room);
    for (int w : g.widths())
        EXPECT_NEAR(w, room / 3, 2);
    g.resize(250);
    EXPECT_EQ(g.widths(), (W{100, 100, 100}));

    // Grown by less than the columns lack, nothing is shared out.
    g.resize(300);
    EXPECT_EQ(g.widths(), (W{100, 100, 100}));
}

TEST(ColumnFit, AFigureWidensItsColumnAndFreeTextIsCutWithItsTooltip)
{
    Columns g;
    const QString amount = QStringLiteral("123456700.00");
    const QString remark = QStringLiteral("钢筋进场后复检合格，随车附有质量证明书及出厂合格证");
    g.grid.setItem(1, 0, new QTableWidgetItem(amount));
    g.grid.setItem(1, 1, new QTableWidgetItem(remark));
    g.grid.setColumnWidth(0, 30);
    settle();
    const int needs = g.grid.fontMetrics().horizontalAdvance(amount);
    EXPECT_GT(g.grid.columnWidth(0), needs);
    // Free text keeps its column's width at the first size; the room a grown grid gains goes to
    // it first.
    EXPECT_EQ(g.grid.columnWidth(1), 100);
    EXPECT_GT(g.grid.fontMetrics().horizontalAdvance(remark), 100);
    const QRect cell = g.grid.visualRect(g.grid.model()->index(1, 1));
    QHelpEvent help(QEvent::ToolTip, cell.center(), g.grid.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(g.grid.viewport(), &help);
    EXPECT_EQ(QToolTip::text(), remark);
    QToolTip::hideText();

    // Emptied, the column goes back to the width the window gave it.
    g.grid.setRowCount(0);
    settle();
    EXPECT_EQ(g.grid.columnWidth(0), 30);
}

// Width the columns leave free at the grid's first size goes to a name that is cut, as far as it
// reaches; the name then shows whole where it fits, and the columns never pass the grid's edge.
TEST(ColumnFit, FreeWidthAtTheFirstSizeGoesToCutText)
{
    Columns g;
    g.resize(420); // the first width: 300 of columns and room beside them
    g.fit->setFirstWidth(g.grid.width());
    const QString name = QStringLiteral("第一项目部钢筋班组");
    const QString longName = QStringLiteral("华北钢铁集团建筑材料销售有限公司第三分公司第一项目部钢筋班组");
    g.grid.setItem(0, 1, new QTableWidgetItem(name));
    settle();
    EXPECT_GE(g.grid.columnWidth(1), cellTextWidth(&g.grid, g.grid.fontMetrics(), name));
    EXPECT_EQ(g.grid.columnWidth(0), 100);
    EXPECT_EQ(g.grid.columnWidth(2), 100);

    g.grid.item(0, 1)->setText(longName);
    settle();
    EXPECT_EQ(g.sum(), g.grid.viewport()->width()) << "all the free width and no more";
    EXPECT_LT(g.grid.columnWidth(1), cellTextWidth(&g.grid, g.grid.fontMetrics(), longName));
}

TEST(ColumnFit, AColumnTheWindowSetsOrHidesIsRespected)
{
    using W = std::vector<int>;
    {
        SCOPED_TRACE("the last column hidden: the others take what the grid gained");
        Columns g;
        g.grid.setColumnHidden(2, true);
        g.resize(600);
        EXPECT_EQ(g.grid.columnWidth(0) + g.grid.columnWidth(1), 200 + (600 - 250));
        EXPECT_NEAR(g.grid.columnWidth(0), g.grid.columnWidth(1), 1);
        g.resize(250);
        g.grid.setColumnHidden(2, false);
        settle();
        EXPECT_EQ(g.widths(), (W{100, 100, 100}));
    }
    {
        SCOPED_TRACE("a column the window widens while grown: its width when the grid narrows");
        Columns g;
        g.resize(600);
        g.grid.setColumnWidth(2, 150);
        settle();
        EXPECT_EQ(g.sum(), g.grid.viewport()->width());
        g.resize(250);
        EXPECT_EQ(g.widths(), (W{100, 100, 150}));
    }
}

} // namespace
