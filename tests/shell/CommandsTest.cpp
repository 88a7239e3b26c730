/*
 * Drives the signed-on main window through its command table and checks what rights, log rules and
 * the month-end guard allow. Each test reshapes the operator's rights row or the ledger tables
 * through the shared database connection. It then triggers menu, popup or toolbar actions, or
 * calls runCommand directly, and reads back enabled state, the CZRZ log rows, the messages the
 * fixture records and the windows the registry holds open. The fixture registers a StandInWindow
 * for every window command not already registered and replaces month-end with a counter, so
 * results depend only on rights and rules. setRights rewrites the rights row and reapplies
 * sign-on, so enabled state is read only after it.
 */
#include "common/Database.h"
#include "platform/WindowRegistry.h"
#include "shell/CommandTable.h"
#include "shell/MDIFrmMain.h"
#include "shell/Shell.h"
#include "platform/Help.h"
#include "shell/FrmXtdl.h"
#include "shell/FrmXzms.h"
#include "shell/frmAbout.h"
#include "MainWindowFixture.h"
#include "support/LedgerRows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

class CommandsTest : public MainWindowTest {};

TEST_F(CommandsTest, EachFlagAloneEnablesExactlyItsEntries)
{
    // The governed list holds the entries that a single right controls. Pinning its size at 40
    // means a newly governed or dropped entry fails here instead of silently changing what the
    // per-flag loop covers.
    const std::vector<QString> governed = CommandTable::governedEntries();
    ASSERT_EQ(governed.size(), 40u);
    // For each right in turn, only that one column is set to 1. An entry must then be enabled
    // exactly when rightFor maps it to this flag, so an entry that answered to two flags, or to
    // none, fails on some pass.
    for (int f = 0; f < RightCount; ++f) {
        const Right flag = static_cast<Right>(f);
        setRights({QString::fromLatin1(rightColumn(flag))});
        for (const QString& entry : governed)
            EXPECT_EQ(entryEnabled(entry), CommandTable::rightFor(entry) == flag)
                << rightColumn(flag) << " / " << entry.toStdString();
    }
    // Entries that no flag governs stay usable without any flag.
    setRights({});
    // These entries are outside the governed list and must stay enabled with every right column at
    // 0.
    for (const char* free : {"XTSZ", "GCJH", "JHTX", "ZZLJ", "ZLYW", "ZQCL", "CLSJCL", "ZLHK", "XTGL", "SJBF",
                             "RZLL", "about", "zhuxiao", "exit", "aboutsys"})
        EXPECT_TRUE(entryEnabled(QString::fromLatin1(free))) << free;
    // entryEnabled itself fails the test when neither a menu nor a popup action has the name, so
    // this line also proves the entry exists while being disabled.
    EXPECT_FALSE(entryEnabled(QStringLiteral("CLXHJHDBB"))); // an entry without a command
    // The menu's opening balances follow no flag at all, only the month-end lock.
    EXPECT_TRUE(entryEnabled(QStringLiteral("a")));
}

TEST_F(CommandsTest, AMissingRightsRowShutsEveryGovernedEntry)
{
    // Removing every CZYQX row leaves no rights row at all, unlike setRights, which always writes
    // one. applySignOn runs again because enabled state is worked out at sign-on.
    session->DbConnection.exec(QStringLiteral("DELETE FROM CZYQX"));
    main->applySignOn();
    for (const QString& entry : CommandTable::governedEntries())
        EXPECT_FALSE(entryEnabled(entry)) << entry.toStdString();
    // Even a command started by other means is refused.
    main->runCommand(QStringLiteral("CGRKD"));
    EXPECT_EQ(messages->last(), QStringLiteral("对不起,您没有被授予该项权限!"));
    // The refusal must come before the registry is asked for the window, so nothing of FrmCgrkd
    // may be open.
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("FrmCgrkd")));
}

