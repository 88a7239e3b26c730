/*
 * Drives the Fgccljlcx result grid through its two modes, plans and adjustments, inside a
 * signed-on main window. begin sets the mode's caption and columns, addPlans or addAdjustments
 * fill MFG with numbered rows, and F2 hands a ReportRequest to whatever export the shell holds. A
 * later begin on the window that is already open keeps the rows it has, so each run calls begin
 * first, then the add call, then F2.
 */
#include "results/Fgccljlcx.h"
#include "results/Register.h"
#include "support/MainWindowFixture.h"

#include <QHeaderView>
#include <QTest>

using namespace morvane;
using namespace morvane::test;

class ResultGridTest : public SignedOnMainWindowTest {
protected:
    // The fixture is built with registerResults alone, and that registration is what lets
    // openWindow find Fgccljlcx by name.
    ResultGridTest() : SignedOnMainWindowTest({registerResults}) {}
    // qobject_cast yields nullptr if the name opens nothing or opens a widget of another class,
    // and the tests catch that with ASSERT_NE.
    Fgccljlcx* results() { return qobject_cast<Fgccljlcx*>(shell->openWindow(QStringLiteral("Fgccljlcx"))); }
    // Gives the captions in column order, hidden columns included, so one list comparison checks
    // both the captions and their positions.
    static QStringList headers(QTableWidget* g)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << g->horizontalHeaderItem(c)->text();
        return out;
    }
    // A cell with no item reads as an empty string rather than being skipped. Each list therefore
    // has columnCount entries that line up with headers.
    static QStringList row(QTableWidget* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
};

TEST_F(ResultGridTest, ThePlanLayoutPutsEveryValueUnderItsHeader)
{
    Fgccljlcx* w = results();
    ASSERT_NE(w, nullptr);
    // Plans mode has eleven columns, and the first of them is hidden and has no caption.
    w->begin(ResultGridMode::Plans);
    EXPECT_TRUE(workFrame(w)->isMaximized());
    EXPECT_EQ(w->MFG->geometry(), w->rect());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("按F2打印所有计划填写"));
    EXPECT_EQ(headers(w->MFG), (QStringList{"", " 序 号", "    材 料 编 号", "    材 料 名 称", "    材 料 规 格",
                                             "    单       位", "    计 划 单 价", "    数       量", "    计 划 金 额",
                                             "    操 作 日 期", "    备       注"}));
    EXPECT_TRUE(w->MFG->isColumnHidden(0));
    // One plan with price 2.5 and quantity 4 shows a planned amount of 10.00, which is the product
    // of the two. It gets row number 1, and its numbers show with two decimals.
    w->addPlans({{{"1001", "螺纹钢", "Φ12", "吨"}, 2.5, 4, "2026-12-01", "一期"}});
    EXPECT_EQ(row(w->MFG, 0), (QStringList{"", "1", "1001", "螺纹钢", "Φ12", "吨", "2.50", "4.00", "10.00", "2026-12-01",
                                           "一期"}));
}

TEST_F(ResultGridTest, AdjustmentRowsFollowTheRowsShownUnderTheFirstLayout)
{
    Fgccljlcx* w = results();
    ASSERT_NE(w, nullptr);
    // Adjustments mode lays out nine columns, with the adjusted amount in column 6.
    w->begin(ResultGridMode::Adjustments);
    EXPECT_EQ(w->MFG->columnCount(), 9);
    EXPECT_EQ(w->MFG->horizontalHeaderItem(6)->text(), QStringLiteral("    处 理 金 额"));
    const QueryStatement first{QStringLiteral("SELECT 1"), {1}};
    // The amount -3.456 is drawn as -3.46, rounded to two decimals.
    w->addAdjustments(first, {{{"1001", "螺纹钢", "Φ12", "吨"}, -3.456, "2026-12-01", "r"}});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("按F2打印所有数据处理"));
    EXPECT_EQ(row(w->MFG, 0), (QStringList{"", "1", "1001", "螺纹钢", "Φ12", "吨", "-3.46", "2026-12-01", "r"}));

    // A second run while the window is open adds below, numbered from 1, and takes the new statement.
    Fgccljlcx* again = results();
    ASSERT_EQ(again, w);
    again->begin(ResultGridMode::Adjustments);
    const QueryStatement second{QStringLiteral("SELECT 2"), {2}};
    again->addAdjustments(second, {{{"1002", "水泥", "", "袋"}, 1, "2026-12-02", ""}});
    ASSERT_EQ(w->MFG->rowCount(), 2);
    EXPECT_EQ(w->MFG->item(1, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->statement().sql, second.sql);
    EXPECT_EQ(w->statement().values, second.values);

    // Without the export in the program F2 does nothing; with it, F2 exports the mode's report.
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_TRUE(messages->texts().isEmpty());
    QStringList exported;
    // Kind 27 runs the query whose rows the grid shows.
    shell->setReportExport([&](QWidget* parent, const ReportRequest& r) {
        // Each request is flattened to key/columns/kind/source/parent-is-window. For adjustments
        // that gives CLSJCL/7/27/1/1.
        exported << QStringLiteral("%1/%2/%3/%4/%5").arg(r.key).arg(r.columns).arg(r.kind).arg(r.source).arg(parent == w);
        EXPECT_EQ(r.query.sql, second.sql);
        EXPECT_EQ(r.query.values, second.values);
    });
    QTest::keyClick(w, Qt::Key_F2);
    // F2 on MFG itself also exports, so the key works whichever widget has focus. Two presses give
    // two identical requests.
    QTest::keyClick(w->MFG, Qt::Key_F2);
    EXPECT_EQ(exported, (QStringList{"CLSJCL/7/27/1/1", "CLSJCL/7/27/1/1"}));
}

TEST_F(ResultGridTest, TheCaptionAndTheExportFollowTheModeOfEachRun)
{
    Fgccljlcx* w = results();
    ASSERT_NE(w, nullptr);
    QStringList exported;
    shell->setReportExport([&](QWidget*, const ReportRequest& r) { exported << r.key; });
    // Each step pairs a mode with the caption and report key it must set.
    struct Step { ResultGridMode mode; const char* caption; const char* key; };
    const Step steps[] = {{ResultGridMode::Adjustments, "按F2打印所有数据处理", "CLSJCL"},
                          {ResultGridMode::Plans, "按F2打印所有计划填写", "jhslb"},
                          {ResultGridMode::Adjustments, "按F2打印所有数据处理", "CLSJCL"}};
    // Switching modes back and forth on one window shows that begin resets the caption and the
    // export key on every call, not only the first.
    for (const Step& s : steps) {
        w->begin(s.mode);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(s.caption)) << s.key;
        exported.clear();
        QTest::keyClick(w, Qt::Key_F2);
        // Each F2 press must give exactly one request, carrying only the current mode's key.
        EXPECT_EQ(exported, QStringList{QString::fromLatin1(s.key)});
    }
}
