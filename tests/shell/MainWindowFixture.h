#pragma once
#include "common/Database.h"
#include "platform/WindowRegistry.h"
#include "platform/WorkWindow.h"
#include "shell/CommandTable.h"
#include "shell/MDIFrmMain.h"
#include "support/LedgerRows.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QSet>

namespace morvane::test {

// Stands in for a work window and keeps the arguments it was last opened with.
class StandInWindow : public WorkWindow {
public:
    explicit StandInWindow(const WindowArgs& args) : WorkWindow(QString(), QString()), opened(args) {}
    void reopened(const WindowArgs& args) override { opened = args; }
    WindowArgs opened;
};

// A signed-on administrator in front of the main window, with a stand-in for every work
// window so that only rights and rules decide what is enabled.
class MainWindowTest : public SignedOnMainWindowTest {
protected:
    MainWindowTest() : SignedOnMainWindowTest({[this](Shell& s) { standIns(s); }}) {}
    void standIns(Shell& s)
    {
        for (const CommandDef& d : CommandTable::commands())
            if (d.kind == CommandKind::Window && !s.hasWindow(d.window))
                s.registerWindow(d.window, [](Shell&, const WindowArgs& a) { return new StandInWindow(a); });
        s.setMonthEndClose([this](QWidget*) {
            ++closes;
            LedgerRows(session->DbConnection).close(QStringLiteral("2026-12-14"));
        });
    }
    void setRights(const QSet<QString>& on)
    {
        session->DbConnection.exec(QStringLiteral("DELETE FROM CZYQX WHERE BH = 1"));
        QStringList cols, values;
        for (int i = 0; i < RightCount; ++i) {
            const QString c = QString::fromLatin1(rightColumn(static_cast<Right>(i)));
            cols << c;
            values << (on.contains(c) ? QStringLiteral("1") : QStringLiteral("0"));
        }
        session->DbConnection.exec(QStringLiteral("INSERT INTO CZYQX (BH, %1) VALUES (1, %2)")
                                       .arg(cols.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        main->applySignOn();
    }
    bool entryEnabled(const QString& name)
    {
        QAction* a = main->action(name);
        if (!a)
            a = main->popupAction(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a && a->isEnabled();
    }
    std::vector<Row> logRows()
    {
        return session->DbConnection.rows(QStringLiteral("SELECT CZY, RQ, CZXX, TIME FROM CZRZ ORDER BY ID"));
    }

    // The kind the open stand-in was last opened with; -1 when it is not open.
    int openedKind(const QString& window)
    {
        auto* w = dynamic_cast<StandInWindow*>(main->windows().find(window));
        return w ? w->opened.kind : -1;
    }

    int closes = 0;
};


} // namespace morvane::test