TEST_F(CommandsTest, TheDirectInOutReversalPopupFollowsTheReversalRightLikeItsMenuTwin)
{
    const QString window = QStringLiteral("Fzjzccz");
    // Every right but the reversal one: the popup entry is shut and, run anyway, refused as the
    // menu entry is, without opening the window.
    QSet<QString> allButReversal;
    // Collects every right column except CZCL, so any refusal below can only come from that one
    // missing right.
    for (int f = 0; f < RightCount; ++f)
        if (static_cast<Right>(f) != Right::CZCL)
            allButReversal.insert(QString::fromLatin1(rightColumn(static_cast<Right>(f))));
    setRights(allButReversal);
    EXPECT_FALSE(entryEnabled(QStringLiteral("ZJZCC1")));
    // The ZJZCC command runs once with an empty via and once naming the popup entry ZJZCC1. Each
    // run must record exactly one message and open no window, so a path that warns twice or not at
    // all fails.
    for (const QString& via : {QString(), QStringLiteral("ZJZCC1")}) {
        messages->clear();
        main->runCommand(QStringLiteral("ZJZCC"), via);
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("对不起,您没有被授予该项权限!")}) << via.toStdString();
        EXPECT_FALSE(main->windows().isOpen(window)) << via.toStdString();
    }

    // With the reversal right alone both open the window.
    setRights({QStringLiteral("CZCL")});
    ASSERT_TRUE(entryEnabled(QStringLiteral("ZJZCC1")));
    // The popup is triggered first and the menu action after the windows are closed, so each path
    // must open the window on its own instead of finding it already open.
    main->popupAction(QStringLiteral("ZJZCC1"))->trigger();
    EXPECT_TRUE(main->windows().isOpen(window));
    main->windows().closeAll();
    // Lets the closing frames be processed before the menu trigger, so isOpen below reflects only
    // that trigger.
    settle();
    main->action(QStringLiteral("ZJZCC"))->trigger();
    EXPECT_TRUE(main->windows().isOpen(window));
}

TEST_F(CommandsTest, LoggedCommandsWriteTheirLineThenOpenTheirWindow)
{
    int expectedLines = 0;
    for (const CommandDef& d : CommandTable::commands()) {
        // Only window commands with a log text are walked here; commands without a log text are
        // checked at the end of this test.
        if (d.logText.isEmpty() || d.kind != CommandKind::Window)
            continue;
        QAction* a = main->action(d.name);
        ASSERT_NE(a, nullptr) << d.name.toStdString();
        // Made visible before triggering, so entries hidden in the menu tree are exercised like
        // shown ones.
        a->setVisible(true);
        a->trigger();
        ++expectedLines;
        const auto rows = logRows();
        // expectedLines counts triggers so far. A command that writes two rows or none breaks the
        // equality at that very command, and the stream names it.
        ASSERT_EQ(rows.size(), size_t(expectedLines)) << d.name.toStdString();
        // Columns follow the SELECT in logRows: operator, date, log text, time. The operator must
        // be 1, the number setRights writes as BH.
        EXPECT_EQ(rows.back()[0].toString(), QStringLiteral("1"));
        EXPECT_EQ(rows.back()[1].toString(), QStringLiteral("2026-12-14"));
        EXPECT_EQ(rows.back()[2].toString(), d.logText) << d.name.toStdString();
        EXPECT_EQ(rows.back()[3].toString(), QStringLiteral("09:30:15"));
        // The window is checked after its log row; the failed-log test covers the window staying
        // shut when the write fails.
        EXPECT_TRUE(main->windows().isOpen(d.window)) << d.name.toStdString();
    }
    EXPECT_EQ(expectedLines, 32); // the 33 logged menu commands less the month-end
    // A popup entry writes the same line as its menu twin.
    main->popupAction(QStringLiteral("CGRKD1"))->trigger();
    // The popup entry CGRKD1 must write the same text as its menu twin CGRKD.
    EXPECT_EQ(logRows().back()[2].toString(), QStringLiteral("采购入库单填写"));
    // Commands without a log text write nothing.
    const size_t before = logRows().size();
    // Neither TJCX nor CZYSZ has a log text, so the row count taken before both triggers must not
    // move, while FormTJCXCT is still expected open.
    main->action(QStringLiteral("TJCX"))->trigger();
    main->action(QStringLiteral("CZYSZ"))->trigger();
    EXPECT_EQ(logRows().size(), before);
    EXPECT_TRUE(main->windows().isOpen(QStringLiteral("FormTJCXCT")));
}

