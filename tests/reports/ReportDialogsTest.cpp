/*
 * Opens the report dialogs from menu entries and navigation-bar links, and checks each window's
 * caption. It also checks each dialog's refusals: a start after the end, no valid quarter range,
 * or more than three units. A successful press fills the report's temp table and hands a request
 * to the export hook. The fixture replaces that hook with a recorder of key, columns, kind and
 * source. Tests that switch the set to first-in first-out costing rebuild the shell and then
 * install the recorder again.
 */
#include "common/FailureText.h"
#include "reports/Register.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportFixture.h"
#include "shell/FrmDHT.h"
#include "support/MainWindowFixture.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

class ReportDialogsTest : public ReportRows<SignedOnMainWindowTest> {
protected:
    // Registers the reports so the menu entries and links used below exist.
    ReportDialogsTest() : ReportRows({registerReports}) {}

    void SetUp() override
    {
        ReportRows::SetUp();
        catalogue();
        recordExports();
    }
    // Formats each request as key/columns/kind/source. It is called again after rebuildShell so
    // the new shell records as well.
    void recordExports()
    {
        exported.clear();
        shell->setReportExport([this](QWidget*, const ReportRequest& r) {
            exported << QStringLiteral("%1/%2/%3/%4").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source);
        });
    }
    static void press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Chooses the unit list rows whose code is given, by clicking or ticking them.
    static void choose(QListWidget* list, const QStringList& codes, bool tick)
    {
        // Rows are matched on their UserRole code, not their visible text, so "调拨" picks the
        // transfer row.
        for (int i = 0; i < list->count(); ++i)
            if (codes.contains(list->item(i)->data(Qt::UserRole).toString())) {
                if (tick)
                    list->item(i)->setCheckState(Qt::Checked);
                else
                    list->item(i)->setSelected(true);
            }
    }
    qint64 rowsOf(const QString& table) { return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong(); }

    QStringList exported;
};

TEST_F(ReportDialogsTest, MenuEntriesAndLinksOpenTheDialogs)
{
    struct Case {
        const char* entry;
        const char* window;
        const char* caption;
    };
    // Entry key, expected window object name and caption. "qdb" and "WZQCTJB" both open PD.
    const Case cases[] = {{"JXCMX", "FrmJxcmx", "材料收支存明细报表"}, {"JXCHZ", "FrmJxchz", "材料进销存汇总报表"},
                          {"LDZCQDB", "FrmBBkcqd", "库存盘点"},        {"GYSQK", "FrmRq", "报表日期"},
                          {"qdb", "PD", "报表日期"},                   {"WZQCTJB", "PD", "报表日期"},
                          {"CLSZC", "FxJDCL", "材料收 支 存资金平衡表"}, {"jdb", "FxJDCL", "季度材料统计表"}};
    for (const Case& c : cases) {
        // Closing every window first makes each entry open a fresh window rather than find one
        // left open.
        main->windows().closeAll();
        QWidget* w = openThrough(QString::fromLatin1(c.entry), QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.entry;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption)) << c.entry;
    }
    // One quarter window serves both sheets: shown again from the other entry, it says which.
    ASSERT_TRUE(trigger(QStringLiteral("CLSZC")));
    // The same FxJDCL window, reached again from CLSZC, reports sheet kind 1 and takes the
    // funds-sheet caption.
    ASSERT_NE(qobject_cast<FxJDCL*>(main->windows().find(QStringLiteral("FxJDCL"))), nullptr);
    EXPECT_EQ(qobject_cast<FxJDCL*>(main->windows().find(QStringLiteral("FxJDCL")))->quarterReportKind(), 1);
    EXPECT_EQ(main->windows().find(QStringLiteral("FxJDCL"))->windowTitle(), QStringLiteral("材料收 支 存资金平衡表"));
    EXPECT_FALSE(main->action(QStringLiteral("SJBB"))->isVisible());

    auto* bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
    ASSERT_NE(bar, nullptr);
    const std::pair<int, const char*> links[] = {{8, "FrmJxcmx"}, {9, "FrmJxchz"}, {10, "FrmRq"},
                                                 {11, "FrmBBkcqd"}, {12, "FrmRq"},   {20, "PD"}};
    for (const auto& [link, window] : links) {
        // closeAll also closes the bar, so it is reopened before each link is followed.
        main->windows().closeAll();
        bar = openThrough<FrmDHT>(QStringLiteral("DHT"), QStringLiteral("FrmDHT"));
        ASSERT_NE(bar, nullptr);
        bar->Label4_Click(link);
        EXPECT_TRUE(main->windows().isOpen(QString::fromLatin1(window))) << link;
    }
}

