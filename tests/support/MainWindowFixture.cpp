/*
 * Sets up the program as it stands after the login on top of an open account set. rebuildShell
 * makes a fresh Shell, lets each registrar make its windows known, and unless told otherwise shows
 * the main window and applies the sign-on. trigger finds a menu or popup entry on that window and
 * fires it. TearDown drops the main-window pointer and the shell, then flushes deferred deletes
 * before the base tears down the set.
 */
#include "support/MainWindowFixture.h"

#include "support/LedgerRows.h"

#include <QCoreApplication>

namespace morvane::test {

SignedOnMainWindowTest::SignedOnMainWindowTest(std::vector<Registrar> registrars, MainWindow mainWindow)
    : registrars_(std::move(registrars)), mainWindow_(mainWindow)
{
}

void SignedOnMainWindowTest::SetUp()
{
    AccountSetTest::SetUp();
    // With a fatal failure in the base set-up there is no session to build on.
    if (HasFatalFailure())
        return;
    rebuildShell();
}

QStringList SignedOnMainWindowTest::useClosedSet(CostingMethod mode)
{
    useSet(mode);
    // The close is written before the shell is rebuilt, so the rebuilt windows see it.
    LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30"));
    rebuildShell();
    QStringList names = shell->windowNames();
    names.sort();
    EXPECT_GT(names.size(), 50);
    return names;
}

void SignedOnMainWindowTest::rebuildShell()
{
    // Cleared first, since the window belongs to the shell being replaced.
    main = nullptr;
    shell = std::make_unique<Shell>(*session);
    for (const Registrar& install : registrars_)
        install(*shell);
    if (mainWindow_ == MainWindow::None)
        return;
    main = shell->ensureMainWindow();
    main->show();
    main->applySignOn();
}

void SignedOnMainWindowTest::TearDown()
{
    main = nullptr;
    shell.reset();
    // Windows that closing the shell left for deferred deletion go before the set is torn down.
    settle();
    AccountSetTest::TearDown();
}

void SignedOnMainWindowTest::settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool SignedOnMainWindowTest::trigger(const QString& entry)
{
    if (!main) {
        ADD_FAILURE() << "no main window to open " << entry.toStdString() << " from";
        return false;
    }
    QAction* a = main->action(entry);
    // An entry missing from the menu bar is looked for among the popup entries.
    if (!a)
        a = main->popupAction(entry);
    if (!a) {
        ADD_FAILURE() << "no entry " << entry.toStdString();
        return false;
    }
    a->trigger();
    return true;
}

void setText(QWidget& root, const QString& name, const QString& text)
{
    auto* edit = child<QLineEdit>(root, name);
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

} // namespace morvane::test