TEST_F(CommandsTest, AFailedLogLineKeepsTheFunctionClosed)
{
    // Dropping CZRZ makes every log insert fail. Each of the three commands must then report a
    // message starting with the log-failure text instead of opening its window.
    session->DbConnection.exec(QStringLiteral("DROP TABLE CZRZ"));
    for (const char* name : {"CGRKD", "DBRKD", "ZGTHD"}) {
        messages->clear();
        main->action(QString::fromLatin1(name))->trigger();
        EXPECT_TRUE(messages->last().startsWith(QStringLiteral("操作日志无法写入"))) << name;
    }
    // After the three refusals, the registry must hold no open windows at all.
    EXPECT_TRUE(main->windows().openNames().isEmpty());
    // The month-end command also writes its log line before anything else, so with the table gone
    // the close hook is never called and closes stays 0.
    main->action(QStringLiteral("YJCL"))->trigger();
    EXPECT_EQ(closes, 0);
}

TEST_F(CommandsTest, TheIssueReversalEntriesLogTheirOwnLines)
{
    // The transfer reversal logs the transfer-return wording while its window keeps its own caption;
    // a popup entry writes what its menu twin writes.
    struct Case { const char* entry; bool popup; const char* log; const char* window; const char* caption; };
    // Menu entries and their popup twins are listed in pairs; both members of a pair must add one
    // row with the same text and reach the same window and caption.
    const Case cases[] = {
        {"LLDCZ", false, "领料出库单冲帐", "FormLLDCZ", "领料出库单冲帐窗体"},
        {"LLCZ1", true, "领料出库单冲帐", "FormLLDCZ", "领料出库单冲帐窗体"},
        {"DDBDCZ", false, "调拨出库退货单冲帐", "FormDBDCZ", "调拨出库单冲帐窗体"},
        {"DBLLCZ1", true, "调拨出库退货单冲帐", "FormDBDCZ", "调拨出库单冲帐窗体"},
    };
    for (const Case& c : cases) {
        const QString entry = QString::fromLatin1(c.entry);
        // popup selects popupAction over action, since the twin names live in different lookups.
        QAction* a = c.popup ? main->popupAction(entry) : main->action(entry);
        ASSERT_NE(a, nullptr) << c.entry;
        const size_t before = logRows().size();
        a->trigger();
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), before + 1) << c.entry;
        EXPECT_EQ(rows.back()[2].toString(), QString::fromUtf8(c.log)) << c.entry;
        // The caption is read from the registered window, not from the log, which is how the
        // transfer case can log one wording and show another.
        QWidget* w = main->windows().find(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.entry;
    }
}

