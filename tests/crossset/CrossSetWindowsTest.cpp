/*
 * Drives the cross-set report windows through the signed-on main window: menu items open them,
 * list rows are ticked and buttons pressed. SetUp creates a second account set and gives it and
 * the open set the same supplier, a three-level catalogue and one posted receipt, then replaces
 * the report export with a hook that records each request as a slash-joined string in exported.
 * Tests compare those strings and count the rows gathered on the root connection; one test
 * installs its own hook that runs the export's statement and keeps selected rows.
 */
#include "crossset/CrossSetWindows.h"
#include "crossset/Register.h"
#include "output/ReportKinds.h"
#include "reports/ReportFixture.h"
#include "shell/AccountSetBook.h"
#include "platform/Help.h"
#include "support/MainWindowFixture.h"

#include <QRadioButton>

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace morvane::test {
namespace {

// The open set and a second one, each with one supplier and one material.
class CrossSetWindowsTest : public SignedOnMainWindowTest {
protected:
    // registerCrossSet is passed so the main window offers the cross-set menu items.
    CrossSetWindowsTest() : SignedOnMainWindowTest({registerCrossSet}) {}

    void SetUp() override
    {
        SignedOnMainWindowTest::SetUp();
        // A fatal failure in the base SetUp leaves no session to build on.
        if (HasFatalFailure())
            return;
        AccountSetBook book(*session);
        NewAccountSet n;
        // The second set takes the number the book proposes next and costs first-in first-out,
        // unlike the open set, which a later test checks is moving average.
        n.number = book.proposeNumber().number;
        n.name = QStringLiteral("第二账套");
        n.password = QStringLiteral("set-pass");
        n.operatorName = QStringLiteral("管理员");
        n.operatorPassword = n.operatorPasswordAgain = QStringLiteral("admin-pass");
        n.setupDate = kToday;
        n.costingMode = CostingFifo;
        ASSERT_TRUE(book.create(n).done());
        second = n.number;
        Database other(QStringLiteral("second"));
        // A separate connection so rows can go into the second set while the session stays on the
        // open set.
        ASSERT_TRUE(other.open(session->paths.setDatabase(second), Database::OpenMode::MustExist));
        for (Database* db : {&session->DbConnection, &other}) {
            db->exec(QStringLiteral("INSERT INTO GYS (BH, MC, ZGCP, CSQK) VALUES ('S1', '恒昌', '钢材', 100)"));
            // Category 1, subcategory 1001 and the leaf 1001001, the only row with SFMJ 1.
            db->exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1', '0', '建材', 0), "
                                    "('1001', '1', '钢材', 0), ('1001001', '1001', '螺纹钢', 1)"));
            // Each set gets a posted receipt of 2 worth 20 on 2026-12-02, inside the windows'
            // default period.
            LedgerRows(*db).receipt({.material = "1001001", .qty = 2, .amount = 20, .date = "2026-12-02", .posted = true});
        }
        shell->setReportExport([this](QWidget*, const ReportRequest& r) {
            // The recorded string is key/columns/kind/source/start/end, for example
            // ZTGYSQK/7/24/2/2026-12-01/2026-12-14.
            exported << QStringLiteral("%1/%2/%3/%4/%5/%6")
                            .arg(r.key)
                            .arg(r.columns)
                            .arg(r.kind)
                            .arg(r.source)
                            .arg(r.start.toString(Qt::ISODate), r.end.toString(Qt::ISODate));
        });
    }
    static void tickAll(QListWidget* list)
    {
        // Sets the check state directly, without mouse events.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    }
    static void press(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Counts rows of a gathered table on the root connection, where cross-set runs write.
    qint64 masterRows(const QString& table)
    {
        return session->RootConnection.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
    }

    qint64 second = 0;
    QStringList exported;
};

TEST_F(CrossSetWindowsTest, TheMenuItemsOpenTheWindowsWithTheSetNamesAndTheirDefaults)
{
    struct Case {
        const char* entry;
        const char* window;
        const char* caption;
    };
    // Menu entry, window object name and expected title; the windows are of different classes, all
    // reached as CrossSetWindow.
    const Case cases[] = {{"ZTGYSQK", "FrmZtGysqk", "供应商欠款汇总表"}, {"ZTLDZCQD", "FrmZtKcpd", "流动资产清点表"},
                          {"ZTJXCHZ", "FrmZtjxcmx", "进销存汇总报表"},   {"ZTCLRKCX", "FXRKHZ", "材料入库汇总表"},
                          {"ZTJXCMX", "FXJXCZ", "材料收支存明细汇总表"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto* w = openThrough<CrossSetWindow>(QString::fromUtf8(c.entry), QString::fromUtf8(c.window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(helpKeyword(w), QStringLiteral("统计报表"));
        ASSERT_EQ(w->ListBox1->count(), 2);
        // Rows start unticked.
        EXPECT_EQ(w->ListBox1->item(0)->checkState(), Qt::Unchecked);
        // Only the names show; a click ticks a row.
        EXPECT_EQ(w->ListBox1->item(1)->text(), QStringLiteral("第二账套"));
        const QRect row = w->ListBox1->visualItemRect(w->ListBox1->item(1));
        // The row centre lies on the name, away from the tick box.
        QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(w->ListBox1->item(1)->checkState(), Qt::Checked);
        // On the tick box itself, once.
        QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
        // x = left + 8 lands on the box; the row unticks, so this click toggled it once, not
        // twice.
        EXPECT_EQ(w->ListBox1->item(1)->checkState(), Qt::Unchecked);
        // Only windows that have the Option1_2 radio button are checked for its default.
        if (auto* option = w->findChild<QRadioButton*>(QStringLiteral("Option1_2"))) {
            EXPECT_TRUE(option->isChecked());
        }
    }
}

TEST_F(CrossSetWindowsTest, ArrearsOverTwoTickedSetsAreGatheredAndExported)
{
    auto* w = openThrough<FrmZtGysqk>(QStringLiteral("ZTGYSQK"), QStringLiteral("FrmZtGysqk"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ListBox1->count(), 2);
    EXPECT_EQ(w->ListBox1->item(1)->text(), QStringLiteral("第二账套"));
    // Each row carries its set number under Qt::UserRole.
    EXPECT_EQ(w->ListBox1->item(1)->data(Qt::UserRole).toLongLong(), second);
    // The default period runs from 2026-12-01 to kToday, which the export below shows is
    // 2026-12-14.
    EXPECT_EQ(w->DTPicker1[1]->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->DTPicker1[2]->date(), kToday);

    // End before start: told, nothing run.
    w->DTPicker1[2]->setDate(QDate(2026, 11, 30));
    tickAll(w->ListBox1);
    // Command1_0 runs the report; the period check comes before any export.
    press(child<QPushButton>(w, QStringLiteral("Command1_0")));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不允许大于终止日期！"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(exported.isEmpty());

    w->DTPicker1[2]->setDate(kToday);
    press(child<QPushButton>(w, QStringLiteral("Command1_0")));
    // One request, with the corrected period in ISO form.
    EXPECT_EQ(exported, QStringList{QStringLiteral("ZTGYSQK/7/24/2/2026-12-01/2026-12-14")});
    // One supplier line from each of the two ticked sets.
    EXPECT_EQ(masterRows(QStringLiteral("GYSQK_TEMP")), 2);
}

TEST_F(CrossSetWindowsTest, TheIssueMenuItemBuildsIssueTotals)
{
    // The issue entry ZTCLCKCX opens the same FXRKHZ class as the receipt entry.
    auto* w = openThrough<FXRKHZ>(QStringLiteral("ZTCLCKCX"), QStringLiteral("FXRKHZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("材料出库汇总表"));
    tickAll(w->ListBox1);
    press(w->Command1[0]);
    ASSERT_EQ(exported.size(), 1);
    // Key CkHZB with 6 columns and kind 21; the receipt mode below answers with RkHZB and kind 20.
    EXPECT_TRUE(exported.first().startsWith(QStringLiteral("CkHZB/6/21/2/"))) << exported.first().toStdString();

    // The receipt item on the open window switches it to receipts.
    ASSERT_TRUE(trigger(QStringLiteral("ZTCLRKCX")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("材料入库汇总表"));
    press(w->Command1[0]);
    ASSERT_EQ(exported.size(), 2);
    EXPECT_TRUE(exported.last().startsWith(QStringLiteral("RkHZB/6/20/2/")));
    // Per set: the material, its 小计, the 合计 and the grand total.
    EXPECT_EQ(masterRows(QStringLiteral("KCPD_TEMP")), 8);
    // Each grand-total row holds code 0 and its set's received 2 as KCSL; ZT tells the two sets
    // apart.
    QStringList grand;
    for (const Row& r : session->RootConnection.rows(
             QStringLiteral("SELECT CLBH, CLMC, KCSL, ZT FROM KCPD_TEMP WHERE CLMC = '全部材料 总计' ORDER BY ZT")))
        grand << QStringLiteral("%1|%2|%3|%4").arg(r[0].toString(), r[1].toString(), figure(r[2]), r[3].toString());
    EXPECT_EQ(grand, (QStringList{QStringLiteral("0|全部材料 总计|2|1"), QStringLiteral("0|全部材料 总计|2|2")}));
}

// The open set costs by moving average, the second set first in, first out: the export merges
// each set's rows by its own rule. 螺纹钢 is issued in both sets at 10; 圆钢 only in the second
// set, from layers at two prices, whose rows keep that set's place; 角钢 only in the open set.
TEST_F(CrossSetWindowsTest, TheIssueExportMergesEachSetsRowsByItsOwnMethod)
{
    // The rest relies on the open set costing by moving average and the second set, from SetUp, by
    // first-in first-out.
    ASSERT_EQ(session->CostingMode, CostingMovingAverage);
    Database other(QStringLiteral("second-rows"));
    ASSERT_TRUE(other.open(session->paths.setDatabase(second), Database::OpenMode::MustExist));
    for (Database* db : {&session->DbConnection, &other}) {
        db->exec(QStringLiteral("INSERT INTO CLJBXXB (CLBH, SJBH, CLMC, SFMJ) VALUES ('1001002', '1001', '圆钢', 1), "
                                "('1001003', '1001', '角钢', 1)"));
        db->exec(QStringLiteral("UPDATE CLJBXXB SET CLGG = 'Φ12', JZDW = '吨' WHERE SFMJ <> 0"));
    }
    // Issues dated 2026-12-05, after SetUp's receipts, posted to unit U.
    const auto issue = [](Database& db, const QString& code, double qty, double amount) {
        return LedgerRows(db).issue(
            {.material = code, .qty = qty, .amount = amount, .date = "2026-12-05", .kind = "1", .unit = "U", .posted = true});
    };
    // books writes into the second set only; its two 圆钢 receipts make layers of 1 at 5 and 1 at 6.
    LedgerRows books(other);
    const qint64 at5 = books.receipt({.material = "1001002", .qty = 1, .amount = 5, .date = "2026-12-03", .posted = true});
    const qint64 at6 = books.receipt({.material = "1001002", .qty = 1, .amount = 6, .date = "2026-12-04", .posted = true});
    const qint64 round = issue(other, "1001002", 2, 11);
    // Under first-in first-out the issue of 2 for 11 is backed by explicit takes, one from each
    // layer.
    books.take({.material = "1001002", .issueLine = round, .receiptLine = at5, .qty = 1, .value = 5});
    books.take({.material = "1001002", .issueLine = round, .receiptLine = at6, .qty = 1, .value = 6});
    // The SetUp receipt of 螺纹钢 in the second set is looked up so the second set's issue can take
    // from it.
    const qint64 rebar = other.scalar(QStringLiteral("SELECT ID FROM RKD WHERE CLBH = '1001001'")).toLongLong();
    books.take({.material = "1001001", .issueLine = issue(other, "1001001", 1, 10), .receiptLine = rebar, .qty = 1,
                .value = 10});
    // The open set's issues get no takes.
    issue(session->DbConnection, "1001001", 1, 10);
    issue(session->DbConnection, "1001003", 1, 7);
    QStringList materials;
    // Runs the export's statement on the root connection with the open set's costing mode and
    // keeps only codes of 7 characters, the leaf materials, as code@column4xcolumn5.
    shell->setReportExport([&](QWidget*, const ReportRequest& r) {
        const QueryStatement q = ReportKinds::statement(*ReportKinds::find(r.kind), r, session->CostingMode);
        for (const Row& row : session->RootConnection.rows(q.sql, q.values))
            if (row[0].toString().size() == 7)
                materials << QStringLiteral("%1@%2x%3").arg(row[0].toString(), figure(row[4]), figure(row[5]));
    });
    auto* w = openThrough<FXRKHZ>(QStringLiteral("ZTCLCKCX"), QStringLiteral("FXRKHZ"));
    ASSERT_NE(w, nullptr);
    tickAll(w->ListBox1);
    press(w->Command1[0]);
    // Under the first set: 螺纹钢 of both sets and 角钢; then the second set's 圆钢 at its two prices.
    EXPECT_EQ(materials, (QStringList{"1001001@10x2", "1001003@7x1", "1001002@5x1", "1001002@6x1"}));
}

TEST_F(CrossSetWindowsTest, TheDetailResetsABadPeriodAndLeavingEmptiesTheGatheredTable)
{
    auto* w = openThrough<FXJXCZ>(QStringLiteral("ZTJXCMX"), QStringLiteral("FXJXCZ"));
    ASSERT_NE(w, nullptr);
    // Combo1[2] is filled from the root connection's catalogue, so it stays empty here.
    EXPECT_EQ(w->Combo1[2]->count(), 0); // the master's catalogue has no category
    tickAll(w->ListBox1);
    press(w->Command1[0]);
    ASSERT_EQ(exported.size(), 1);
    EXPECT_TRUE(exported.first().startsWith(QStringLiteral("JXCMXZ/14/22/2/")));
    const qint64 gathered = masterRows(QStringLiteral("CRZ_TEMP"));
    // Three rows for each set's one material.
    EXPECT_EQ(gathered, 6);

    w->DTP1->setDate(QDate(2024, 3, 10));
    w->DTP2->setDate(QDate(2024, 3, 9));
    // With a bad period Command1_1 only resets the dates, shows a message without icon and keeps
    // the gathered rows.
    press(w->Command1[1]);
    EXPECT_EQ(messages->last(), QStringLiteral("起始日期不可大以终始日期"));
    EXPECT_EQ(messages->shown().back().icon, MsgIcon::None);
    EXPECT_EQ(w->DTP1->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->DTP2->date(), kToday);
    EXPECT_EQ(masterRows(QStringLiteral("CRZ_TEMP")), gathered);

    // With the period valid again, the same button leaves the window and empties CRZ_TEMP.
    press(w->Command1[1]);
    EXPECT_EQ(masterRows(QStringLiteral("CRZ_TEMP")), 0);
}

} // namespace
} // namespace morvane::test
