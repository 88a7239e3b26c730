/*
 * Checks that WindowRegistry keeps one MDI sub-window per name. Its factory runs only when the
 * name is not already open, and closing unregisters a window unless the window refuses. It also
 * checks the Dialogs seam, where an installed driver runs in place of a modal exec.
 */
#include "platform/Dialogs.h"
#include "platform/WindowRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <gtest/gtest.h>

using namespace morvane;

// A second open of the same name returns the first widget without calling the factory and applies
// the new title. createdCount counts every factory call for a name across close and reopen.
TEST(WindowRegistry, CreatesOnceAndBringsTheSameWindowBack)
{
    QMdiArea area;
    WindowRegistry registry(&area);
    int made = 0;
    auto factory = [&made] {
        ++made;
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("自己的标题"));
        return w;
    };
    QWidget* first = registry.open(QStringLiteral("FormLLDTX"), factory);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("自己的标题"));
    QWidget* second = registry.open(QStringLiteral("FormLLDTX"), factory, QStringLiteral("新标题"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("新标题"));
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.activeSubWindow()->widget(), first);

    registry.open(QStringLiteral("Other"), factory);
    EXPECT_EQ(registry.openNames(), (QStringList{"FormLLDTX", "Other"}));
    EXPECT_TRUE(registry.closeAll());
    // Runs pending deferred deletions so the closed windows are gone before openNames is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(registry.openNames().isEmpty());
    // After closing, the next use loads the window anew.
    registry.open(QStringLiteral("FormLLDTX"), factory);
    EXPECT_EQ(made, 3);
    EXPECT_EQ(registry.createdCount(QStringLiteral("FormLLDTX")), 2);
}

// A window whose closeEvent ignores the close makes closeAll return false and stays listed as
// open.
TEST(WindowRegistry, AWindowThatRefusesToCloseStaysRegistered)
{
    struct Stubborn : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    QMdiArea area;
    WindowRegistry registry(&area);
    registry.open(QStringLiteral("Stubborn"), [] { return new Stubborn; });
    EXPECT_FALSE(registry.closeAll());
    EXPECT_TRUE(registry.isOpen(QStringLiteral("Stubborn")));
}

// If the driver returns with the dialog still shown, exec reports Rejected and the dialog ends up
// hidden. Resetting the driver to null afterwards keeps it from reaching later tests.
TEST(DialogSeam, ADriverLeavingTheDialogOpenCountsAsClosingIt)
{
    QDialog d;
    Dialogs::setDriver([](QDialog& dialog) { EXPECT_TRUE(dialog.isVisible()); });
    EXPECT_EQ(Dialogs::exec(d), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    Dialogs::setDriver([](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(Dialogs::exec(d), QDialog::Accepted);
    Dialogs::setDriver(nullptr);
}