TEST_F(CommandsTest, KindsAndCaptionsAndOneWindowEach)
{
    // An entry opens its window with the kind it stands for; shown again, the window is told.
    main->action(QStringLiteral("DDBDCZ"))->trigger();
    // openedKind reads the kind from the StandInWindow's last WindowArgs; DDBDCZ passes 2.
    EXPECT_EQ(openedKind(QStringLiteral("FormDBDCZ")), 2);
    EXPECT_EQ(main->windows().find(QStringLiteral("FormDBDCZ"))->windowTitle(), QStringLiteral("调拨出库单冲帐窗体"));

    // Each issue kind has its own window, opened once however often its entry is chosen.
    main->action(QStringLiteral("DBCKDTX"))->trigger();
    QWidget* transferWindow = main->windows().find(QStringLiteral("FormDBCKDTX"));
    ASSERT_NE(transferWindow, nullptr);
    EXPECT_EQ(openedKind(QStringLiteral("FormDBCKDTX")), 2);
    main->action(QStringLiteral("LLDTX"))->trigger();
    EXPECT_EQ(openedKind(QStringLiteral("FormLLDTX")), 1);
    QWidget* issueWindow = main->windows().find(QStringLiteral("FormLLDTX"));
    ASSERT_NE(issueWindow, nullptr);
    EXPECT_NE(issueWindow, transferWindow);
    main->action(QStringLiteral("DBCKDTX"))->trigger();
    // The second DBCKDTX trigger must reuse the first widget. Pointer equality, a created count of
    // 1 and the active subwindow together show the open window was brought forward, not rebuilt.
    EXPECT_EQ(main->windows().find(QStringLiteral("FormDBCKDTX")), transferWindow);
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("FormDBCKDTX")), 1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), transferWindow);

    main->action(QStringLiteral("LLTHDJZ"))->trigger();
    EXPECT_EQ(main->windows().find(QStringLiteral("FormLLTHDDZ"))->windowTitle(), QStringLiteral("领料出库退货单记帐"));
    // An entry of no kind opens its window with none.
    main->action(QStringLiteral("CLDBBB"))->trigger();
    // 0 means the entry passed no kind; -1 would have meant the window is not open.
    EXPECT_EQ(openedKind(QStringLiteral("FrmBBdbb")), 0);
    main->action(QStringLiteral("CLCKCXBB"))->trigger();
    EXPECT_EQ(openedKind(QStringLiteral("FrmRKCXBB")), 101);
    main->action(QStringLiteral("RKCZBB"))->trigger();
    // CLCKCXBB and RKCZBB share FrmRKCXBB. The second trigger reaches the open StandInWindow
    // through reopened, which overwrites opened, so the kind moves from 101 to 102 while
    // createdCount stays 1.
    EXPECT_EQ(openedKind(QStringLiteral("FrmRKCXBB")), 102);
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("FrmRKCXBB")), 1);
    main->action(QStringLiteral("GYSGHQK"))->trigger();
    EXPECT_EQ(openedKind(QStringLiteral("FrmRkgysbb")), 103);
    main->action(QStringLiteral("jdb"))->trigger();
    EXPECT_EQ(openedKind(QStringLiteral("FxJDCL")), 2);
    main->action(QStringLiteral("ZTCLCKCX"))->trigger();
    EXPECT_EQ(openedKind(QStringLiteral("FXRKHZ")), 2);
    EXPECT_EQ(main->windows().find(QStringLiteral("FXRKHZ"))->windowTitle(), QStringLiteral("材料出库汇总表"));
    main->action(QStringLiteral("ZTCLRKCX"))->trigger();
    // ZTCLCKCX and ZTCLRKCX share FXRKHZ with kinds 2 and 1. The caption follows whichever entry
    // ran last, so it is set on every open, not only at creation.
    EXPECT_EQ(openedKind(QStringLiteral("FXRKHZ")), 1);
    EXPECT_EQ(main->windows().find(QStringLiteral("FXRKHZ"))->windowTitle(), QStringLiteral("材料入库汇总表"));
}

