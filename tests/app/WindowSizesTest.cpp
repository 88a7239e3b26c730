#include "app/ClosedMonthWindowsTest.h"
#include "app/Subsystems.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableWidget>

namespace morvane::test {
namespace {

std::string text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The controls of a window, each with its geometry in the form that holds it. Plain frames and
// group boxes are forms too: their controls are looked at inside them.
struct Controls {
    QHash<QWidget*, QRect> place;
    QHash<QWidget*, QList<QWidget*>> inForm; // a form and its visible controls

    explicit Controls(QWidget* window) { collect(window, window); }

    void collect(QWidget* window, QWidget* form)
    {
        QList<QWidget*>& controls = inForm[form];
        for (QObject* object : form->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            if (!control || control->isWindow() || !control->isVisibleTo(window) ||
                control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            controls << control;
            place.insert(control, control->geometry());
            const QByteArray kind = control->metaObject()->className();
            if (kind == "QWidget" || kind == "QFrame" || qobject_cast<QGroupBox*>(control))
                collect(window, control);
        }
        place.insert(form, form->geometry());
    }
};

class WindowSizesTest : public ClosedMonthWindowsTest {};

// Maximized in a main window of 1600 by 1000, every window with a grid gives the room to its
// grids; what stood apart stays apart and inside its form; restored, everything is back where
// it was.
TEST_F(WindowSizesTest, EveryWindowWithAGridGivesTheRoomOfTheWorkAreaToItsGrid)
{
    QStringList names = shell->windowNames();
    names.sort();
    QStringList growing;
    for (const QString& name : names) {
        auto* window = qobject_cast<WorkWindow*>(open(name));
        if (!window || window->growingControls().isEmpty()) {
            closeAll();
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        growing << name;
        auto* frame = qobject_cast<QMdiSubWindow*>(workFrame(window));
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        if (frame->isMaximized()) { // a window that opens maximized shows first at its normal size
            frame->showNormal();
            QCoreApplication::processEvents();
        }
        const QSize opened = frame->size();
        const Controls first(window);
        QHash<QWidget*, QSize> gridFirst;
        for (QWidget* grid : window->growingControls())
            gridFirst.insert(grid, grid->size());

        frame->showMaximized();
        QCoreApplication::processEvents();
        const Controls grown(window);
        for (QWidget* grid : window->growingControls()) {
            EXPECT_GT(grid->width(), gridFirst[grid].width()) << grid->objectName().toStdString();
            EXPECT_GT(grid->height(), gridFirst[grid].height()) << grid->objectName().toStdString();
        }
        for (auto form = first.inForm.cbegin(); form != first.inForm.cend(); ++form) {
            const QRect formFirst(QPoint(0, 0), first.place.value(form.key(), form.key()->rect()).size());
            const QRect formGrown(QPoint(0, 0), form.key()->size());
            const QList<QWidget*>& controls = form.value();
            for (int i = 0; i < controls.size(); ++i) {
                QWidget* a = controls[i];
                if (formFirst.contains(first.place[a])) {
                    EXPECT_TRUE(formGrown.contains(grown.place[a]))
                        << a->objectName().toStdString() << " leaves " << form.key()->objectName().toStdString() << ": "
                        << text(grown.place[a]) << " in " << text(formGrown);
                }
                for (int j = i + 1; j < controls.size(); ++j) {
                    QWidget* b = controls[j];
                    if (!first.place[a].intersects(first.place[b])) {
                        EXPECT_FALSE(grown.place[a].intersects(grown.place[b]))
                            << a->objectName().toStdString() << " " << text(grown.place[a]) << " overlaps "
                            << b->objectName().toStdString() << " " << text(grown.place[b]);
                    }
                }
            }
        }

        // Restored, the frame takes its opening size again, or the least its content needs where
        // its twips gave it less.
        frame->showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->size(), opened.expandedTo(frame->minimumSizeHint()));
        if (frame->size() == opened) {
            const Controls back(window);
            for (auto it = first.place.cbegin(); it != first.place.cend(); ++it)
                EXPECT_EQ(back.place.value(it.key()), it.value()) << it.key()->objectName().toStdString();
        }
        closeAll();
    }
    // The voucher windows are among them.
    for (const char* name : {"FrmCgrkd", "FrmCgthd", "FormLLDTX", "FormLLTHDTX", "FrmZjzc", "Forzl", "Forhz", "FrmRkdz",
                             "FormKCPD", "FrmClcx", "FrmDjcxjg"})
        EXPECT_TRUE(growing.contains(QLatin1String(name))) << name;
}

// Windows without a grid, the condition windows, report dialogs and registers, keep their size:
// no maximize button, a frame of one size.
TEST_F(WindowSizesTest, AWindowWithoutAGridKeepsItsSize)
{
    QStringList names = shell->windowNames();
    names.sort();
    QStringList fixed;
    for (const QString& name : names) {
        QWidget* window = open(name);
        auto* work = qobject_cast<WorkWindow*>(window);
        if (!window || (work && !work->growingControls().isEmpty())) {
            closeAll();
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        fixed << name;
        QWidget* frame = workFrame(window);
        ASSERT_NE(frame, window);
        const QSize opened = frame->size();
        EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        frame->resize(opened + QSize(200, 100));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->size(), opened);
        closeAll();
    }
    for (const char* name : {"FrmThdcx", "FrmLLpdcx", "FrmJxcmx", "FrmRq", "FrmLldw", "FrmXtcssz", "frmAbout", "FrmDHT"})
        EXPECT_TRUE(fixed.contains(QLatin1String(name))) << name;
}

// Each window opens at the size its twips give it: the voucher windows' own size, the frame of
// the others.
TEST_F(WindowSizesTest, EachWindowOpensAtItsFirstSize)
{
    const struct {
        const char* name;
        int width, height; // twips
        bool frame;        // the size given is the frame's, else the window's
    } sizes[] = {
        {"FrmCgrkd", 11880, 6450, false},    {"FrmDbrkd", 11880, 6465, false},   {"FrmZgrkd", 11760, 6660, false},
        {"FrmJgrkd", 11880, 6435, false},    {"FrmCgthd", 11460, 6750, false},   {"FrmDbthd", 11820, 6780, false},
        {"FrmZgthd", 11850, 6795, false},    {"FrmJgthd", 11850, 6780, false},   {"FormLLDTX", 11940, 6825, false},
        {"FormDBCKDTX", 11940, 6825, false}, {"FormLLTHDTX", 11880, 6795, false}, {"FormDBTHDTX", 11880, 6795, false},
        {"FrmZjzc", 11880, 6585, false},     {"Forzl", 11160, 6600, false},      {"Forhz", 11400, 6900, false},
        {"FrmRkdz", 10560, 8265, true},      {"FrmRkcz", 10890, 8265, true},     {"FormLLDCZ", 10215, 8070, true},
        {"Fzjzccz", 10980, 8265, true},      {"FrmCzrz", 7305, 5895, true},      {"FrmLldw", 7095, 5955, true},
        {"FrmCzyQx", 9705, 6225, true},      {"FXBF", 6500, 4600, true},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        QWidget* window = open(QLatin1String(s.name));
        ASSERT_NE(window, nullptr);
        QWidget* frame = workFrame(window);
        EXPECT_EQ(frame->pos(), QPoint(0, 0));
        // A frame whose content needs more than its twips give takes what the content needs.
        const QSize first(twips(s.width), twips(s.height));
        EXPECT_EQ((s.frame ? frame : window)->size(), s.frame ? first.expandedTo(frame->minimumSizeHint()) : first);
        closeAll();
    }

    // The receipt grid stands at its twips place with its columns as wide as they were made.
    auto* receipt = open(QStringLiteral("FrmCgrkd"));
    ASSERT_NE(receipt, nullptr);
    auto* grid = child<QTableWidget>(receipt, QStringLiteral("MFG"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->geometry(), QRect(twips(60), twips(120), twips(9765), twips(3345)));
    EXPECT_EQ(grid->parentWidget()->geometry(), QRect(twips(120), twips(2190), twips(9855), twips(3525)));
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->isColumnHidden(c)) {
            EXPECT_EQ(grid->columnWidth(c), twips(1050)) << c;
        }
    }
}

// The receipt's last columns lie behind the scroll bar at its first size; maximized at 1600 by
// 1000 they are all in view.
TEST_F(WindowSizesTest, TheMaximizedReceiptWindowShowsAllItsColumns)
{
    auto* receipt = open(QStringLiteral("FrmCgrkd"));
    ASSERT_NE(receipt, nullptr);
    auto* grid = child<QTableWidget>(receipt, QStringLiteral("MFG"));
    ASSERT_NE(grid, nullptr);
    QHash<QString, int> columns;
    for (int c = 0; c < grid->columnCount(); ++c)
        columns.insert(grid->horizontalHeaderItem(c)->text().trimmed(), c);
    auto inView = [grid](int column) {
        const int left = grid->columnViewportPosition(column);
        return !grid->isColumnHidden(column) && left >= 0 && left + grid->columnWidth(column) <= grid->viewport()->width();
    };
    EXPECT_FALSE(inView(columns.value(QStringLiteral("备注"))));

    workFrame(receipt)->showMaximized();
    QCoreApplication::processEvents();
    for (const char* caption : {"实际金额", "已付金额", "备注", "材料编号"}) {
        ASSERT_TRUE(columns.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_TRUE(inView(columns.value(QString::fromUtf8(caption)))) << caption;
    }
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace morvane::test