TEST_F(ReportDialogsTest, DetailDialogRefusesThenBuildsUnderTheSetsMethod)
{
    opening(A, 10, 50, 5);
    auto* w = openThrough<FrmJxcmx>(QStringLiteral("JXCMX"), QStringLiteral("FrmJxcmx"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DTP[0]->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->ListBox1->count(), 3); // U, V and the transfer row
    EXPECT_EQ(w->Combo1[2]->count(), 2);

    // A start of Dec 15 lies after the end date, so the press is refused with an exclamation icon.
    w->DTP[0]->setDate(QDate(2026, 12, 15));
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始时间不允许大于终止时间！"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Exclamation);
    w->DTP[0]->setDate(QDate(2026, 12, 1));

    // The new unit appears only after reopening, since the list is filled when the dialog opens.
    db().exec("INSERT INTO LLDW (BH, MC) VALUES ('W', '三工区')");
    main->windows().closeAll();
    w = openThrough<FrmJxcmx>(QStringLiteral("JXCMX"), QStringLiteral("FrmJxcmx"));
    // Four units selected: refused before any build, so the temp table stays empty and nothing is
    // exported.
    choose(w->ListBox1, {"U", "V", "W", "调拨"}, false);
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("您至多只能选3个领料单位！"));
    EXPECT_EQ(rowsOf("JXCMX_TEMP"), 0);
    EXPECT_TRUE(exported.isEmpty());

    w->ListBox1->clearSelection();
    choose(w->ListBox1, {"U", "调拨"}, false);
    w->Combo1[2]->setCurrentIndex(0);
    // Selecting index 0 alone is not enough; the click handler applies the 建材 filter.
    w->Combo1_Click(2); // 建材
    press(w->Command1[0]);
    EXPECT_EQ(exported, QStringList{"JXCMX/20/6/1"});
    // Captions follow the chosen units: the first unit, a blank, then the transfer total.
    EXPECT_EQ(w->lastExport().captions, (QStringList{"一工区", "", "调拨合计", ""}));
    EXPECT_EQ(table("JXCMX_TEMP", {"BYSL"}), (QStringList{"1|建材 合计|10", "1001|钢材 合计|10", "1001001|螺纹钢|10"}));
}

TEST_F(ReportDialogsTest, TheSetsMethodPicksTheBuilder)
{
    // Under first-in first-out the detail has a row per layer price; under moving average one per
    // material with its average receipt price.
    for (const CostingMethod mode : {CostingMovingAverage, CostingFifo}) {
        // Only the second pass switches the set. The shell is rebuilt so the dialog picks up the
        // new costing method.
        if (mode == CostingFifo) {
            useSet(CostingFifo);
            rebuildShell();
            catalogue();
            recordExports();
        }
        receipt(A, "2026-12-02", 1, 5);
        receipt(A, "2026-12-03", 1, 7);
        auto* w = openThrough<FrmJxcmx>(QStringLiteral("JXCMX"), QStringLiteral("FrmJxcmx"));
        ASSERT_NE(w, nullptr);
        press(w->Command1[0]);
        // Example: receipts of 1 at 5 and 1 at 7 give rows 5@1 and 7@1 under first-in first-out.
        // Under moving average they give one row at (5 + 7) / 2 = 6 for quantity 2.
        const auto rows = db().rows("SELECT DJ, BYSL FROM JXCMX_TEMP WHERE CLBH = ? ORDER BY DJ", {A});
        QStringList got;
        for (const Row& r : rows)
            got << figure(r[0]) + "@" + figure(r[1]);
        EXPECT_EQ(got, (mode == CostingFifo ? QStringList{"5@1", "7@1"} : QStringList{"6@2"})) << mode;
    }
}