TEST_F(CommandsTest, MonthEndChecksTheDatesFirst)
{
    // Each value names the table a dated row is written to.
    enum Movement { Receipt, Issue, Count, Close, SupplierReturn, UnitReturn, Adjustment };
    struct Dated {
        Movement what;
        const char* date;
    };
    struct Case {
        const char* label;
        std::vector<Dated> setup;
        bool closes;
    };
    // A close may go ahead only when no dated row falls on or after the day the labels call today.
    // For example, one receipt today or one issue later refuses, while an empty set or any mix of
    // earlier dates allows it.
    const Case cases[] = {
        {"empty set", {}, true},
        {"everything before today",
         {{Receipt, "2026-12-13"}, {Issue, "2026-11-01"}, {Count, "2026-12-01"}, {Close, "2026-11-13"}},
         true},
        {"receipt today", {{Receipt, "2026-12-14"}}, false},
        {"issue later", {{Issue, "2026-12-20"}}, false},
        {"stock count today", {{Count, "2026-12-14"}}, false},
        {"closed today", {{Close, "2026-12-14"}}, false},
        {"return to a supplier today", {{SupplierReturn, "2026-12-14"}}, false},
        {"return from a unit later", {{UnitReturn, "2026-12-15"}}, false},
        {"value adjustment today", {{Adjustment, "2026-12-14"}}, false},
        {"returns and adjustments before today",
         {{SupplierReturn, "2026-12-13"}, {UnitReturn, "2026-12-01"}, {Adjustment, "2026-11-30"}},
         true},
    };
    LedgerRows rows(session->DbConnection);
    for (const Case& c : cases) {
        // Emptying these tables, YJSJB and CZRZ included, removes the previous case's close and
        // log. The single-row log check below depends on this.
        for (const char* t : {"RKD", "LLD", "PYK", "YJSJB", "THD", "TKD", "CLSJCL", "CZRZ"})
            session->DbConnection.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        for (const Dated& d : c.setup) {
            const QString date = QString::fromLatin1(d.date);
            switch (d.what) {
            case Receipt: rows.receipt({.date = date}); break;
            case Issue: rows.issue({.date = date}); break;
            case SupplierReturn: rows.supplierReturn({.date = date}); break;
            case UnitReturn: rows.unitReturn({.date = date}); break;
            case Close: rows.close(date); break;
            // Stock counts and value adjustments are inserted with only their date column, since
            // LedgerRows writes just the other movements.
            case Count: session->DbConnection.exec(QStringLiteral("INSERT INTO PYK (RQ) VALUES (?)"), {date}); break;
            case Adjustment: session->DbConnection.exec(QStringLiteral("INSERT INTO CLSJCL (CZRQ) VALUES (?)"), {date}); break;
            }
        }
        closes = 0;
        messages->clear();
        main->action(QStringLiteral("YJCL"))->trigger();
        EXPECT_EQ(closes, c.closes ? 1 : 0) << c.label;
        // The log line is written whether the date check then lets the close through or refuses
        // it.
        EXPECT_EQ(logRows().size(), 1u) << c.label;
        EXPECT_EQ(logRows().back()[2].toString(), QStringLiteral("月结处理"));
        if (!c.closes) {
            // A refused case must show the critical warning with its title and text, not merely
            // skip the hook.
            ASSERT_FALSE(messages->shown().empty()) << c.label;
            EXPECT_EQ(messages->shown().back().text, QStringLiteral("月结时间应大于做出入库时间"));
            EXPECT_EQ(messages->shown().back().title, QStringLiteral("警告"));
            EXPECT_EQ(messages->shown().back().icon, MsgIcon::Critical);
        }
    }
    // After a close the opening balances are shut.
    EXPECT_FALSE(main->action(QStringLiteral("a"))->isEnabled());
    main->runCommand(QStringLiteral("a"));
    EXPECT_EQ(messages->last(), QStringLiteral("已经做过业务不允许再做初始化！！！"));

    // A date query that fails refuses the close.
    session->DbConnection.exec(QStringLiteral("DROP TABLE PYK"));
    closes = 0;
    main->action(QStringLiteral("YJCL"))->trigger();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("警告"));
}

