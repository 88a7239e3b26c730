#pragma once
// The main window of a set with a month-end close, at 1600×1000, with every subsystem registered:
// the voucher entry windows open only once a close exists.
#include "app/Subsystems.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QCoreApplication>

namespace morvane::test {

class ClosedMonthWindowsTest : public SignedOnMainWindowTest {
protected:
    ClosedMonthWindowsTest() : SignedOnMainWindowTest({registerSubsystems}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        LedgerRows(session->DbConnection).close(QStringLiteral("2026-11-30"));
        rebuildShell();
        main->resize(1600, 1000);
        QCoreApplication::processEvents();
    }
    QWidget* open(const QString& name)
    {
        QWidget* window = shell->openWindow(name);
        QCoreApplication::processEvents();
        return window;
    }
    void closeAll()
    {
        EXPECT_TRUE(main->windows().closeAll());
        settle();
    }
};

} // namespace morvane::test