TEST_F(ReportDialogsTest, AFailedBuildIsToldAndNothingExported)
{
    opening(A, 10, 50, 5);
    auto* w = openThrough<FrmJxchz>(QStringLiteral("JXCHZ"), QStringLiteral("FrmJxchz"));
    ASSERT_NE(w, nullptr);
    press(w->Command1[0]);
    ASSERT_EQ(exported, QStringList{"JXCHZ/17/7/1"});
    const qint64 before = rowsOf("JXCHZ_TEMP");
    // Refusing the grand-total insert (CLBH '0') makes the build fail after earlier rows were
    // written.
    db().exec("CREATE TEMP TRIGGER no_total BEFORE INSERT ON JXCHZ_TEMP WHEN NEW.CLBH = '0' "
              "BEGIN SELECT RAISE(ABORT, 'grand total refused'); END");
    exported.clear();
    press(w->Command1[0]);
    EXPECT_TRUE(exported.isEmpty());
    EXPECT_TRUE(messages->last().startsWith(QStringLiteral("报表生成失败，未导出："))) << messages->last().toStdString();
    EXPECT_TRUE(messages->last().contains(failureText(FailureCause::Other)));
    // The failed build leaves the row count the successful one produced.
    EXPECT_EQ(rowsOf("JXCHZ_TEMP"), before);
}

TEST_F(ReportDialogsTest, SummaryDialogTicksUnitsAndRefusesAFourth)
{
    auto* w = openThrough<FrmJxchz>(QStringLiteral("JXCHZ"), QStringLiteral("FrmJxchz"));
    ASSERT_NE(w, nullptr);
    // A start of Dec 20 after the end is refused with "请选择时间段！", and nothing is built.
    w->DTPicker1[0]->setDate(QDate(2026, 12, 20));
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("请选择时间段！"));
    w->DTPicker1[0]->setDate(QDate(2026, 12, 14));
    db().exec("INSERT INTO LLDW (BH, MC) VALUES ('W', '三工区')");
    main->windows().closeAll();
    w = openThrough<FrmJxchz>(QStringLiteral("JXCHZ"), QStringLiteral("FrmJxchz"));
    // Here units are chosen by ticking, not by selection.
    choose(w->ListBox1[0], {"U", "V", "W", "调拨"}, true);
    press(w->Command1[0]);
    EXPECT_EQ(messages->last(), QStringLiteral("您至多只能选3个领料单位！"));
    EXPECT_TRUE(exported.isEmpty());
    // Unticking W leaves three units, which the dialog accepts.
    for (int i = 0; i < w->ListBox1[0]->count(); ++i)
        if (w->ListBox1[0]->item(i)->data(Qt::UserRole).toString() == QStringLiteral("W"))
            w->ListBox1[0]->item(i)->setCheckState(Qt::Unchecked);
    press(w->Command1[0]);
    EXPECT_EQ(exported, QStringList{"JXCHZ/17/7/1"});
    EXPECT_EQ(w->lastExport().captions, (QStringList{"一工区", "二工区", "调拨合计", ""}));
}

TEST_F(ReportDialogsTest, QuarterDialogTakesTwoCloses)
{
    auto* w = openThrough<FxJDCL>(QStringLiteral("jdb"), QStringLiteral("FxJDCL"));
    ASSERT_NE(w, nullptr);
    // With no closes recorded there is no valid range to pick, so a warning titled 警告 is shown.
    press(w->Command1[1]);
    EXPECT_EQ(messages->shown().back().text, QStringLiteral("请选择有效的时间段"));
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("警告"));

    rows().close(QStringLiteral("2026-09-30"));
    rows().close(QStringLiteral("2026-12-31"));
    // The Sep 30 receipt falls on the first close and the Oct 1 receipt falls after it. A range
    // from the first close to the second counts only the 2.
    receipt(A, "2026-09-30", 100, 100);
    receipt(A, "2026-10-01", 2, 12);
    main->windows().closeAll();
    w = openThrough<FxJDCL>(QStringLiteral("jdb"), QStringLiteral("FxJDCL"));
    // One list entry per close.
    ASSERT_EQ(w->DTPicker1[1]->count(), 2);
    // Start at the later close and end at the earlier one: refused.
    w->DTPicker1[1]->setCurrentIndex(1);
    w->DTPicker1[2]->setCurrentIndex(0);
    press(w->Command1[1]);
    EXPECT_EQ(messages->shown().back().text, QStringLiteral("起始日期不能大于终止日期"));
    w->DTPicker1[1]->setCurrentIndex(0);
    w->DTPicker1[2]->setCurrentIndex(1);
    press(w->Command1[1]);
    EXPECT_EQ(exported, QStringList{"jdclb/8/28/1"});
    EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}), (QStringList{"0|全部材料  总计|2", "1|建材 合计|2", "1001|钢材|2"}));

    // The same open window switches to the funds sheet. It is exported as clzcz, and its
    // quantities land in JXCHZ_TEMP.
    ASSERT_TRUE(trigger(QStringLiteral("CLSZC")));
    press(w->Command1[1]);
    EXPECT_EQ(exported.last(), QStringLiteral("clzcz/5/19/1"));
    EXPECT_EQ(table("JXCHZ_TEMP", {"RKSL"}), (QStringList{"0|全部材料 总计|2", "1|建材 合计|2", "1001|钢材|2"}));
}