TEST_F(CommandsTest, EntriesOfFunctionsNotYetBuiltStayDisabled)
{
    // A separate Shell built from the session gets none of the fixture's window registrations or
    // month-end hook. Entries with nothing behind them must therefore come up disabled.
    Shell bare(*session);
    MDIFrmMain* m = bare.ensureMainWindow();
    m->applySignOn();
    for (const char* name : {"CGRKD", "YJCL", "KCPD", "a"})
        EXPECT_FALSE(m->action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(m->popupAction(QStringLiteral("CGRKD1"))->isEnabled());
    EXPECT_TRUE(m->action(QStringLiteral("aboutsys"))->isEnabled());
    // Running the command anyway must open nothing and record no message at all.
    m->runCommand(QStringLiteral("CGRKD"));
    EXPECT_TRUE(m->windows().openNames().isEmpty());
    EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(CommandsTest, MenuTreeHoldsEveryEntryWithItsCaption)
{
    // Captions are compared exactly, including the spaces inside some of them.
    const std::pair<const char*, const char*> samples[] = {
        {"XTSZ", "系统设置"},   {"RKDZ", "入  库  登  帐"}, {"LLDDZ", "领 料 单 登 账"}, {"ZJZC", "直进直出"},
        {"KCPD", "库存盘点"},   {"TJBB", "统计报表"},       {"HZBB", "汇总报表"},       {"about", "关于..."},
        {"ZTZX", "账套注销"},   {"CLXHJHDBB", "材料消耗与计划数比较报表"},                {"h", "帮助"},
    };
    for (const auto& [name, caption] : samples) {
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption)) << name;
    }
    // These entries exist in the tree but are hidden.
    EXPECT_FALSE(main->action(QStringLiteral("SJBB"))->isVisible());
    EXPECT_FALSE(main->action(QStringLiteral("CLXHJHDBB"))->isVisible());
    // Top-level menus are compared by object name and order, so an extra, missing or moved menu
    // fails.
    QStringList top;
    for (QAction* a : main->menuBar()->actions())
        top << a->objectName();
    EXPECT_EQ(top, (QStringList{"XTSZ", "GCJH", "RKYW", "CKYW", "ZJZC", "ZZLJ", "ZQCL", "KCPD", "CX", "TJBB", "HZBB",
                                "SJBB", "XTGL", "h", "about"}));
    QStringList popup4;
    for (QAction* a : main->popupMenu(QStringLiteral("POPUP4"))->actions())
        popup4 << a->objectName();
    EXPECT_EQ(popup4, (QStringList{"RKDZ1", "THDZ1", "JG4", "LLDZ", "LLTHDZ"}));
}

TEST_F(CommandsTest, AboutBoxFromMenuAndToolbarIsOneWindow)
{
    main->action(QStringLiteral("aboutsys"))->trigger();
    main->toolbarAction(QStringLiteral("关于"))->trigger();
    // The menu action and the toolbar action must reach the same registry entry, so only one
    // frmAbout is ever created.
    EXPECT_EQ(main->windows().createdCount(QStringLiteral("frmAbout")), 1);
    auto* about = qobject_cast<frmAbout*>(main->windows().find(QStringLiteral("frmAbout")));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Morvane"));
    EXPECT_EQ(about->lblVersion->text(), QStringLiteral("版本 5.0.80"));
    // The system-info button fills lblSysInfo with text naming the running Qt version and SQLite.
    QTest::mouseClick(about->cmdSysInfo, Qt::LeftButton);
    EXPECT_TRUE(about->lblSysInfo->text().contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(about->lblSysInfo->text().contains(QStringLiteral("SQLite")));

    // 确定 closes the window with its frame: no empty frame stays in the work area.
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    // Lets the close and its frame removal be processed before the registry is asked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(main->windows().find(QStringLiteral("frmAbout")), nullptr);
    QMdiArea* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    // Any frame left in the work area must be hidden, so no empty frame stays visible.
    for (QMdiSubWindow* frame : area->subWindowList())
        EXPECT_FALSE(frame->isVisible()) << frame->windowTitle().toStdString();
}

TEST_F(CommandsTest, HelpMenuAndF1OpenTheirTopics)
{
    main->action(QStringLiteral("xihelp"))->trigger();
    ASSERT_NE(Help::window(), nullptr);
    // xihelp opens the contents page and help opens the how-to page of the same help window.
    EXPECT_EQ(Help::currentTopic(), Help::ContentsPage);
    main->action(QStringLiteral("help"))->trigger();
    EXPECT_EQ(Help::currentTopic(), Help::HowToPage);

    // F1 in a field of the login form and in a combo box of FrmXzms opens the page for that form's
    // topic.
    FrmXtdl login(*shell, main);
    login.show();
    edit(login, "Text1_1")->setFocus();
    QTest::keyClick(edit(login, "Text1_1"), Qt::Key_F1);
    EXPECT_EQ(Help::currentTopic(), Help::pageOf(QStringLiteral("登陆")));
    FrmXzms method;
    method.show();
    QTest::keyClick(combo(method, "Combo1"), Qt::Key_F1);
    EXPECT_EQ(Help::currentTopic(), Help::pageOf(QStringLiteral("软件环境")));
    // Help keeps its window in static state, so it is closed here to keep later tests from seeing
    // this topic.
    Help::closeWindow();
}