TEST_F(ReportDialogsTest, TheSameCloseInBothQuarterListsIsTheDayOfThatClose)
{
    rows().close(QStringLiteral("2026-09-30"));
    rows().close(QStringLiteral("2026-12-31"));
    receipt(A, "2026-09-30", 100, 100);
    receipt(A, "2026-12-30", 2, 12);
    receipt(A, "2026-12-31", 3, 18);
    auto* w = openThrough<FxJDCL>(QStringLiteral("jdb"), QStringLiteral("FxJDCL"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->DTPicker1[1]->count(), 2);
    auto choose = [&](int start, int end) {
        w->DTPicker1[1]->setCurrentIndex(start);
        w->DTPicker1[2]->setCurrentIndex(end);
        press(w->Command1[1]);
    };
    // Two different closes still start the day after the earlier one.
    struct Case { int start, end; const char* qty; };
    // Worked example: {0, 0} is Sep 30 alone, giving 100. {1, 1} is Dec 31 alone, giving 3. {0, 1}
    // runs Oct 1 to Dec 31, giving 2 + 3 = 5.
    const Case cases[] = {{0, 0, "100"}, {1, 1, "3"}, {0, 1, "5"}};
    for (const Case& c : cases) {
        choose(c.start, c.end);
        const QString q = QString::fromLatin1(c.qty);
        EXPECT_EQ(table("RKCX_TEMP", {"SJSL"}),
                  (QStringList{"0|全部材料  总计|" + q, "1|建材 合计|" + q, "1001|钢材|" + q}))
            << c.start << "-" << c.end;
    }

    // The funds sheet takes the same one-day range.
    ASSERT_TRUE(trigger(QStringLiteral("CLSZC")));
    // The Dec 31 receipt of 3 alone fills the funds sheet's RKSL.
    choose(1, 1);
    EXPECT_EQ(exported.last(), QStringLiteral("clzcz/5/19/1"));
    EXPECT_EQ(table("JXCHZ_TEMP", {"RKSL"}), (QStringList{"0|全部材料 总计|3", "1|建材 合计|3", "1001|钢材|3"}));
}

TEST_F(ReportDialogsTest, StockListArrearsAndCountDialogs)
{
    // Stock of 8 for A, so the list has a figure to show.
    rows().stock(A, 8, 40);
    auto* list = openThrough<FrmBBkcqd>(QStringLiteral("LDZCQDB"), QStringLiteral("FrmBBkcqd"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Option1[2]->isChecked());
    // The third option is the default. The first option gives only the grand total and the top
    // category.
    list->Option1[0]->setChecked(true);
    press(list->Command1[0]);
    EXPECT_EQ(table("KCPD_TEMP", {"KCSL"}), (QStringList{"0|全部材料 总计|8", "1|建材|8"}));

    auto* rq = openThrough<FrmRq>(QStringLiteral("GYSQK"), QStringLiteral("FrmRq"));
    ASSERT_NE(rq, nullptr);
    // A Dec 15 start is after the end, so it is refused. A Dec 14 start is accepted, and that
    // build exports GYSQK.
    rq->DTPicker1[1]->setDate(QDate(2026, 12, 15));
    press(rq->Command1[1]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期！"));
    rq->DTPicker1[1]->setDate(QDate(2026, 12, 14));
    press(rq->Command1[1]);

    auto* pd = openThrough<PD>(QStringLiteral("qdb"), QStringLiteral("PD"));
    ASSERT_NE(pd, nullptr);
    // The opening is added after the count dialog opened and still counts, so the dialog reads
    // stock on press.
    opening(A, 3, 15, 5);
    press(pd->Command1);
    // Lets pending events run so the count dialog finishes closing before the check.
    settle();
    EXPECT_FALSE(main->windows().isOpen(QStringLiteral("PD")));
    // One export per dialog, in the order they were pressed.
    EXPECT_EQ(exported, (QStringList{"KCPD/6/8/1", "GYSQK/7/9/1", "pd/12/15/1"}));
    EXPECT_EQ(table("PD_TEMP", {"QDSL"}).last(), QStringLiteral("1001001|螺纹钢|3"));
}
